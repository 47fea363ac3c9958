// Wheel geometry: clusters, angle spreading, compact coordinates, ring radii.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "velmor_render/math.hpp"

namespace {

using namespace velmor_render::math;

// NaN makes every ordered comparison false, so a plain check such as x < 0 lets it through. The
// tests below therefore pass it separately to clustering, spreading, formatting and the wheel
// scale.
constexpr float kNaNMath = std::numeric_limits<float>::quiet_NaN();
using Clusters = std::vector<std::vector<std::size_t>>;

// Clusters hold indices into the input, not angles, and are listed by normalised angle. In {100,
// -260, 50} the second value becomes 100 and ties with the first, so the result is {2} and then
// {0, 1}. When a cluster crosses 0° the members before it come first: {0, 352, 180} gives {1, 0},
// then {2}.
TEST(FindClusters, Cases) {
  struct Case {
    const char* what;
    std::vector<float> angles;
    float threshold;
    Clusters want;
  };
  const Case cases[] = {
      {"wrapped cluster read across 0°", {355, 2, 180}, 9, {{0, 1}, {2}}},
      {"a gap equal to the threshold opens a cluster", {0, 9}, 9, {{0}, {1}}},
      {"a gap just below joins", {0, 8.99f}, 9, {{0, 1}}},
      {"chains join on the previous angle", {10, 18, 26, 34}, 9, {{0, 1, 2, 3}}},
      {"input order does not matter", {100, -260, 50}, 9, {{2}, {0, 1}}},
      {"across 0° exactly the threshold stays apart", {0, 351}, 9, {{0}, {1}}},
      {"across 0° below the threshold merges", {0, 352, 180}, 9, {{1, 0}, {2}}},
      {"a single cluster never merges with itself", {0, 5}, 9, {{0, 1}}},
      {"empty input", {}, 9, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(find_clusters(c.angles, c.threshold), c.want) << c.what;
  // NaN sorts as equal to everything: it keeps its place and nothing crashes.
  EXPECT_EQ(find_clusters(std::vector<float>{kNaNMath, 10, 12}, 9).size(), 2u);
}

TEST(SpreadAngles, CrowdedPairSettles) {
  // Each pass moves both by 0.6 of half the shortfall; after eight passes the
  // shortfall ratio is 0.4^8 × 0.6 ≈ 4e-4 < 0.001, leaving 97 and 107 within 0.01°.
  const std::vector<float> in = {100, 104};
  // The pair is 6° short of the 10° gap, so each side has 3° to go, within the 12° limit. The
  // first pass moves each by 0.6 × 3 = 1.8, giving 98.2 and 105.8 and leaving 2.4 of the
  // shortfall, which is 0.4 of what it was.
  const SpreadResult r = spread_angles(in, 10, 12);
  ASSERT_EQ(r.angles.size(), 2u);
  EXPECT_NEAR(r.angles[0], 97, 0.01);
  EXPECT_NEAR(r.angles[1], 107, 0.01);
  EXPECT_LT(r.residual, 0.001f);
  // The eighth pass measures the shortfall left by seven: 6 × 0.4^7 of 10.
  EXPECT_NEAR(r.residual, 6 * std::pow(0.4, 7) / 10, 1e-6);
}

TEST(SpreadAngles, EdgeCases) {
  const std::vector<float> one = {-10};
  const SpreadResult single = spread_angles(one, 10, 12);
  EXPECT_EQ(single.angles, one);  // not normalised
  EXPECT_EQ(single.residual, 0.0f);

  // 37 angles at 10° each need more than the circle has. The input then comes back unchanged,
  // negative values included, and a residual of 1 reports that the spacing was not reached.
  std::vector<float> full(37);
  for (std::size_t i = 0; i < full.size(); ++i) full[i] = -5.0f + static_cast<float>(i);
  const SpreadResult crowded = spread_angles(full, 10, 12);  // 370 ≥ 360
  EXPECT_EQ(crowded.angles, full);
  EXPECT_EQ(crowded.residual, 1.0f);

  // The two are 2° apart across 0°, so each should move about 4°, towards 355 and 5. The bounds
  // fail if the gap is read as 358° or if the angles are pushed towards each other.
  const std::vector<float> across = {359, 1};
  const SpreadResult w = spread_angles(across, 10, 12);
  EXPECT_LT(w.angles[0], 359.0f);
  EXPECT_GT(w.angles[0], 350.0f);
  EXPECT_GT(w.angles[1], 1.0f);
  EXPECT_LT(w.angles[1], 10.0f);

  // Nothing is crowded here, yet -90 still comes back as 270: with several angles that fit, the
  // result is normalised, unlike the single angle above.
  const std::vector<float> apart = {0, 90, 180, -90};
  const SpreadResult free = spread_angles(apart, 10, 12);
  EXPECT_EQ(free.angles, (std::vector<float>{0, 90, 180, 270}));
  EXPECT_EQ(free.residual, 0.0f);
}

TEST(SpreadAngles, NoAngleMovesFartherThanTheMaximumShift) {
  // A fixed seed repeats the same generator sequence on each run, so a failing trial number can be
  // looked up again with the same standard library.
  std::mt19937 rng(20261216);
  std::uniform_real_distribution<float> lon(-400.0f, 400.0f);
  // At most 35 angles at 10° need 350°, so no trial falls into the full-circle case that returns
  // its input unnormalised. The range checks below rely on that.
  std::uniform_int_distribution<int> count(2, 35);
  std::uniform_real_distribution<float> shift(0.0f, 15.0f);
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<float> in(static_cast<std::size_t>(count(rng)));
    // Every third trial squeezes all angles into 110° to 130°, where the shift limit is likely to
    // bind. The others range over -400° to 400° and so also exercise normalisation.
    for (float& a : in) a = trial % 3 == 0 ? 120.0f + lon(rng) / 40.0f : lon(rng);  // some tight heaps
    // A limit of zero is valid and must leave each angle at its normalised start.
    const float max_shift = trial % 5 == 0 ? 0.0f : shift(rng);
    const SpreadResult r = spread_angles(in, 10, max_shift);
    ASSERT_EQ(r.angles.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      // Normalising start + offset costs at most a few f32 ulps near 360.
      EXPECT_LE(separation(r.angles[i], normalize_degrees(in[i])), max_shift + 1e-4f) << "trial " << trial;
      EXPECT_GE(r.angles[i], 0.0f);
      EXPECT_LT(r.angles[i], 360.0f);
    }
  }
}

TEST(SpreadAnglesDeathTest, NegativeMaximumShiftStops) {
  const std::vector<float> in = {100, 104};
  // EXPECT_EXIT runs the call in a child process and needs both exit code 101 and the message on
  // stderr, so a crash of another kind does not pass.
  EXPECT_EXIT(spread_angles(in, 10, -1), testing::ExitedWithCode(101), "maximum shift");
  EXPECT_EXIT(spread_angles(in, 10, kNaNMath), testing::ExitedWithCode(101), "maximum shift");
}

// The longitude is rounded to a whole minute before it is split into sign, degree and minute, so a
// text such as 29°60' cannot arise. 29.999° is 1799.94 minutes, rounds to 1800 and reads 0°00' of
// the next sign; 359.999° rounds to a full circle and wraps to Aries.
TEST(FormatCoordCompact, Texts) {
  struct Case {
    float lon;
    const char* text;
  };
  const Case cases[] = {
      {-0.5f, "29°30'Pi"},   {359.999f, "0°00'Ar"}, {29.999f, "0°00'Ta"},
      {kNaNMath, "0°00'Ar"},     {15.5f, "15°30'Ar"},   {45.0f, "15°00'Ta"},
      {123.5f, "3°30'Le"},   {359.96f, "29°58'Pi"}, {0.0f, "0°00'Ar"},
      {std::numeric_limits<float>::infinity(), "0°00'Ar"},
      {725.25f, "5°15'Ar"},  {10.0f + 4.0f / 60.0f, "10°04'Ar"},
      {329.9916f, "29°59'Aq"},  // 19799.496 minutes rounds down
      {330.0083f, "0°00'Pi"},   // 19800.498 minutes rounds down
  };
  for (const Case& c : cases) EXPECT_EQ(format_coord_compact(c.lon), c.text) << c.lon;
}

TEST(Radii, RingsAndLayerLookups) {
  const Radii r = Radii::for_wheel(600, 1);
  // For a size of 600 at scale 1 the outer radius is 0.45 × 600 = 270. The 27 expected below is a
  // tenth of that.
  EXPECT_FLOAT_EQ(r.outer, 270);
  EXPECT_FLOAT_EQ(Radii::for_wheel(600, 0).outer, 27);  // scale 0 counts as 0.1
  EXPECT_FLOAT_EQ(Radii::for_wheel(600, kNaNMath).outer, 27);

  const float R = r.outer;
  const float fractions[16] = {1, 0.9f, 0.88f, 0.82f, 0.76f, 0.76f, 0.64f, 0.7f,
                               0.665f, 0.635f, 0.49f, 0.43f, 0.39f, 0.33f, 0.27f, 0.21f};
  // The entries must stay in the same order as the fractions above, since the two arrays are
  // matched by index alone.
  const float fields[16] = {r.outer, r.ring_90, r.ring_88, r.topocentric, r.ring_76a, r.ring_76b,
                            r.aspect, r.natal, r.pd_direct, r.pd_converse, r.ring_49, r.transit,
                            r.midpoints, r.progression, r.solar_arc, r.composite};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(fields[i], fractions[i] * R) << i;

  // body is where a layer's glyphs sit, and end_a and end_b are the two ends of its aspect lines.
  // They need not agree: transit bodies use 0.7 while one line end is at 0.43, whereas solar_arc
  // uses 0.27 for both.
  struct Case {
    const char* source;
    float body;
    float end_a, end_b;
  };
  // Fractions of R as the wheel's callers quote them.
  const Case cases[] = {
      {"natal", 0.7f, 0.64f, 0.64f},        {"transit", 0.7f, 0.7f, 0.43f},
      {"synastry", 0.7f, 0.7f, 0.43f},      {"planetary_return", 0.7f, 0.7f, 0.43f},
      {"solar_arc", 0.27f, 0.7f, 0.27f},    {"composite", 0.21f, 0.7f, 0.21f},
      {"progression", 0.33f, 0.7f, 0.33f},  {"midpoints", 0.39f, 0.64f, 0.64f},
      {"pd_direct", 0.665f, 0.64f, 0.64f},  {"pd_converse", 0.635f, 0.64f, 0.64f},
      {"topocentric", 0.82f, 0.64f, 0.64f}, {"Transit", 0.7f, 0.64f, 0.64f},
      {"", 0.7f, 0.64f, 0.64f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(r.body_ring(c.source), c.body * R) << c.source;
    const auto [a, b] = r.aspect_endpoints(c.source);
    EXPECT_FLOAT_EQ(a, c.end_a * R) << c.source;
    EXPECT_FLOAT_EQ(b, c.end_b * R) << c.source;
  }
}

}  // namespace
