#pragma once
// velmor_core::cio::coordinates — the CIP coordinates X, Y in the GCRS.
//
//   CipCoordinates::from_npb_matrix(N)   X = N(2,0), Y = N(2,1); refuses |X| or |Y| > 0.2
//   display(cip)                         "CIP(X=1.000\", Y=0.000\")" in arcseconds
//
// The third row of the bias-precession-nutation matrix is the CIP unit vector
// (IERS Conventions 2010, eq. 5.7; SOFA bpn2xy).

#include <expected>
#include <string>

#include "velmor_core/errors.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"

namespace velmor_core::cio::coordinates {

using velmor_core::errors::AstroError;
using velmor_core::matrix::rotation_matrix::RotationMatrix3;

struct CipCoordinates {
  double x;  // X [rad]
  double y;  // Y [rad]

  // |X| or |Y| above 0.2 rad is refused (MathError "CIP coordinate
  // extraction", InvalidInput): the check rejects a matrix that is not an
  // NPB matrix. X grows by about 2004″ a century and reaches 0.19 rad at
  // ±20 centuries, the span of the CIO locator. A limit value and NaN pass.
  static std::expected<CipCoordinates, AstroError> from_npb_matrix(const RotationMatrix3& npb);

  bool operator==(const CipCoordinates&) const = default;
};

// X and Y in arcseconds with three decimals, each followed by '"'.
std::string display(const CipCoordinates& cip);

}  // namespace velmor_core::cio::coordinates
