// Focus: orb tables, aspects within a chart and between two charts. Expected
// values are the worked cases of the aspect rules (separations chosen so the
// result is exact in degrees).
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "chart_fixture.hpp"
#include "velmor_astrology/aspect.hpp"
#include "velmor_astrology/synastry.hpp"

namespace {

using chart_fixture::make_chart;
using chart_fixture::P;
using velmor_astrology::aspect::AspectKind;
using velmor_astrology::aspect::find_aspects;
using velmor_astrology::aspect::find_aspects_filtered;
using velmor_astrology::aspect::OrbTable;
using velmor_sky::body::Body;

struct PairCase {
  const char* name;
  P a;
  P b;
  std::optional<AspectKind> kind;  // the tightest aspect, none when nothing is found
  double orb;
  double allowed;
  bool applying;
  Body body_a;
};

TEST(Aspects, OnePairOfPlacements) {
  const std::vector<PairCase> cases = {
      // 1. Sun's multiplier 1.25 widens the conjunction to 10°.
      {"Sun 10 Moon 19.5", {Body::Sun, 10, 1}, {Body::Moon, 19.5, 13}, AspectKind::Conjunction, 9.5, 10, false,
       Body::Moon},
      // 2. Without a luminary the orb stays 8°.
      {"Mars 10 Venus 19.5", {Body::Mars, 10}, {Body::Venus, 19.5}, std::nullopt, 0, 0, false, Body::Sun},
      // 3. Across 0°: separation 3°.
      {"359 and 2", {Body::Mars, 359}, {Body::Venus, 2}, AspectKind::Conjunction, 3, 8, false, Body::Mars},
      // 4. Exact opposition: orb 0 is neither applying nor separating.
      {"0 and 180", {Body::Mars, 0, 0.5}, {Body::Jupiter, 180, 0.1}, AspectKind::Opposition, 0, 8, false,
       Body::Jupiter},
      // 5–6. 88° apart, orb −2: separation shrinking is separating, growing is applying.
      {"88 shrinking", {Body::Mars, 0, 0.5}, {Body::Saturn, 88, 0.1}, AspectKind::Square, -2, 7, false, Body::Mars},
      {"88 growing", {Body::Mars, 0, 0.1}, {Body::Saturn, 88, 0.5}, AspectKind::Square, -2, 7, true, Body::Mars},
      // 7. Wider than exact and closing: applying.
      {"92 closing", {Body::Mars, 0, 0.5}, {Body::Saturn, 92, 0.1}, AspectKind::Square, 2, 7, true, Body::Mars},
      // 8. An aspect exactly at the edge counts (sextile 5° of a plain pair).
      {"65 at the edge", {Body::Mars, 0}, {Body::Saturn, 65}, AspectKind::Sextile, 5, 5, false, Body::Mars},
      // 9. Names order the pair: Mean Lilith before Mean Node.
      {"node and lilith", {Body::MeanNode, 0}, {Body::MeanLilith, 120}, AspectKind::Trine, 0, 7, false,
       Body::MeanLilith},
  };
  const OrbTable table = OrbTable::modern_western();
  for (const PairCase& c : cases) {
    const auto chart = make_chart({c.a, c.b});
    const auto found = find_aspects(chart, table);
    if (!c.kind) {
      EXPECT_TRUE(found.empty()) << c.name;
      continue;
    }
    ASSERT_FALSE(found.empty()) << c.name;
    const auto& a = found.front();
    EXPECT_EQ(a.kind, *c.kind) << c.name;
    EXPECT_NEAR(a.orb, c.orb, 1e-9) << c.name;
    EXPECT_NEAR(a.allowed_orb, c.allowed, 1e-12) << c.name;
    EXPECT_EQ(a.applying, c.applying) << c.name;
    EXPECT_EQ(a.body_a, c.body_a) << c.name;
  }
}

TEST(Aspects, BodiesAreOrderedByDisplayNameWhateverTheChartOrder) {
  for (const auto& chart : {make_chart({{Body::Mars, 0}, {Body::Jupiter, 90}}),
                            make_chart({{Body::Jupiter, 90}, {Body::Mars, 0}})}) {
    const auto found = find_aspects_filtered(chart, OrbTable::modern_western(), std::vector{AspectKind::Square});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].body_a, Body::Jupiter);
    EXPECT_EQ(found[0].body_b, Body::Mars);
  }
  const auto found = find_aspects(make_chart({{Body::Moon, 0}, {Body::Mercury, 0}}), OrbTable::modern_western());
  EXPECT_EQ(found.at(0).body_a, Body::Mercury);  // "Mercury" < "Moon"
}

TEST(Aspects, KindListsTablesAndSorting) {
  const auto chart = make_chart({{Body::Sun, 0}, {Body::Mars, 91}, {Body::Venus, 30.5}, {Body::Saturn, 0.2}});
  const OrbTable table;
  // A kind given twice is found twice: two squares (Sun–Mars, Saturn–Mars), each twice.
  EXPECT_EQ(find_aspects_filtered(chart, table, std::vector{AspectKind::Square}).size(), 2u);
  EXPECT_EQ(find_aspects_filtered(chart, table, std::vector{AspectKind::Square, AspectKind::Square}).size(), 4u);
  // Empty kinds, or fewer than two placements: nothing.
  EXPECT_TRUE(find_aspects_filtered(chart, table, std::vector<AspectKind>{}).empty());
  EXPECT_TRUE(find_aspects(make_chart({{Body::Sun, 0}}), table).empty());
  // Tightest first: Sun–Saturn 0.2, Venus–Saturn semisextile 0.3, Sun–Venus 0.5, Sun–Mars 1 …
  const auto all = find_aspects(chart, table);
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LE(std::fabs(all[i - 1].orb), std::fabs(all[i].orb));
  // A node never aspects its own south node (same body).
  EXPECT_TRUE(find_aspects(make_chart({{Body::MeanNode, 10}, {Body::MeanNode, 190}}), table).empty());
}

TEST(OrbTables, ZeroOrbsAndMultipliersSuppress) {
  OrbTable table = OrbTable::modern_western();
  table.set_orb(AspectKind::Conjunction, 0.0);
  table.set_body_multiplier(Body::Mars, 100.0);
  EXPECT_TRUE(find_aspects_filtered(make_chart({{Body::Sun, 0}, {Body::Mars, 0.1}}), table,
                                    std::vector{AspectKind::Conjunction})
                  .empty());
  OrbTable zero = OrbTable::modern_western();
  zero.set_body_multiplier(Body::Mars, 0.0);
  zero.default_multiplier = 0.0;
  EXPECT_TRUE(find_aspects(make_chart({{Body::Mars, 0}, {Body::Venus, 0.1}}), zero).empty());
  EXPECT_DOUBLE_EQ(OrbTable::tight().orb_for(Body::Sun, Body::Mars, AspectKind::Conjunction), 5.0);
  EXPECT_DOUBLE_EQ(OrbTable::modern_western().orb_for(Body::Mars, Body::Venus, AspectKind::Septile), 1.5);
  OrbTable nan_factor;
  nan_factor.set_body_multiplier(Body::Mars, std::nan(""));
  EXPECT_DOUBLE_EQ(nan_factor.orb_for(Body::Mars, Body::Venus, AspectKind::Trine), 7.0);  // NaN ignored
  const auto snap = OrbTable::modern_western().snapshot();
  EXPECT_DOUBLE_EQ(snap.orbs[static_cast<std::size_t>(AspectKind::Quincunx)], 2.5);
  EXPECT_DOUBLE_EQ(snap.multiplier(Body::Moon), 1.25);
  EXPECT_DOUBLE_EQ(snap.multiplier(Body::Pluto), 1.0);
}

TEST(Synastry, PairsAcrossTwoCharts) {
  using velmor_astrology::synastry::find_synastry_aspects;
  const auto first = make_chart({{Body::Sun, 100}, {Body::Mars, 11}});
  const auto second = make_chart({{Body::Sun, 103}, {Body::Moon, 10.3}});
  const auto all = std::vector(velmor_astrology::aspect::all_kinds().begin(), velmor_astrology::aspect::all_kinds().end());
  const auto found = find_synastry_aspects(first, second, OrbTable::modern_western(), all);
  // Tightest first: Sun–Moon square −0.3, Mars–Moon conjunction 0.7,
  // Mars–Sun square 2, Sun–Sun conjunction 3 (the same body pairs too).
  struct Row {
    AspectKind kind;
    Body a;
    Body b;
    double orb;
    double allowed;
  };
  const Row rows[] = {{AspectKind::Square, Body::Sun, Body::Moon, -0.3, 8.75},
                      {AspectKind::Conjunction, Body::Mars, Body::Moon, 0.7, 10.0},
                      {AspectKind::Square, Body::Mars, Body::Sun, 2.0, 8.75},
                      {AspectKind::Conjunction, Body::Sun, Body::Sun, 3.0, 10.0}};
  ASSERT_EQ(found.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(found[i].kind, rows[i].kind) << i;
    EXPECT_EQ(found[i].body_a, rows[i].a) << i;
    EXPECT_EQ(found[i].body_b, rows[i].b) << i;
    EXPECT_NEAR(found[i].orb, rows[i].orb, 1e-9) << i;
    EXPECT_NEAR(found[i].allowed_orb, rows[i].allowed, 1e-12) << i;
  }
  EXPECT_TRUE(find_synastry_aspects(first, second, OrbTable{}, std::vector<AspectKind>{}).empty());
  EXPECT_TRUE(find_synastry_aspects(make_chart({}), second, OrbTable{}, all).empty());
}

}  // namespace
