// The icons' figures: names, element counts and the quoted points.

#include <gtest/gtest.h>

#include <set>

#include "fendrix_icons/geometry.hpp"
#include "fendrix_icons/icon.hpp"

namespace fi = fendrix_icons;
using platform_geometry::PathElKind;
using platform_geometry::Point;

namespace {

// The cast does no checking, so callers keep i below Icon::kCount.
fi::Icon icon(std::size_t i) { return fi::Icon(static_cast<fi::Icon::Value>(i)); }

// The tolerance applies to x and y separately. The tests pass about 5e-7 for points quoted to six
// decimals, and 1e-9 or 1e-12 where the expected value is exact and only rounding can differ.
void expect_point(Point got, Point want, double tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

}  // namespace

// Walks the whole enum, so a name repeated in the table shows up as a failed insert. The named
// checks after the loop tie both ends of the table to the enum: if a name were added or dropped in
// between, the last one would no longer be "eye".
TEST(IconNames, LowerSnakeCaseAndUnique) {
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < fi::Icon::kCount; ++i) {
    const auto n = icon(i).name();
    EXPECT_TRUE(seen.insert(n).second) << n;
    EXPECT_EQ(n.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string_view::npos) << n;
  }
  EXPECT_EQ(fi::Icon(fi::Icon::file).name(), "file");
  EXPECT_EQ(fi::Icon(fi::Icon::folder_open).name(), "folder_open");
  EXPECT_EQ(fi::Icon(fi::Icon::eye).name(), "eye");
  EXPECT_EQ(static_cast<int>(fi::Icon::eye), 119);
  EXPECT_EQ(sizeof(fi::Icon), 1u);
}

TEST(IconGeometry, PolygonCircle) {
  const auto p = fi::path_circle(12, 12, 5, 20);
  const auto els = p.elements();
  ASSERT_EQ(els.size(), 21u);
  EXPECT_EQ(els[0].kind, PathElKind::MoveTo);
  EXPECT_EQ(els[0].p[0], (Point{17, 12}));
  // One side of 20 turns by 18 degrees: 12 + 5 cos 18° = 16.755283 and 12 + 5 sin 18° = 13.545085.
  expect_point(els[1].p[0], {16.755283, 13.545085}, 5e-7);
  EXPECT_EQ(els[20].kind, PathElKind::LineTo);
  // The figure returns to its start with a drawn line instead of a close element. After a full
  // turn the sine and cosine carry rounding, hence the small tolerance here against the exact
  // comparison for the first point.
  expect_point(els[20].p[0], {17, 12}, 1e-12);
  for (const auto& e : els) EXPECT_NE(e.kind, PathElKind::ClosePath);
}

TEST(IconGeometry, ElementCounts) {
  const std::pair<fi::Icon::Value, std::size_t> cases[] = {
      {fi::Icon::more, 39}, {fi::Icon::palette, 75}, {fi::Icon::settings, 34}, {fi::Icon::record, 21},
      {fi::Icon::minus, 2}, {fi::Icon::file_text, 15}, {fi::Icon::select_all, 23},
  };
  // The counts pin down how each figure is built; minus, for example, is one move and one line.
  // Changing the number of sides or strokes in a builder changes its count here.
  for (const auto& [i, n] : cases) EXPECT_EQ(fi::Icon(i).path().size(), n) << fi::Icon(i).name();
  const auto gear_path = fi::path_settings();
  const auto gear = gear_path.elements();
  expect_point(gear[0].p[0], {21.5, 12}, 1e-12);
  // The outline begins 9.5 units from the centre at angle 0 and goes on to 6.5 units at 22.5
  // degrees: 12 + 6.5 cos 22.5° = 18.005217. Sixteen such steps make a full turn, which is why the
  // close element is number 16.
  expect_point(gear[1].p[0], {18.005217, 14.487442}, 5e-7);
  EXPECT_EQ(gear[16].kind, PathElKind::ClosePath);
}

// Because y grows downwards, a clockwise quarter turn about (12, 12) sends an offset (dx, dy) to
// (-dy, dx). The right chevron's tip, offset (4, 0), so becomes (0, 4), the down chevron's tip at
// (12, 16).
TEST(IconGeometry, ChevronsPointTheirWay) {
  const auto right_path = fi::Icon(fi::Icon::chevron_right).path();
  const auto right = right_path.elements();
  expect_point(right[1].p[0], {16, 12}, 1e-9);
  expect_point(right[2].p[0], {10, 18}, 1e-9);
  const auto down_path = fi::Icon(fi::Icon::chevron_down).path();
  const auto down = down_path.elements();
  expect_point(down[0].p[0], {18, 10}, 1e-9);
  expect_point(down[1].p[0], {12, 16}, 1e-9);
  const auto left_path = fi::Icon(fi::Icon::chevron_left).path();
  const auto left = left_path.elements();
  expect_point(left[1].p[0], {8, 12}, 1e-9);
  EXPECT_EQ(fi::Icon(fi::Icon::chevron_up).path(), fi::path_chevron(0));
}

TEST(IconGeometry, ArcsOfRefreshAndPower) {
  const auto refresh_path = fi::Icon(fi::Icon::refresh).path();
  const auto refresh = refresh_path.elements();
  // Stops the test if the count is wrong, since the lines below read elements 24 and 26 by index.
  ASSERT_EQ(refresh.size(), 28u);
  // This start point lies 7 units from the centre (12, 12), the radius of the arc.
  expect_point(refresh[0].p[0], {7.880492, 6.340525}, 5e-7);
  expect_point(refresh[24].p[0], refresh[26].p[0], 1e-9);  // the arc ends on the arrowhead's middle point
  const auto power_path = fi::Icon(fi::Icon::power).path();
  const auto power = power_path.elements();
  expect_point(power[0].p[0], {15.658811, 7.032328}, 5e-7);
  // The two ends of the arc share a height and mirror each other about x = 12, as 15.658811 +
  // 8.341189 = 24, leaving the opening at the top.
  expect_point(power[28].p[0], {8.341189, 7.032328}, 5e-7);
}

TEST(IconGeometry, PairedFormsAndSharedFigures) {
  EXPECT_EQ(fi::Icon(fi::Icon::skip_back).path(), fi::path_skip(true));
  EXPECT_EQ(fi::Icon(fi::Icon::fast_forward).path(), fi::path_seek(false));
  EXPECT_EQ(fi::Icon(fi::Icon::volume_mute).path(), fi::path_volume(true));
  EXPECT_EQ(fi::Icon(fi::Icon::mirror).path(), fi::path_mirror(true));
  EXPECT_EQ(fi::Icon(fi::Icon::rotate_ccw).path(), fi::path_rotate(false));
  EXPECT_EQ(fi::Icon(fi::Icon::list_prev).path(), fi::path_list_skip(true));
  EXPECT_EQ(fi::Icon(fi::Icon::circle).path(), fi::path_circulo());
  // mirror_v is mirror with x and y exchanged; rotate_ccw is rotate_cw
  // mirrored about x = 12.
  const auto v = fi::path_mirror(true), h = fi::path_mirror(false);
  const auto cw = fi::path_rotate(true), ccw = fi::path_rotate(false);
  // The loops below use one path's length to index both, so unequal sizes must end the test first.
  ASSERT_EQ(v.size(), h.size());
  ASSERT_EQ(cw.size(), ccw.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    for (int k = 0; k < v.elements()[i].point_count(); ++k) {
      const Point a = v.elements()[i].p[k], b = h.elements()[i].p[k];
      // Exact equality is right here, because exchanging coordinates involves no arithmetic. The
      // rotation check below subtracts from 24 and therefore allows for rounding.
      EXPECT_EQ(a.x, b.y);
      EXPECT_EQ(a.y, b.x);
    }
  for (std::size_t i = 0; i < cw.size(); ++i)
    for (int k = 0; k < cw.elements()[i].point_count(); ++k)
      EXPECT_NEAR(cw.elements()[i].p[k].x, 24.0 - ccw.elements()[i].p[k].x, 1e-12);
  const auto file_path = fi::path_file(), text_path = fi::path_file_text();
  const auto file = file_path.elements(), text = text_path.elements();
  // This form of std::equal takes its length from the first range only, so the second must be at
  // least as long.
  EXPECT_TRUE(std::equal(file.begin(), file.end(), text.begin()));
}

// Control points of curves are checked too, and as a curve stays within the hull of its control
// points, the whole figure keeps to the limits. With a stroke of 1.9 the ink reaches 0.95 further,
// from 0.85 to 23.95, and still lies inside the 24-unit grid.
TEST(IconGeometry, EveryPointInsideTheGrid) {
  for (std::size_t i = 0; i < fi::Icon::kCount; ++i) {
    const auto p = icon(i).path();
    // The limits are the smallest and largest counts in the test above, 2 for minus and 75 for
    // palette.
    EXPECT_GE(p.size(), 2u);
    EXPECT_LE(p.size(), 75u);
    EXPECT_EQ(p.elements()[0].kind, PathElKind::MoveTo) << icon(i).name();
    for (const auto& e : p.elements())
      for (int k = 0; k < e.point_count(); ++k) {
        EXPECT_GE(e.p[k].x, 1.8 - 1e-9) << icon(i).name();
        EXPECT_LE(e.p[k].x, 23.0 + 1e-9) << icon(i).name();
        EXPECT_GE(e.p[k].y, 1.8 - 1e-9) << icon(i).name();
        EXPECT_LE(e.p[k].y, 23.0 + 1e-9) << icon(i).name();
      }
  }
}
