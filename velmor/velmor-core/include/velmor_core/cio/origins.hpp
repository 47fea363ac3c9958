#pragma once
// velmor_core::cio::origins — the equation of the origins.
//
//   EquationOfOrigins::from_npb_and_locator(N, s)   ERA − GST, i.e. the CIO-to-equinox
//                                                   distance along the intermediate equator [rad]
//
// Wallace & Capitaine (2006), A&A 459, 981, eq. (16); the method of the SOFA
// routine eors.

#include "velmor_core/matrix/rotation_matrix.hpp"

namespace velmor_core::cio::origins {

using velmor_core::matrix::rotation_matrix::RotationMatrix3;

struct EquationOfOrigins {
  double radians;

  // N: the bias-precession-nutation matrix; s: the CIO locator [rad] at the
  // same epoch. Cannot fail.
  static EquationOfOrigins from_npb_and_locator(const RotationMatrix3& npb, double s);

  bool operator==(const EquationOfOrigins&) const = default;
};

}  // namespace velmor_core::cio::origins
