// Rectification triggers: which directed points reach which natal points,
// which of them converge, the cut to the maximum count, and the condensed
// convergence. Expected values are worked by hand from the separations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmor_render/gr.hpp"

namespace {

using namespace velmor_render::gr;

// Both orbs are in degrees. kOrb decides whether a pair becomes a trigger at all, while
// kConvergence (about 0.0833) decides whether a trigger may converge, so 0.08 qualifies below and
// 0.09 does not.
constexpr float kOrb = 2.0f;
constexpr float kConvergence = 1.0f / 12.0f;  // five minutes of arc

DirectedPoint direct(std::string key, float lon) { return {std::move(key), GrDirection::Direct, lon}; }
DirectedPoint converse(std::string key, float lon) { return {std::move(key), GrDirection::Converse, lon}; }

TEST(GrTriggers, ConvergenceNeedsBothSensesWithinTheTightOrb) {
  struct Case {
    const char* name;
    float converse_lon;
    bool convergent;
  };
  const Case cases[] = {
      {"0.05 direct and 0.08 converse both converge", 0.08f, true},
      {"a converse trigger at 0.09 is beyond 1/12: neither converges", 0.09f, false},
  };
  const std::vector<NatalPoint> natal{{"sun", 0.0f}};
  for (const Case& c : cases) {
    // The natal sun sits at 0°, so each directed longitude is also its orb. The direct point stays
    // at 0.05 in both rows, inside the tight orb, so a change in its flag can come only from the
    // converse partner.
    const std::vector<DirectedPoint> directed{direct("sun", 0.05f), converse("sun", c.converse_lon)};
    const auto t = compute_gr_triggers(directed, natal, kOrb, kConvergence, 60);
    ASSERT_EQ(t.size(), 2u) << c.name;
    EXPECT_EQ(t[0].direction, GrDirection::Direct) << c.name;  // smaller orb first
    EXPECT_EQ(t[0].convergent, c.convergent) << c.name;
    EXPECT_EQ(t[1].convergent, c.convergent) << c.name;
  }
}

TEST(GrTriggers, SeparationWrapsAndEveryPairIsKept) {
  const std::vector<DirectedPoint> directed{direct("mars", 359.5f), converse("mars", 362.0f)};
  // Of the four pairs only the two with the ascendant become triggers: the mc at 90° is far
  // outside the 2° orb of both mars points.
  const std::vector<NatalPoint> natal{{"asc", 0.5f}, {"mc", 90.0f}};
  const auto t = compute_gr_triggers(directed, natal, kOrb, kConvergence, 60);
  ASSERT_EQ(t.size(), 2u);
  // 359.5 against 0.5 is 1° (not 359°); 362 is normalised to 2, 1.5 from the ascendant.
  EXPECT_EQ(t[0].directed, "mars");
  EXPECT_EQ(t[0].natal, "asc");
  EXPECT_FLOAT_EQ(t[0].orb, 1.0f);
  EXPECT_FLOAT_EQ(t[0].directed_lon, 359.5f);
  EXPECT_FLOAT_EQ(t[1].orb, 1.5f);
  EXPECT_FLOAT_EQ(t[1].directed_lon, 2.0f);
  EXPECT_FALSE(t[1].convergent);
}

TEST(GrTriggers, CutAfterSortingAndEmptyInputs) {
  // 61 directed points at 0.0, 0.01, … 0.60 degrees: the farthest is dropped.
  std::vector<DirectedPoint> directed;
  // The points go in farthest first, so a cut made before sorting would lose p0 instead of p60.
  // The largest orb, 0.60, is well inside kOrb, which leaves the maximum count as the sole reason
  // for a loss.
  for (int i = 60; i >= 0; --i) directed.push_back(direct("p" + std::to_string(i), 0.01f * static_cast<float>(i)));
  const std::vector<NatalPoint> natal{{"sun", 0.0f}};
  const auto cut = compute_gr_triggers(directed, natal, kOrb, kConvergence, 60);
  ASSERT_EQ(cut.size(), 60u);
  EXPECT_EQ(cut.front().directed, "p0");
  EXPECT_EQ(cut.back().directed, "p59");
  // With 59 points against a maximum of 60 nothing is cut, so the maximum is a ceiling and not a
  // required size.
  EXPECT_EQ(compute_gr_triggers(std::span(directed).first(59), natal, kOrb, kConvergence, 60).size(), 59u);

  EXPECT_TRUE(compute_gr_triggers({}, natal, kOrb, kConvergence, 60).empty());
  EXPECT_TRUE(compute_gr_triggers(directed, {}, kOrb, kConvergence, 60).empty());
}

TEST(GrTriggers, ConvergenciaMinima) {
  const std::vector<NatalPoint> natal{{"sun", 0.0f}};
  const std::vector<DirectedPoint> both{direct("sun", 0.05f), converse("sun", 0.08f)};
  const auto sum = convergencia_minima(compute_gr_triggers(both, natal, kOrb, kConvergence, 60));
  ASSERT_TRUE(sum.has_value());
  EXPECT_NEAR(*sum, 0.13f, 1e-6f);  // 0.05 + 0.08 in f32

  // The direct sun at 0.05 is tight enough but has no converse partner, and the moon at 0.5 is
  // outside the tight orb. Without a convergent pair the result is nullopt, not a sum of zero.
  const std::vector<DirectedPoint> only_direct{direct("sun", 0.05f), direct("moon", 0.5f)};
  EXPECT_FALSE(convergencia_minima(compute_gr_triggers(only_direct, natal, kOrb, kConvergence, 60)).has_value());
}

}  // namespace
