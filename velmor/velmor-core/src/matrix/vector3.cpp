/*
 * Converts a vector to and from longitude and latitude in radians, and gives access to its
 * components by index in two styles. get and set check the index and return an error value, while
 * the subscript operators stop the program on a bad one. get and set use those operators after
 * their own check, so they never reach the stop.
 */
#include "velmor_core/matrix/vector3.hpp"

#include <cmath>

#include <fmt/format.h>

#include "platform_base/stop.hpp"

namespace velmor_core::matrix::vector3 {

using velmor_core::errors::MathErrorKind;

Vector3 Vector3::from_spherical(double longitude, double latitude) {
  const double cl = std::cos(latitude);
  return {cl * std::cos(longitude), cl * std::sin(longitude), std::sin(latitude)};
}

std::pair<double, double> Vector3::to_spherical() const {
  const double rho2 = x * x + y * y;
  // On the z axis longitude is undefined and set to 0. Without the test, atan2(0, -0.0) would give
  // π there.
  const double lon = rho2 == 0.0 ? 0.0 : std::atan2(y, x);
  // Needs no unit vector, since only the ratio of z to the xy length counts; the zero vector gives
  // (0, 0).
  const double lat = z == 0.0 ? 0.0 : std::atan2(z, std::sqrt(rho2));
  return {lon, lat};
}

std::expected<double, AstroError> Vector3::get(std::size_t index) const {
  if (index > 2) {
    return std::unexpected(AstroError::math_error(
        "Vector3::get", MathErrorKind::InvalidInput, fmt::format("index {} out of bounds (valid range: 0-2)", index)));
  }
  return (*this)[index];
}

std::expected<void, AstroError> Vector3::set(std::size_t index, double value) {
  if (index > 2) {
    return std::unexpected(AstroError::math_error(
        "Vector3::set", MathErrorKind::InvalidInput, fmt::format("index {} out of bounds (valid range: 0-2)", index)));
  }
  (*this)[index] = value;
  return {};
}

double Vector3::operator[](std::size_t index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: platform_base::stop(fmt::format("Vector3 index out of bounds: {}", index));
  }
}

double& Vector3::operator[](std::size_t index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: platform_base::stop(fmt::format("Vector3 index out of bounds: {}", index));
  }
}

std::string display(const Vector3& v) { return fmt::format("Vector3({:.9f}, {:.9f}, {:.9f})", v.x, v.y, v.z); }

}  // namespace velmor_core::matrix::vector3
