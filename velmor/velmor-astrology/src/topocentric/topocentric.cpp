// Diurnal parallax in equatorial coordinates (Meeus, Astronomical Algorithms,
// 2nd ed., ch. 40), on a spherical Earth at sea level.
#include "velmor_astrology/topocentric.hpp"

#include <cmath>

namespace velmor_astrology::topocentric {

namespace {
constexpr double kTwoPi = 6.283185307179586;
// Equatorial radius of the Earth (6378.137 km, WGS84) in astronomical units
// (149597870.7 km, IAU 2012).
constexpr double kEarthRadiusAu = 4.26345225e-5;

// fmod keeps the sign of its argument, so a negative remainder needs one more turn: −10° becomes
// 350°.
double reduce(double x) {
  double r = std::fmod(x, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  return r;
}
}  // namespace

std::pair<double, double> topocentric_ecliptic(double longitude, double latitude, double distance_au,
                                               double observer_latitude, double local_sidereal_time,
                                               double obliquity) {
  // Rules out division by a zero distance. Past 50 AU the shift is under 4.26e-5 / 50 ≈ 8.5e-7
  // rad, about 0.18 arcseconds, and is ignored.
  if (distance_au <= 0.0 || distance_au > 50.0) return {reduce(longitude), latitude};
  const double se = std::sin(obliquity);
  const double ce = std::cos(obliquity);
  // The observer's latitude and sidereal time refer to the equator, so the position is turned to
  // declination and right ascension first.
  const double delta = std::asin(std::cos(latitude) * se * std::sin(longitude) + std::sin(latitude) * ce);
  const double alpha = reduce(std::atan2(std::sin(longitude) * ce - std::tan(latitude) * se, std::cos(longitude)));
  const double h = local_sidereal_time - alpha;
  // For the Moon at 0.00257 AU this is about 0.0166 rad, or 0.95°.
  const double parallax = kEarthRadiusAu / distance_au;
  const double sphi = std::sin(observer_latitude);
  const double cphi = std::cos(observer_latitude);
  // Shared by both arctangents below, which take it with its sign to settle the quadrant.
  const double w = std::cos(delta) - parallax * cphi * std::cos(h);
  const double d_alpha = std::atan2(-cphi * parallax * std::sin(h), w);
  // The shifted declination itself, not a difference; it needs d_alpha from the line above.
  const double delta_t = std::atan2(std::cos(d_alpha) * (std::sin(delta) - sphi * parallax), w);
  const double alpha_t = alpha + d_alpha;
  // Turns the shifted place back to the ecliptic with the same obliquity.
  const double beta_t = std::asin(std::sin(delta_t) * ce - std::cos(delta_t) * se * std::sin(alpha_t));
  const double lambda_t =
      reduce(std::atan2(ce * std::cos(delta_t) * std::sin(alpha_t) + std::sin(delta_t) * se,
                        std::cos(alpha_t) * std::cos(delta_t)));
  return {reduce(lambda_t), beta_t};
}

}  // namespace velmor_astrology::topocentric
