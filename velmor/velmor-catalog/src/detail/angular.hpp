#pragma once
// Angular separation on the sphere, in degrees.

#include <cmath>
#include <numbers>

namespace velmor_catalog::detail {

inline constexpr double kDegToRad = std::numbers::pi / 180.0;
inline constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// Separation of (lon1, lat1) and (lon2, lat2) [deg] by Vincenty's formula
// (T. Vincenty 1975, Survey Review 23, 88, the spherical case): atan2 of the
// cross and dot products, well conditioned at 0° and 180° alike.
inline double angular_distance(double lon1, double lat1, double lon2, double lat2) {
  const double p1 = lat1 * kDegToRad;
  const double p2 = lat2 * kDegToRad;
  const double dl = (lon2 - lon1) * kDegToRad;
  const double sp1 = std::sin(p1), cp1 = std::cos(p1);
  const double sp2 = std::sin(p2), cp2 = std::cos(p2);
  const double sdl = std::sin(dl), cdl = std::cos(dl);
  const double a = cp1 * sp2 - sp1 * cp2 * cdl;
  const double b = cp2 * sdl;
  const double num = std::sqrt(a * a + b * b);
  const double den = sp1 * sp2 + cp1 * cp2 * cdl;
  return std::atan2(num, den) * kRadToDeg;
}

}  // namespace velmor_catalog::detail
