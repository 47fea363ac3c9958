#pragma once
// Pixel helpers of the application's real-window tests.

#include <algorithm>
#include <cstdlib>

#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace ventana_test {

using fendrix_widget_testing::x::Rgb;
using fendrix_widget_testing::x::Screenshot;

inline constexpr Rgb kFondo{0x0e, 0x10, 0x16};

// The worst channel's difference.
inline int distancia(Rgb p, Rgb c) {
  return std::max({std::abs(p.r - c.r), std::abs(p.g - c.g), std::abs(p.b - c.b)});
}

// The distance of the box's pixel nearest to c.
inline int mas_cerca(const Screenshot& s, int x0, int y0, int w, int h, Rgb c) {
  int mejor = 255;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) mejor = std::min(mejor, distancia(s.at(x, y), c));
  return mejor;
}

}  // namespace ventana_test
