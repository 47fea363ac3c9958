#pragma once
// Spherical helpers shared by the frames (internal).
#include <cmath>
#include <expected>
#include <optional>

#include "velmor_coords/distance.hpp"
#include "velmor_coords/errors.hpp"
#include "velmor_coords/frames/icrs.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_core/matrix/vector3.hpp"

namespace velmor_coords::detail {

using velmor_core::matrix::vector3::Vector3;

using velmor_core::constants::kDegToRad;
using velmor_core::constants::kRadToDeg;

// Angle between (lon_a, lat_a) and (lon_b, lat_b), Vincenty's form: atan2 of
// the chord's cross and dot parts stays accurate at 0, at π and between.
inline double separation(double lon_a, double lat_a, double lon_b, double lat_b) {
  const double d = lon_a - lon_b;
  const double sd = std::sin(d), cd = std::cos(d);
  const double sa = std::sin(lat_a), ca = std::cos(lat_a);
  const double sb = std::sin(lat_b), cb = std::cos(lat_b);
  const double t1 = cb * sd;
  const double t2 = ca * sb - sa * cb * cd;
  const double num = std::sqrt(t1 * t1 + t2 * t2);
  const double den = sa * sb + ca * cb * cd;
  return std::atan2(num, den);
}

// Longitude and latitude of a vector; a vector on the axis has longitude 0
// and a vector in the equator latitude 0 (atan2 of two zeros is avoided).
struct LonLat {
  double lon;
  double lat;
};
inline LonLat lon_lat(const Vector3& v) {
  const double rho2 = v.x * v.x + v.y * v.y;
  const double lon = rho2 != 0.0 ? std::atan2(v.y, v.x) : 0.0;
  const double lat = (rho2 != 0.0 || v.z != 0.0) ? std::atan2(v.z, std::sqrt(rho2)) : 0.0;
  return {lon, lat};
}

// The ICRS position of a rotated direction: ra reduced and both angles
// checked as the ICRS constructors check them; the distance is carried.
inline std::expected<frames::icrs::ICRSPosition, errors::CoordError> icrs_from(
    double ra, double dec, const std::optional<distance::Distance>& d) {
  auto p = frames::icrs::ICRSPosition::create(ra, dec);
  if (!p) return p;
  return p->with_distance_replaced(d);
}

}  // namespace velmor_coords::detail
