/*
 * Both curves clamp first, so progress outside the range lands exactly on an endpoint.
 */
#include "fendrix_theme/motion.hpp"

#include <algorithm>

namespace fendrix_theme::motion {

float linear(float t) { return std::clamp(t, 0.0f, 1.0f); }

float ease_out_cubic(float t) {
  const float u = 1.0f - std::clamp(t, 0.0f, 1.0f);
  return 1.0f - u * u * u;
}

}  // namespace fendrix_theme::motion
