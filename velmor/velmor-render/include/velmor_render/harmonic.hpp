#pragma once
// velmor_render::harmonic — harmonic measures of a chart.
//
//   harmonic_spectrum(longitudes, count)  one value per harmonic 1 … count:
//                                         how tightly the multiplied
//                                         positions pair up within 10°

#include <cstdint>
#include <span>
#include <vector>

namespace velmor_render::harmonic {

// For every harmonic k and every pair i < j: the separation s of
// (λi × k) and (λj × k), each reduced to [0, 360), folded to [0, 180];
// a pair with s < 10° adds 1 − s ÷ 10. Fewer than two longitudes give zeros;
// count 0 gives an empty list. Degrees, f32 arithmetic.
std::vector<float> harmonic_spectrum(std::span<const float> longitudes, std::uint32_t count);

}  // namespace velmor_render::harmonic
