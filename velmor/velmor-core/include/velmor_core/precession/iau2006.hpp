#pragma once
// velmor_core::precession::iau2006 — IAU 2006 (P03) precession in the
// Fukushima-Williams four-angle form, and the IAU 2006/2000A NPB matrix.
//
//   PrecessionIAU2006::compute(jd1, jd2)             B, P, P·B for a two-part TT date
//   PrecessionIAU2006::fw_angles_to_matrix(γ̄,φ̄,ψ,ε)   R1(−ε)·R3(−ψ)·R1(φ̄)·R3(γ̄)
//   PrecessionIAU2006::npb_matrix_iau2006a(t, Δψ, Δε) GCRS → true equator and equinox of date
//   PrecessionIAU2006::npb_matrix_rate_iau2006a(t, Δψ, Δε, Δψ̇, Δε̇)   its time derivative
//   PrecessionIAU2006::npb_matrix_with_rate_iau2006a(t, Δψ, Δε, Δψ̇, Δε̇)   both from one pass
//   mean_obliquity_iau2006(t)                        εA [rad] (SOFA obl06)
//
// Capitaine, Wallace & Chapront (2003), A&A 412, 567 (P03); Fukushima (2003),
// AJ 126, 494; Hilton et al. (2006), Celest. Mech. 94, 351; IERS Conventions
// 2010, Chapter 5, eq. (5.40). The method of the SOFA routines pfw06, fw2m,
// bp06 and pnm06a. The polynomials are fitted for |t| ≲ 10 centuries; no
// limit is imposed here.
//
// Accuracy: matrix elements within 1e-17 of ERFA bp06 and pnm06a (measured 1.7e-18), 1800–2200.

#include <expected>

#include "velmor_core/errors.hpp"
#include "velmor_core/precession/types.hpp"

namespace velmor_core::precession::iau2006 {

using velmor_core::errors::AstroError;
using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_core::precession::types::PrecessionMatrices;

// A stateless model value: every operation is a pure function.
struct PrecessionIAU2006 {
  // jd1 + jd2: TT Julian date; t = ((jd1 − 2451545) + jd2) / 36525. No input
  // fails. B is the Fukushima-Williams rotation of the t = 0 angles (constant),
  // P·B that of the angles at t, and P = (P·B)·Bᵀ.
  static std::expected<PrecessionMatrices, AstroError> compute(double jd1, double jd2);

  // The Fukushima-Williams rotation from the angles γ̄, φ̄, ψ, ε [rad].
  static RotationMatrix3 fw_angles_to_matrix(double gamb, double phib, double psi, double eps);

  // The bias-precession-nutation matrix: the IAU 2006 angles at t (TT Julian
  // centuries) with the nutation Δψ, Δε [rad] added to ψ̄ and εA before the
  // rotation is formed. Row 2 holds the CIP X, Y. Cannot fail.
  static RotationMatrix3 npb_matrix_iau2006a(double t, double dpsi, double deps);

  // d/dt of npb_matrix_iau2006a(t, Δψ, Δε) per Julian century, given the
  // rates Δψ̇, Δε̇ [rad per Julian century]: the derivatives of the four angle
  // polynomials carried through the same four rotations. Not a rotation.
  static RotationMatrix3 npb_matrix_rate_iau2006a(double t, double dpsi, double deps, double dpsi_rate,
                                                  double deps_rate);

  // Both at once, the four rotations' sines and cosines taken once: the
  // matrix is npb_matrix_iau2006a's to the last bit (the same products in
  // the same order), the rate npb_matrix_rate_iau2006a's. About half the
  // cost of the two calls; for a context formed at every step of a search.
  struct MatrixWithRate {
    RotationMatrix3 matrix;
    RotationMatrix3 rate;  // per Julian century; not a rotation
  };
  static MatrixWithRate npb_matrix_with_rate_iau2006a(double t, double dpsi, double deps, double dpsi_rate,
                                                      double deps_rate);
};

// The IAU 2006 mean obliquity of the ecliptic εA [rad] at t Julian centuries
// of TT from J2000.0 (Hilton et al. 2006, Table 1; SOFA obl06): the arcsecond
// quintic 84381.406 − 46.836769 t − 0.0001831 t² + 0.00200340 t³
// − 0.000000576 t⁴ − 0.0000000434 t⁵ by Horner's rule from t⁵, then × π/648000.
double mean_obliquity_iau2006(double t);
// Its rate [rad per Julian century].
double mean_obliquity_rate_iau2006(double t);

}  // namespace velmor_core::precession::iau2006
