#pragma once
// Lunar libration and axis orientation (internal; tests reach it from src/).
#include "velmor_core/matrix/rotation_matrix.hpp"

namespace velmor_coords::lunar::detail {

struct Libration {
  double optical_lon;  // l′ [rad]
  double optical_lat;  // b′ [rad]
  double lon;          // l = l′ + l″ [rad]
  double lat;          // b = b′ + b″ [rad]
  double axis_angle;   // P [rad]
};

// Meeus, Astronomical Algorithms, ch. 53, from the Moon's apparent
// longitude λ and latitude β (ecliptic and equinox of date, λ with the
// nutation Δψ), the true obliquity ε and the apparent right ascension α, all
// radians; t in Julian centuries (TT) from J2000.0.
Libration meeus_libration(double t, double lambda, double beta, double dpsi, double eps, double alpha);

// The Moon seen from the Earth's centre at a TT date.
struct LunarGeometry {
  Libration libration;
  double ra;   // true equator and equinox of date [rad]
  double dec;  // [rad]
  velmor_core::matrix::rotation_matrix::RotationMatrix3 npb;  // ICRS → true equator and equinox of date
};
LunarGeometry lunar_geometry(double jd1, double jd2);

}  // namespace velmor_coords::lunar::detail
