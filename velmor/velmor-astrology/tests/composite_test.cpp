// Focus: the circular midpoint, composite placements and angles, whole-sign
// houses, and the two refusals of unmatched body lists.
//
//  1. (350°, 10°) → 0°; (0°, 180°) → 90° (sign residue); (x, x) → x
//  2. composite of a chart with itself → its own longitudes
//  3. same sign as the composite ascendant → house 1; the sign before → 12
//  4. 12 vs 13 placements; the same bodies in another order
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "chart_fixture.hpp"
#include "velmor_astrology/composite.hpp"

namespace {

using chart_fixture::kDeg;
using chart_fixture::make_chart;
using velmor_astrology::chart::NatalChart;
using velmor_astrology::composite::angular_midpoint_rad;
using velmor_astrology::composite::composite;
using velmor_astrology::error::AstrologyErrorKind;
using velmor_astrology::zodiac::Sign;
using velmor_sky::body::Body;

TEST(Composite, AngularMidpoint) {
  struct Case {
    double x_deg, y_deg, expected_deg;
  };
  const Case cases[] = {
      {350.0, 10.0, 0.0},    // across Aries 0°, not 180°
      {10.0, 350.0, 0.0},
      {0.0, 180.0, 90.0},    // opposite: sin π = 1.2e-16 > 0 picks +90°
      {20.0, 80.0, 50.0},
      {300.0, 200.0, 250.0},
      {123.0, 123.0, 123.0},
      {270.0, 270.0, 270.0},  // result kept in [0, 360)
  };
  for (const Case& c : cases) {
    const double m = angular_midpoint_rad(c.x_deg * kDeg, c.y_deg * kDeg);
    // The difference is taken modulo a full turn, so a midpoint a rounding error below 360° still
    // matches an expected 0°. The two range checks below then hold the result itself to the
    // half-open circle.
    EXPECT_NEAR(std::remainder(m - c.expected_deg * kDeg, 2 * M_PI), 0.0, 1e-12) << c.x_deg << " " << c.y_deg;
    EXPECT_GE(m, 0.0);
    EXPECT_LT(m, 2 * M_PI);
  }
}

TEST(Composite, PlacementsAnglesAndWholeSignHouses) {
  // The ascendants 100° and 80° meet at 90°, exactly where Cancer begins. A midpoint that fell
  // just short would read as Gemini and shift every whole-sign house by one.
  NatalChart a = make_chart({{Body::Sun, 350.0}, {Body::Moon, 95.0}, {Body::Mars, 40.0}}, 100.0);
  NatalChart b = make_chart({{Body::Sun, 10.0}, {Body::Moon, 105.0}, {Body::Mars, 50.0}}, 80.0);
  // make_chart sets no midheaven, so both are given here, on either side of 0° so that a plain
  // average would yield 180° instead of 0°.
  a.midheaven = velmor_astrology::chart::Angle::from_radians(10.0 * kDeg);
  b.midheaven = velmor_astrology::chart::Angle::from_radians(350.0 * kDeg);
  a.birth.name = "A";
  b.birth.name = "B";
  auto c = composite(a, b);
  ASSERT_TRUE(c.has_value()) << display(c.error());
  EXPECT_NEAR(c->ascendant.longitude, 90.0 * kDeg, 1e-12);  // 0° Cancer
  EXPECT_EQ(c->ascendant.sign, Sign::Cancer);
  EXPECT_NEAR(c->descendant.longitude, 270.0 * kDeg, 1e-12);
  EXPECT_NEAR(std::remainder(c->midheaven.longitude, 2 * M_PI), 0.0, 1e-12);
  EXPECT_NEAR(c->imum_coeli.longitude, M_PI, 1e-12);
  EXPECT_EQ(*c->birth_a.name, "A");
  EXPECT_EQ(*c->birth_b.name, "B");
  struct Row {
    Body body;
    double lon_deg;
    Sign sign;
    int house;
  };
  // Houses count signs from the ascendant's, with Aries as 0 and Cancer as 3: Aries gives (0 − 3 +
  // 12) mod 12 + 1 = 10, Taurus (1 − 3 + 12) mod 12 + 1 = 11.
  const Row rows[] = {
      {Body::Sun, 0.0, Sign::Aries, 10},    // Aries from a Cancer ascendant
      {Body::Moon, 100.0, Sign::Cancer, 1},  // the ascendant's sign
      {Body::Mars, 45.0, Sign::Taurus, 11},
  };
  ASSERT_EQ(c->placements.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& p = c->placements[i];
    EXPECT_EQ(p.body, rows[i].body);
    EXPECT_NEAR(std::remainder(p.position.longitude - rows[i].lon_deg * kDeg, 2 * M_PI), 0.0, 1e-12);
    EXPECT_EQ(p.sign, rows[i].sign);
    // The sign is held both on the placement and inside its position, and the two must agree.
    EXPECT_EQ(p.position.sign, rows[i].sign);
    EXPECT_EQ(p.house, rows[i].house) << int(i);
  }
  // The lookup returns a pointer into the chart's own placements, or null for a body it lacks.
  EXPECT_EQ(c->placement(Body::Moon), &c->placements[1]);
  EXPECT_EQ(c->placement(Body::Pluto), nullptr);
}

TEST(Composite, SignBeforeTheAscendantIsHouseTwelve) {
  // The Sun at 25° Gemini lies only 10° before the ascendant at 5° Cancer, yet takes house 12
  // because whole signs count, not degrees.
  NatalChart a = make_chart({{Body::Sun, 85.0}, {Body::Moon, 181.0}}, 95.0);
  auto c = composite(a, a);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->placements[0].house, 12);  // Gemini before a Cancer ascendant
  EXPECT_EQ(c->placements[1].house, 4);   // Libra
}

TEST(Composite, WithItselfGivesItsOwnLongitudes) {
  const NatalChart a = make_chart({{Body::Sun, 12.5}, {Body::Moon, 359.9}, {Body::Venus, 180.0}}, 215.0);
  auto c = composite(a, a);
  ASSERT_TRUE(c.has_value());
  for (std::size_t i = 0; i < a.placements.size(); ++i) {
    // Compared directly, without wrapping, so 359.9° must come back as 359.9° and not as −0.1°.
    EXPECT_NEAR(c->placements[i].position.longitude, a.placements[i].longitude, 1e-12);
  }
  EXPECT_NEAR(c->ascendant.longitude, a.ascendant.longitude, 1e-12);
}

TEST(Composite, UnmatchedBodyListsAreRefused) {
  NatalChart twelve = make_chart({});
  NatalChart thirteen = make_chart({});
  // Every entry is the Sun, so the lists agree over their shared length and only the count, 12
  // against 13, can cause the refusal.
  for (int i = 0; i < 12; ++i) twelve.placements.emplace_back().body = Body::Sun;
  thirteen.placements = twelve.placements;
  thirteen.placements.emplace_back().body = Body::Sun;
  auto sizes = composite(twelve, thirteen);
  ASSERT_FALSE(sizes.has_value());
  EXPECT_EQ(sizes.error().kind, AstrologyErrorKind::BodyUnavailable);
  EXPECT_EQ(display(sizes.error()),
            "body could not be computed: composite requires matching BodySet — chart A has 12 placements, B has 13");

  // Same bodies and same count, but the order differs from index 1 on. The message names that
  // first mismatch, Mean Node against Moon; index 2 would give them the other way round.
  const NatalChart a = make_chart({{Body::Sun, 1.0}, {Body::MeanNode, 2.0}, {Body::Moon, 3.0}});
  const NatalChart b = make_chart({{Body::Sun, 1.0}, {Body::Moon, 3.0}, {Body::MeanNode, 2.0}});
  auto order = composite(a, b);
  ASSERT_FALSE(order.has_value());
  EXPECT_EQ(display(order.error()),
            "body could not be computed: composite requires identically-ordered BodySet — chart A has Mean Node at "
            "index, B has Moon");
}

}  // namespace
