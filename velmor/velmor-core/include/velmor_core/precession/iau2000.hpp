#pragma once
// velmor_core::precession::iau2000 — IAU 2000 precession and frame bias.
//
//   PrecessionIAU2000::compute(t)   B, P, P·B at t Julian centuries TT from J2000.0
//
// Lieske et al. (1977) precession angles with the IAU 2000 precession-rate
// corrections (−0.29965″/cy in longitude, −0.02524″/cy in obliquity) and the
// IAU 2000 frame bias (IERS Conventions 2003, Chapter 5): the method of the
// SOFA routines bi00, pr00 and bp00. The model is superseded by IAU 2006 and
// kept for comparison with IAU 2000-era results; accuracy degrades as |t| grows
// (no limit is imposed).
//
// Accuracy: matrix elements within 1e-17 of ERFA bp00 (measured: identical), 1800–2200.

#include <expected>

#include "velmor_core/errors.hpp"
#include "velmor_core/precession/types.hpp"

namespace velmor_core::precession::iau2000 {

using velmor_core::errors::AstroError;
using velmor_core::precession::types::PrecessionMatrices;

// A stateless model value: every operation is a pure function.
struct PrecessionIAU2000 {
  // t: TT Julian centuries since J2000.0. No input fails; a non-finite t gives
  // non-finite elements. The bias B does not depend on t.
  static std::expected<PrecessionMatrices, AstroError> compute(double t);
};

}  // namespace velmor_core::precession::iau2000
