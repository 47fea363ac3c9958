// Point overlays: Sun and Moon midpoints, Uranian dial groups, lots and fixed
// stars. Hand-built charts place bodies where a case needs them; the lots run
// on the Lima record through the bridge. Expected values are worked by hand.

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "records.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/bridge/point_overlays.hpp"

namespace {

using namespace velmor_engine::bridge::overlays;
using velmor_astrology::chart::NatalChart;
using velmor_render::LayerKind;
using velmor_render::RenderModel;
using velmor_sky::body::Body;
using Keys = std::vector<std::string>;

// Cases are written in degrees so that they can be checked by hand. chart_of converts them to
// radians.
struct Placed {
  Body body;
  double degrees;
};

// Only the body and its longitude are set, and the placements keep the given order. Houses, cusps
// and speeds stay at their defaults, so this suits builders that read longitudes alone.
NatalChart chart_of(std::vector<Placed> bodies) {
  NatalChart c;
  for (const Placed& p : bodies) {
    velmor_astrology::placement::BodyPlacement bp;
    bp.body = p.body;
    bp.longitude = p.degrees * std::numbers::pi / 180.0;
    c.placements.push_back(bp);
  }
  return c;
}

TEST(PointOverlays, Midpoints) {
  struct Case {
    const char* name;
    std::vector<Placed> bodies;
    Keys keys;
    std::vector<float> longitudes;
  };
  // In the second case Mars and Sun give (100 + 20) / 2 = 60, and Sun and Venus give 30. Mars and
  // Venus would give 70 but have no luminary. The key follows placement order, so it reads
  // mars/sun and not sun/mars.
  const Case cases[] = {
      {"across 0°: the shorter arc's midpoint, 0 not 180", {{Body::Sun, 350.0}, {Body::Moon, 10.0}},
       {"sun/moon"}, {0.0f}},
      {"pairs with a luminary only, in placement order",
       {{Body::Mars, 100.0}, {Body::Sun, 20.0}, {Body::Venus, 40.0}},
       {"mars/sun", "sun/venus"}, {60.0f, 30.0f}},
      {"no Sun or Moon: an empty layer", {{Body::Mars, 100.0}, {Body::Venus, 40.0}}, {}, {}},
  };
  for (const Case& c : cases) {
    RenderModel model;
    build_midpoints_overlay(chart_of(c.bodies), model);
    ASSERT_EQ(model.layers.size(), 1u) << c.name;
    const auto& layer = model.layers[0];
    EXPECT_EQ(layer.source, "midpoints");
    EXPECT_EQ(layer.ring, 14u);
    EXPECT_EQ(layer.radius, 0.62f);
    EXPECT_EQ(layer.kind, LayerKind::Midpoints);
    Keys keys;
    std::vector<float> lons;
    for (const auto& g : layer.glyphs) {
      keys.push_back(g.key);
      lons.push_back(g.longitude);
    }
    EXPECT_EQ(keys, c.keys) << c.name;
    ASSERT_EQ(lons.size(), c.longitudes.size()) << c.name;
    // The comparison does not fold the circle, so a midpoint returned as 360 would fail against
    // the expected 0.
    for (std::size_t i = 0; i < lons.size(); ++i) EXPECT_NEAR(lons[i], c.longitudes[i], 1e-4f) << c.name;
  }
  RenderModel model;
  build_midpoints_overlay(chart_of({{Body::Sun, 350.0}, {Body::Moon, 10.0}}), model);
  // The label uses display names, while the key for the same pair is in lower case.
  EXPECT_EQ(model.layers[0].glyphs[0].label, "Sun/Moon");
}

TEST(PointOverlays, UranianGroups) {
  struct Group {
    Keys members;
    double centre;
  };
  struct Case {
    const char* name;
    std::vector<Placed> bodies;
    std::vector<Group> groups;
  };
  // Longitudes are reduced by 90 before grouping: 269.8 − 180 = 89.8, which joins 89.2 around
  // 89.5. That centre is 1° from 0.5 across the end of the dial, so the two groups become one and
  // the later members go last. In the second case the Sun leads though placed after the Moon, so
  // members follow their dial position.
  const Case cases[] = {
      {"1 and 2.5 group; 3.5 is 2.5 from the anchor 1, opens a group alone and is dropped",
       {{Body::Sun, 1.0}, {Body::Moon, 2.5}, {Body::Mars, 3.5}}, {{{"sun", "moon"}, 1.75}}},
      {"positions read on the 90° dial: 181 and 92.5 are 1 and 2.5",
       {{Body::Moon, 92.5}, {Body::Sun, 181.0}}, {{{"sun", "moon"}, 1.75}}},
      {"centres 0.5 and 89.5 merge into the first, which keeps its centre",
       {{Body::Sun, 0.0}, {Body::Moon, 1.0}, {Body::Venus, 40.0}, {Body::Jupiter, 41.0}, {Body::Mars, 89.2},
        {Body::Saturn, 269.8}},
       {{{"sun", "moon", "mars", "saturn"}, 0.5}, {{"venus", "jupiter"}, 40.5}}},
      {"89 and 0.5 are 1.5 apart round the dial; the centre is the plain mean",
       {{Body::Sun, 0.5}, {Body::Mars, 89.0}}, {{{"sun", "mars"}, 44.75}}},
  };
  for (const Case& c : cases) {
    RenderModel model;
    model.uranian_groups.push_back({{"stale"}, 10.0});  // an earlier request's groups are replaced
    build_uranian_groups(chart_of(c.bodies), model);
    ASSERT_EQ(model.uranian_groups.size(), c.groups.size()) << c.name;
    for (std::size_t i = 0; i < c.groups.size(); ++i) {
      // The order of the members is part of the result, so the lists are compared as they stand
      // and not as sets.
      EXPECT_EQ(model.uranian_groups[i].members, c.groups[i].members) << c.name;
      EXPECT_NEAR(model.uranian_groups[i].position, c.groups[i].centre, 1e-9) << c.name;
    }
    // The groups have their own field in the model, so this builder must not add a layer as the
    // other point overlays do.
    EXPECT_TRUE(model.layers.empty());
  }
}

TEST(PointOverlays, FixedStars) {
  struct Case {
    int year;
    float aldebaran;  // 69.79 + (year − 2000) × 50.29″
    float pollux;
  };
  // For 1900 the shift is −100 × 50.29 / 3600 = −1.396944°, which takes 69.79 to 68.393056. The
  // row for 2000 must give the base values exactly although the record is dated in March: only the
  // year counts, and even the motion of a few weeks would exceed the tolerance.
  const Case cases[] = {{2000, 69.79f, 113.27f}, {1900, 68.393056f, 111.873056f}};
  for (const Case& c : cases) {
    auto record = velmor_engine::testing::lima_chart();
    record.birth_data.year = c.year;
    RenderModel model;
    // The return value is the number of stars placed, the figure that the overlay caption shows.
    EXPECT_EQ(build_fixed_stars_overlay(record, model), 9u);
    ASSERT_EQ(model.layers.size(), 1u);
    const auto& layer = model.layers[0];
    EXPECT_EQ(layer.source, "fixed_stars");
    EXPECT_EQ(layer.ring, 16u);
    EXPECT_EQ(layer.radius, 1.04f);
    EXPECT_EQ(layer.kind, LayerKind::Stars);
    ASSERT_EQ(layer.glyphs.size(), 9u);
    EXPECT_EQ(layer.glyphs[0].key, "✦Ald");
    EXPECT_EQ(layer.glyphs[0].label, "Aldebaran");
    EXPECT_NEAR(layer.glyphs[0].longitude, c.aldebaran, 2e-5f) << c.year;  // f32 at 70°: 8e-6
    // Index 8 is the last star. Checking both ends of the list shows that the same shift reaches
    // more than the first entry.
    EXPECT_NEAR(layer.glyphs[8].longitude, c.pollux, 2e-5f) << c.year;
  }
}

TEST(PointOverlays, Lots) {
  // Lots need house cusps as well as bodies, so this test takes a fully computed chart and not one
  // from chart_of.
  const auto natal = velmor_engine::bridge::compute::compute_natal_chart(velmor_engine::testing::lima_chart(), 0);
  ASSERT_TRUE(natal.has_value());
  RenderModel model;
  const auto placed = build_lots_overlay(*natal->chart, model);
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(*placed, 7u);
  ASSERT_EQ(model.layers.size(), 1u);
  const auto& layer = model.layers[0];
  EXPECT_EQ(layer.source, "lots");
  EXPECT_EQ(layer.ring, 13u);
  EXPECT_EQ(layer.radius, 0.54f);
  EXPECT_EQ(layer.kind, LayerKind::Lots);
  Keys keys;
  Keys labels;
  for (const auto& g : layer.glyphs) {
    keys.push_back(g.key);
    labels.push_back(*g.label);
    ASSERT_TRUE(g.house.has_value());
    EXPECT_GE(*g.house, 1);
    EXPECT_LE(*g.house, 12);
  }
  // Necessity and Nemesis share a key; only their labels tell them apart.
  EXPECT_EQ(keys, (Keys{"lot:Fo", "lot:Sp", "lot:Er", "lot:Ne", "lot:Co", "lot:Vi", "lot:Ne"}));
  EXPECT_EQ(labels, (Keys{"Fortune", "Spirit", "Eros", "Necessity", "Courage", "Victory", "Nemesis"}));

  // A second, empty model is used so that any layer found in it could only come from the refused
  // call.
  RenderModel untouched;
  const auto refused = build_lots_overlay(chart_of({{Body::Mars, 10.0}}), untouched);  // no Sun: no sect
  ASSERT_FALSE(refused.has_value());
  // The error text must name the step that failed. The rest of the message is left open, so its
  // wording can change without breaking the test.
  EXPECT_TRUE(display(refused.error()).find("all_lots: ") != std::string::npos) << display(refused.error());
  EXPECT_TRUE(untouched.layers.empty());
}

}  // namespace

namespace {

TEST(PointOverlays, ThroughThePipeline) {
  using R = velmor_engine::PipelineRequest;
  auto partner = velmor_engine::testing::lima_chart();
  partner.label = "Luis";
  partner.birth_data.year = 1985;
  // Eight requests go through one call, so the test also shows that the overlays don't disturb one
  // another. The order matters, as the entries of the model's overlay list must come out in the
  // order of the requests.
  const std::vector<R> requests = {R{R::Midpoints{}},  R{R::Uranian{}},     R{R::Lots{}},
                                   R{R::FixedStars{}}, R{R::Topocentric{}}, R{R::PrimaryDirections{"ptolemy", 30.0}},
                                   R{R::Synastry{partner}}, R{R::Composite{partner}}};
  const auto model = velmor_engine::bridge::compute::compose(velmor_engine::testing::lima_chart(), 0, requests, {});
  ASSERT_TRUE(model.has_value()) << display(model.error());
  std::vector<std::string> keys;
  std::vector<std::string> labels;
  for (const auto& o : model->overlays) {
    keys.push_back(o.key);
    labels.push_back(o.label);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"midpoints", "uranian", "lots", "fixed_stars", "topocentric",
                                            "primary_directions", "synastry", "composite"}));
  // The 7 here and the 9 below are the counts returned by the builders, so these lines check that
  // the pipeline hands them on to the captions.
  EXPECT_EQ(labels[2], "Lots · 7");
  EXPECT_EQ(labels[3], "Estrellas fijas · 9");
  // Years are printed to one decimal even when whole, and the lower-case method key selects the
  // Ptolemy name.
  EXPECT_EQ(labels[5], "GR Direcciones · 30.0a · Ptolomeo");
  EXPECT_EQ(labels[6], "Sinastría · Luis");
}

}  // namespace
