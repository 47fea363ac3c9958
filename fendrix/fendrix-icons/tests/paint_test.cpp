// Icons stroked into a scene: the fitted transform, the stroke style, the
// clock's hands and the view node's painter.

#include <gtest/gtest.h>

#include <cmath>

#include "fendrix_icons/paint.hpp"
#include "fendrix_text/typesetter.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace fi = fendrix_icons;
namespace vs = platform_vector_scene;
using platform_geometry::Point;

namespace {

// Encodes one icon into a fresh scene and decodes it again, so the tests check the commands a
// decoder sees. An empty result means nothing was painted.
std::vector<vs::Command> painted(const fendrix_compositor::PaintRect& r, float width = 1.6f,
                                 fi::Icon icon = fi::Icon::check) {
  vs::Scene scene;
  fi::paint_icon(scene, r, icon, vs::Color{0.2f, 0.4f, 0.6f, 0.8f}, width);
  return vs::decode(scene.encoding());
}

// The hands' end points: the last points of the second and third figures.
std::pair<Point, Point> hands(std::uint8_t h, std::uint8_t m) {
  // Each hand is two elements, a move and a line, so the path ends with hour move, hour line,
  // minute move, minute line. Counting back from the end, size - 3 and size - 1 are the two lines,
  // whose p[0] is the hand's tip.
  const auto path = fi::path_clock_at(h, m);
  const auto els = path.elements();
  return {els[els.size() - 3].p[0], els[els.size() - 1].p[0]};
}

}  // namespace

TEST(PaintIcon, FitsTheLargestCentredSquare) {
  const auto cmds = painted({0, 0, 30, 20});
  ASSERT_EQ(cmds.size(), 1u);
  const auto& c = cmds[0];
  EXPECT_EQ(c.kind, vs::CommandKind::Stroke);
  // The shorter side over the 24-unit grid. The 10 px left over in width is split evenly, which
  // gives e = 5.
  const double k = 20.0 / 24.0;
  EXPECT_NEAR(c.transform.a, k, 1e-6);
  EXPECT_NEAR(c.transform.d, k, 1e-6);
  EXPECT_EQ(c.transform.b, 0.0);
  EXPECT_EQ(c.transform.c, 0.0);
  EXPECT_NEAR(c.transform.e, 5.0, 1e-6);
  EXPECT_NEAR(c.transform.f, 0.0, 1e-6);
  // The grid's corners land on (5, 0) and (25, 20).
  const Point hi = c.transform * Point{24, 24};
  EXPECT_NEAR(hi.x, 25.0, 1e-5);
  EXPECT_NEAR(hi.y, 20.0, 1e-5);

  // Here the height is the longer side: the square is 18 px, so y is 40 + (30 - 18) / 2 = 46,
  // while x stays at the rectangle's own 10.
  const auto offset = painted({10, 40, 18, 30});
  EXPECT_NEAR(offset[0].transform.e, 10.0, 1e-6);
  EXPECT_NEAR(offset[0].transform.f, 46.0, 1e-6);
  // A side that is not a number is ignored.
  const auto nan_w = painted({0, 0, NAN, 24});
  ASSERT_EQ(nan_w.size(), 1u);
  // Only the height of 24 counts, so the scale is 24 / 24 = 1 and the NaN adds no centring offset.
  EXPECT_NEAR(nan_w[0].transform.a, 1.0, 1e-9);
  EXPECT_NEAR(nan_w[0].transform.e, 0.0, 1e-9);
}

TEST(PaintIcon, NothingWithoutArea) {
  // One NaN side still paints, but with both NaN no side is left to fit the square to.
  for (const fendrix_compositor::PaintRect r : {fendrix_compositor::PaintRect{0, 0, 0, 20}, {0, 0, 30, -1}, {0, 0, NAN, NAN}})
    EXPECT_TRUE(painted(r).empty());
}

TEST(PaintIcon, StrokeStyle) {
  const auto cmds = painted({0, 0, 18, 18}, 1.9f);
  ASSERT_EQ(cmds.size(), 1u);
  const auto& s = *cmds[0].stroke;
  // The width is given in grid units and scaled by the transform: 1.9 × 18 / 24 = 1.425.
  EXPECT_NEAR(s.width * cmds[0].transform.a, 1.425, 1e-6);  // lines 1.425 px wide
  EXPECT_EQ(s.join, platform_geometry::Join::Round);
  EXPECT_EQ(s.start_cap, platform_geometry::Cap::Round);
  EXPECT_EQ(s.end_cap, platform_geometry::Cap::Round);
  EXPECT_EQ(s.miter_limit, 4.0);
  EXPECT_TRUE(s.dash_pattern.empty());
  EXPECT_EQ(std::get<vs::Color>(*cmds[0].brush), (vs::Color{0.2f, 0.4f, 0.6f, 0.8f}));
  EXPECT_FALSE(cmds[0].brush_transform);
}

TEST(ClockAt, Hands) {
  // At 3:00 the hour hand points right and the minute hand points up, which is towards smaller y.
  const auto [hour, minute] = hands(3, 0);
  EXPECT_NEAR(hour.x, 16.4, 1e-9);
  EXPECT_NEAR(hour.y, 12.0, 1e-9);
  EXPECT_NEAR(minute.x, 12.0, 1e-9);
  EXPECT_NEAR(minute.y, 5.8, 1e-9);
  // Out-of-range times wrap: 13 mod 12 = 1 and 75 mod 60 = 15; likewise 255 gives 3 and 15.
  EXPECT_EQ(hands(13, 75), hands(1, 15));
  EXPECT_EQ(hands(255, 255), hands(3, 15));
  // The four extra elements are the hands, the tail that hands() indexes from the end.
  EXPECT_EQ(fi::path_clock_at(3, 0).size(), 29u + 4u);

  vs::Scene scene;
  fi::paint_clock_at(scene, {0, 0, 48, 24}, vs::Color{}, 1.6f, 3, 0);
  const auto cmds = vs::decode(scene.encoding());
  ASSERT_EQ(cmds.size(), 1u);
  // The scale is 1 in a 48 by 24 box, so centring moves the clock by (48 - 24) / 2 = 12.
  EXPECT_NEAR(cmds[0].transform.e, 12.0, 1e-6);
}

TEST(IconView, PainterPaintsTheIcon) {
  struct Msg {};
  const vs::Color colour{1.0f, 0.5f, 0.25f, 1.0f};
  const auto view = fi::icon_view<Msg>(fi::Icon::gauge, colour, 1.9f);
  // Must hold before the painter is dereferenced below, hence an assertion that stops the test.
  ASSERT_TRUE(view.painter);
  EXPECT_TRUE(view.children.empty());
  // The same icon, rectangle, colour and width go through the view's painter and through
  // paint_icon directly; the decoded strokes must match.
  vs::Scene via_view, direct;
  fendrix_text::Typesetter typesetter;
  (*view.painter)(via_view, typesetter, {3, 4, 40, 32});
  fi::paint_icon(direct, {3, 4, 40, 32}, fi::Icon::gauge, colour, 1.9f);
  const auto a = vs::decode(via_view.encoding()), b = vs::decode(direct.encoding());
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].path, b[0].path);
  EXPECT_EQ(a[0].transform, b[0].transform);
  EXPECT_EQ(a[0].stroke->width, b[0].stroke->width);
  EXPECT_EQ(std::get<vs::Color>(*a[0].brush), colour);
}
