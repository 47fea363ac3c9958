// The wheel of a real chart: Lima, 1990-05-17 10:30 at UTC−5 (−12.05°,
// −77.04°), computed by the engine and drawn with the default options. Checks
// that the drawing agrees with the chart it came from; the PNG is kept under
// velmor_render_svg/ for a person to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "svg_oracle.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_render/math.hpp"
#include "velmor_render/wheel.hpp"

namespace {

using namespace velmor_render;
using namespace velmor_render::draw;

velmor_model::Chart lima_1990() {
  velmor_model::Chart chart;
  chart.id = *velmor_model::ChartId::from_str("01ARZ3NDEKTSV4RRFFQ69G5FAV");
  chart.contact_id = *velmor_model::ContactId::from_str("01BX5ZZKBKACTAV9WEVGEMMVRZ");
  chart.kind = velmor_model::ChartKind::Natal;
  chart.label = "Lima 1990";
  chart.birth_data.year = 1990;
  chart.birth_data.month = 5;
  chart.birth_data.day = 17;
  chart.birth_data.hour = 10;
  chart.birth_data.minute = 30;
  chart.birth_data.second = 0.0;
  chart.birth_data.tz_offset_minutes = -300;
  chart.birth_data.latitude_deg = -12.05;
  chart.birth_data.longitude_deg = -77.04;
  return chart;
}

// Screen point back to the longitude it draws (S = 600, rotation 0).
float longitude_at(float x, float y, float asc) {
  return math::normalize_degrees(180.0f - std::atan2(y - 300.0f, x - 300.0f) * 57.29578f + asc);
}

TEST(WheelLima, DrawingAgreesWithTheChart) {
  const auto model = velmor_engine::compute(lima_1990());
  ASSERT_TRUE(model.has_value());
  const float asc = model->angles[0];
  const CompositionOpts opts;
  const WheelDrawing d = compose_wheel_with_hits(*model, opts);

  // One hit per natal glyph, each within the spread's 12° of its longitude
  // and on the natal ring or up to three board steps inside it.
  const Layer* natal = nullptr;
  for (const Layer& l : model->layers) {
    if (l.kind == LayerKind::Bodies && l.source == "natal") natal = &l;
  }
  ASSERT_NE(natal, nullptr);
  ASSERT_EQ(d.hits.bodies.size(), natal->glyphs.size());
  for (std::size_t i = 0; i < natal->glyphs.size(); ++i) {
    const Glyph& g = natal->glyphs[i];
    const BodyHit& h = d.hits.bodies[i];
    EXPECT_EQ(h.key, g.key);
    EXPECT_LE(math::separation(longitude_at(h.x, h.y, asc), g.longitude), 12.01f) << g.key;
    const float r = std::hypot(h.x - 300.0f, h.y - 300.0f);
    EXPECT_LE(r, 0.7f * 270.0f + 1e-3f) << g.key;
    EXPECT_GE(r, 0.7f * 270.0f - 3 * 1.15f * 2.3f * 0.023f * 600.0f - 1e-3f) << g.key;
  }

  // The angle texts stand at the model's angles: "Asc" due left.
  std::map<std::string, DrawCommand::Text> angle_texts;
  for (const DrawCommand& c : d.commands) {
    if (const auto* t = std::get_if<DrawCommand::Text>(&c.value)) {
      if (t->text == "Asc" || t->text == "Desc" || t->text == "MC" || t->text == "IC") angle_texts[t->text] = *t;
    }
  }
  ASSERT_EQ(angle_texts.size(), 4u);
  EXPECT_NEAR(angle_texts["Asc"].x, 300.0f - 285.0f, 1e-3f);
  EXPECT_NEAR(angle_texts["Asc"].y, 300.0f, 1e-3f);
  const std::pair<const char*, float> at[] = {{"MC", model->angles[1]}, {"Desc", model->angles[2]},
                                              {"IC", model->angles[3]}};
  for (const auto& [text, lon] : at) {
    EXPECT_LE(math::separation(longitude_at(angle_texts[text].x, angle_texts[text].y, asc), lon), 1e-3f) << text;
  }

  // One line per major natal aspect, in that aspect's colour.
  const auto colour_key = [&](const Rgba& c) {
    for (const char* key : {"conjunction", "sextile", "square", "trine", "opposition"}) {
      const Rgba a = opts.palette.aspect(key);
      if (a.r == c.r && a.g == c.g && a.b == c.b) return std::string(key);
    }
    return std::string();
  };
  std::map<std::string, int> want, drawn;
  for (const Layer& l : model->layers) {
    if (l.kind != LayerKind::Aspects || l.source != "natal") continue;
    for (const LineSeg& s : std::get<Geometry::Lines>(l.geometry.value).segments) {
      const std::string key = colour_key(opts.palette.aspect(s.aspect));  // empty for minor aspects
      if (!key.empty()) ++want[key];
    }
  }
  for (const DrawCommand& c : d.commands) {
    if (const auto* l = std::get_if<DrawCommand::Line>(&c.value)) {
      const std::string key = colour_key(l->color);
      if (!key.empty()) ++drawn[key];
    }
  }
  EXPECT_FALSE(want.empty());
  EXPECT_EQ(drawn, want);

  const auto v = velmor_render_test::check_svg(draw_commands_to_svg(d.commands, opts.size), "wheel_lima_1990");
  EXPECT_TRUE(v.well_formed);
  EXPECT_TRUE(v.renders) << v.png_path;
}

}  // namespace
