#pragma once
// velmor_coords::aberration — the Earth's barycentric state, stellar
// aberration and the Sun's light deflection, forward and inverse.
//
//   compute_earth_state(tt)                    barycentric velocity [AU/day], heliocentric position [AU]
//   apply_light_deflection(p, e, em)           SOFA ld for a source at infinity (as ldsun)
//   apply_aberration(p, v, s)                  SOFA ab: relativistic, with the Sun's potential
//   remove_light_deflection(p, e, em)          five fixed-point corrections
//   remove_aberration(p, v, s)                 two fixed-point corrections
//
// Directions are unit Vector3 values on BCRS (ICRS-aligned) axes. The
// apparent place of a star is ab(ld(p)) with e the unit Sun→Earth vector,
// em and s the Sun–Earth distance [AU] and v the barycentric velocity of
// the observer [AU/day].
#include <expected>

#include "velmor_coords/errors.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_coords::aberration {

using velmor_coords::errors::CoordError;
using velmor_core::matrix::vector3::Vector3;
using velmor_time::scales::tt::TT;

inline constexpr double kSpeedOfLight = velmor_core::constants::kSpeedOfLightAuPerDay;  // c [AU/day]
inline constexpr double kSunSchwarzschildRadius = velmor_core::constants::kSunSchwarzschildRadiusAu;  // 2GM☉/c² [AU]

struct EarthState {
  Vector3 velocity;  // Earth relative to the solar-system barycentre [AU/day]
  Vector3 position;  // Earth relative to the Sun [AU]
  bool operator==(const EarthState&) const = default;
};

// The series of SOFA epv00 (Bretagnon & Francou's VSOP2000 fitted to DE405,
// valid 1900–2100), t = ((jd1 − 2451545) + jd2) / 365.25 Julian years, the TT
// date standing in for TDB. Agrees with DE405 to about 4.6 km in position and
// 1.4 mm/s in velocity. Beyond 100 years from J2000.0: InvalidCoordinate
// "Epoch outside 1900-2100"; exactly 100 passes, NaN passes and gives NaN.
std::expected<EarthState, CoordError> compute_earth_state(const TT& epoch);

// Light deflection by the Sun of a unit direction p, for the unit Sun→Earth
// vector e and the Sun–Earth distance em [AU]. Not renormalised (about 1e-8
// off unit length; the aberration that follows normalises).
Vector3 apply_light_deflection(const Vector3& p, const Vector3& e, double em);

// Stellar aberration of a unit direction p for the barycentric velocity v
// [AU/day] and the Sun–Earth distance s [AU]; the result is a unit vector.
Vector3 apply_aberration(const Vector3& p, const Vector3& v, double s);

// Inverse of apply_aberration: residual about 1e-13 for Earth velocities.
Vector3 remove_aberration(const Vector3& p, const Vector3& v, double s);

// Inverse of apply_light_deflection, to rounding; the result is a unit vector.
Vector3 remove_light_deflection(const Vector3& p, const Vector3& e, double em);

}  // namespace velmor_coords::aberration
