// The painter of draw commands: the fit and its inverse, the text rules, the
// refusals, and pixels through the CPU rasteriser.
#include <cmath>

#include <gtest/gtest.h>

#include "platform_vector_raster/rasterizer.hpp"
#include "platform_vector_scene/decoder.hpp"
#include "velmor_canvas_fendrix/canvas.hpp"

namespace {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;
namespace vcf = velmor_canvas_fendrix;
using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;
using velmor_render::draw::TextAnchor;

// One typesetter is created on the first call and shared by the tests that paint.
fendrix_text::Typesetter& typesetter() {
  static fendrix_text::Typesetter ts = fendrix_text::Typesetter::create();
  return ts;
}

// Renders over opaque white, so untouched pixels read 255 in each channel. The check is an EXPECT
// because ASSERT macros need a function returning void; after a failed render the pixmap is still
// returned.
platform_vector_raster::Pixmap raster(const vs::Scene& s, std::uint32_t w, std::uint32_t h) {
  platform_vector_raster::Rasterizer r;
  auto p = platform_vector_raster::Pixmap::create(w, h);
  EXPECT_TRUE(r.render(s, p, vs::Color{1, 1, 1, 1}));
  return p;
}

const Rgba kBlack{0, 0, 0, 1};

TEST(ChartFit, ScaleAndOffsetTable) {
  struct Row {
    float zoom;
    double s;
  };
  // The shorter side rules: 300 / 600 = 0.5 at zoom 1. Zero, negative and NaN zooms all end at
  // 0.005, which is 0.5 times a smallest zoom of 0.01, so the scale stays positive and can be
  // inverted.
  const Row rows[] = {{1.0f, 0.5}, {0.0f, 0.005}, {-2.0f, 0.005}, {NAN, 0.005}, {3.0f, 1.5}};
  for (const Row& r : rows) {
    const vcf::Fit f = vcf::fit_into({0, 0, 400, 300}, 600, {0, 0, r.zoom});
    EXPECT_DOUBLE_EQ(f.s, r.s) << r.zoom;
    // The offsets centre the scaled chart and go negative when it outgrows the area: zoom 3 gives
    // (400 − 900) / 2 = −250 across and −300 down.
    EXPECT_DOUBLE_EQ(f.ox, (400 - 600 * r.s) * 0.5) << r.zoom;
    EXPECT_DOUBLE_EQ(f.oy, (300 - 600 * r.s) * 0.5) << r.zoom;
  }
  // The pan and the area's origin are added in screen units, not multiplied by the scale. The 50
  // is the centring margin, (400 − 300) / 2, and the vertical margin is 0.
  const vcf::Fit panned = vcf::fit_into({10, 20, 400, 300}, 600, {5, -7, 1});
  EXPECT_DOUBLE_EQ(panned.ox, 50 + 5 + 10);
  EXPECT_DOUBLE_EQ(panned.oy, 0 - 7 + 20);
  EXPECT_DOUBLE_EQ(vcf::fit_into({0, 0, NAN, 300}, 600, {0, 0, 1}).s, 0.5) << "a NaN side gives way";
}

TEST(ChartFit, PolygonOverTheChartSquareCoversTheCentredSquare) {
  DrawCommand::Polygon square;
  square.points = {{0, 0}, {600, 0}, {600, 600}, {0, 600}};
  square.fill = kBlack;
  auto node = vcf::canvas_view_ex<int>({square}, 600, std::nullopt, {});
  vs::Scene scene;
  (*node.painter)(scene, typesetter(), {0, 0, 400, 300});
  const auto p = raster(scene, 400, 300);
  // The chart's 600 units shrink to 300 pixels starting at x = 50, so columns 50 to 349 are black
  // over the full height. The edges fall on pixel boundaries, which is why exact 0 and 255 can be
  // asked for. Every column is checked, since only x changes the answer; rows are sampled.
  for (std::uint32_t y = 0; y < 300; y += 7) {
    for (std::uint32_t x = 0; x < 400; ++x) {
      const bool inside = x >= 50 && x <= 349;
      ASSERT_EQ(p.at(x, y)[0], inside ? 0 : 255) << x << "," << y;
    }
  }
  // A chart size of 0 and an empty command list must each leave the scene without commands; both
  // paint into the same one.
  vs::Scene none;
  (*vcf::canvas_view_ex<int>({square}, 0, std::nullopt, {}).painter)(none, typesetter(), {0, 0, 400, 300});
  (*vcf::canvas_view_ex<int>({}, 600, std::nullopt, {}).painter)(none, typesetter(), {0, 0, 400, 300});
  EXPECT_TRUE(vs::decode(none.encoding()).empty());
}

TEST(ChartFit, ClicksAtTheCentreMapToTheChartCentre) {
  using Msg = std::pair<double, double>;
  // The mapping hands the chart coordinates back as the message, so the test can read them
  // directly.
  auto mapping = [](double x, double y) { return Msg{x, y}; };
  // The click must undo the same fit that painting uses, including its smallest zoom. At zoom 3
  // that is (200 + 250) / 1.5 = 300; at zoom 0 the scale is 0.005 and the offset 198.5, so 1.5 /
  // 0.005 = 300 again.
  for (float zoom : {1.0f, 3.0f, 0.0f}) {
    auto node = vcf::canvas_view_clickable_ex<Msg>({}, 600, std::nullopt, {0, 0, zoom}, mapping);
    ASSERT_TRUE(node.rare && node.rare->on_click_at);
    const Msg m = *(*node.rare->on_click_at)(200, 150, 400, 300);
    EXPECT_NEAR(m.first, 300, 1e-9) << zoom;
    EXPECT_NEAR(m.second, 300, 1e-9) << zoom;
  }
  // At zoom 1 the chart's top left corner is painted at (50, 0), so a click there gives chart (0,
  // 0).
  const auto corner = vcf::click_to_chart(50, 0, 400, 300, 600, {0, 0, 1});
  EXPECT_EQ(corner, (std::pair<double, double>{0, 0}));
  EXPECT_EQ(vcf::click_to_chart(200, 150, 400, 300, 0, {}), std::nullopt);
  auto flat = vcf::canvas_view_clickable_ex<Msg>({}, 0, std::nullopt, {}, mapping);
  EXPECT_TRUE(!flat.rare || !flat.rare->on_click_at) << "size 0: no click gives a message";
}

TEST(ChartText, SymbolKeys) {
  const std::pair<const char*, const char*> keys[] = {
      {"sun", "☉"},        {"moon", "☽"},     {"mercury", "☿"},    {"venus", "♀"},           {"earth", "⊕"},
      {"mars", "♂"},       {"jupiter", "♃"},  {"saturn", "♄"},     {"uranus", "♅"},          {"neptune", "♆"},
      {"pluto", "♇"},      {"chiron", "⚷"},   {"lilith", "⚸"},     {"north_node", "☊"},      {"ascending_node", "☊"},
      {"south_node", "☋"}, {"descending_node", "☋"},              {"aries", "♈"},           {"taurus", "♉"},
      {"gemini", "♊"},     {"cancer", "♋"},   {"leo", "♌"},        {"virgo", "♍"},           {"libra", "♎"},
      {"scorpio", "♏"},    {"sagittarius", "♐"},                  {"capricorn", "♑"},       {"aquarius", "♒"},
      {"pisces", "♓"},     {"asc", "Asc"},    {"desc", "Desc"},    {"mc", "MC"},             {"ic", "IC"}};
  // Stops the build when a key is added or lost without updating the count.
  static_assert(std::size(keys) == 33);
  for (const auto& [key, shown] : keys) EXPECT_EQ(vcf::symbol_for(key), shown) << key;
  // Keys match exactly, with case and spaces counting; text that is no key comes back unchanged.
  for (const char* plain : {"Sun", "sun ", "", "Asc1"}) EXPECT_EQ(vcf::symbol_for(plain), plain);
}

TEST(ChartText, AnchorsPlaceTheBlock) {
  DrawCommand::Text t{.x = 100, .y = 50, .size = 10, .color = {1, 0, 0, 1}, .anchor = TextAnchor::Middle, .text = "Asc1"};
  // The width is estimated as characters times size, 4 · 10 = 40. The centred block is twice that,
  // from 60 to 140, so its middle stays on x = 100. The top is y minus half the size: 50 − 5.
  const auto middle = vcf::text_block(t, t.text, 0, 0, 1);
  EXPECT_EQ(middle.origin, (geo::Point{60, 45}));
  EXPECT_EQ(middle.max_width, 80.0f);
  EXPECT_EQ(middle.align, fendrix_text::TextAlign::Center);
  EXPECT_EQ(middle.size, 10.0f);
  EXPECT_EQ(middle.line_height, 1.0f);
  EXPECT_FALSE(middle.family);
  t.anchor = TextAnchor::End;
  // The block now ends at x = 100 and is one estimated width wide, 60 to 100, with the text pushed
  // to its right edge.
  const auto end = vcf::text_block(t, t.text, 0, 0, 1);
  EXPECT_EQ(end.origin, (geo::Point{60, 45}));
  EXPECT_EQ(end.max_width, 40.0f);
  EXPECT_EQ(end.align, fendrix_text::TextAlign::End);
  t.anchor = TextAnchor::Start;
  // Scale comes before offset: x is 100 · 2 + 4 = 204 and y is 50 · 2 + 6 = 106, less half the
  // scaled size of 20.
  const auto start = vcf::text_block(t, "☉", 4, 6, 2);  // one character of three bytes
  EXPECT_EQ(start.origin, (geo::Point{204, 106 - 10}));
  EXPECT_EQ(start.size, 20.0f);
  EXPECT_FALSE(start.max_width);
  t.anchor = TextAnchor::End;
  // The text passed in is measured, not t.text, which still holds four characters and would give
  // 40.
  EXPECT_EQ(vcf::text_block(t, "☉", 0, 0, 1).max_width, 10.0f) << "characters, not bytes";
}

TEST(ChartPainter, RefusedCommandsPaintNothing) {
  vs::Scene scene;
  // The circle has a stroke width but neither fill nor stroke colour; the polygon has both colours
  // but no points.
  DrawCommand::Circle bare{.cx = 10, .cy = 10, .r = 5, .stroke_width = 2};
  DrawCommand::Polygon empty{.points = {}, .stroke_width = 1, .fill = kBlack, .stroke = kBlack};
  vcf::paint_commands(scene, typesetter(), std::vector<DrawCommand>{bare, empty});
  EXPECT_TRUE(vs::decode(scene.encoding()).empty());

  // The Q has no coordinates after it. The path must be reported on stderr, add nothing to the
  // scene and not stop the commands behind it.
  DrawCommand::Path broken{.d = "M 10 10 Q", .stroke_width = 1, .stroke = kBlack};
  DrawCommand::Circle after{.cx = 10, .cy = 10, .r = 5, .fill = kBlack};
  testing::internal::CaptureStderr();
  vcf::paint_commands(scene, typesetter(), std::vector<DrawCommand>{broken, after});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "velmor-canvas: path SVG inválido: M 10 10 Q\n");
  const auto cmds = vs::decode(scene.encoding());
  ASSERT_EQ(cmds.size(), 1u) << "the next command is painted";
  EXPECT_EQ(cmds[0].kind, vs::CommandKind::Fill);
}

TEST(ChartPainter, DashesAndRadialGradientsInPixels) {
  vs::Scene scene;
  // The dashes cover x from 0 to 10 and 20 to 30, so x = 15 is mid-gap, clear of the caps on both
  // sides.
  DrawCommand::Line dashed{.x1 = 0, .y1 = 20, .x2 = 100, .y2 = 20, .color = kBlack, .width = 4, .dash = {{10, 10}}};
  DrawCommand::RadialGradient glow{.cx = 50.5f, .cy = 70.5f, .r = 25, .inner = {1, 0, 0, 1}, .outer = {0, 0, 1, 1}};
  vcf::paint_commands(scene, typesetter(), std::vector<DrawCommand>{dashed, glow});
  const auto p = raster(scene, 100, 100);
  EXPECT_LT(p.at(5, 20)[0], 60) << "inside the first dash";
  EXPECT_EQ(p.at(15, 20)[0], 255) << "in the first gap (round caps reach 2 px into it)";
  const auto centre = p.at(50, 70);  // its middle is the gradient's centre
  EXPECT_GE(centre[0], 254);
  EXPECT_LE(centre[2], 1);
  // The blend is linear: at 23 / 25 = 0.92 red is 0.08 · 255, about 20, and blue 0.92 · 255, about
  // 235.
  const auto rim = p.at(50 + 23, 70);  // 23 of 25 from the centre
  EXPECT_LE(rim[0], 20);
  EXPECT_GE(rim[2], 235);
}

}  // namespace
