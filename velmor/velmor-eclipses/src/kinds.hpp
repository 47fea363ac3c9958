#pragma once
// The kind of an eclipse from the reading's geometry, apart so that tests can
// reach the exact boundaries.
#include "velmor_eclipses/eclipses.hpp"

namespace velmor_eclipses::detail {

// l: the Moon's distance along the shadow axis (km, > 0 behind the Earth);
// m: its distance from the axis; r_u, r_p: the enlarged cone radii (km).
LunarEclipseKind lunar_kind(double l, double m, double r_u, double r_p);

// Separation, Sun radius, Moon radius and Moon parallax, degrees.
SolarEclipseKind solar_kind(double separation, double sun_radius, double moon_radius, double parallax);

}  // namespace velmor_eclipses::detail
