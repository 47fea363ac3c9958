// Stellar aberration (SOFA ab) and the Sun's light deflection for a source
// at infinity (SOFA ld with q = p, as SOFA ldsun), with their inverses by
// fixed-point iteration of the forward formulas.
#include <algorithm>
#include <cmath>

#include "detail/spherical.hpp"
#include "velmor_coords/aberration.hpp"

namespace velmor_coords::aberration {

namespace {

using velmor_coords::detail::add;
using velmor_coords::detail::cross;
using velmor_coords::detail::dot;
using velmor_coords::detail::norm;
using velmor_coords::detail::scale;
using velmor_coords::detail::sub;

// A zero vector stays as it is rather than being divided by its length.
Vector3 unit_or_same(const Vector3& v) {
  const double n = norm(v);
  return n == 0.0 ? v : Vector3{v.x / n, v.y / n, v.z / n};
}

// The displacement w·(p × (e × p)) that the deflection gives p.
Vector3 deflection_shift(const Vector3& p, const Vector3& e, double em) {
  // SOFA ld: the limiter keeps w finite for a source behind the Sun.
  const double dlim = 1e-6 / std::max(1.0, em * em);
  const Vector3 qpe = add(p, e);
  const double w = (kSunSchwarzschildRadius / em) / std::max(dot(p, qpe), dlim);
  return scale(cross(p, cross(e, p)), w);
}

}  // namespace

Vector3 apply_light_deflection(const Vector3& p, const Vector3& e, double em) {
  return add(p, deflection_shift(p, e, em));
}

Vector3 apply_aberration(const Vector3& p, const Vector3& velocity, double s) {
  const Vector3 v = scale(velocity, 1.0 / kSpeedOfLight);
  const double v2 = dot(v, v);
  const double bm1 = std::sqrt(1.0 - v2);  // 1/γ
  const double pdv = dot(p, v);
  const double w1 = 1.0 + pdv / (1.0 + bm1);
  const double w2 = kSunSchwarzschildRadius / s;
  Vector3 q;
  for (std::size_t i = 0; i < 3; ++i) q[i] = bm1 * p[i] + w1 * v[i] + w2 * (v[i] - pdv * p[i]);
  return unit_or_same(q);
}

Vector3 remove_aberration(const Vector3& p, const Vector3& velocity, double s) {
  Vector3 estimate = unit_or_same(p);
  for (int k = 0; k < 2; ++k) {
    const Vector3 q = apply_aberration(estimate, velocity, s);
    estimate = unit_or_same(sub(p, sub(q, estimate)));
  }
  return estimate;
}

Vector3 remove_light_deflection(const Vector3& p, const Vector3& e, double em) {
  Vector3 corr{};
  for (int k = 0; k < 5; ++k) {
    const Vector3 q = unit_or_same(sub(p, corr));
    corr = deflection_shift(q, e, em);
  }
  return unit_or_same(sub(p, corr));
}

}  // namespace velmor_coords::aberration
