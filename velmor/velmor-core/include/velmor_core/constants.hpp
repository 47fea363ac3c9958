#pragma once
// velmor_core::constants — the numbers every astronomy library shares, and the
// two angle reductions.
//
//   kPi, kTwoPi, kHalfPi                    π and its multiples
//   kDegToRad, kRadToDeg, kArcsecToRad, kRadToArcsec, kHoursToRad
//   kJ2000, kDaysPerJulianCentury, kDaysPerJulianYear, kSecondsPerDay, kMjdZero
//   kAuKm, kSpeedOfLightKmPerS, kSpeedOfLightAuPerDay, kAuPerDayToKmPerS
//   kSunGm, kSunSchwarzschildRadiusAu       the Sun's gravity
//   kEarthEquatorialRadiusKm, kEarthPolarRadiusKm, kEarthFlatteningInverse
//   wrap_two_pi(a)                          into [0, 2π): fmod by 2π, plus 2π when negative
//   wrap_pi(a)                              into (−π, π], exact for angles already in range
//
// Sources: IAU 2012 Resolution B2 (the astronomical unit), IAU 2009 system of
// constants and the IERS Conventions 2010, ch. 1 (c, GM☉ of DE430/DE431 in
// TDB units), WGS 84 (the Earth's ellipsoid).

#include <cmath>

namespace velmor_core::constants {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = 1.5707963267948966;

inline constexpr double kDegToRad = 0.017453292519943295;  // π / 180
inline constexpr double kRadToDeg = 57.29577951308232;     // 180 / π
// π / 648000 as the astronomy core has always written it (SOFA's DAS2R).
inline constexpr double kArcsecToRad = 4.84813681109536e-6;
inline constexpr double kRadToArcsec = 206264.80624709636;  // 648000 / π
inline constexpr double kHoursToRad = 0.2617993877991494;   // π / 12

inline constexpr double kJ2000 = 2451545.0;                 // JD of J2000.0 (TT)
inline constexpr double kDaysPerJulianCentury = 36525.0;
inline constexpr double kDaysPerJulianYear = 365.25;
inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr double kMjdZero = 2400000.5;

inline constexpr double kAuKm = 149597870.7;                  // astronomical unit [km]
inline constexpr double kSpeedOfLightKmPerS = 299792.458;     // c [km/s]
inline constexpr double kSpeedOfLightAuPerDay = 173.1446326846693;  // c [AU/day]
inline constexpr double kAuPerDayToKmPerS = 1731.4568368055554;     // 149597870.7 / 86400
inline constexpr double kSunGm = 1.32712440041e11;             // GM☉ [km³/s²], DE430/DE431
inline constexpr double kSunSchwarzschildRadiusAu = 1.97412574336e-8;  // 2GM☉/c² [AU]

inline constexpr double kEarthEquatorialRadiusKm = 6378.137;  // WGS 84 a
inline constexpr double kEarthPolarRadiusKm = 6356.752314245179;  // WGS 84 b = a (1 − f)
inline constexpr double kEarthFlatteningInverse = 298.257223563;  // WGS 84 1/f

// r = fmod(a, 2π); r + 2π when r < 0, and 0 where that sum rounds to 2π
// itself (a negative angle within an ulp of zero), so the result always lies
// in [0, 2π). −0.0 stays −0.0; exactly 2π gives 0.
inline double wrap_two_pi(double angle) {
  double r = std::fmod(angle, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  return r >= kTwoPi ? r - kTwoPi : r;
}

// The angle reduced into (−π, π]: r = fmod(a, 2π), less 2π above π, plus
// 2π at or below −π; an angle already in range comes back unchanged.
inline double wrap_pi(double angle) {
  const double r = std::fmod(angle, kTwoPi);
  if (r > kPi) return r - kTwoPi;
  if (r <= -kPi) return r + kTwoPi;
  return r;
}

}  // namespace velmor_core::constants
