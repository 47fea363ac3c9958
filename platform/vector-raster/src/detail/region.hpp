#pragma once
// Shared helpers of the pixel passes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform_vector_raster/pixmap.hpp"

namespace platform_vector_raster::detail {

// The region clipped to the pixmap, as the GPU scissor: edges raised to 0,
// truncated to whole pixels (saturating), the far edges lowered to the size.
struct PixelBox {
  std::uint32_t x0, y0, x1, y1;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

inline std::uint32_t to_pixel(float v) {
  if (!(v > 0.0f)) return 0;  // NaN and negatives
  if (v >= 4294967295.0f) return 4294967295u;
  return static_cast<std::uint32_t>(v);
}

inline PixelBox clip_region(const Pixmap& p, Region r) {
  const float right = std::min(r.x + r.width, static_cast<float>(p.width));
  const float bottom = std::min(r.y + r.height, static_cast<float>(p.height));
  return {to_pixel(r.x), to_pixel(r.y), std::min(to_pixel(right), p.width),
          std::min(to_pixel(bottom), p.height)};
}

// The normalised sampled Gaussian of standard deviation `sigma` over
// −radius … radius.
inline std::vector<float> gaussian_kernel(float sigma, int radius) {
  std::vector<float> k(static_cast<std::size_t>(2 * radius + 1));
  double sum = 0.0;
  for (int i = -radius; i <= radius; ++i) {
    const double w = std::exp(-double(i) * i / (2.0 * double(sigma) * sigma));
    k[static_cast<std::size_t>(i + radius)] = static_cast<float>(w);
    sum += w;
  }
  for (float& w : k) w = static_cast<float>(w / sum);
  return k;
}

inline std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l));
}

}  // namespace platform_vector_raster::detail
