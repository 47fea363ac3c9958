// Stellar aberration (SOFA ab) and the Sun's light deflection for a source
// at infinity (SOFA ld with q = p, as SOFA ldsun), with their inverses by
// fixed-point iteration of the forward formulas. The formulas themselves are
// those of detail/light_formulas.hpp, shared with the apparent-place context.
#include <algorithm>
#include <cmath>

#include "detail/light_formulas.hpp"
#include "detail/spherical.hpp"
#include "velmor_coords/aberration.hpp"

namespace velmor_coords::aberration {

namespace {

// A zero vector stays as it is rather than being divided by its length.
Vector3 unit_or_same(const Vector3& v) {
  const double n = norm(v);
  return n == 0.0 ? v : Vector3{v.x / n, v.y / n, v.z / n};
}

// SOFA ldsun's limiter: it keeps w finite for a source behind the Sun.
double deflection_limit(double em) { return 1e-6 / std::max(1.0, em * em); }

// The displacement that the deflection gives p.
Vector3 deflection_shift(const Vector3& p, const Vector3& e, double em) {
  return detail::deflection(p, p, e, em, deflection_limit(em));
}

}  // namespace

Vector3 apply_light_deflection(const Vector3& p, const Vector3& e, double em) {
  return detail::deflected(p, p, e, em, deflection_limit(em));
}

Vector3 apply_aberration(const Vector3& p, const Vector3& velocity, double s) {
  const Vector3 v = velocity * (1.0 / kSpeedOfLight);
  return detail::aberrated(p, v, std::sqrt(1.0 - dot(v, v)), kSunSchwarzschildRadius / s);
}

Vector3 remove_aberration(const Vector3& p, const Vector3& velocity, double s) {
  Vector3 estimate = unit_or_same(p);
  for (int k = 0; k < 2; ++k) {
    const Vector3 q = apply_aberration(estimate, velocity, s);
    estimate = unit_or_same(p - (q - estimate));
  }
  return estimate;
}

Vector3 remove_light_deflection(const Vector3& p, const Vector3& e, double em) {
  Vector3 corr{};
  for (int k = 0; k < 5; ++k) {
    const Vector3 q = unit_or_same(p - corr);
    corr = deflection_shift(q, e, em);
  }
  return unit_or_same(p - corr);
}

}  // namespace velmor_coords::aberration
