// House cusps: the eight systems' constructions against Swiss Ephemeris
// swe_houses_armc on a grid, the fixed reference point, the polar-circle
// refusals and the degenerate points of asc1 and the Placidus iteration.

#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <functional>
#include <string>

#include "detail/houses.hpp"
#include "velmor_validation/houses.hpp"

namespace {

namespace h = velmor_validation::houses;
using h::Cusps;

constexpr double kD2R = 0.017453292519943295;
constexpr double kR2D = 57.29577951308232;

double wrap_deg(double d) {
  d = std::fmod(d, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

struct SystemCase {
  const char* name;
  int swe_code;
  double tolerance_deg;
  std::function<std::expected<Cusps, std::string>(double, double, double)> cusps;
};

const SystemCase kSystems[] = {
    {"Equal", 'E', 1e-8, [](double r, double l, double e) -> std::expected<Cusps, std::string> {
       return h::equal_houses(h::ascendant(r, l, e));
     }},
    {"Porphyry", 'O', 1e-8, [](double r, double l, double e) -> std::expected<Cusps, std::string> {
       return h::porphyry_houses(r, l, e);
     }},
    {"Placidus", 'P', 1e-6, h::placidus_houses},
    {"Koch", 'K', 1e-8, h::koch_houses},
    {"Regiomontanus", 'R', 1e-8, [](double r, double l, double e) -> std::expected<Cusps, std::string> {
       return h::regiomontanus_houses(r, l, e);
     }},
    {"Campanus", 'C', 1e-8, h::campanus_houses},
    {"Polich-Page", 'T', 1e-8, h::polich_page_houses},
};

// Every system against swe_houses_armc: RAMC 0–357° in 7° steps, latitude
// −66° to 66° in 6° steps, ε = 23.44°. Tolerance 1e-8° (largest difference
// measured 2.1e-12° for Koch, 1e-10° for Polich-Page, 1.7e-13° for the
// others), except Placidus: Swiss Ephemeris ends its iteration early, its
// cusps up to 9.3e-7° off the semi-arc condition at |φ| ≥ 60° where ours meet
// it to 1e-13° (next test), so Placidus gets 1e-6°.
TEST(Houses, AgreeWithSwissEphemerisOnGrid) {
  constexpr double kEps = 23.44;
  for (const auto& sys : kSystems) {
    const double kTol = sys.tolerance_deg;
    for (int ramc = 0; ramc < 360; ramc += 7) {
      for (int lat = -66; lat <= 66; lat += 6) {
        double swe_cusps[13] = {};
        double ascmc[10] = {};
        ASSERT_EQ(swe_houses_armc(ramc, lat, kEps, sys.swe_code, swe_cusps, ascmc), OK);
        const auto ours = sys.cusps(ramc * kD2R, lat * kD2R, kEps * kD2R);
        ASSERT_TRUE(ours.has_value()) << sys.name << " ramc " << ramc << " lat " << lat << ": " << ours.error();
        for (int i = 0; i < 12; ++i) {
          const double c = (*ours)[static_cast<std::size_t>(i)];
          ASSERT_GE(c, 0.0);
          ASSERT_LT(c, 2.0 * M_PI);
          const double diff = std::fabs(wrap_deg(c * kR2D - swe_cusps[i + 1]));
          EXPECT_LT(diff, kTol) << sys.name << " ramc " << ramc << " lat " << lat << " cusp " << (i + 1)
                                << ": ours " << c * kR2D << " swe " << swe_cusps[i + 1];
        }
        EXPECT_LT(std::fabs(wrap_deg(h::ascendant(ramc * kD2R, lat * kD2R, kEps * kD2R) * kR2D - ascmc[0])), kTol);
        EXPECT_LT(std::fabs(wrap_deg(h::midheaven(ramc * kD2R, kEps * kD2R) * kR2D - ascmc[1])), kTol);
      }
    }
  }
}

// Placidus cusps trisect the diurnal semi-arc 90° + asin(tanφ tanδ): the
// point of cusp 11 (12) has the eastern hour angle 1/3 (2/3) of it, that of
// cusp 9 (8) the western. Checked from each cusp's own RA and declination:
// residual measured below 1e-12°, tolerance 1e-10°.
TEST(Houses, PlacidusSatisfiesTheSemiArcCondition) {
  constexpr double kEps = 23.44 * kD2R;
  for (int ramc = 0; ramc < 360; ramc += 13) {
    for (int lat : {-66, -60, -35, 0, 20, 51, 60, 66}) {
      const auto c = h::placidus_houses(ramc * kD2R, lat * kD2R, kEps);
      ASSERT_TRUE(c.has_value());
      const struct { std::size_t index; double fraction; } rows[] = {
          {10, 1.0 / 3.0}, {11, 2.0 / 3.0}, {7, -2.0 / 3.0}, {8, -1.0 / 3.0}};
      for (const auto& row : rows) {
        const double l = (*c)[row.index];
        const double ra = std::atan2(std::sin(l) * std::cos(kEps), std::cos(l)) * kR2D;
        const double dec = std::asin(std::sin(kEps) * std::sin(l));
        const double arc = std::asin(std::tan(lat * kD2R) * std::tan(dec)) * kR2D;
        const double want = ramc + row.fraction * (90.0 + arc);
        EXPECT_LT(std::fabs(wrap_deg(ra - want)), 1e-10) << "ramc " << ramc << " lat " << lat << " cusp "
                                                         << row.index + 1;
      }
    }
  }
}

// Reference point RAMC 123.456°, φ 51.5°, ε 23.44° (values from swe_houses_armc).
TEST(Houses, ReferenceAscendantAndMidheaven) {
  const double asc = h::ascendant(123.456 * kD2R, 51.5 * kD2R, 23.44 * kD2R) * kR2D;
  const double mc = h::midheaven(123.456 * kD2R, 23.44 * kD2R) * kR2D;
  EXPECT_NEAR(asc, 203.5388358232, 1e-9);
  EXPECT_NEAR(mc, 121.2264284243, 1e-9);
}

TEST(Houses, EquatorAtRamcZero) {
  EXPECT_NEAR(h::ascendant(0.0, 0.0, 23.44 * kD2R), M_PI / 2.0, 1e-15);
  EXPECT_EQ(h::midheaven(0.0, 23.44 * kD2R), 0.0);
}

// The polar limit |φ| = 90° − ε belongs to the polar region.
TEST(Houses, PolarCircleRefusals) {
  constexpr double kEps = 23.44;
  const double at_limit = (90.0 - kEps) * kD2R;
  const double below = (90.0 - kEps - 1e-6) * kD2R;
  struct Row {
    const char* name;
    std::function<std::expected<Cusps, std::string>(double, double, double)> f;
    const char* text;
  };
  const Row rows[] = {
      {"Placidus", h::placidus_houses, "Placidus undefined inside the polar circle"},
      {"Koch", h::koch_houses, "Koch undefined inside the polar circle"},
      {"Polich-Page", h::polich_page_houses, "Polich-Page undefined inside the polar circle"},
  };
  for (const auto& row : rows) {
    for (double lat : {at_limit, -at_limit, 80.0 * kD2R}) {
      const auto r = row.f(1.0, lat, kEps * kD2R);
      ASSERT_FALSE(r.has_value()) << row.name << " lat " << lat * kR2D;
      EXPECT_EQ(r.error(), row.text);
    }
    EXPECT_TRUE(row.f(1.0, below, kEps * kD2R).has_value()) << row.name;
  }
  // Regiomontanus and Porphyry answer inside the polar circle too.
  for (double c : h::regiomontanus_houses(1.0, 80.0 * kD2R, kEps * kD2R)) EXPECT_TRUE(c >= 0.0 && c < 2.0 * M_PI);
  for (double c : h::porphyry_houses(1.0, 80.0 * kD2R, kEps * kD2R)) EXPECT_TRUE(c >= 0.0 && c < 2.0 * M_PI);
}

TEST(Houses, CampanusOnlyRefusesAnExactlyZeroCosine) {
  // cos(π/2) is 6.1e-17 in doubles, not zero: cusps come back.
  EXPECT_TRUE(h::campanus_houses(1.0, M_PI / 2.0, 23.44 * kD2R).has_value());
  EXPECT_TRUE(h::campanus_houses(1.0, -M_PI / 2.0, 23.44 * kD2R).has_value());
}

TEST(Houses, NanLatitude) {
  const auto p = h::placidus_houses(1.0, std::nan(""), 23.44 * kD2R);
  ASSERT_FALSE(p.has_value());
  EXPECT_EQ(p.error(), "Placidus iteration did not converge");
  EXPECT_TRUE(std::isnan(h::regiomontanus_houses(1.0, std::nan(""), 23.44 * kD2R)[1]));
}

TEST(Houses, Asc1PoleHeightsAndSnapping) {
  const double se = std::sin(23.44 * kD2R), ce = std::cos(23.44 * kD2R);
  for (double x : {0.0, 37.0, 200.0, 359.0}) {
    EXPECT_EQ(h::detail::asc1(x, 90.0 - 5e-11, se, ce), 180.0) << x;
    EXPECT_EQ(h::detail::asc1(x, -90.0 + 5e-11, se, ce), 0.0) << x;
  }
  // The east point of the equator (x = 90° at φ = 0) is the equinox... plus 90°.
  EXPECT_EQ(h::detail::asc1(90.0, 0.0, se, ce), 90.0);
  EXPECT_EQ(h::detail::asc1(270.0, 0.0, se, ce), 270.0);
}

// A point of zero declination ends the Placidus iteration at once with x itself.
TEST(Houses, PlacidusZeroDeclinationGivesTheSiderealAngle) {
  const double se = std::sin(23.44 * kD2R), ce = std::cos(23.44 * kD2R);
  const double tanphi = std::tan(40.0 * kD2R);
  const auto at_180 = h::detail::placidus_iter(180.0, 10.0, se, ce, tanphi, 3.0);
  ASSERT_TRUE(at_180.has_value());
  EXPECT_EQ(*at_180, 180.0);
  const auto at_360 = h::detail::placidus_iter(360.0, 10.0, se, ce, tanphi, 3.0);
  ASSERT_TRUE(at_360.has_value());
  EXPECT_EQ(*at_360, 0.0);
}

TEST(Houses, StructureOfTheCusps) {
  const double asc = 1.234;
  const Cusps eq = h::equal_houses(asc);
  for (std::size_t i = 1; i < 12; ++i) {
    EXPECT_NEAR(std::remainder(eq[i] - eq[i - 1], 2.0 * M_PI), M_PI / 6.0, 1e-15);
  }
  const auto k = h::koch_houses(2.0, 0.7, 0.409);
  ASSERT_TRUE(k.has_value());
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(std::fabs(std::remainder((*k)[i + 6] - (*k)[i], 2.0 * M_PI)), M_PI, 1e-12) << i;
  }
  // Cusp 1 is the Ascendant and cusp 10 the MC for every quadrant system.
  EXPECT_NEAR((*k)[0], h::ascendant(2.0, 0.7, 0.409), 1e-13);
  EXPECT_NEAR((*k)[9], h::midheaven(2.0, 0.409), 1e-13);
}

TEST(Houses, QuadrantCuspsNormaliseExactly360ToZero) {
  const Cusps c = h::detail::quadrant_cusps(360.0, 180.0, 0.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(c[0], 0.0);
  EXPECT_EQ(c[3], 0.0);
}

}  // namespace
