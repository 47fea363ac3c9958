#pragma once
// velmor_core::cio::locator — the CIO locator s, IAU 2006.
//
//   CioLocator{t}.calculate(X, Y)   s [rad] at t TT Julian centuries, given the CIP X, Y
//
// s = (series for s + XY/2) − XY/2, the series of the IERS Conventions 2010
// (Chapter 5, eq. 5.11 and Table 5.2d: 66 periodic terms over five powers of
// t plus a quintic) with the IERS 2003 fundamental arguments; the method of
// the SOFA routine s06. Refuses |t| > 20 centuries.

#include <expected>

#include "velmor_core/errors.hpp"

namespace velmor_core::cio::locator {

using velmor_core::errors::AstroError;

struct CioLocator {
  double t;  // TT Julian centuries since J2000.0

  // X, Y: the CIP coordinates [rad] at the same epoch. |t| > 20 gives the
  // MathError "CIO locator calculation", InvalidInput; 20 itself and NaN pass.
  std::expected<double, AstroError> calculate(double x, double y) const;
};

}  // namespace velmor_core::cio::locator
