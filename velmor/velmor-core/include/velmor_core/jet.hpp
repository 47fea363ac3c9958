#pragma once
// velmor_core::jet — a value and its time derivative carried together through
// arithmetic (forward-mode differentiation), so that a chain of formulas gives
// its exact rate without a second evaluation or a finite difference.
//
//   Jet{v, d}                      value v and derivative d
//   + − * /, sqrt, sin, cos        the rules of the derivative
//   JetVector{x, y, z}             a Vector3 and its rate
//   dot, cross, norm, a ± b, k * a on JetVector
//   jet(position, velocity)        from two Vector3; value(), rate() back
//
// The value part of every result is computed with exactly the operations the
// plain double formula would use, in the same order, so a chain written on
// jets gives the same values as the same chain written on doubles.

#include <cmath>

#include "velmor_core/matrix/vector3.hpp"

namespace velmor_core::jet {

using velmor_core::matrix::vector3::Vector3;

struct Jet {
  double v = 0.0;
  double d = 0.0;
};

constexpr Jet operator+(Jet a, Jet b) { return {a.v + b.v, a.d + b.d}; }
constexpr Jet operator-(Jet a, Jet b) { return {a.v - b.v, a.d - b.d}; }
constexpr Jet operator-(Jet a) { return {-a.v, -a.d}; }
constexpr Jet operator*(Jet a, Jet b) { return {a.v * b.v, a.d * b.v + a.v * b.d}; }
constexpr Jet operator*(double k, Jet a) { return {k * a.v, k * a.d}; }
constexpr Jet operator*(Jet a, double k) { return {a.v * k, a.d * k}; }
constexpr Jet operator+(Jet a, double k) { return {a.v + k, a.d}; }
constexpr Jet operator+(double k, Jet a) { return {k + a.v, a.d}; }
constexpr Jet operator-(double k, Jet a) { return {k - a.v, -a.d}; }
constexpr Jet operator-(Jet a, double k) { return {a.v - k, a.d}; }
constexpr Jet operator/(Jet a, Jet b) {
  const double q = a.v / b.v;
  return {q, (a.d - q * b.d) / b.v};
}
constexpr Jet operator/(Jet a, double k) { return {a.v / k, a.d / k}; }
constexpr Jet operator/(double k, Jet b) {
  const double q = k / b.v;
  return {q, -q * b.d / b.v};
}
inline Jet sqrt(Jet a) {
  const double r = std::sqrt(a.v);
  return {r, a.d / (2.0 * r)};
}
inline Jet sin(Jet a) { return {std::sin(a.v), std::cos(a.v) * a.d}; }
inline Jet cos(Jet a) { return {std::cos(a.v), -std::sin(a.v) * a.d}; }
// The larger of two jets by value; the first on a tie.
constexpr Jet max(Jet a, Jet b) { return b.v > a.v ? b : a; }

struct JetVector {
  Jet x, y, z;
};

constexpr JetVector jet(const Vector3& position, const Vector3& velocity) {
  return {{position.x, velocity.x}, {position.y, velocity.y}, {position.z, velocity.z}};
}
constexpr Vector3 value(const JetVector& a) { return {a.x.v, a.y.v, a.z.v}; }
constexpr Vector3 rate(const JetVector& a) { return {a.x.d, a.y.d, a.z.d}; }

constexpr JetVector operator+(const JetVector& a, const JetVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr JetVector operator-(const JetVector& a, const JetVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr JetVector operator*(Jet k, const JetVector& a) { return {k * a.x, k * a.y, k * a.z}; }
constexpr JetVector operator*(double k, const JetVector& a) { return {k * a.x, k * a.y, k * a.z}; }
constexpr JetVector operator/(const JetVector& a, Jet k) { return {a.x / k, a.y / k, a.z / k}; }
constexpr Jet dot(const JetVector& a, const JetVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr JetVector cross(const JetVector& a, const JetVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Jet norm(const JetVector& a) { return sqrt(dot(a, a)); }

}  // namespace velmor_core::jet
