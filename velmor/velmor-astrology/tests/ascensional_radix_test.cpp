// Focus: the ascensional radix on hand-made charts.
//  1. at the equator every body is kept and its oblique ascension is its RA
//  2. a body on the eastern horizon lies on cusp 1, in house 1
//  3. a body on the upper meridian keeps its RA (pole 0)
//  4. latitude 70°, declination 25°: left out
//  5. the cusps start at RAMC + 90° and stand 30° apart whatever the bodies
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "velmor_astrology/ascensional_radix.hpp"
#include "velmor_astrology/mundane.hpp"

namespace {

using velmor_astrology::ascensional_radix::ascensional_radix;
using velmor_astrology::chart::NatalChart;
using velmor_astrology::placement::BodyPlacement;
using velmor_sky::body::Body;

constexpr double kDegAscensionalRadix = 0.017453292519943295;
constexpr double kPiAscensionalRadix = 3.141592653589793;

double circular(double a, double b) { return std::remainder(a - b, 2.0 * kPiAscensionalRadix); }

NatalChart chart_with(double ramc_deg, double lat_deg, const std::vector<std::pair<double, double>>& ra_dec_deg) {
  NatalChart c;
  c.sidereal_time = ramc_deg * kDegAscensionalRadix;
  c.birth.location.latitude = lat_deg * kDegAscensionalRadix;
  for (std::size_t i = 0; i < ra_dec_deg.size(); ++i) {
    BodyPlacement p;
    p.body = static_cast<Body>(i);
    p.right_ascension = ra_dec_deg[i].first * kDegAscensionalRadix;
    p.declination = ra_dec_deg[i].second * kDegAscensionalRadix;
    c.placements.push_back(p);
  }
  return c;
}

TEST(AscensionalRadix, EquatorKeepsEveryBodyAtItsRightAscension) {
  const NatalChart c = chart_with(33.0, 0.0, {{10.0, 20.0}, {100.0, -23.0}, {215.5, 5.0}, {359.0, 28.0}});
  const auto radix = ascensional_radix(c);
  ASSERT_EQ(radix.placements.size(), c.placements.size());
  for (std::size_t i = 0; i < c.placements.size(); ++i) {
    EXPECT_NEAR(circular(radix.placements[i].oblique_ascension, c.placements[i].right_ascension), 0.0, 1e-15) << i;
    EXPECT_EQ(radix.placements[i].body, c.placements[i].body);
  }
  // 215.5° is in the eighth 30° segment (Scorpio), 5.5° into it.
  EXPECT_EQ(radix.placements[2].sign, velmor_astrology::zodiac::Sign::Scorpio);
  EXPECT_NEAR(radix.placements[2].degrees_in_sign, 5.5, 1e-12);
}

TEST(AscensionalRadix, PlacesOnTheAngles) {
  const double ramc = 140.0;
  const double lat = 40.0;
  const double dec = 15.0;
  const double dsa_deg = velmor_astrology::mundane::diurnal_semi_arc_rad(dec * kDegAscensionalRadix, lat * kDegAscensionalRadix) / kDegAscensionalRadix;
  struct Row {
    const char* name;
    double ra_deg;
    double expected_oa_deg;
    int expected_house;
  };
  const Row rows[] = {
      // H = −DSA: pole φ, OA = α − AD = RAMC + 90°, cusp 1.
      {"eastern horizon", ramc + dsa_deg, ramc + 90.0, 1},
      // H = 0: pole 0, OA = α = RAMC, cusp 10.
      {"upper meridian", ramc, ramc, 10},
      // H = π: pole 0 again, OA = α, cusp 4.
      {"lower meridian", ramc + 180.0, ramc + 180.0, 4},
  };
  for (const Row& r : rows) {
    const auto radix = ascensional_radix(chart_with(ramc, lat, {{r.ra_deg, dec}}));
    ASSERT_EQ(radix.placements.size(), 1u) << r.name;
    // 1e-12 rad: the semi-arc goes through asin and back.
    EXPECT_NEAR(circular(radix.placements[0].oblique_ascension, r.expected_oa_deg * kDegAscensionalRadix), 0.0, 1e-12) << r.name;
    EXPECT_EQ(radix.placements[0].house, r.expected_house) << r.name;
  }
}

TEST(AscensionalRadix, CircumpolarLeftOutAndCusps) {
  // tan 25° tan 70° = 1.28 > 1: the second body never sets.
  const auto radix = ascensional_radix(chart_with(350.0, 70.0, {{10.0, 5.0}, {80.0, 25.0}, {200.0, -10.0}}));
  ASSERT_EQ(radix.placements.size(), 2u);
  EXPECT_EQ(radix.placements[0].body, Body::Sun);
  EXPECT_EQ(radix.placements[1].body, Body::Mercury);
  EXPECT_NEAR(radix.ramc, 350.0 * kDegAscensionalRadix, 0.0);
  for (std::size_t k = 0; k < 12; ++k) {
    EXPECT_NEAR(circular(radix.cusps[k], (350.0 + 90.0 + 30.0 * static_cast<double>(k)) * kDegAscensionalRadix), 0.0, 1e-14) << k;
    EXPECT_GE(radix.cusps[k], 0.0);
    EXPECT_LT(radix.cusps[k], 2.0 * kPiAscensionalRadix);
  }
  const auto empty = ascensional_radix(chart_with(350.0, 70.0, {}));
  EXPECT_EQ(empty.cusps, radix.cusps);
}

}  // namespace
