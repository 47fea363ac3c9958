#pragma once
// The celestial scene's two sprite atlases, made the way it makes them: a
// 48 × 48 label (an opaque diamond with a white rim inside transparent
// margins, which the billboards' alpha test cuts away) and the glows' 64 × 64
// Gaussian, white with alpha 255 × exp(−4 (x² + y²)), x and y from −1 to 1 as
// (column − 31.5) / 31.5 and (row − 31.5) / 31.5.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fendrix_3d_testing {

inline std::vector<std::uint8_t> label_atlas() {
  std::vector<std::uint8_t> px(48 * 48 * 4, 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const int d = std::abs(x - 24) + std::abs(y - 24);
      if (d > 16) continue;
      std::uint8_t* p = &px[static_cast<std::size_t>(y * 48 + x) * 4];
      const bool rim = d > 13;
      p[0] = rim ? 255 : 230;
      p[1] = rim ? 255 : 150;
      p[2] = rim ? 255 : 40;
      p[3] = 255;
    }
  return px;
}

inline std::vector<std::uint8_t> gaussian_atlas() {
  std::vector<std::uint8_t> px(64 * 64 * 4, 255);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double u = (x - 31.5) / 31.5, v = (y - 31.5) / 31.5;
      px[static_cast<std::size_t>(y * 64 + x) * 4 + 3] =
          static_cast<std::uint8_t>(std::lround(255 * std::exp(-4 * (u * u + v * v))));
    }
  return px;
}

}  // namespace fendrix_3d_testing
