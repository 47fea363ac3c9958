/*
 * Places an observer on the rotating ellipsoid and turns an equatorial vector into altitude and
 * azimuth; both steps are pure arithmetic, with angles in radians.
 */
#include "session/horizon.hpp"

#include <cmath>

#include "velmor_core/angle/validate.hpp"

namespace velmor_sky::session::detail {

namespace {
constexpr double kEquatorialRadiusM = 6378137.0;
constexpr double kOneMinusE2 = 0.9933056200098587;  // 1 − e², WGS84
}  // namespace

velmor_core::matrix::vector3::Vector3 observer_position_tet_km(double latitude, double longitude, double height,
                                                               double gast) {
  const double sp = std::sin(latitude);
  const double cp = std::cos(latitude);
  // At the pole n · (1 − e²) gives a z of about 6356.752 km, the polar radius.
  const double n = kEquatorialRadiusM / std::sqrt(1.0 - (1.0 - kOneMinusE2) * sp * sp);  // prime vertical [m]
  const double rxy = (n + height) * cp / 1000.0;
  const double z = (n * kOneMinusE2 + height) * sp / 1000.0;
  // Adding the sidereal time turns Earth-fixed longitude into an angle from the true equinox.
  const double angle = longitude + gast;
  return {rxy * std::cos(angle), rxy * std::sin(angle), z};
}

// The vector's length cancels out, so its unit is free, but it must not be zero.
std::pair<double, double> alt_az_from_topocentric(const velmor_core::matrix::vector3::Vector3& v, double latitude,
                                                  double local_sidereal_time) {
  const double r = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  const double dec = std::asin(v.z / r);
  const double h = local_sidereal_time - std::atan2(v.y, v.x);
  const double sp = std::sin(latitude);
  const double cp = std::cos(latitude);
  const double altitude = std::asin(sp * std::sin(dec) + cp * std::cos(dec) * std::cos(h));
  // Measured from north through east: on the equator of date at H = −π/2 the arguments are (1, 0),
  // giving π/2.
  const double azimuth = std::atan2(-std::sin(h) * std::cos(dec), cp * std::sin(dec) - sp * std::cos(dec) * std::cos(h));
  return {altitude, velmor_core::angle::validate::normalize_two_pi(azimuth)};
}

}  // namespace velmor_sky::session::detail
