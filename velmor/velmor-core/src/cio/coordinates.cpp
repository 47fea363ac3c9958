/*
 * Reads the CIP's X and Y from a matrix, refusing values too large to be plausible, and prints
 * them in arcseconds.
 */
#include "velmor_core/cio/coordinates.hpp"

#include <cmath>

#include <fmt/format.h>

#include "velmor_core/constants.hpp"

namespace velmor_core::cio::coordinates {

namespace {

using velmor_core::errors::MathErrorKind;

constexpr double kLimit = 0.2;                                  // rad
using velmor_core::constants::kRadToArcsec;

}  // namespace

std::expected<CipCoordinates, AstroError> CipCoordinates::from_npb_matrix(const RotationMatrix3& npb) {
  // The bottom row holds the pole's direction cosines, so no trigonometry is needed.
  const double x = npb.get(2, 0);
  const double y = npb.get(2, 1);
  if (std::fabs(x) > kLimit || std::fabs(y) > kLimit) {
    return std::unexpected(AstroError::math_error(
        "CIP coordinate extraction", MathErrorKind::InvalidInput,
        fmt::format("CIP coordinates out of reasonable range: X={:.6f}, Y={:.6f}", x, y)));
  }
  return CipCoordinates{x, y};
}

std::string display(const CipCoordinates& cip) {
  // Scales the cosines as if they were radians: 0.001 prints as 206.265.
  return fmt::format("CIP(X={:.3f}\", Y={:.3f}\")", cip.x * kRadToArcsec, cip.y * kRadToArcsec);
}

}  // namespace velmor_core::cio::coordinates
