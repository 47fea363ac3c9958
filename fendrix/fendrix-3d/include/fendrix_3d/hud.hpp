#pragma once
// A heads-up display: flat coloured rectangles in the target's pixels (y
// down), blended over what is already there in a pass of their own, and a
// built-in 5 × 7 block font that turns short strings into such rectangles
// (one square per lit cell), so labels and numbers need no text engine.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fendrix_3d/math.hpp"
#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::hud {

struct HudQuad {
  float x = 0, y = 0;  // top-left corner, pixels from the target's top-left
  float w = 0, h = 0;
  math::Vec4 color{};  // RGBA, not premultiplied

  // The block-font rectangles of `s` with its top-left at (x, y), each font
  // cell px × px: character by character, row by row, left to right. Lower
  // case reads as upper case; characters the font lacks (and ill-formed
  // bytes) are blank; every character advances the pen by 6 × px.
  static std::vector<HudQuad> text(std::string_view s, float x, float y, float px, math::Vec4 color);
  // The advance of `s`: its scalar values × 6 × px.
  static float text_width(std::string_view s, float px);

  friend bool operator==(const HudQuad&, const HudQuad&) = default;
};

class Hud {
 public:
  Hud(const platform_gpu::Device& device, platform_gpu::TextureFormat format);

  // Draws `quads` over `view` (width × height pixels, its contents kept) in
  // the pass "fendrix-3d-hud-pass", later quads over earlier ones. Nothing
  // at all for a zero size or an empty list.
  void render(const platform_gpu::Device& device, const platform_gpu::Queue& queue,
              platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& view, std::uint32_t width,
              std::uint32_t height, std::span<const HudQuad> quads);

 private:
  platform_gpu::RenderPipeline pipeline_;
  platform_gpu::Buffer vertices_;
  std::uint64_t capacity_ = 0;
};

}  // namespace fendrix_3d::hud
