// Synastry and composite over the Lima record: line strengths of the
// synastry factor, the layers of both, and a second record the bridge refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "point_overlays/pair_rings.hpp"
#include "records.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/bridge/pair_overlays.hpp"

namespace {

using namespace velmor_engine::bridge::overlays;
namespace overlay_detail = velmor_engine::bridge::overlays::detail;
using velmor_astrology::aspect::AspectKind;
using velmor_render::LayerKind;
using velmor_render::RenderModel;

// The copy keeps every other field of the Lima record, so the two charts differ only through the
// birth date. The label is what an overlay caption would show.
velmor_model::Chart partner() {
  auto c = velmor_engine::testing::lima_chart();
  c.label = "Luis";
  c.birth_data.year = 1985;
  c.birth_data.month = 11;
  c.birth_data.day = 20;
  return c;
}

TEST(PairOverlays, SynastryLineStrength) {
  struct Case {
    AspectKind kind;
    double orb;
    float strength;  // max(1 − min(|orb| ÷ m, 1), 0.25) × 0.85
  };
  // The sextile row has margin 5: 1 − 4.9/5 = 0.02, raised to 0.25. Its orb is negative because
  // the sign must be dropped first; without that, 1 + 4.9/5 would give a strength above 0.85.
  const Case cases[] = {
      {AspectKind::Conjunction, 0.0, 0.85f},
      {AspectKind::Square, 3.5, 0.425f},      // (1 − 3.5/7) × 0.85
      {AspectKind::Sextile, -4.9, 0.2125f},  // floor 0.25 × 0.85
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(overlay_detail::cross_strength(c.kind, c.orb, overlay_detail::kSynastryRings.strength_factor), c.strength)
        << c.orb;
  }
}

TEST(PairOverlays, SynastryAndCompositeLayers) {
  const auto natal = velmor_engine::bridge::compute::compute_natal_chart(velmor_engine::testing::lima_chart(), 0);
  ASSERT_TRUE(natal.has_value());
  const auto& chart = *natal->chart;

  RenderModel model;
  // The model starts empty, so the two layers this call adds are at indexes 0 and 1.
  ASSERT_TRUE(build_synastry_overlay(chart, partner(), model).has_value());
  ASSERT_EQ(model.layers.size(), 2u);
  EXPECT_EQ(model.layers[0].source, "synastry");
  EXPECT_EQ(model.layers[0].ring, 10u);
  EXPECT_EQ(model.layers[0].kind, LayerKind::Outer);
  ASSERT_TRUE(model.layers[0].glyphs[0].house.has_value());
  EXPECT_EQ(model.layers[1].ring, 11u);
  EXPECT_EQ(model.layers[1].kind, LayerKind::Aspects);
  // Without this check the loop below would pass on a table with no rows.
  ASSERT_FALSE(model.aspect_summary.empty());
  for (const auto& row : model.aspect_summary) EXPECT_EQ(row.source, "synastry");
  // std::get throws if the aspects layer holds another geometry, so the kind of shape is tested
  // here too. The bounds are the two ends of the formula: 1 × 0.85 and 0.25 × 0.85.
  for (const auto& seg : std::get<velmor_render::Geometry::Lines>(model.layers[1].geometry.value).segments) {
    EXPECT_LE(seg.strength, 0.85f);
    EXPECT_GE(seg.strength, 0.2125f);
  }

  // A chart with itself: every composite point is the natal point.
  RenderModel self;
  ASSERT_TRUE(build_composite_overlay(chart, velmor_engine::testing::lima_chart(), self).has_value());
  ASSERT_EQ(self.layers.size(), 1u);
  const auto& layer = self.layers[0];
  EXPECT_EQ(layer.source, "composite");
  EXPECT_EQ(layer.ring, 15u);
  EXPECT_EQ(layer.radius, 0.36f);
  EXPECT_EQ(layer.kind, LayerKind::Bodies);
  ASSERT_EQ(layer.glyphs.size(), chart.placements.size());
  EXPECT_EQ(layer.glyphs[0].key, "sun");
  EXPECT_EQ(layer.glyphs[0].label, "composite Sun");
  // Glyph i belongs to placement i. The size assertion above must stop the test first, or this
  // index could run past the glyphs.
  for (std::size_t i = 0; i < chart.placements.size(); ++i) {
    const double natal_deg = chart.placements[i].longitude * 180.0 / std::numbers::pi;
    // The remainder folds the difference into −180 to 180, so 359.99999 against 0.00001 counts as
    // a tiny gap and not as a full turn.
    EXPECT_NEAR(std::remainder(layer.glyphs[i].longitude - natal_deg, 360.0), 0.0, 1e-4) << i;  // f32 degrees
  }
}

TEST(PairOverlays, RefusedSecondChartIsReturnedUnchanged) {
  auto bad = partner();
  bad.birth_data.month = 13;
  // The expected error comes from the same natal computation, so the test follows any change in
  // its wording.
  const auto expected = velmor_engine::bridge::compute::compute_natal_chart(bad, 0);
  ASSERT_FALSE(expected.has_value());
  const auto natal = velmor_engine::bridge::compute::compute_natal_chart(velmor_engine::testing::lima_chart(), 0);
  ASSERT_TRUE(natal.has_value());
  // Both builders need exactly the same signature, since the list holds plain function pointers of
  // one type. Each pass has its own model, so nothing left by the first can hide in the second.
  for (const auto build : {&build_synastry_overlay, &build_composite_overlay}) {
    RenderModel model;
    const auto r = build(*natal->chart, bad, model);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), expected.error());
    // A refused chart must leave no trace: neither a layer nor a table row may be written before
    // the second chart has been computed.
    EXPECT_TRUE(model.layers.empty());
    EXPECT_TRUE(model.aspect_summary.empty());
  }
}

}  // namespace
