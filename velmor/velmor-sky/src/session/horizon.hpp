#pragma once
// The observer's place and horizon coordinates for the sky session.
//
// TODO(topocentric): the reference computations' topocentric module takes
// these two steps over once it is in the tree; the formulas are the same.
#include <utility>

#include "velmor_core/matrix/vector3.hpp"

namespace velmor_sky::session::detail {

// Geocentric position [km] on the true equator of date of an observer at
// geodetic latitude φ, east longitude λ [rad] and height h [m]: the ellipsoid
// of equatorial radius 6378137 m and 1 − e² = 0.9933056200098587 (WGS84),
// turned by the Greenwich apparent sidereal time [rad].
velmor_core::matrix::vector3::Vector3 observer_position_tet_km(double latitude, double longitude, double height,
                                                               double gast);

// (altitude, azimuth) [rad] of an equatorial vector for latitude φ and local
// sidereal time [rad]: δ = asin(z/|v|), H = LST − atan2(y, x),
// alt = asin(sin φ sin δ + cos φ cos δ cos H),
// az = atan2(−sin H cos δ, cos φ sin δ − sin φ cos δ cos H) in [0, 2π).
std::pair<double, double> alt_az_from_topocentric(const velmor_core::matrix::vector3::Vector3& v, double latitude,
                                                  double local_sidereal_time);

}  // namespace velmor_sky::session::detail
