/*
 * Measures, for each harmonic from 1 to count, how tightly the longitudes gather once multiplied
 * by it. Each pair under 10° apart adds 1 - s / 10, so 2.5° adds 0.75, and longitudes 0 and 120
 * add 1 at k = 3.
 */
#include <cmath>

#include "velmor_render/harmonic.hpp"
#include "velmor_render/math.hpp"

namespace velmor_render::harmonic {

std::vector<float> harmonic_spectrum(std::span<const float> longitudes, std::uint32_t count) {
  std::vector<float> spectrum(count, 0.0f);
  for (std::uint32_t k = 1; k <= count; ++k) {
    const float factor = static_cast<float>(k);
    float value = 0.0f;
    for (std::size_t i = 0; i < longitudes.size(); ++i) {
      for (std::size_t j = i + 1; j < longitudes.size(); ++j) {
        const float s = math::separation(math::normalize_degrees(longitudes[i] * factor),
                                         math::normalize_degrees(longitudes[j] * factor));
        if (s < 10.0f) value += 1.0f - s / 10.0f;
      }
    }
    spectrum[k - 1] = value;
  }
  return spectrum;
}

}  // namespace velmor_render::harmonic
