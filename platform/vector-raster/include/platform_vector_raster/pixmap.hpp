#pragma once
// A CPU picture: premultiplied RGBA8 in R, G, B, A byte order, rows top to
// bottom without padding — the order the GPU upload and the overlay
// compositor's premultiplied blend expect.
//
//   Pixmap::create(w, h)   transparent black pixels
//   at(x, y)               the four bytes of one pixel
//   Region                 a pixel rectangle as the GPU passes take it

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform_vector_raster {

struct Pixmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width × height × 4

  static Pixmap create(std::uint32_t w, std::uint32_t h) {
    return Pixmap{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 0)};
  }
  std::span<std::uint8_t, 4> at(std::uint32_t x, std::uint32_t y) {
    return std::span<std::uint8_t, 4>(pixels.data() + (std::size_t{y} * width + x) * 4, 4);
  }
  std::span<const std::uint8_t, 4> at(std::uint32_t x, std::uint32_t y) const {
    return std::span<const std::uint8_t, 4>(pixels.data() + (std::size_t{y} * width + x) * 4, 4);
  }
};

// x, y, width, height in pixels. The passes clip it to the pixmap the way
// the GPU scissor does: the left and top edges are raised to 0, the right and
// bottom edges lowered to the pixmap's, each truncated to a whole pixel.
struct Region {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

}  // namespace platform_vector_raster
