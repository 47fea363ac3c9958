#pragma once
// The Sun seen from the Earth's centre (internal).
#include "velmor_core/matrix/rotation_matrix.hpp"

namespace velmor_coords::solar::detail {

struct SunGeometry {
  double b0, l0, p;  // [rad]
  double ra, dec;    // apparent place on the true equator and equinox of date [rad]
  velmor_core::matrix::rotation_matrix::RotationMatrix3 npb;  // ICRS → true equator and equinox of date
};
SunGeometry sun_geometry(double jd1, double jd2);

// The start of Carrington rotation c, Meeus eq. 29.1 [JDE].
double carrington_rotation_start(double c);

}  // namespace velmor_coords::solar::detail
