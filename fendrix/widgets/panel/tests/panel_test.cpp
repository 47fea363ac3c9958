// The panel painter and the shared gloss, read back from the recorded scene.
#include "fendrix_widget_panel/panel.hpp"

#include <gtest/gtest.h>

#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace fendrix_widget_panel {
namespace {

namespace vs = platform_vector_scene;

// Runs the painter once on a fresh scene, so the commands returned are this panel's alone, in
// paint order: fill first, then the accent line if there is one.
std::vector<vs::Command> pintar(const PanelStyle& st, PaintRect r) {
  vs::Scene s;
  (*panel_signature_painter(st))(s, fendrix_widget_testing::tipografo(), r);
  return vs::decode(s.encoding());
}

TEST(Panel, ShadesHeldToTheUnitRange) {
  // 0.98 + 0.1 would be 1.08, so each channel stops at 1; the alpha of 0.5 isn't shaded.
  const PanelStyle claro{{0.98f, 0.98f, 0.98f, 0.5f}, {}, 8, 0, 0.1f};
  EXPECT_EQ(claro.bg_top(), (Color{1, 1, 1, 0.5f}));
  // The lower end of the range: 0 − 0.1 is held at 0.
  const PanelStyle negro{{0, 0, 0, 1}, {}, 8, 0, 0.1f};
  EXPECT_EQ(negro.bg_bot(), (Color{0, 0, 0, 1}));
}

TEST(Panel, FillCornersAndTopLine) {
  const Color accent = Color::rgba8(110, 140, 220);
  // 30 is not greater than 2 · 16 + 4: no line; the corners limited to 15.
  const auto pequeno = pintar({Color::rgba8(40, 40, 50), accent, 16, 1, 0.05f}, {10, 20, 30, 30});
  ASSERT_EQ(pequeno.size(), 1u);
  EXPECT_DOUBLE_EQ(pequeno[0].path.elements()[0].p[0].x - 10, 15) << "the outline starts where its top-left corner ends";
  const auto& g = std::get<vs::Gradient>(*pequeno[0].brush);
  EXPECT_EQ(g.p0, (platform_geometry::Point{10, 20}));
  // The panel's gradient runs the full height, 20 + 30 = 50, unlike the gloss.
  EXPECT_EQ(g.p1, (platform_geometry::Point{10, 50}));

  // 100 is greater than 2 · 8 + 4 = 20, so a second command follows the fill.
  const auto ancho = pintar({Color::rgba8(40, 40, 50), accent, 8, 0.5f, 0.05f}, {10, 20, 100, 40});
  ASSERT_EQ(ancho.size(), 2u);
  // The line runs from 10 + 8 = 18 to 10 + 100 − 8 = 102 and is one unit high.
  EXPECT_EQ(ancho[1].path.bounding_box(), (platform_geometry::Rect{18, 20, 102, 21}));
  EXPECT_EQ(std::get<Color>(*ancho[1].brush), accent.with_alpha(0.5f));

  EXPECT_TRUE(pintar({Color::rgba8(40, 40, 50), accent, 8, 1, 0}, {0, 0, 0, 40}).empty()) << "no width";
  EXPECT_EQ(pintar({Color::rgba8(40, 40, 50), accent, 8, 0, 0}, {0, 0, 100, 40}).size(), 1u) << "signature 0";
}

TEST(Panel, GlossFromTheTopToHalfHeight) {
  vs::Scene s;
  paint_gloss(s, {0, 10, 40, 20}, 30, 35);
  // Goes into the same scene as the call before it, so the single command expected below shows
  // that this one recorded nothing.
  paint_gloss(s, {0, 10, 40, -1}, 4, 35);
  const auto cs = vs::decode(s.encoding());
  ASSERT_EQ(cs.size(), 1u) << "nothing on a negative height";
  EXPECT_DOUBLE_EQ(cs[0].path.elements()[0].p[0].x, 10) << "radius 30 limited to 10";
  const auto& g = std::get<vs::Gradient>(*cs[0].brush);
  EXPECT_EQ(g.p0, (platform_geometry::Point{0, 10}));
  // Half of the height 20 below the top at 10.
  EXPECT_EQ(g.p1, (platform_geometry::Point{0, 20}));
  ASSERT_EQ(g.stops.size(), 2u);
  EXPECT_EQ(g.stops[0].color, (Color{1, 1, 1, 35.0f / 255.0f}));
  EXPECT_EQ(g.stops[1].color, (Color{1, 1, 1, 0}));
  EXPECT_EQ(cs[0].fill_rule, vs::Fill::NonZero);
  EXPECT_TRUE(cs[0].transform == platform_geometry::Affine::identity());
}

}  // namespace
}  // namespace fendrix_widget_panel
