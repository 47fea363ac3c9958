#pragma once
// velmor_core::nutation::iau2006a — IAU 2000A nutation adjusted to IAU 2006.
//
//   NutationIAU2006A::compute(jd1, jd2)   Δψ, Δε for a two-part TT date
//   NutationIAU2006A::compute_with_rates  and their rates
//
// IAU 2000A scaled for the change in J2 rate and the P03 obliquity (Capitaine,
// Wallace & Chapront 2005, A&A 432, 355; IERS Conventions 2010, eq. 5.35):
// Δψ = Δψ₀ (1 + 0.4697e-6 − 2.7774e-6 t), Δε = Δε₀ (1 − 2.7774e-6 t). The
// method of the SOFA routine nut06a; the nutation of date of the whole system.
//
// Accuracy: within 1e-19 rad of ERFA nut06a (measured 2.7e-20 rad), 1800–2200.

#include <expected>

#include "velmor_core/nutation/types.hpp"

namespace velmor_core::nutation::iau2006a {

using velmor_core::errors::AstroError;
using velmor_core::nutation::types::NutationAngles;
using velmor_core::nutation::types::NutationRates;

// A stateless model value: every operation is a pure function.
struct NutationIAU2006A {
  // jd1 + jd2: TT Julian date. An IAU 2000A failure is passed on unchanged.
  static std::expected<NutationAngles, AstroError> compute(double jd1, double jd2);

  // The same with the rates [rad per Julian century], in one pass over the
  // series; the angles equal compute's to the last bit.
  static NutationRates compute_with_rates(double jd1, double jd2);
};

}  // namespace velmor_core::nutation::iau2006a
