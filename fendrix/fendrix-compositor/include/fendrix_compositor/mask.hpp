#pragma once
// The mask records of a view node: how extra masks combine with the first,
// and where mask images are placed, CSS-like.
//
//   MaskCompose     Add 0, Subtract 1, Intersect 2, Exclude 3
//   MaskLength      a kind code and a value (the kinds depend on the field)
//   MaskPlacement   insets, position, tile size, repetition, alpha or luminance

#include <array>
#include <cstdint>
#include <optional>

namespace fendrix_compositor {

enum class MaskCompose : std::uint8_t {
  Add = 0,        // drawn straight into the mask layer (union)
  Subtract = 1,   // drawn in a nested layer composed source-out
  Intersect = 2,  // drawn in a nested layer composed source-in
  Exclude = 3,    // drawn in a nested layer composed xor
};

struct MaskLength {
  std::uint32_t kind = 0;
  float value = 0.0f;
  friend bool operator==(const MaskLength&, const MaskLength&) = default;
};

struct MaskPlacement {
  // top, right, bottom, left
  std::optional<std::array<float, 4>> layer_inset;  // shrinks the mask layer's clip rectangle
  std::optional<std::array<float, 4>> draw_inset;   // shrinks the rectangle the images are placed in
  MaskLength pos_x;   // 0 zero, 1 pixels, 2 percent
  MaskLength pos_y;   // as pos_x
  MaskLength size_w;  // 0 auto, 1 pixels, 2 percent, 3 natural size, 4 cover, 5 contain
  MaskLength size_h;  // 0 auto, 1 pixels, 2 percent (read for width kinds 0 to 2)
  bool repeat_x = false;
  bool repeat_y = false;
  bool alpha_mask = false;  // the images' alpha masks, else their luminance
  friend bool operator==(const MaskPlacement&, const MaskPlacement&) = default;
};

}  // namespace fendrix_compositor
