#pragma once
// Internal: the two things the Earth-orientation code needs of the time
// library, behind one seam.
#include <expected>

#include "velmor_coords/errors.hpp"

namespace velmor_coords::eop::detail {

// TAI−UTC in seconds at the UTC instant `mjd` (drift terms before 1972 included).
double tai_minus_utc(double mjd);

// Earth rotation angle (radians) of the UT1 date (jd1, jd2); failures as External
// "Earth Rotation Angle: <time error>".
std::expected<double, velmor_coords::errors::CoordError> earth_rotation_angle(double jd1, double jd2);

}  // namespace velmor_coords::eop::detail
