/*
 * Implements 3×3 rotation matrices stored by rows and applied to column vectors. The rotate
 * functions change a matrix in place by multiplying an elementary rotation on its left, so
 * successive calls act in call order; multiplication and transposition return new matrices.
 * Nothing here restores orthogonality, so rounding builds up over long chains, and
 * is_rotation_matrix tests the result against a tolerance.
 */
#include "velmor_core/matrix/rotation_matrix.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace velmor_core::matrix::rotation_matrix {

RotationMatrix3 RotationMatrix3::identity() {
  return from_rows({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
}

RotationMatrix3 RotationMatrix3::from_rows(std::array<double, 3> row0, std::array<double, 3> row1,
                                           std::array<double, 3> row2) {
  return {{row0, row1, row2}};
}

// Turns the axes rather than the vector, so row 0 is untouched and rows 1 and 2 are mixed.
void RotationMatrix3::rotate_x(double angle) {
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  auto& m = elements;
  for (std::size_t j = 0; j < 3; ++j) {
    // Both old values are saved because each new row needs the other's old one.
    const double a1 = m[1][j];
    const double a2 = m[2][j];
    m[1][j] = c * a1 + s * a2;
    m[2][j] = c * a2 - s * a1;
  }
}

// The signs sit the other way round from x and z: 90° applied to the identity gives row 0 = (0, 0,
// −1) and row 2 = (1, 0, 0).
void RotationMatrix3::rotate_y(double angle) {
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  auto& m = elements;
  for (std::size_t j = 0; j < 3; ++j) {
    const double a0 = m[0][j];
    const double a2 = m[2][j];
    m[0][j] = c * a0 - s * a2;
    m[2][j] = s * a0 + c * a2;
  }
}

// 90° applied to the identity gives row 0 = (0, 1, 0) and row 1 = (−1, 0, 0), so the vector (1, 0,
// 0) becomes (0, −1, 0).
void RotationMatrix3::rotate_z(double angle) {
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  auto& m = elements;
  for (std::size_t j = 0; j < 3; ++j) {
    const double a0 = m[0][j];
    const double a1 = m[1][j];
    m[0][j] = c * a0 + s * a1;
    m[1][j] = c * a1 - s * a0;
  }
}

// Forms this × b, so b acts first on a vector. The separate result lets b be this same matrix.
RotationMatrix3 RotationMatrix3::multiply(const RotationMatrix3& b) const {
  RotationMatrix3 c;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      double w = 0.0;
      for (std::size_t k = 0; k < 3; ++k) w += elements[i][k] * b.elements[k][j];
      c.elements[i][j] = w;
    }
  }
  return c;
}

// For a rotation the transpose is the inverse, so this gives the reverse transformation.
RotationMatrix3 RotationMatrix3::transpose() const {
  RotationMatrix3 t;
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) t.elements[i][j] = elements[j][i];
  return t;
}

// Goes through Cartesian form; the longitude returned lies in [−π, π], whatever range the input
// used.
std::pair<double, double> RotationMatrix3::transform_spherical(double longitude, double latitude) const {
  const Vector3 v = Vector3::from_spherical(longitude, latitude);
  const Vector3 w = *this * v;
  const double lon = std::atan2(w.y, w.x);
  const double r = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
  // Dividing by r removes any drift in length, and the clamp keeps asin defined if rounding pushes
  // the ratio past 1. A zero vector gets latitude 0.
  const double lat = r == 0.0 ? 0.0 : std::asin(std::clamp(w.z / r, -1.0, 1.0));
  return {lon, lat};
}

bool RotationMatrix3::is_rotation_matrix(double tolerance) const {
  const auto& m = elements;
  auto dot = [&](std::size_t a, std::size_t b) { return m[a][0] * m[b][0] + m[a][1] * m[b][1] + m[a][2] * m[b][2]; };
  // `>` is false for NaN, so a NaN deviation does not count as a failure.
  auto exceeds = [&](double deviation) { return std::fabs(deviation) > tolerance; };
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  // Orthonormal rows alone would let reflections pass: diag(1, 1, −1) has them, but its
  // determinant is −1.
  if (exceeds(det - 1.0)) return false;
  if (exceeds(dot(0, 0) - 1.0)) return false;
  if (exceeds(dot(0, 1)) || exceeds(dot(0, 2))) return false;
  if (exceeds(dot(1, 1) - 1.0) || exceeds(dot(1, 2))) return false;
  if (exceeds(dot(2, 2) - 1.0)) return false;
  return true;
}

RotationMatrix3 operator*(const RotationMatrix3& a, const RotationMatrix3& b) { return a.multiply(b); }

Vector3 operator*(const RotationMatrix3& m, const Vector3& v) {
  const auto& e = m.elements;
  return {(e[0][0] * v.x + e[0][1] * v.y) + e[0][2] * v.z, (e[1][0] * v.x + e[1][1] * v.y) + e[1][2] * v.z,
          (e[2][0] * v.x + e[2][1] * v.y) + e[2][2] * v.z};
}

std::string display(const RotationMatrix3& m) {
  std::string out = "RotationMatrix3:\n";
  for (const auto& row : m.elements) {
    out += fmt::format("  [{:12.9f} {:12.9f} {:12.9f}]\n", row[0], row[1], row[2]);
  }
  return out;
}

}  // namespace velmor_core::matrix::rotation_matrix
