// Topocentric and primary-direction overlays. Hand-built charts whose points
// carry no distance stay at their geocentric places, so the aspect cases are
// plain separations; the Lima record checks the layers and the triggers.

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "records.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/bridge/sky_overlays.hpp"

namespace {

using namespace velmor_engine::bridge::overlays;
using velmor_astrology::chart::NatalChart;
using velmor_render::LayerKind;
using velmor_render::RenderModel;
using velmor_sky::body::Body;

constexpr double kRadSkyOverlays = std::numbers::pi / 180.0;

NatalChart two_bodies(double sun_deg, double moon_deg, double latitude_deg) {
  NatalChart c;
  for (const auto& [b, d] : {std::pair{Body::Sun, sun_deg}, std::pair{Body::Moon, moon_deg}}) {
    velmor_astrology::placement::BodyPlacement p;
    p.body = b;
    p.longitude = d * kRadSkyOverlays;  // distance 0: no parallax
    c.placements.push_back(p);
  }
  c.birth.location.latitude = latitude_deg * kRadSkyOverlays;
  c.obliquity = 23.4392911 * kRadSkyOverlays;
  c.sidereal_time = 1.0;
  return c;
}

TEST(TopocentricOverlay, AspectRowsAndHouseLayer) {
  struct Case {
    const char* name;
    double moon_deg;
    bool minors;
    double latitude_deg;
    const char* aspect;  // nullptr: no row
    std::size_t layers;  // bodies, plus houses outside the polar circles
    bool polar_line;
  };
  const Case cases[] = {
      {"150° without minor aspects: no row", 150.0, false, -12.0, nullptr, 2, false},
      {"150° with minor aspects: a quincunx of orb 0", 150.0, true, -12.0, "quincunx", 2, false},
      {"a square 5° wide is still a square (orb 6)", 95.0, false, -12.0, "square", 2, false},
      {"latitude 70°: no Polich-Page cusps, one layer, a line on standard error", 150.0, true, 70.0, "quincunx", 1,
       true},
  };
  for (const Case& c : cases) {
    RenderModel model;
    ::testing::internal::CaptureStderr();
    build_topocentric_overlay(two_bodies(0.0, c.moon_deg, c.latitude_deg), c.minors, model);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("[bridge] PolichPage no disponible en lat polar: ", 0) == 0, c.polar_line) << c.name << err;
    if (c.polar_line) {
      EXPECT_EQ(err.back(), '\n');
    }
    ASSERT_EQ(model.layers.size(), c.layers) << c.name;
    for (const auto& l : model.layers) EXPECT_EQ(l.source, "topocentric");
    EXPECT_EQ(model.layers[0].ring, 8u);
    EXPECT_EQ(model.layers[0].kind, LayerKind::Bodies);
    EXPECT_EQ(model.layers[0].glyphs[1].label, std::string(c.moon_deg == 95.0 ? "95.00° topo" : "150.00° topo"));
    if (c.layers == 2) {
      const auto& h = model.layers[1];
      EXPECT_EQ(h.ring, 9u);
      EXPECT_EQ(h.radius, 0.78f);
      EXPECT_EQ(h.kind, LayerKind::Houses);
      ASSERT_EQ(std::get<velmor_render::Geometry::Cusps>(h.geometry.value).longitudes.size(), 12u);
      EXPECT_EQ(h.glyphs[0].key, "h1");
    }
    if (c.aspect == nullptr) {
      EXPECT_TRUE(model.aspect_summary.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(model.aspect_summary.size(), 1u) << c.name;
    const auto& row = model.aspect_summary[0];
    EXPECT_EQ(row.source, "topocentric");
    EXPECT_EQ(row.body_a, "sun");
    EXPECT_EQ(row.body_b, "moon");
    EXPECT_EQ(row.aspect, c.aspect) << c.name;
    EXPECT_NEAR(row.orb, c.moon_deg == 95.0 ? 5.0 : 0.0, 2e-5) << c.name;  // f32 longitudes near 150°: 1e-5
    EXPECT_FALSE(row.applying.has_value());
  }
}

TEST(PrimaryDirectionsOverlay, LayersAndTriggers) {
  const auto natal = velmor_engine::bridge::compute::compute_natal_chart(velmor_engine::testing::lima_chart(), 0);
  ASSERT_TRUE(natal.has_value());
  const NatalChart& chart = *natal->chart;

  // At age 0 every body is directed onto its own place in both senses: each
  // reaches itself within the convergence orb, so those triggers converge.
  RenderModel model;
  build_primary_directions_overlay(chart, 0.0, false, model);
  ASSERT_EQ(model.layers.size(), 2u);
  EXPECT_EQ(model.layers[0].source, "pd_direct");
  EXPECT_EQ(model.layers[0].ring, 10u);
  EXPECT_EQ(model.layers[1].source, "pd_converse");
  EXPECT_EQ(model.layers[1].ring, 11u);
  EXPECT_EQ(model.layers[0].glyphs.size(), chart.placements.size());
  ASSERT_FALSE(model.gr_triggers.empty());
  EXPECT_LE(model.gr_triggers.size(), 60u);
  const auto& sun_self = model.gr_triggers[0];
  EXPECT_LT(sun_self.orb, 1e-3f);
  EXPECT_EQ(sun_self.directed, sun_self.natal);
  EXPECT_TRUE(sun_self.convergent);

  // Thirty years on, the Sun's direct arc is 30° under Ptolemy's key and
  // 29.57° under Naibod's: the two directed longitudes differ.
  RenderModel ptolemy;
  RenderModel naibod;
  build_primary_directions_overlay(chart, 30.0, true, ptolemy);
  build_primary_directions_overlay(chart, 30.0, false, naibod);
  EXPECT_NE(ptolemy.layers[0].glyphs[0].longitude, naibod.layers[0].glyphs[0].longitude);
  EXPECT_EQ(ptolemy.layers[0].glyphs[0].key, "sun");
}

}  // namespace
