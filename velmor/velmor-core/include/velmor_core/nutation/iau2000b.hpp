#pragma once
// velmor_core::nutation::iau2000b — IAU 2000B nutation, the truncated series.
//
//   NutationIAU2000B::compute(jd1, jd2)   Δψ, Δε for a two-part TT date
//
// McCarthy & Luzum (2003), Celest. Mech. 85, 37: the first 77 luni-solar
// terms of IAU 2000A with linear fundamental arguments, plus fixed planetary
// offsets −0.135 mas (Δψ) and +0.388 mas (Δε); the method of the SOFA routine
// nut00b. Within 1 mas of IAU 2000A over 1995–2050.
//
// Accuracy: within 1e-19 rad of ERFA nut00b (measured 2.7e-20 rad), 1800–2200.

#include <expected>

#include "velmor_core/nutation/types.hpp"

namespace velmor_core::nutation::iau2000b {

using velmor_core::errors::AstroError;
using velmor_core::nutation::types::NutationAngles;

// A stateless model value: every operation is a pure function.
struct NutationIAU2000B {
  // jd1 + jd2: TT Julian date; t = ((jd1 − 2451545) + jd2) / 36525. No input fails.
  static std::expected<NutationAngles, AstroError> compute(double jd1, double jd2);
};

}  // namespace velmor_core::nutation::iau2000b
