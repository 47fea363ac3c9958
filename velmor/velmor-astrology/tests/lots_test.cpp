// Focus: sect, the seven built-in lots with their references to other lots,
// custom formulas and the two failure texts. Positions are the worked cases of
// the lot formulas (whole degrees, so the sums are exact).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart_fixture.hpp"
#include "velmor_astrology/lots.hpp"

namespace {

using chart_fixture::kDeg;
using chart_fixture::make_chart;
using velmor_astrology::lots::LotFormula;
using velmor_astrology::lots::LotName;
using velmor_astrology::lots::LotPoint;
using velmor_astrology::lots::SectKind;
using velmor_sky::body::Body;

// Chart and lot longitudes are in radians, while the cases are written in degrees; dividing by
// kDeg brings results back for comparison.
double deg(double rad) { return rad / kDeg; }

// sun_house is set by hand and not derived from sun and asc, so the same three longitudes can be
// run under both sects: house 10 or 7 gives day, house 4 gives night.
struct LotCase {
  const char* name;
  int sun_house;
  double sun, moon, asc;
  LotName lot;
  double expected_deg;
  SectKind sect;
};

// Day Fortune is ascendant + Moon − Sun, 200 + 100 − 10 = 290, and night swaps the two lights, 200
// + 10 − 100 = 110; Spirit does the reverse. The wrapping case is 10 + 20 − 50 = −20, reduced to
// 340. Custom has no formula of its own here, so compute_lot returns the ascendant, 200.
TEST(Lots, FortuneAndSpiritBySect) {
  const std::vector<LotCase> cases = {
      {"day fortune", 10, 10, 100, 200, LotName::Fortune, 290, SectKind::Day},
      {"day spirit", 10, 10, 100, 200, LotName::Spirit, 110, SectKind::Day},
      {"night fortune", 4, 10, 100, 200, LotName::Fortune, 110, SectKind::Night},
      {"night spirit", 4, 10, 100, 200, LotName::Spirit, 290, SectKind::Night},
      {"below 0 wraps", 10, 50, 20, 10, LotName::Fortune, 340, SectKind::Day},
      {"on the descendant is day", 7, 10, 100, 200, LotName::Fortune, 290, SectKind::Day},
      {"custom names the ascendant", 10, 10, 100, 200, LotName::Custom, 200, SectKind::Day},
  };
  for (const LotCase& c : cases) {
    const auto chart = make_chart({{Body::Sun, c.sun, 0, c.sun_house}, {Body::Moon, c.moon}}, c.asc);
    auto lot = velmor_astrology::lots::compute_lot(chart, c.lot);
    ASSERT_TRUE(lot.has_value()) << c.name;
    EXPECT_NEAR(deg(lot->position.longitude), c.expected_deg, 1e-9) << c.name;
    EXPECT_EQ(lot->sect, c.sect) << c.name;
    EXPECT_EQ(lot->name, c.lot) << c.name;
  }
}

// Eros must take the Spirit of the chart's own sect. If only the outer formula flipped, night Eros
// would be 200 + 110 − 40 = 270 instead of 90.
TEST(Lots, LotsThatNameOtherLotsFlipTogether) {
  // Sun 10, Moon 100, Venus 40, ascendant 200: day Spirit 110, so day Eros =
  // 200 + 40 − 110 = 130; night Spirit 290, night Eros = 200 + 290 − 40 = 450 → 90.
  for (const auto& [house, expected] : {std::pair{10, 130.0}, std::pair{4, 90.0}}) {
    const auto chart = make_chart({{Body::Sun, 10, 0, house}, {Body::Moon, 100}, {Body::Venus, 40}}, 200);
    auto eros = velmor_astrology::lots::compute_lot(chart, LotName::Eros);
    ASSERT_TRUE(eros.has_value());
    EXPECT_NEAR(deg(eros->position.longitude), expected, 1e-9) << house;
  }
}

TEST(Lots, AllLotsAndFailures) {
  const auto full = make_chart({{Body::Sun, 10, 0, 10}, {Body::Moon, 100}, {Body::Mercury, 20}, {Body::Venus, 40},
                                {Body::Mars, 70}, {Body::Jupiter, 150}, {Body::Saturn, 250}},
                               200);
  auto all = velmor_astrology::lots::all_lots(full);
  ASSERT_TRUE(all.has_value());
  // The loop below indexes seven entries, so a wrong size has to stop the test here.
  ASSERT_EQ(all->size(), 7u);
  // Day: Fortune 290, Spirit 110; Necessity 200 + 290 − 20 = 470 → 110;
  // Courage 200 + 70 − 290 = −20 → 340; Victory 200 + 150 − 110 = 240;
  // Nemesis 200 + 290 − 250 = 240.
  const double expected[] = {290, 110, 130, 110, 340, 240, 240};
  for (std::size_t i = 0; i < 7; ++i) {
    // The list follows the enumeration order. Spirit and Necessity share 110, Victory and Nemesis
    // share 240, so the longitudes alone would not reveal those pairs being exchanged.
    EXPECT_EQ(static_cast<std::size_t>((*all)[i].name), i);
    EXPECT_NEAR(deg((*all)[i].position.longitude), expected[i], 1e-9) << i;
  }

  const auto no_saturn = make_chart({{Body::Sun, 10, 0, 10}, {Body::Moon, 100}, {Body::Mercury, 20},
                                     {Body::Venus, 40}, {Body::Mars, 70}, {Body::Jupiter, 150}},
                                    200);
  // Victory needs Jupiter and Spirit but not Saturn, so it still succeeds; all_lots gives no
  // partial list and fails as a whole on Nemesis.
  EXPECT_TRUE(velmor_astrology::lots::compute_lot(no_saturn, LotName::Victory).has_value());
  auto failed = velmor_astrology::lots::all_lots(no_saturn);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(velmor_astrology::error::display(failed.error()),
            "body could not be computed: Saturn required by Lot is not in chart");

  const auto no_sun = make_chart({{Body::Moon, 100}}, 200);
  const std::string no_sect = "body could not be computed: Sun not in chart — sect undefined";
  // The ascendant cancels out and leaves the Moon, so this formula never reads the Sun. It is
  // refused all the same, because the sect is required even when the day and night formulas are
  // equal.
  const LotFormula moon_only{LotPoint::ascendant(), LotPoint::body(Body::Moon), LotPoint::ascendant()};
  EXPECT_EQ(velmor_astrology::error::display(velmor_astrology::lots::Sect::of(no_sun).error()), no_sect);
  EXPECT_EQ(velmor_astrology::error::display(velmor_astrology::lots::all_lots(no_sun).error()), no_sect);
  EXPECT_EQ(velmor_astrology::error::display(velmor_astrology::lots::custom_lot(no_sun, moon_only, moon_only).error()),
            no_sect);

  // Points made from out-of-range bytes are refused, not looked up.
  const LotFormula bad_body{LotPoint::ascendant(), LotPoint{velmor_astrology::lots::LotPointKind::Body, 200},
                            LotPoint::ascendant()};
  const LotFormula bad_lot{LotPoint::ascendant(), LotPoint{velmor_astrology::lots::LotPointKind::Lot, 9},
                           LotPoint::ascendant()};
  // The same formula is passed for day and night, so the bad point is reached whatever the sect,
  // and the message must carry the raw index.
  EXPECT_EQ(velmor_astrology::error::display(velmor_astrology::lots::custom_lot(full, bad_body, bad_body).error()),
            "body could not be computed: body index 200 required by Lot is not a body");
  EXPECT_EQ(velmor_astrology::error::display(velmor_astrology::lots::custom_lot(full, bad_lot, bad_lot).error()),
            "body could not be computed: lot index 9 required by Lot is not a lot");
}

TEST(Lots, CustomFortuneAndSiderealHouses) {
  // The Moon at 105 puts Fortune at 200 + 105 − 10 = 295, well inside house 4; at 100 it would sit
  // on the 290 cusp, where rounding could decide the house.
  auto chart = make_chart({{Body::Sun, 10, 0, 10}, {Body::Moon, 105}}, 200);
  const LotFormula day{LotPoint::ascendant(), LotPoint::body(Body::Moon), LotPoint::body(Body::Sun)};
  const LotFormula night{LotPoint::ascendant(), LotPoint::body(Body::Sun), LotPoint::body(Body::Moon)};
  // The day formula comes first. Exchanged arguments would give 200 + 10 − 105 = 105 for this day
  // chart.
  auto custom = velmor_astrology::lots::custom_lot(chart, day, night);
  auto fortune = velmor_astrology::lots::compute_lot(chart, LotName::Fortune);
  ASSERT_TRUE(custom && fortune);
  EXPECT_EQ(custom->name, LotName::Custom);
  EXPECT_EQ(custom->position, fortune->position);
  EXPECT_EQ(custom->house, fortune->house);
  // Cusps every 30° from 200°: Fortune 295 lies in house 4 (290–320).
  EXPECT_EQ(fortune->house, 4);
  // Sidereal: longitudes 24° lower, cusps tropical; the ayanamsha is added back
  // before the house is looked up, so the house stays 4.
  auto sidereal = chart;
  sidereal.ayanamsha = 24.0 * kDeg;
  // The Sun becomes −14 and is left unreduced, so the lot must cope with a negative longitude: 176
  // + 81 − (−14) = 271, which is 295 − 24.
  for (auto& p : sidereal.placements) p.longitude -= 24.0 * kDeg;
  sidereal.ascendant = velmor_astrology::chart::Angle::from_radians(176.0 * kDeg);
  auto sf = velmor_astrology::lots::compute_lot(sidereal, LotName::Fortune);
  ASSERT_TRUE(sf.has_value());
  EXPECT_NEAR(deg(sf->position.longitude), 271.0, 1e-9);
  // Looked up without the ayanamsha, 271 would fall in house 3 (260–290).
  EXPECT_EQ(sf->house, 4);
}

}  // namespace
