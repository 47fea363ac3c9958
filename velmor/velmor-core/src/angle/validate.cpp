/*
 * Checks angles given in radians. NaN and infinities are refused first; after that a value is
 * either tested against inclusive bounds and returned unchanged, or handed to normalize_two_pi.
 * Failures come back as a math error that names the checking function.
 */
#include "velmor_core/angle/validate.hpp"

#include <cmath>

#include <fmt/format.h>

#include "velmor_core/angle/core.hpp"

namespace velmor_core::angle::validate {

using velmor_core::errors::MathErrorKind;

// Shares the declination's half-range check, so a bad latitude is reported under the declination's
// operation name and "Dec" text.
std::expected<double, AstroError> validate_latitude(double angle) { return validate_declination(angle, false); }

std::expected<double, AstroError> validate_declination(double angle, bool full_range) {
  if (!std::isfinite(angle)) {
    return std::unexpected(AstroError::math_error("validate_declination", MathErrorKind::NotFinite, "Dec not Finite"));
  }
  const double bound = full_range ? kPi : kHalfPi;
  // The message converts to degrees: 2.0 rad with the half range is refused as 114.59°.
  if (!(-bound <= angle && angle <= bound)) {
    return std::unexpected(AstroError::math_error(
        "validate_declination", MathErrorKind::OutOfRange,
        fmt::format("Dec {:.2f}° out of range {}", angle * core::kRadiansToDegrees,
                    full_range ? "[-180°, +180°]" : "[-90°, +90°]")));
  }
  return angle;
}

std::expected<double, AstroError> validate_longitude(double angle, bool normalize) {
  if (!std::isfinite(angle)) {
    return std::unexpected(AstroError::math_error("validate_longitude", MathErrorKind::NotFinite, "Lon not finite"));
  }
  // Normalizing replaces the range test: 4.0 rad is refused only when normalize is false.
  if (normalize) return normalize_two_pi(angle);
  if (!(-kPi <= angle && angle <= kPi)) {
    return std::unexpected(AstroError::math_error("validate_longitude", MathErrorKind::OutOfRange, "Lon out of range"));
  }
  return angle;
}

std::expected<double, AstroError> validate_right_ascension(double angle) {
  if (!std::isfinite(angle)) {
    return std::unexpected(
        AstroError::math_error("validate_right_ascension", MathErrorKind::NotFinite, "RA Not Finite"));
  }
  return normalize_two_pi(angle);
}

}  // namespace velmor_core::angle::validate
