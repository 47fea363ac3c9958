// The Earth's state against eraEpv00; aberration and deflection against eraAb
// and eraLdsun; the inverses round-trip.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <erfa.h>

#include "velmor_coords/aberration.hpp"

namespace {

using namespace velmor_coords::aberration;
using velmor_coords::errors::CoordErrorKind;
using velmor_core::matrix::vector3::Vector3;

Vector3 unit(double ra, double dec) { return Vector3::from_spherical(ra, dec); }
double angle_between(const Vector3& a, const Vector3& b) {
  const Vector3 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  return std::atan2(std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z), a.x * b.x + a.y * b.y + a.z * b.z);
}
constexpr double kMas = 4.84813681109536e-9;  // rad

// 1. The series equals eraEpv00 across 1900–2100. Measured: equal position,
// velocity within 2.1e-17 AU/day (ERFA keeps one running sum for the Earth and
// Sun rates, we add the two sums at the end).
TEST(EarthState, MatchesEraEpv00) {
  const double dates[][2] = {{2400000.5, 53411.52501161}, {2451545.0, 0.0},   {2415020.5, 0.0},
                             {2488069.5, 0.0},            {2451545.0, 36525.0}, {2451545.0, -36525.0},
                             {2460000.5, 0.3125},         {2433282.5, 0.75}};
  for (const auto& d : dates) {
    auto s = compute_earth_state(velmor_time::scales::tt::TT(d[0], d[1]));
    ASSERT_TRUE(s.has_value());
    double pvh[2][3], pvb[2][3];
    eraEpv00(d[0], d[1], pvh, pvb);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(s->position[i], pvh[0][i], 2e-16) << d[0] + d[1];
      EXPECT_NEAR(s->velocity[i], pvb[1][i], 5e-17) << d[0] + d[1];
    }
  }
}

// 2. Published values (SOFA's epv00 test case; the J2000.0 row from the same series).
TEST(EarthState, PublishedValues) {
  struct Case {
    double jd1, jd2;
    Vector3 position, velocity;
    double tol_p, tol_v;  // rounding of the quoted digits
  };
  const Case cases[] = {
      {2400000.5, 53411.52501161, {-0.775723880930, 0.559805224136, 0.242699846648},
       {-0.0109187426812, -0.0124652546173, -0.00540477318097}, 1e-12, 5e-14},
      {2451545.0, 0.0, {-0.177135073, 0.887428524, 0.384742889}, {-0.0172022463, -0.0029049259, -0.0012594275}, 1e-9, 1e-10},
  };
  for (const auto& c : cases) {
    auto s = compute_earth_state(velmor_time::scales::tt::TT(c.jd1, c.jd2));
    ASSERT_TRUE(s.has_value());
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(s->position[i], c.position[i], c.tol_p);
      EXPECT_NEAR(s->velocity[i], c.velocity[i], c.tol_v);
    }
  }
}

// 3. The epoch limit: exactly 100 years passes, 100.5 fails, NaN passes as NaN.
TEST(EarthState, EpochLimit) {
  EXPECT_TRUE(compute_earth_state(velmor_time::scales::tt::TT(2451545.0, 36525.0)).has_value());
  auto far = compute_earth_state(velmor_time::scales::tt::TT(2451545.0, 100.5 * 365.25));
  ASSERT_FALSE(far.has_value());
  EXPECT_EQ(far.error().kind, CoordErrorKind::InvalidCoordinate);
  EXPECT_EQ(display(far.error()), "Invalid coordinate: Epoch outside 1900-2100");
  auto nan = compute_earth_state(velmor_time::scales::tt::TT(std::numeric_limits<double>::quiet_NaN(), 0.0));
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(nan->position.x) && std::isnan(nan->velocity.z));
}

struct Sky {
  double ra, dec;
};
const Sky kSky[] = {{0.0, 0.0}, {1.0, 0.5}, {2.5, -1.2}, {4.0, 1.5}, {5.9, -0.01}, {3.3, 0.9}, {0.7, -0.6}};

// 4. Forward formulas against ERFA with the Earth state of 2021-06-01;
// the inverses return the input. Measured: ≤ 2.3e-16 against ERFA,
// round trips ≤ 3e-16 (deflection) and ≤ 1.5e-13 (aberration).
TEST(Aberration, ForwardMatchesErfaAndInversesRoundTrip) {
  const auto s = *compute_earth_state(velmor_time::scales::tt::TT(2459366.5, 0.0));
  const double em = std::sqrt(s.position.x * s.position.x + s.position.y * s.position.y + s.position.z * s.position.z);
  const Vector3 e{s.position.x / em, s.position.y / em, s.position.z / em};
  double v[3] = {s.velocity.x / kSpeedOfLight, s.velocity.y / kSpeedOfLight, s.velocity.z / kSpeedOfLight};
  const double bm1 = std::sqrt(1.0 - (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  double ee[3] = {e.x, e.y, e.z};
  for (const auto& sky : kSky) {
    const Vector3 p = unit(sky.ra, sky.dec);
    double pp[3] = {p.x, p.y, p.z}, ld[3], ab[3];
    eraLdsun(pp, ee, em, ld);
    eraAb(pp, v, em, bm1, ab);
    const Vector3 got_ld = apply_light_deflection(p, e, em);
    const Vector3 got_ab = apply_aberration(p, s.velocity, em);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(got_ld[i], ld[i], 3e-16) << sky.ra;
      EXPECT_NEAR(got_ab[i], ab[i], 3e-16) << sky.ra;
    }
    const Vector3 back_ab = remove_aberration(got_ab, s.velocity, em);
    const Vector3 back_ld = remove_light_deflection(got_ld, e, em);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(back_ab[i], p[i], 1e-12) << sky.ra;
      EXPECT_NEAR(back_ld[i], p[i], 1e-15) << sky.ra;
    }
  }
}

// 5. Sizes: about 20.4″ of aberration at 90° from the apex (20.1″ at aphelion,
// 20.8″ at perihelion, near which J2000.0 falls), about 4 mas of
// deflection at 90° from the Sun (IERS Conventions 2010, ch. 7; SOFA ab notes).
TEST(Aberration, Sizes) {
  const auto s = *compute_earth_state(velmor_time::scales::tt::TT(2451545.0, 0.0));
  const double em = std::sqrt(s.position.x * s.position.x + s.position.y * s.position.y + s.position.z * s.position.z);
  const Vector3 e{s.position.x / em, s.position.y / em, s.position.z / em};
  // A direction at right angles to the velocity.
  const Vector3 v = s.velocity;
  Vector3 perp{-v.y, v.x, 0.0};
  const double n = std::sqrt(perp.x * perp.x + perp.y * perp.y);
  perp = {perp.x / n, perp.y / n, 0.0};
  EXPECT_NEAR(angle_between(apply_aberration(perp, v, em), perp) / (kMas * 1000.0), 20.4, 0.5);
  // A direction at right angles to the Sun: 2·SRS/em ≈ 4.07 mas for em ≈ 0.983.
  Vector3 q{-e.y, e.x, 0.0};
  const double nq = std::sqrt(q.x * q.x + q.y * q.y);
  q = {q.x / nq, q.y / nq, 0.0};
  EXPECT_NEAR(angle_between(apply_light_deflection(q, e, em), q) / kMas, 4.1, 0.1);
}

// 6. Zero-length input is never divided by its length.
TEST(Aberration, ZeroDirectionStaysFinite) {
  const Vector3 zero{};
  const Vector3 a = remove_light_deflection(zero, {1, 0, 0}, 1.0);
  EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z));
}

}  // namespace
