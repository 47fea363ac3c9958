// Light deflection, aberration, precession-nutation and the ecliptic of date
// for a geocentric direction (IAU SOFA ldsun, ab, pnm06a).

#include <algorithm>
#include <cmath>

#include "../detail/apparent_chain.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"
#include "velmor_core/precession/iau2006.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/transforms/nutation.hpp"
#include "velmor_validation/sidereal.hpp"

namespace velmor_validation::detail {

namespace {

using velmor_core::matrix::vector3::Vector3;

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

std::expected<std::pair<double, double>, oracle::OracleError> apparent_ecliptic_from_direction(
    const Vec3& p, const Vec3& earth_helio_km, const Vec3& v, const velmor_time::scales::tt::TT& tt) {
  const double r = std::sqrt(dot(earth_helio_km, earth_helio_km));
  const double em = r / oracle::kAuKm;
  const Vec3 e{earth_helio_km[0] / r, earth_helio_km[1] / r, earth_helio_km[2] / r};
  // Deflection by the Sun, the source's direction from the Sun taken as p.
  const double dlim = 1e-6 / std::max(em * em, 1.0);
  const double q = dot(p, {p[0] + e[0], p[1] + e[1], p[2] + e[2]});
  const double w = (oracle::kSunSchwarzschildRadiusAu / em) / std::max(q, dlim);
  const Vec3 peq = cross(p, cross(e, p));
  const Vec3 p1{p[0] + w * peq[0], p[1] + w * peq[1], p[2] + w * peq[2]};
  // Annual aberration, relativistic (SOFA ab).
  const double bm1 = std::sqrt(1.0 - dot(v, v));
  const double d = dot(p1, v);
  const double w1 = 1.0 + d / (1.0 + bm1);
  const double w2 = oracle::kSunSchwarzschildRadiusAu / em;
  Vec3 p2;
  for (int i = 0; i < 3; ++i) p2[i] = bm1 * p1[i] + w1 * v[i] + w2 * (v[i] - d * p1[i]);
  const double n2 = std::sqrt(dot(p2, p2));
  for (double& x : p2) x /= n2;
  // True equator and equinox of date, then the ecliptic of date.
  const auto nut = velmor_time::transforms::nutation::NutationCalculator::nutation_iau2006a(tt);
  if (!nut) return std::unexpected(oracle::OracleError::inner("nutation: " + velmor_time::debug(nut.error())));
  const double t = ((tt.jd1() - 2451545.0) + tt.jd2()) / 36525.0;
  const auto npb = velmor_core::precession::iau2006::PrecessionIAU2006::npb_matrix_iau2006a(t, nut->dpsi, nut->deps);
  const Vector3 p3 = npb * Vector3{p2[0], p2[1], p2[2]};
  return sidereal::ecliptic_lon_lat(sidereal::tet_equatorial_to_ecliptic_of_date(p3, tt));
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

}  // namespace velmor_validation::detail
