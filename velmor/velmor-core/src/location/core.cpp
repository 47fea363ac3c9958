/*
 * Validates observer positions, held in radians and metres, and converts them to a geocentric
 * pair: distance from the Earth's axis and height above the equatorial plane. Input in degrees is
 * range-checked, converted and then passed to create, which applies the final limits. The
 * kilometre and metre conversions use the same ellipsoid but write the term under the square root
 * differently, so their last digits need not agree.
 */
#include "velmor_core/location/core.hpp"

#include <cmath>

#include "velmor_core/constants.hpp"

namespace velmor_core::location::core {

using velmor_core::errors::MathErrorKind;

namespace {

constexpr double kDegreesToRadians = velmor_core::constants::kDegToRad;
// 1 − e² of the ellipsoid; it has to match kEccentricitySquared, since to_geocentric_km uses both.
constexpr double kOneMinusE2 = 0.9933056200098587;

std::unexpected<AstroError> refuse(const char* message) {
  return std::unexpected(AstroError::math_error("location_validation", MathErrorKind::InvalidInput, message));
}

std::unexpected<AstroError> division_by_zero() {
  return std::unexpected(AstroError::math_error("geocentric_conversion", MathErrorKind::DivisionByZero,
                                                "Latitude too close to critical value causing division by zero"));
}

}  // namespace

std::expected<Location, AstroError> Location::create(double latitude, double longitude, double height) {
  if (!std::isfinite(latitude)) return refuse("Latitude must be finite");
  if (!std::isfinite(longitude)) return refuse("Longitude must be finite");
  if (!std::isfinite(height)) return refuse("Height must be finite");
  if (std::fabs(latitude) > 1.5707963267948966) return refuse("Latitude outside valid range [-π/2, π/2]");
  if (std::fabs(longitude) > 3.141592653589793) return refuse("Longitude outside valid range [-π, π]");
  // Limits are in metres with both ends accepted.
  if (height < -12000.0 || height > 100000.0) return refuse("Height outside reasonable range [-12000, 100000] meters");
  return Location{latitude, longitude, height};
}

std::expected<Location, AstroError> Location::from_degrees(double latitude_deg, double longitude_deg,
                                                           double height) {
  if (!std::isfinite(latitude_deg)) return refuse("Latitude degrees must be finite");
  if (!std::isfinite(longitude_deg)) return refuse("Longitude degrees must be finite");
  if (std::fabs(latitude_deg) > 90.0) return refuse("Latitude outside valid range [-90, 90] degrees");
  if (std::fabs(longitude_deg) > 180.0) return refuse("Longitude outside valid range [-180, 180] degrees");
  // Height is first tested in create, which also checks the converted angles again.
  return create(latitude_deg * kDegreesToRadians, longitude_deg * kDegreesToRadians, height);
}

std::expected<std::pair<double, double>, AstroError> Location::to_geocentric_km() const {
  const double s = std::sin(latitude);
  const double c = std::cos(latitude);
  // 1 − e² sin²φ: 1 at the equator and smallest at the poles, about 0.9933.
  const double d = (-kEccentricitySquared * s) * s + 1.0;
  // The bound is the double epsilon; it keeps the square root and the division on a positive
  // number.
  if (d <= 2.220446049250313e-16) return division_by_zero();
  const double n = kEquatorialRadiusKm / std::sqrt(d);
  const double h = height / 1000.0;
  // Here n is the prime vertical radius of curvature. At the equator with zero height the pair is
  // (kEquatorialRadiusKm, 0).
  return std::pair{c * (n + h), s * (kOneMinusE2 * n + h)};
}

std::expected<std::pair<double, double>, AstroError> Location::to_geocentric_meters() const {
  const double s = std::sin(latitude);
  const double c = std::cos(latitude);
  // Equals 1 − e² sin²φ because sin² + cos² = 1.
  const double d = (kOneMinusE2 * s) * s + c * c;
  if (d <= 2.220446049250313e-16) return division_by_zero();
  const double n = kEquatorialRadiusM / std::sqrt(d);
  const double h = height;
  return std::pair{c * (n + h), s * (kOneMinusE2 * n + h)};
}

}  // namespace velmor_core::location::core
