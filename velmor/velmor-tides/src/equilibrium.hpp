#pragma once
// One body's equilibrium tide height, metres.

namespace velmor_tides::detail {

// GM of the Moon and of the Sun, m³/s² (DE430 / IAU 2009 system of constants).
inline constexpr double kGmMoon = 4.9028000661e12;
inline constexpr double kGmSun = 1.32712440018e20;

// zenith in degrees, distance in astronomical units, gm in m³/s².
double tide_height_m(double zenith_deg, double dist_au, double gm);

}  // namespace velmor_tides::detail
