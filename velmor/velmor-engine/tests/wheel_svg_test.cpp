// End to end: a stored Lima chart record through the engine, the wheel
// painter and the SVG writer, then xmllint (well-formed XML) and rsvg-convert
// (librsvg renders it). The PNG stays in the test's temporary directory,
// velmor_engine_svg/lima_wheel.png, for a person to look at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform_json/read.hpp"
#include "records.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_model/json.hpp"
#include "velmor_render/draw.hpp"
#include "velmor_render/math.hpp"
#include "velmor_render/wheel.hpp"

namespace {

using velmor_engine::testing::kLimaRecord;


TEST(WheelSvg, LimaRecordToPicture) {
  const auto chart = platform_json::from_text<velmor_model::Chart>(kLimaRecord);
  ASSERT_TRUE(chart.has_value());
  const auto model = velmor_engine::compose_with_options(*chart, 0, {},
                                                         velmor_engine::ComposeOptions{1.0, 1, true, true, true});
  ASSERT_TRUE(model.has_value()) << display(model.error());
  EXPECT_EQ(model->subtitle, std::optional<std::string>("Lima, Perú"));

  velmor_render::draw::CompositionOpts opts;
  opts.show_minor_aspects = true;
  const velmor_render::draw::WheelDrawing wheel = velmor_render::draw::compose_wheel_with_hits(*model, opts);
  ASSERT_FALSE(wheel.commands.empty());
  // One hit circle per natal body glyph, in glyph order.
  const auto& glyphs = model->layers[2].glyphs;
  ASSERT_EQ(wheel.hits.bodies.size(), glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(wheel.hits.bodies[i].key, glyphs[i].key);

  namespace fs = std::filesystem;
  std::string made = (fs::temp_directory_path() / "velmor_engine_svg-XXXXXX").string();
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const fs::path dir = made;
  const fs::path svg = dir / "lima_wheel.svg";
  const fs::path png = dir / "lima_wheel.png";
  {
    std::ofstream out(svg, std::ios::binary);
    out << velmor_render::draw::draw_commands_to_svg(wheel.commands, opts.size);
  }
  fs::remove(png);
  // Fixed file names under the test's own directory; quoted for the shell.
  EXPECT_EQ(std::system(("xmllint --noout '" + svg.string() + "'").c_str()), 0);
  EXPECT_EQ(std::system(("rsvg-convert -b white -o '" + png.string() + "' '" + svg.string() + "'").c_str()), 0);
  ASSERT_TRUE(fs::exists(png));
  EXPECT_GT(fs::file_size(png), 10'000u);  // a drawn wheel, not an empty canvas
  fs::remove_all(dir);
}

// Screen point back to the longitude it draws (S = 600, rotation 0).
float longitude_at(float x, float y, float asc) {
  return velmor_render::math::normalize_degrees(180.0f - std::atan2(y - 300.0f, x - 300.0f) * 57.29578f + asc);
}

// The default drawing agrees with the chart it came from: glyph hits near
// their longitudes on the natal ring, the angle texts at the angles, one line
// per major natal aspect in that aspect's colour.
TEST(WheelSvg, DrawingAgreesWithTheChart) {
  using namespace velmor_render;
  using namespace velmor_render::draw;
  const auto chart = platform_json::from_text<velmor_model::Chart>(kLimaRecord);
  ASSERT_TRUE(chart.has_value());
  const auto model = velmor_engine::compute(*chart);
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
}

}  // namespace
