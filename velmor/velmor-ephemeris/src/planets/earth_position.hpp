#pragma once
// The Earth's centre from the Earth-Moon barycentre of VSOP2013 and the
// ELP/MPP02 Moon: E = B − μ·M / AU, with M the geocentric Moon (km) turned
// to equatorial axes by the obliquity ε0 alone and μ the Moon's share of the
// Earth-Moon mass. Shared by the geocentric planets, the heliocentric Earth
// and the geocentric Sun.

#include <expected>

#include "velmor_ephemeris/planets.hpp"

namespace velmor_ephemeris::planets::detail {

// E from an already evaluated barycentre B (AU, ICRS axes) at (jd1, jd2) TDB.
Vector3 earth_from_barycentre(const Vector3& barycentre, double jd1, double jd2, bool de405_fit);

// The barycentre's series, then the Moon.
std::expected<Vector3, AstroError> earth_position(double jd1, double jd2, bool de405_fit);

// Position and velocity at t: the barycentre's state (one evaluation of its
// series with analytic rates) less μ times the Moon's (ELP/MPP02's own rates).
std::expected<StateVector, AstroError> earth_state(double jd1, double jd2, bool de405_fit);

// A body's heliocentric state, AU and AU/day on ICRS axes, from one
// evaluation of its series with analytic rates.
StateVector heliocentric_state(Vsop2013Body body, double jd1, double jd2);

}  // namespace velmor_ephemeris::planets::detail
