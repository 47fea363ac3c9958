#pragma once
// velmor_core::matrix::rotation_matrix — 3×3 rotation matrices, row-major,
// acting on column vectors (v′ = M·v gives a fixed vector's components on the
// new axes). Rotations follow the SOFA convention (iauRx/iauRy/iauRz): a
// positive angle rotates the reference axes, and each rotation multiplies
// the matrix from the left.
//
//   RotationMatrix3::identity(), from_rows(...)
//   rotate_x/y/z(angle)             M ← R1/R2/R3(angle)·M, in place
//   multiply(B), A * B              A·B, each element summed from zero, k = 0, 1, 2
//   M * v                           (M(i,0)x + M(i,1)y) + M(i,2)z
//   transform_spherical(lon, lat)   rotated direction, lon in (−π, π]
//   is_rotation_matrix(tol)         det ≈ 1 and orthonormal rows
//   display(M)                      "RotationMatrix3:\n  [ 1.000000000 ...]\n..."

#include <array>
#include <string>
#include <utility>

#include "velmor_core/matrix/vector3.hpp"

namespace velmor_core::matrix::rotation_matrix {

using velmor_core::matrix::vector3::Vector3;

struct RotationMatrix3 {
  std::array<std::array<double, 3>, 3> elements{};

  static RotationMatrix3 identity();
  static RotationMatrix3 from_rows(std::array<double, 3> row0, std::array<double, 3> row1, std::array<double, 3> row2);

  void rotate_x(double angle);
  void rotate_y(double angle);
  void rotate_z(double angle);

  RotationMatrix3 multiply(const RotationMatrix3& b) const;
  std::pair<double, double> transform_spherical(double longitude, double latitude) const;
  bool is_rotation_matrix(double tolerance) const;

  double get(int row, int col) const { return elements[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }
  // The transpose, which is the inverse of a rotation.
  RotationMatrix3 transpose() const;

  bool operator==(const RotationMatrix3&) const = default;
};

RotationMatrix3 operator*(const RotationMatrix3& a, const RotationMatrix3& b);
Vector3 operator*(const RotationMatrix3& m, const Vector3& v);

std::string display(const RotationMatrix3& m);

}  // namespace velmor_core::matrix::rotation_matrix
