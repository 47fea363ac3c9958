#pragma once
// The body-fixed frame of a sphere seen from an observer (internal).
//
// Given the body's direction (ra, dec) from the observer on some equatorial
// axes, the body-fixed coordinates (sub_lon, sub_lat) of the sub-observer
// point and the position angle pa of the body's north pole (from the north
// point of the disc towards the east), the rows of the result are the body's
// x (longitude 0, latitude 0), y (longitude +90°) and z (north pole) axes
// on those equatorial axes: M·v turns an equatorial direction into
// body-fixed direction cosines. The sub-observer point then satisfies
//   M·(−u(ra, dec)) = u(sub_lon, sub_lat).
#include <cmath>

#include "detail/spherical.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"

namespace velmor_coords::detail {

inline velmor_core::matrix::rotation_matrix::RotationMatrix3 body_frame(double ra, double dec, double sub_lon,
                                                                         double sub_lat, double pa) {
  const double sa = std::sin(ra), ca = std::cos(ra), sd = std::sin(dec), cd = std::cos(dec);
  const Vector3 to_observer{-cd * ca, -cd * sa, -sd};
  const Vector3 north{-sd * ca, -sd * sa, cd};  // sky-plane north at the body
  const Vector3 east{-sa, ca, 0.0};             // sky-plane east at the body
  const double sb = std::sin(sub_lat), cb = std::cos(sub_lat);
  // The pole leans towards the observer by the sub-observer latitude.
  const Vector3 pole = to_observer * sb + (north * std::cos(pa) + east * std::sin(pa)) * cb;
  // The observer's direction projected on the body's equator has longitude sub_lon.
  const Vector3 q = (to_observer - pole * sb) * (1.0 / cb);
  const Vector3 q90 = cross(pole, q);
  const double sl = std::sin(sub_lon), cl = std::cos(sub_lon);
  const Vector3 x = q * cl - q90 * sl;
  const Vector3 y = q * sl + q90 * cl;
  return velmor_core::matrix::rotation_matrix::RotationMatrix3::from_rows({x.x, x.y, x.z}, {y.x, y.y, y.z},
                                                                          {pole.x, pole.y, pole.z});
}

}  // namespace velmor_coords::detail
