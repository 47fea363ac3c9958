#pragma once
// Internal steps of the quadrant house systems (degrees), exposed for tests.

#include <expected>
#include <string>

#include "velmor_core/constants.hpp"
#include "velmor_validation/houses.hpp"

namespace velmor_validation::houses::detail {

using velmor_core::constants::kDegToRad;
using velmor_core::constants::kRadToDeg;
inline constexpr double kTolerance = 1e-10;

double normalize_360(double x);
// (-180, 180]
double wrap_180(double x);

// Ecliptic longitude [deg, 0–360) cut by the oblique horizon of pole height f
// [deg] at sidereal angle x [deg] (Swiss Ephemeris Asc1/Asc2 construction).
double asc1(double x, double f, double sine, double cose);

// One Placidus cusp [deg]: the semi-arc fraction 1/k iterated from pole height p0.
std::expected<double, std::string> placidus_iter(double x, double p0, double sine, double cose, double tanphi,
                                                 double k);

// Twelve cusps [rad] from Asc, MC and the intermediate cusps 11, 12, 2, 3 [deg].
Cusps quadrant_cusps(double asc, double mc, double c11, double c12, double c2, double c3);

}  // namespace velmor_validation::houses::detail
