// Semi-arcs from the ascensional difference sin AD = tan δ tan φ (the rising
// hour angle of a point of declination δ is −(π/2 + AD)).
#include "velmor_astrology/mundane.hpp"

#include <cmath>
#include <limits>

namespace velmor_astrology::mundane {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

double ascensional_difference_rad(double declination, double latitude) {
  const double x = std::tan(declination) * std::tan(latitude);
  if (std::fabs(x) > 1.0) return std::numeric_limits<double>::quiet_NaN();
  return std::asin(x);
}

double diurnal_semi_arc_rad(double declination, double latitude) {
  return kHalfPi + ascensional_difference_rad(declination, latitude);
}

double nocturnal_semi_arc_rad(double declination, double latitude) {
  return kHalfPi - ascensional_difference_rad(declination, latitude);
}

double hour_angle(double ramc, double right_ascension) {
  double h = std::fmod(ramc - right_ascension, kTwoPi);
  if (h < 0.0) h += kTwoPi;
  if (h > kPi) h -= kTwoPi;
  return h;
}

double natal_mundane_position(double ramc, double right_ascension, double declination, double latitude) {
  const double dsa = diurnal_semi_arc_rad(declination, latitude);
  const double nsa = nocturnal_semi_arc_rad(declination, latitude);
  if (std::isnan(dsa) || std::isnan(nsa)) return std::numeric_limits<double>::quiet_NaN();
  const double h = hour_angle(ramc, right_ascension);
  if (std::fabs(h) <= dsa) return h / dsa + 1.0;       // above the horizon: [0, 2]
  if (h > dsa) return (h - dsa) / nsa + 2.0;           // west, below: (2, 3]
  return (h + kPi) / nsa + 3.0;                        // east, below: (3, 4)
}

}  // namespace velmor_astrology::mundane
