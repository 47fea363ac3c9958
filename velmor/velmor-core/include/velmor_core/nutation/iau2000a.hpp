#pragma once
// velmor_core::nutation::iau2000a — IAU 2000A nutation (MHB2000).
//
//   NutationIAU2000A::compute(jd1, jd2)               Δψ, Δε for a two-part TT date
//   NutationIAU2000A::compute_lunisolar(l,l′,F,D,Ω,t) the 678 luni-solar terms alone
//   NutationIAU2000A::compute_planetary(t)            the 687 planetary terms alone
//   NutationIAU2000A::compute_with_rates(jd1, jd2)    Δψ, Δε and their rates in one pass
//   NutationIAU2000A::series_evaluations()            how often this thread summed the series
//
// Mathews, Herring & Buffett (2002), J. Geophys. Res. 107, B4, 2068; IERS
// Conventions 2003, Chapter 5; the method of the SOFA routine nut00a, with
// which the results agree to rounding. Nutation of the CIP with respect to the
// mean equator and equinox of date, free core nutation excluded. Costs 1365
// remainders and sine-cosine pairs (velmor_core::fast_trig, within 2 ulp of the
// C library's); allocates nothing. Each thread keeps its
// last date's result, so asking again at the same date costs nothing (one
// instant's sidereal time, obliquity and apparent places share it).
//
// Accuracy: within 1e-19 rad of ERFA nut00a (measured 2.7e-20 rad), 1800–2200.

#include <cstdint>
#include <expected>

#include "velmor_core/nutation/types.hpp"

namespace velmor_core::nutation::iau2000a {

using velmor_core::errors::AstroError;
using velmor_core::nutation::types::NutationAngles;
using velmor_core::nutation::types::NutationRates;

// A stateless model value: every operation is a pure function of its arguments.
struct NutationIAU2000A {
  // jd1 + jd2: TT Julian date; t = ((jd1 − 2451545) + jd2) / 36525. No input fails.
  static std::expected<NutationAngles, AstroError> compute(double jd1, double jd2);

  // The luni-solar series at the Delaunay arguments l, l′, F, D, Ω [rad] and
  // t [TT Julian centuries], summed from the last term to the first.
  static NutationAngles compute_lunisolar(double l, double lp, double f, double d, double om, double t);

  // The planetary series at t [TT Julian centuries], last term first.
  static NutationAngles compute_planetary(double t);

  // compute with the time derivative of every term formed from the same sine
  // and cosine (the argument's rate from the fundamental arguments' rates):
  // the angles equal compute's to the last bit.
  static NutationRates compute_with_rates(double jd1, double jd2);

  // How many times this thread has summed the series (a date answered from
  // the kept result does not count): lets a caller check that one instant
  // costs at most one evaluation, or none where a table serves it.
  static std::uint64_t series_evaluations();
};

}  // namespace velmor_core::nutation::iau2000a
