#pragma once
// velmor_core::matrix::vector3 — a Cartesian 3-vector of doubles.
//
//   Vector3::from_spherical(lon, lat)  unit vector (cos lat cos lon, cos lat sin lon, sin lat)
//   to_spherical()                     (lon in (−π, π], lat); zero vector → (0, 0)
//   get(i) / set(i, v)                 bad index → AstroError ("Vector3::get"/"Vector3::set")
//   operator[](i)                      i > 2 stops the process
//   display(v)                         "Vector3(x, y, z)" with nine decimals each
//   a + b, a − b, −a, k * a, a * k, a / k   componentwise sums and scaling
//   dot(a, b), cross(a, b), norm(a)     the products and the length, summed x, y, z in order

#include <cmath>
#include <cstddef>
#include <expected>
#include <string>
#include <utility>

#include "velmor_core/errors.hpp"

namespace velmor_core::matrix::vector3 {

using velmor_core::errors::AstroError;

struct Vector3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  static Vector3 from_spherical(double longitude, double latitude);
  std::pair<double, double> to_spherical() const;

  std::expected<double, AstroError> get(std::size_t index) const;
  std::expected<void, AstroError> set(std::size_t index, double value);

  double operator[](std::size_t index) const;
  double& operator[](std::size_t index);

  bool operator==(const Vector3&) const = default;
};

std::string display(const Vector3& v);

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(double k, const Vector3& a) { return {k * a.x, k * a.y, k * a.z}; }
constexpr Vector3 operator*(const Vector3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
constexpr Vector3 operator/(const Vector3& a, double k) { return {a.x / k, a.y / k, a.z / k}; }
constexpr double dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm(const Vector3& a) { return std::sqrt(dot(a, a)); }

}  // namespace velmor_core::matrix::vector3
