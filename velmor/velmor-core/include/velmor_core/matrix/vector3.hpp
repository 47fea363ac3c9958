#pragma once
// velmor_core::matrix::vector3 — a Cartesian 3-vector of doubles.
//
//   Vector3::from_spherical(lon, lat)  unit vector (cos lat cos lon, cos lat sin lon, sin lat)
//   to_spherical()                     (lon in (−π, π], lat); zero vector → (0, 0)
//   get(i) / set(i, v)                 bad index → AstroError ("Vector3::get"/"Vector3::set")
//   operator[](i)                      i > 2 stops the process
//   display(v)                         "Vector3(x, y, z)" with nine decimals each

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

}  // namespace velmor_core::matrix::vector3
