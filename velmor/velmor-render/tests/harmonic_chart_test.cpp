// Harmonic charts: the harmonic aspect lines and apply_harmonic on a render
// model (the spectrum itself is checked in render_model_test.cpp).

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "velmor_render/harmonic.hpp"

namespace {

using namespace velmor_render;
using harmonic::HarmonicPoint;

// Expected strengths are 1 − 0.65 × deviation ÷ orb worked by hand; f32
// arithmetic leaves them within 1e-6 of the exact decimal.
constexpr float kF32 = 1e-6f;

// Each row places two points and expects either one line or none, even where several aspects lie
// close together. Worked for 52°: a septile is 360/7 = 51.4286°, the deviation is 0.5714°, and the
// strength is 1 − 0.65 × 0.5714 / 1.5 ≈ 0.752.
TEST(HarmonicAspectLines, OnePairPerRow) {
  struct Case {
    const char* what;
    float a, b;
    std::optional<std::string> key;  // none: no line
    float deviation;
    float strength;
  };
  const Case cases[] = {
      {"exact conjunction", 40, 40, "conjunction", 0, 1},
      {"7.5° conjunction: 1 − 0.65 × 7.5/8", 10, 17.5f, "conjunction", 7.5f, 0.390625f},
      {"8.5° apart matches no row", 10, 18.5f, std::nullopt, 0, 0},
      {"52° apart is a septile", 0, 52, "septile", 52 - 360.0f / 7, 1 - 0.65f * (52 - 360.0f / 7) / 1.5f},
      {"50° apart is a septile before semisquare and sextile", 0, 50, "septile", 360.0f / 7 - 50,
       1 - 0.65f * (360.0f / 7 - 50) / 1.5f},
      {"46° apart is a semisquare", 0, 46, "semisquare", 1, 1 - 0.65f / 2},
      {"44° apart is a semisquare", 0, 44, "semisquare", 1, 1 - 0.65f / 2},
      {"separation read across 0°", 357, 3, "conjunction", 6, 1 - 0.65f * 6 / 8},
      {"deviation at the orb edge gives 0.35, not raised", 0, 186, "opposition", 6, 1 - 0.65f * 6 / 7},
      {"30° apart keeps its underscore-free key", 0, 30, "semisextile", 0, 1},
      {"a NaN longitude makes no line", 0, std::numeric_limits<float>::quiet_NaN(), std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<HarmonicPoint> points = {{"sun", c.a}, {"moon", c.b}};
    const std::vector<LineSeg> lines = harmonic::harmonic_aspect_lines(points);
    // A row without a key expects an empty list, so it has to leave the loop here: the checks
    // below read lines[0].
    if (!c.key) {
      EXPECT_TRUE(lines.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0].aspect, *c.key) << c.what;
    EXPECT_EQ(lines[0].body_a, "sun") << c.what;
    EXPECT_EQ(lines[0].body_b, "moon") << c.what;
    // The end longitudes are compared exactly because a line carries the input positions
    // unchanged. In the row across 0° they stay 357 and 3, although the separation is read as 6°.
    EXPECT_EQ(lines[0].lon_a, c.a) << c.what;
    EXPECT_EQ(lines[0].lon_b, c.b) << c.what;
    EXPECT_NEAR(lines[0].orb, c.deviation, kF32) << c.what;
    EXPECT_NEAR(lines[0].strength, c.strength, kF32) << c.what;
  }
}

// The orb is the first sort key and the input pair order the second. Pairs arise as ab, ac, bc
// with orbs 3, 0, 3, so ac moves to the front and the two ties must keep their relative order.
TEST(HarmonicAspectLines, TightestFirstThenPairOrder) {
  // Pairs: (a,b) 3° conjunction, (a,c) 120° trine exact, (b,c) 117° trine 3°.
  const std::vector<HarmonicPoint> points = {{"a", 0}, {"b", 3}, {"c", 120}};
  const std::vector<LineSeg> lines = harmonic::harmonic_aspect_lines(points);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].aspect, "trine");
  EXPECT_EQ(lines[0].body_b, "c");
  EXPECT_EQ(lines[1].body_a + lines[1].body_b, "ab");  // equal orbs keep pair order
  EXPECT_EQ(lines[2].body_a + lines[2].body_b, "bc");
}

// The tests below reach layers by position: 2 is the natal bodies, 3 the natal aspects, 4 the
// transit overlay. Inserting or reordering layers here breaks those indices. Sun at 100° and Moon
// at 10° are exactly 90° apart, which gives the natal square its zero orb.
RenderModel harmonic_fixture() {
  RenderModel m;
  m.title = "Mi carta";
  Layer signs{Geometry{Geometry::Cusps{{0, 30}}}, "natal", {Glyph{"aries", {}, {}, 15}}, 1.0f, 0, LayerKind::Signs};
  Layer houses{Geometry{Geometry::Cusps{{358}}}, "natal", {Glyph{"h1", {}, {}, 362, 1}}, 0.86f, 1, LayerKind::Houses};
  Layer bodies{Geometry{Geometry::Points{{PointMark{"Sun", "sun", 100}, PointMark{"Moon", "moon", 10}}}},
               "natal",
               {Glyph{"sun", "10.0°", {}, 100, 4}, Glyph{"moon", "10.0°", {}, 10, 1}},
               0.72f,
               2,
               LayerKind::Bodies};
  Layer aspects{Geometry{Geometry::Lines{{LineSeg{"square", "moon", "sun", 10, 100, 1, 0}}}}, "natal", {}, 0.58f, 3,
                LayerKind::Aspects};
  // This layer has the same kind as the natal bodies and differs in its source, so a transform
  // that selected layers by kind alone would also move the transit sun and fail the last check of
  // the fourth-harmonic test.
  Layer transit{Geometry{Geometry::Ring{}}, "transit", {Glyph{"sun", {}, {}, 100}}, 0.43f, 4, LayerKind::Bodies};
  m.layers = {signs, houses, bodies, aspects, transit};
  m.aspect_summary = {AspectSummary{"natal", "moon", "sun", "square", 0.0, true}};
  return m;
}

TEST(ApplyHarmonic, BelowTwoLeavesTheModelAsItWas) {
  for (std::uint32_t n : {0u, 1u}) {
    RenderModel m = harmonic_fixture();
    harmonic::apply_harmonic(m, n);
    // Comparing with a freshly built fixture covers the whole model, title and layers included,
    // instead of chosen fields.
    EXPECT_EQ(m, harmonic_fixture()) << "n = " << n;
    EXPECT_TRUE(m.spectrum.empty());
    // The stored harmonic stays 1 even when 0 was asked for, so the request is not copied into the
    // model.
    EXPECT_EQ(m.harmonic, 1u);
  }
}

TEST(ApplyHarmonic, FourthHarmonicOfASquare) {
  // 100° × 4 = 400 → 40°, 10° × 4 = 40°: the natal square is a harmonic conjunction.
  RenderModel m = harmonic_fixture();
  harmonic::apply_harmonic(m, 4);
  const Layer& bodies = m.layers[2];
  EXPECT_EQ(bodies.glyphs[0].longitude, 40.0f);
  EXPECT_EQ(bodies.glyphs[1].longitude, 40.0f);
  // A body's longitude is held twice, in its glyph and in its point mark. Both have to be
  // multiplied, or the two would disagree about where the body is.
  const auto& marks = std::get<Geometry::Points>(bodies.geometry.value).marks;
  EXPECT_EQ(marks[0].longitude, 40.0f);
  EXPECT_EQ(marks[1].longitude, 40.0f);

  // The pair is now sun then moon, following the order of the bodies layer, whereas the natal line
  // it replaces ran from moon to sun.
  const std::vector<LineSeg> want = {LineSeg{"conjunction", "sun", "moon", 40, 40, 1, 0}};
  EXPECT_EQ(std::get<Geometry::Lines>(m.layers[3].geometry.value).segments, want);
  // The natal square row is gone: the table holds the harmonic lines only.
  const std::vector<AspectSummary> rows = {AspectSummary{"natal", "sun", "moon", "conjunction", 0.0, std::nullopt}};
  // The rebuilt row has nullopt in its last field where the natal row had true, so that value is
  // not carried over to harmonic lines.
  EXPECT_EQ(m.aspect_summary, rows);
  EXPECT_EQ(m.harmonic, 4u);
  EXPECT_EQ(m.title, "Mi carta · H4");

  // Spectrum of the unmultiplied 100° and 10°: harmonic k adds 1 − s/10 when
  // the pair's separation at k is below 10° (k = 4: 0°, k = 8: 0°, …).
  ASSERT_EQ(m.spectrum.size(), 32u);
  // The spectrum must come from the positions before multiplication. Taken from the new 40° and
  // 40°, the pair would coincide at every harmonic and each entry would be 1.
  const std::vector<float> natal = {100, 10};
  EXPECT_EQ(m.spectrum, harmonic::harmonic_spectrum(natal, 32));
  // Entry k − 1 holds harmonic k, so index 3 is the fourth. Index 0 is the untouched chart, where
  // the 90° separation is beyond the 10° reach and adds nothing.
  EXPECT_EQ(m.spectrum[3], 1.0f);
  EXPECT_EQ(m.spectrum[0], 0.0f);

  // Signs, houses and overlay layers are not touched.
  const RenderModel before = harmonic_fixture();
  EXPECT_EQ(m.layers[0], before.layers[0]);
  EXPECT_EQ(m.layers[1], before.layers[1]);
  EXPECT_EQ(m.layers[4], before.layers[4]);
}

TEST(ApplyHarmonic, TitleFormat) {
  RenderModel m = harmonic_fixture();
  // A second value of n shows that the title suffix follows the argument and is appended to the
  // existing title.
  harmonic::apply_harmonic(m, 5);
  EXPECT_EQ(m.title, "Mi carta · H5");
}

}  // namespace
