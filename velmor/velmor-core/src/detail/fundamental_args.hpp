#pragma once
// Fundamental arguments of the IAU 2000A nutation and the IAU 2006 CIO
// locator, IERS Conventions 2003/2010, Chapter 5, eqs. (5.43)–(5.44) and the
// MHB2000 planetary theory; the SOFA routines fal03 ... fapa03 and the
// inline expressions of nut00a. t is TT Julian centuries since J2000.0.
//
// The Delaunay arguments are arcsecond quartics evaluated by Horner's rule
// from t⁴, reduced by fmod into (−1296000″, 1296000″) and then converted;
// the planetary longitudes are linear in radians, reduced into (−2π, 2π).

#include <cmath>

#include "velmor_core/constants.hpp"

namespace velmor_core::detail {

using velmor_core::constants::kArcsecToRad;
inline constexpr double kTurnArcsec = 1296000.0;
using velmor_core::constants::kTwoPi;

// Mean anomaly of the Moon l (IERS 2003).
inline double fa_l(double t) {
  return std::fmod(485868.249036 + t * (1717915923.2178 + t * (31.8792 + t * (0.051635 + t * (-0.00024470)))),
                   kTurnArcsec) * kArcsecToRad;
}
// Mean anomaly of the Sun l′ (IERS 2003).
inline double fa_lp(double t) {
  return std::fmod(1287104.793048 + t * (129596581.0481 + t * (-0.5532 + t * (0.000136 + t * (-0.00001149)))),
                   kTurnArcsec) * kArcsecToRad;
}
// Mean anomaly of the Sun l′ (MHB2000, used by the IAU 2000A nutation).
inline double fa_lp_mhb(double t) {
  return std::fmod(1287104.79305 + t * (129596581.0481 + t * (-0.5532 + t * (0.000136 + t * (-0.00001149)))),
                   kTurnArcsec) * kArcsecToRad;
}
// F = L − Ω, L the mean longitude of the Moon (IERS 2003).
inline double fa_f(double t) {
  return std::fmod(335779.526232 + t * (1739527262.8478 + t * (-12.7512 + t * (-0.001037 + t * (0.00000417)))),
                   kTurnArcsec) * kArcsecToRad;
}
// Mean elongation of the Moon from the Sun D (IERS 2003).
inline double fa_d(double t) {
  return std::fmod(1072260.703692 + t * (1602961601.2090 + t * (-6.3706 + t * (0.006593 + t * (-0.00003169)))),
                   kTurnArcsec) * kArcsecToRad;
}
// D (MHB2000, used by the IAU 2000A nutation).
inline double fa_d_mhb(double t) {
  return std::fmod(1072260.70369 + t * (1602961601.2090 + t * (-6.3706 + t * (0.006593 + t * (-0.00003169)))),
                   kTurnArcsec) * kArcsecToRad;
}
// Mean longitude of the Moon's ascending node Ω (IERS 2003).
inline double fa_om(double t) {
  return std::fmod(450160.398036 + t * (-6962890.5431 + t * (7.4722 + t * (0.007702 + t * (-0.00005939)))),
                   kTurnArcsec) * kArcsecToRad;
}

// Planetary mean longitudes (IERS 2003), radians.
inline double fa_me(double t) { return std::fmod(4.402608842 + 2608.7903141574 * t, kTwoPi); }
inline double fa_ve(double t) { return std::fmod(3.176146697 + 1021.3285546211 * t, kTwoPi); }
inline double fa_e(double t) { return std::fmod(1.753470314 + 628.3075849991 * t, kTwoPi); }
inline double fa_ma(double t) { return std::fmod(6.203480913 + 334.0612426700 * t, kTwoPi); }
inline double fa_ju(double t) { return std::fmod(0.599546497 + 52.9690962641 * t, kTwoPi); }
inline double fa_sa(double t) { return std::fmod(0.874016757 + 21.3299104960 * t, kTwoPi); }
inline double fa_ur(double t) { return std::fmod(5.481293872 + 7.4781598567 * t, kTwoPi); }
// General accumulated precession in longitude pA (Kinoshita & Souchay 1990), not reduced.
inline double fa_pa(double t) { return (0.02438175 + 0.00000538691 * t) * t; }

// Rates of the arguments above [rad per Julian century], their polynomials'
// derivatives (the remainders do not change them).
inline double fa_l_rate(double t) {
  return (1717915923.2178 + t * (2.0 * 31.8792 + t * (3.0 * 0.051635 + t * (4.0 * -0.00024470)))) * kArcsecToRad;
}
inline double fa_lp_rate(double t) {
  return (129596581.0481 + t * (2.0 * -0.5532 + t * (3.0 * 0.000136 + t * (4.0 * -0.00001149)))) * kArcsecToRad;
}
inline double fa_f_rate(double t) {
  return (1739527262.8478 + t * (2.0 * -12.7512 + t * (3.0 * -0.001037 + t * (4.0 * 0.00000417)))) * kArcsecToRad;
}
inline double fa_d_rate(double t) {
  return (1602961601.2090 + t * (2.0 * -6.3706 + t * (3.0 * 0.006593 + t * (4.0 * -0.00003169)))) * kArcsecToRad;
}
inline double fa_om_rate(double t) {
  return (-6962890.5431 + t * (2.0 * 7.4722 + t * (3.0 * 0.007702 + t * (4.0 * -0.00005939)))) * kArcsecToRad;
}
inline constexpr double kFaMeRate = 2608.7903141574;
inline constexpr double kFaVeRate = 1021.3285546211;
inline constexpr double kFaERate = 628.3075849991;
inline constexpr double kFaMaRate = 334.0612426700;
inline constexpr double kFaJuRate = 52.9690962641;
inline constexpr double kFaSaRate = 21.3299104960;
inline constexpr double kFaUrRate = 7.4781598567;
inline double fa_pa_rate(double t) { return 0.02438175 + 2.0 * 0.00000538691 * t; }

}  // namespace velmor_core::detail
