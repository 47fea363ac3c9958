/*
 * Fills an RGBA8 buffer in two passes: a gradient that depends only on the row gives every texel
 * an opaque base, then grey-white dots drawn from a fixed seed overwrite scattered texels.
 */
#pragma once
// A 2048 × 512 equirectangular star texture as the celestial scene makes
// one: a dark vertical gradient with scattered bright texels.

#include <cstdint>
#include <random>
#include <vector>

namespace fendrix_3d_testing {

inline constexpr std::uint32_t kStarW = 2048, kStarH = 512;

inline std::vector<std::uint8_t> star_texture() {
  std::vector<std::uint8_t> px(std::size_t{kStarW} * kStarH * 4);
  for (std::uint32_t y = 0; y < kStarH; ++y) {
    // Integer arithmetic: the top row gets 8 and the last one 8 + 40 × 511 / 512 = 47, well below
    // the dots' 150.
    const auto shade = static_cast<std::uint8_t>(8 + 40 * y / kStarH);
    for (std::uint32_t x = 0; x < kStarW; ++x) {
      std::uint8_t* p = &px[(std::size_t{y} * kStarW + x) * 4];
      p[0] = static_cast<std::uint8_t>(shade / 3);
      p[1] = static_cast<std::uint8_t>(shade / 2);
      p[2] = shade;
      p[3] = 255;
    }
  }
  std::mt19937 rng(2026);
  std::uniform_int_distribution<std::uint32_t> x(0, kStarW - 1), y(0, kStarH - 1), b(150, 255);
  // Positions may repeat, so 6000 is an upper bound on the bright texels. Alpha stays 255 from the
  // first pass.
  for (int k = 0; k < 6000; ++k) {
    std::uint8_t* p = &px[(std::size_t{y(rng)} * kStarW + x(rng)) * 4];
    const auto v = static_cast<std::uint8_t>(b(rng));
    p[0] = p[1] = p[2] = v;
  }
  return px;
}

}  // namespace fendrix_3d_testing
