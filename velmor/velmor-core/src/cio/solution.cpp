/*
 * Chains the CIO steps: X and Y come from the matrix, s needs both, and the equation of the
 * origins needs s. The first failure is returned unchanged.
 */
#include <cmath>

#include "velmor_core/cio.hpp"

namespace velmor_core::cio {

std::expected<CioSolution, AstroError> CioSolution::calculate(const RotationMatrix3& npb, double t) {
  const auto cip = CipCoordinates::from_npb_matrix(npb);
  if (!cip) return std::unexpected(cip.error());
  const auto s = locator::CioLocator{t}.calculate(cip->x, cip->y);
  if (!s) return std::unexpected(s.error());
  const double eo = origins::EquationOfOrigins::from_npb_and_locator(npb, *s).radians;
  return CioSolution{*cip, *s, eo};
}

RotationMatrix3 gcrs_to_cirs_matrix(double x, double y, double s) {
  // Spherical angles of the CIP (IERS Conventions 2010, eq. 5.6; SOFA c2ixys).
  const double r2 = x * x + y * y;
  // At the pole the direction is undefined, so zero is taken.
  const double e = r2 > 0.0 ? std::atan2(y, x) : 0.0;
  const double d = std::atan(std::sqrt(r2 / (1.0 - r2)));
  RotationMatrix3 m = RotationMatrix3::identity();
  m.rotate_z(e);
  m.rotate_y(d);
  // Undoes the turn by e and applies s; X = Y = 0 leaves only −s.
  m.rotate_z(-(e + s));
  return m;
}

}  // namespace velmor_core::cio
