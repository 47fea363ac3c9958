// The per-epoch apparent-place context: places against the same chain built
// from ERFA's own routines (eraLd, eraLdsun, eraAb, eraPnm06a, eraObl06,
// eraNut06a), rates against central differences of the whole chain, the
// light-time iteration, and the finite-distance deflection near the Sun.
#include <gtest/gtest.h>

#include <cmath>
#include <expected>

#include <erfa.h>

#include "velmor_coords/apparent.hpp"

namespace {

namespace ap = velmor_coords::apparent;
using velmor_core::matrix::vector3::Vector3;
using velmor_time::scales::tt::TT;

constexpr double kC = 173.1446326846693;  // AU/day
constexpr double kGm = 2.9591220828559115e-4;  // GM☉ [AU³/day²]
constexpr double kArcsec = 4.84813681109536e-6;

double angle_between_apparent(const Vector3& a, const Vector3& b) { return std::atan2(norm(cross(a, b)), dot(a, b)); }

// Bodies on circular heliocentric orbits (radius r AU, longitude λ0 at t0,
// inclination i about the x axis), the Sun at the barycentre: positions,
// velocities and the accelerations the context assumes agree exactly.
struct Orbit {
  double r, lambda0, incl;
  ap::State at(double days) const {
    const double n = std::sqrt(kGm / (r * r * r));
    const double l = lambda0 + n * days;
    const Vector3 p{r * std::cos(l), r * std::sin(l) * std::cos(incl), r * std::sin(l) * std::sin(incl)};
    const Vector3 v{-r * n * std::sin(l), r * n * std::cos(l) * std::cos(incl), r * n * std::cos(l) * std::sin(incl)};
    return {p, v};
  }
};

const Orbit kEarth{1.0, 0.3, 0.4};
constexpr double kJd = 2460409.5;  // TT = TDB here; the chain does not mind

ap::ApparentContext context_at(double days) {
  return ap::ApparentContext::create({TT(kJd, days), kEarth.at(days), {}});
}


// The expected place from ERFA: the same steps, its routines.
Vector3 erfa_true_equator(const ap::Emission& em, const ap::EpochGeometry& g) {
  const Vector3 pv = em.geocentric.position;
  const double r = norm(pv);
  double p[3] = {pv.x / r, pv.y / r, pv.z / r};
  const Vector3 qv = em.heliocentric.position / norm(em.heliocentric.position);
  double q[3] = {qv.x, qv.y, qv.z};
  const Vector3 ev = g.observer.position - g.sun.position;
  const double emd = norm(ev);
  double e[3] = {ev.x / emd, ev.y / emd, ev.z / emd};
  double p1[3], p2[3];
  eraLd(1.0, p, q, e, emd, 1e-6 / std::max(1.0, emd * emd), p1);
  double v[3] = {g.observer.velocity.x / kC, g.observer.velocity.y / kC, g.observer.velocity.z / kC};
  eraAb(p1, v, emd, std::sqrt(1.0 - eraPdp(v, v)), p2);
  double n[3][3];
  eraPnm06a(g.tt.jd1(), g.tt.jd2(), n);
  double out[3];
  eraRxp(n, p2, out);
  return Vector3{out[0], out[1], out[2]} * r;
}

// 1. Bodies in the places that test the deflection most (the Moon 0.13° from
// the Sun, Venus at inferior and Mars at superior conjunction 1.2° from it,
// a planet at quadrature) and a star 0.5° from the Sun, against the ERFA
// chain: measured ≤ 3e-16 (relative), a few ulps of the matrix products.
TEST(ApparentContext, PlacesMatchTheErfaChain) {
  const ap::ApparentContext c = context_at(0.0);
  const ap::EpochGeometry& g = c.geometry();
  const Vector3 sun_dir = (g.sun.position - g.observer.position) / norm(g.sun.position - g.observer.position);
  const Vector3 side = cross(sun_dir, Vector3{0.0, 0.0, 1.0}) / norm(cross(sun_dir, Vector3{0.0, 0.0, 1.0}));
  struct Case {
    const char* what;
    double distance_au;  // from the observer, along the Sun's direction turned by `offset`
    double offset_deg;
  };
  const Case cases[] = {{"Moon near the Sun", 0.00257, 0.13},
                        {"Venus at inferior conjunction", 0.27, 1.2},
                        {"Mars beyond the Sun", 2.5, 1.2},
                        {"at quadrature", 1.5, 90.0}};
  for (const Case& k : cases) {
    const double o = k.offset_deg * kArcsec * 3600.0;
    const Vector3 dir = sun_dir * std::cos(o) + side * std::sin(o);
    const Vector3 b = g.observer.position + dir * k.distance_au;
    const ap::Emission em{0.0, {b - g.observer.position, {}}, {b - g.sun.position, {}}, {}};
    const Vector3 ours = c.body(em).true_equator.position;
    const Vector3 want = erfa_true_equator(em, g);
    EXPECT_LT(norm(ours - want) / norm(want), 1e-15) << k.what;
    // The ecliptic of date: the true obliquity eraObl06 + Δε of eraNut06a.
    double dpsi, deps;
    eraNut06a(g.tt.jd1(), g.tt.jd2(), &dpsi, &deps);
    const double eps = eraObl06(g.tt.jd1(), g.tt.jd2()) + deps;
    const Vector3 ecl = c.body(em).ecliptic.position;
    const Vector3 want_ecl{want.x, std::cos(eps) * want.y + std::sin(eps) * want.z,
                           std::cos(eps) * want.z - std::sin(eps) * want.y};
    EXPECT_LT(norm(ecl - want_ecl) / norm(want), 1e-15) << k.what;
  }
  // A star at infinity 0.5° from the Sun: SOFA ldsun, then ab.
  const Vector3 star = sun_dir * std::cos(0.5 * kArcsec * 3600.0) + side * std::sin(0.5 * kArcsec * 3600.0);
  double p[3] = {star.x, star.y, star.z};
  const Vector3 ev = g.observer.position;
  double e[3] = {ev.x / norm(ev), ev.y / norm(ev), ev.z / norm(ev)};
  double p1[3], p2[3], n[3][3], out[3];
  eraLdsun(p, e, norm(ev), p1);
  double v[3] = {g.observer.velocity.x / kC, g.observer.velocity.y / kC, g.observer.velocity.z / kC};
  eraAb(p1, v, norm(ev), std::sqrt(1.0 - eraPdp(v, v)), p2);
  eraPnm06a(g.tt.jd1(), g.tt.jd2(), n);
  eraRxp(n, p2, out);
  EXPECT_LT(norm(c.star(star).true_equator.position - Vector3{out[0], out[1], out[2]}), 1e-15);
}

// 2. The finite-distance form bends the Moon near the Sun by micro-arcseconds
// (it lies between the observer and the Sun), where the form for a source at
// infinity moves it by arcseconds; a planet beyond the Sun is bent less than
// a star in the same direction, by about the ratio of the distances.
TEST(ApparentContext, DeflectionAtFiniteDistance) {
  const ap::ApparentContext c = context_at(0.0);
  const ap::EpochGeometry& g = c.geometry();
  const Vector3 sun_dir = -g.observer.position / norm(g.observer.position);
  const Vector3 side = cross(sun_dir, Vector3{0.0, 0.0, 1.0}) / norm(cross(sun_dir, Vector3{0.0, 0.0, 1.0}));
  const auto bent_by = [&](double distance, double offset_deg) {
    const double o = offset_deg * kArcsec * 3600.0;
    const Vector3 dir = sun_dir * std::cos(o) + side * std::sin(o);
    const Vector3 b = g.observer.position + dir * distance;
    // No aberration: the observer at rest.
    const ap::ApparentContext still = ap::ApparentContext::create({g.tt, {g.observer.position, {}}, g.sun});
    const Vector3 seen = still.body({0.0, {b - g.observer.position, {}}, {b - g.sun.position, {}}, {}}).true_equator.position;
    const Vector3 star = still.star(dir).true_equator.position;
    const Vector3 straight = still.npb() * dir;
    return std::pair{angle_between_apparent(seen, straight) / kArcsec, angle_between_apparent(star, straight) / kArcsec};
  };
  const auto [moon, moon_as_star] = bent_by(0.00257, 0.13);
  EXPECT_LT(moon, 1e-5);          // measured 2.3e-6″
  EXPECT_GT(moon_as_star, 3.0);   // 3.5″ with the form for a star
  const auto [mars, mars_as_star] = bent_by(2.5, 1.2);
  // Mars 1.5 AU beyond the Sun: bent by about 1.5/2.5 of the star's bending.
  EXPECT_NEAR(mars / mars_as_star, 1.5 / 2.5, 0.01);
}

// 3. Light time and rates: the emission of a body on its orbit, the places'
// rates against central differences of places over ±0.001 day (the states
// and the context taken afresh at each instant). What remains is the
// difference's own truncation, falling with h² (0.1, 0.01, 0.001 day gave
// 1.7e-8, 1.7e-10, 1.8e-12 AU/day; a wrong rate term would not fall):
// tolerance 5e-12 AU/day, 1e-7″/day at 5 AU.
TEST(ApparentContext, RatesAreTheDerivativeOfTheChain) {
  const Orbit bodies[] = {{1.52, 2.0, 0.42}, {0.72, 0.35, 0.45}, {5.2, 1.0, 0.41}};
  for (const Orbit& o : bodies) {
    const auto place_at = [&](double days) {
      const ap::ApparentContext c = context_at(days);
      const auto em = ap::emission(c.geometry().observer, c.geometry().sun, [&](double offset) { return std::expected<ap::State, int>(o.at(days + offset)); });
      return std::pair{*em, c.body(*em)};
    };
    const auto [em, p] = place_at(0.0);
    // τ is the light time of the distance at emission, to the iteration's 1e-15 day.
    EXPECT_NEAR(em.light_time, norm(em.geocentric.position) / kC, 1e-15);
    const double h = 0.001;
    const auto plus = place_at(h).second;
    const auto minus = place_at(-h).second;
    const Vector3 fd_tet = (plus.true_equator.position - minus.true_equator.position) / (2.0 * h);
    const Vector3 fd_ecl = (plus.ecliptic.position - minus.ecliptic.position) / (2.0 * h);
    EXPECT_LT(norm(p.true_equator.velocity - fd_tet), 5e-12) << o.r;
    EXPECT_LT(norm(p.ecliptic.velocity - fd_ecl), 5e-12) << o.r;
  }
}

// 4. Beyond 20 centuries the context takes no nutation: the mean equator and
// equinox of date (the IAU 2006 precession, eraPmat06) and the mean
// obliquity.
TEST(ApparentContext, NoNutationBeyondTwentyCenturies) {
  const TT far(2451545.0 - 2100.0 * 365.25, 0.0);  // 100 BC
  const ap::ApparentContext c = ap::ApparentContext::create({far, kEarth.at(0.0), {}});
  EXPECT_FALSE(c.has_nutation());
  double pm[3][3];
  eraPmat06(far.jd1(), far.jd2(), pm);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(c.npb().get(i, j), pm[i][j], 1e-14);
  EXPECT_NEAR(c.obliquity(), eraObl06(far.jd1(), far.jd2()), 1e-15);
  EXPECT_TRUE(context_at(0.0).has_nutation());
}

// 5. The barycentric Sun is eraEpv00's barycentric less its heliocentric
// Earth, in position and velocity, across 1900–2100 and beyond, where epv00
// answers too (with its warning status). Measured 1.1e-15 AU and 2.1e-17
// AU/day: the rounding of that difference of two vectors of 1 AU.
TEST(ApparentContext, BarycentricSunIsEpv00s) {
  for (double day : {-73049.0, -36525.0, 0.0, 8899.37, 36525.0, 109573.0}) {
    const ap::State sun = ap::sun_barycentric(TT(2451545.0, day));
    double pvh[2][3], pvb[2][3];
    eraEpv00(2451545.0, day, pvh, pvb);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(sun.position[i], pvb[0][i] - pvh[0][i], 3e-15) << day;
      EXPECT_NEAR(sun.velocity[i], pvb[1][i] - pvh[1][i], 5e-17) << day;
    }
  }
}

}  // namespace
