// ELP/MPP02 Moon: the built-in tables, the J2000 values of the LLR fit, the
// analytic velocity, and the geometric Moon against JPL DE431 through the
// Swiss Ephemeris files (swe-basic-data), 1900–2100.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include <swephexp.h>

#include "velmor_ephemeris/moon.hpp"

namespace {

using velmor_ephemeris::moon::ElpCoordinate;
using velmor_ephemeris::moon::ElpMpp02Moon;
using velmor_ephemeris::moon::main_table;
using velmor_ephemeris::moon::pert_table;
using velmor_core::matrix::vector3::Vector3;

constexpr double kAuMoon = 149597870.7;  // km
constexpr double kDeg = 180.0 / std::numbers::pi;
constexpr double kArcsec = 3600.0 * kDeg;

double angle_between(const Vector3& a, const Vector3& b) {
  return std::atan2(norm(cross(a, b)), dot(a, b));
}

// Term counts and leading terms: the published series cut at |A| ≥ 0.001.
TEST(ElpMpp02Tables, CountsAndFirstTerms) {
  struct Row {
    ElpCoordinate c;
    std::size_t main_count;
    std::size_t pert_counts[4];
    std::array<std::int8_t, 4> first_mult;
    double first_amp;
  };
  const Row rows[] = {
      {ElpCoordinate::Longitude, 373, {1015, 76, 5, 0}, {0, 0, 1, 0}, 22639.55},
      {ElpCoordinate::Latitude, 339, {446, 35, 0, 0}, {0, 1, 0, 0}, 18461.4},
      {ElpCoordinate::Distance, 313, {753, 53, 2, 0}, {0, 0, 0, 0}, 385000.52719},
  };
  std::size_t total_main = 0, total_pert = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.c));
    const auto m = main_table(r.c);
    ASSERT_EQ(m.size(), r.main_count);
    EXPECT_EQ(m[0].multipliers, r.first_mult);
    EXPECT_EQ(m[0].amplitude, r.first_amp);
    double smallest = std::fabs(m.back().amplitude);
    EXPECT_GE(smallest, 0.001);
    total_main += m.size();
    const auto& p = pert_table(r.c);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(p[k].power, k);
      EXPECT_EQ(p[k].terms.size(), r.pert_counts[k]) << "k=" << k;
      for (const auto& t : p[k].terms) {
        EXPECT_GE(t.amplitude, 0.001);
        EXPECT_GT(t.phase, -std::numbers::pi);
        EXPECT_LE(t.phase, std::numbers::pi);
      }
      total_pert += p[k].terms.size();
    }
  }
  EXPECT_EQ(total_main, 1025u);
  EXPECT_EQ(total_pert, 2385u);
  // Smallest kept amplitudes as published: 0.00100 (L), 0.00101 (B, R).
  EXPECT_EQ(std::fabs(main_table(ElpCoordinate::Longitude).back().amplitude), 0.001);
  EXPECT_EQ(std::fabs(main_table(ElpCoordinate::Latitude).back().amplitude), 0.00101);
  EXPECT_EQ(std::fabs(main_table(ElpCoordinate::Distance).back().amplitude), 0.00101);
}

// At J2000 the precession is the identity, so the ecliptic position gives the
// spherical V, U, r of the theory directly (published check values of the
// LLR fit, rounded to 1e-4° and 0.1 km).
TEST(ElpMpp02Moon, J2000SphericalValuesLlrFit) {
  const auto p = ElpMpp02Moon{false}.geocentric_position(2451545.0, 0.0);
  ASSERT_TRUE(p.has_value());
  const double r = norm(*p);
  double v = std::atan2(p->y, p->x) * kDeg;
  if (v < 0) v += 360.0;
  const double u = std::asin(p->z / r) * kDeg;
  EXPECT_NEAR(v, 223.3189, 0.5e-4);
  EXPECT_NEAR(u, 5.1709, 0.5e-4);
  EXPECT_NEAR(r, 402448.6, 0.05);
}

// The two fits differ at J2000 by W1's constants (0.035″) plus the other
// argument corrections: a few hundredths of an arcsecond, not zero.
TEST(ElpMpp02Moon, FitsDiffer) {
  const Vector3 a = *ElpMpp02Moon{false}.geocentric_position(2451545.0, 0.0);
  const Vector3 b = *ElpMpp02Moon{true}.geocentric_position(2451545.0, 0.0);
  const double sep = angle_between(a, b) * kArcsec;
  EXPECT_GT(sep, 0.005);
  EXPECT_LT(sep, 0.5);
}

// The analytic velocity against a central difference of positions over ±1 s.
// The difference's own error is rounding: of the day count d ± h and of the
// arguments (hundreds to thousands of radians), each about ulp(d)/(2h)
// relative. The bound is 1e-8 + 3·ulp(d)/(2h): 1e-8 at J2000, 2.5e-7 at
// d = 9000, 9.5e-7 at a century (measured 2.5e-10, 9.6e-8, 6.5e-7).
TEST(ElpMpp02Moon, VelocityMatchesCentralDifference) {
  const double h = 1.0 / 86400.0;
  const double rows[][2] = {{2451545.0, 0.0},    {2451545.0, 0.37}, {2455197.5, 0.125}, {2444240.0, -0.25},
                            {2460545.0, 0.25},   {2415020.0, 0.0},  {2488070.0, 0.5}};
  for (bool fit : {false, true})
    for (const auto& r : rows) {
      SCOPED_TRACE(::testing::Message() << "fit " << fit << " JD " << r[0] << " + " << r[1]);
      const double d = (r[0] - 2451545.0) + r[1];
      const double ulp = std::nextafter(std::fabs(d), INFINITY) - std::fabs(d);
      const double tol = 1e-8 + 3.0 * ulp / (2.0 * h);
      const ElpMpp02Moon moon{fit};
      const auto s = moon.geocentric_state(r[0], r[1]);
      const auto pm = moon.geocentric_position(r[0], r[1] - h);
      const auto pp = moon.geocentric_position(r[0], r[1] + h);
      const Vector3 num{(pp->x - pm->x) * 43200.0, (pp->y - pm->y) * 43200.0, (pp->z - pm->z) * 43200.0};
      const Vector3 e{s->velocity.x - num.x, s->velocity.y - num.y, s->velocity.z - num.z};
      EXPECT_LT(norm(e) / norm(s->velocity), tol);
    }
}

// The ICRS forms are the ecliptic ones turned by ε0: same lengths, and the
// x components unchanged.
TEST(ElpMpp02Moon, IcrsFormsAreTheObliquityRotation) {
  const ElpMpp02Moon moon{};
  const auto e = moon.geocentric_state(2460000.5, 0.25);
  const auto q = moon.geocentric_state_icrs(2460000.5, 0.25);
  const auto qp = moon.geocentric_position_icrs(2460000.5, 0.25);
  EXPECT_EQ(q->position, *qp);
  EXPECT_EQ(q->position.x, e->position.x);
  EXPECT_NEAR(norm(q->position), norm(e->position), 1e-9);
  EXPECT_NEAR(norm(q->velocity), norm(e->velocity), 1e-9);
  const double c = std::cos(0.4090926006005829), s = std::sin(0.4090926006005829);
  EXPECT_NEAR(q->position.z, e->position.y * s + e->position.z * c, 1e-9);
}

TEST(ElpMpp02Moon, NonFiniteInstantGivesNonFiniteComponents) {
  const auto p = ElpMpp02Moon{}.geocentric_position(2451545.0, std::nan(""));
  ASSERT_TRUE(p.has_value());
  EXPECT_TRUE(std::isnan(p->x));
}

// A perturbation group's power indexes the five powers of T: a power above 4
// is a broken table and stops the process; an empty group adds nothing.
TEST(ElpMpp02MoonDeathTest, PowerAboveFourStops) {
  static constexpr velmor_ephemeris::moon::ElpPertTerm term{{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1.0, 0.0};
  const velmor_ephemeris::moon::ElpPertTable ok{{{{}, 0}, {std::span(&term, 1), 4}, {{}, 2}, {{}, 3}}};
  const velmor_ephemeris::moon::ElpPertTable bad{{{{}, 0}, {std::span(&term, 1), 5}, {{}, 2}, {{}, 3}}};
  const std::array<double, 20> delaunay{0.5, 1.0};
  const std::array<double, 40> planets{};
  const std::array<double, 5> zeta{};
  const std::array<double, 5> powers{1.0, 0.5, 0.25, 0.125, 0.0625};
  // A·T⁴·sin(D) with D = 0.5 + 1.0·T; rate A·T⁴·D′·cos D + 4·A·T³·sin D.
  const auto [sum, rate] = ElpMpp02Moon::evaluate_pert(ok, delaunay, planets, zeta, powers);
  EXPECT_DOUBLE_EQ(sum, 0.0625 * std::sin(1.0));
  EXPECT_DOUBLE_EQ(rate, 0.0625 * std::cos(1.0) + 4.0 * 0.125 * std::sin(1.0));
  EXPECT_EXIT(ElpMpp02Moon::evaluate_pert(bad, delaunay, planets, zeta, powers), ::testing::ExitedWithCode(101),
              "power of T above 4");
}

// Geocentric geometric Moon on ICRS axes against DE431 (Swiss Ephemeris
// files), every 30 days from 1900 to 2100 (TT taken for TDB: < 2 ms, 2 m).
// Measured: 0.216″ and 0.082 km at most; bounds 0.25″ and 0.1 km. The residual
// is the truncation at 0.001″ with raw amplitudes, and the frame bias that
// the ε0 rotation leaves out.
TEST(ElpMpp02Moon, AgainstDe431) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const int flags = SEFLG_SWIEPH | SEFLG_J2000 | SEFLG_ICRS | SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_TRUEPOS |
                    SEFLG_NOABERR | SEFLG_NOGDEFL;
  double max_sep = 0.0, max_dr = 0.0, worst_jd = 0.0;
  const ElpMpp02Moon moon{false};
  for (double jd = 2415020.5; jd <= 2488070.5; jd += 30.0) {
    double xx[6];
    char serr[AS_MAXCH];
    const int rc = swe_calc(jd, SE_MOON, flags, xx, serr);
    ASSERT_GE(rc, 0) << serr;
    ASSERT_EQ(rc & SEFLG_SWIEPH, SEFLG_SWIEPH) << "Swiss Ephemeris files not found: " << serr;
    const Vector3 ref{xx[0] * kAuMoon, xx[1] * kAuMoon, xx[2] * kAuMoon};
    const auto p = moon.geocentric_position_icrs(jd, 0.0);
    ASSERT_TRUE(p.has_value());
    const double sep = angle_between(*p, ref) * kArcsec;
    const double dr = std::fabs(norm(*p) - norm(ref));
    if (sep > max_sep) {
      max_sep = sep;
      worst_jd = jd;
    }
    max_dr = std::max(max_dr, dr);
  }
  RecordProperty("max_arcsec", std::to_string(max_sep));
  RecordProperty("max_km", std::to_string(max_dr));
  EXPECT_LT(max_sep, 0.25) << "worst at JD " << worst_jd;
  EXPECT_LT(max_dr, 0.1);
}

}  // namespace
