#pragma once
// velmor_core::cio — the CIO-based quantities of the IAU 2006/2000A
// celestial-to-terrestrial transformation (IERS Conventions 2010, Chapter 5).
//
//   CioSolution::calculate(N, t)   CIP X, Y, the CIO locator s and the equation of the origins
//   gcrs_to_cirs_matrix(X, Y, s)   R3(−(E + s))·R2(d)·R3(E), GCRS → CIRS (SOFA c2ixys)
//
// See also cio/coordinates.hpp, cio/locator.hpp and cio/origins.hpp.

#include <expected>

#include "velmor_core/cio/coordinates.hpp"
#include "velmor_core/cio/locator.hpp"
#include "velmor_core/cio/origins.hpp"
#include "velmor_core/errors.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"

namespace velmor_core::cio {

using velmor_core::cio::coordinates::CipCoordinates;
using velmor_core::errors::AstroError;
using velmor_core::matrix::rotation_matrix::RotationMatrix3;

struct CioSolution {
  CipCoordinates cip;
  double s;   // CIO locator [rad]
  double eo;  // equation of the origins [rad]

  // N: the bias-precession-nutation matrix at t TT Julian centuries (from
  // PrecessionIAU2006::npb_matrix_iau2006a). The first failing step's error
  // is returned unchanged.
  static std::expected<CioSolution, AstroError> calculate(const RotationMatrix3& npb, double t);

  bool operator==(const CioSolution&) const = default;
};

// X, Y: CIP coordinates [rad]; s: CIO locator [rad]. E = atan2(Y, X) (0 at
// the pole), d = atan(√(r²/(1 − r²))), r² = X² + Y². Cannot fail.
RotationMatrix3 gcrs_to_cirs_matrix(double x, double y, double s);

}  // namespace velmor_core::cio
