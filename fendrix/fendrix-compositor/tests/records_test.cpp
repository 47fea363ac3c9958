// The node's records and its rounded outline.

#include <gtest/gtest.h>

#include <cmath>

#include "fendrix_compositor/records.hpp"
#include "fendrix_compositor/render/geometria.hpp"
#include "fendrix_compositor/semantics.hpp"

namespace fendrix_compositor {
namespace {

using GeoRect = platform_geometry::Rect;
using render::geometria::node_rrect;

// The numbers are written out so that inserting or reordering an enumerator shows up here.
// kNoCursor comes right after ZoomOut, one past the value before it.
TEST(Records, EnumerationValues) {
  EXPECT_EQ(static_cast<int>(Role::Generic), 32);
  EXPECT_EQ(static_cast<int>(Role::Splitter), 31);
  EXPECT_EQ(static_cast<int>(Role::Status), 25);
  EXPECT_EQ(static_cast<int>(Cursor::ZoomOut), 20);
  EXPECT_EQ(static_cast<int>(kNoCursor), 21);
  EXPECT_EQ(static_cast<int>(kNoImageFit), 4);
  EXPECT_EQ(FilterOp(FilterDropShadow{}).index(), 2u);
}

TEST(Semantics, ToggledStateAndFlags) {
  semantics::SemanticsSpec s;
  EXPECT_EQ(s.role, Role::Generic);
  s.pressed = true;
  EXPECT_EQ(semantics::toggled_state(s), std::optional(true)) << "checked absent, pressed true";
  // A false `checked` is still a value and hides `pressed`, which counts only while `checked` is
  // empty. With neither set there is no state at all.
  s.checked = false;
  EXPECT_EQ(semantics::toggled_state(s), std::optional(false)) << "checked false wins over pressed";
  EXPECT_FALSE(semantics::toggled_state(semantics::SemanticsSpec{}).has_value());
  // The function yields true or nothing, so false and absent look the same to whoever reads the
  // result.
  EXPECT_FALSE(semantics::exported_flag(false)) << "a false disabled exports nothing";
  EXPECT_FALSE(semantics::exported_flag(std::nullopt));
  EXPECT_TRUE(semantics::exported_flag(true));
}

TEST(NodeRrect, Cases) {
  const double nan = std::nan("");
  // Radii run top left, top right, bottom right, bottom left. Given per corner, they replace the
  // single radius, so the 99 is ignored. The inset is taken off each and stops at 0: 10, 2, 30 and
  // 4 less 3 give 7, 0, 27 and 1. A radius is also held to half the shorter side, 4 / 2 = 2 in the
  // first row.
  struct Row {
    const char* what;
    GeoRect rect;
    double radius;
    std::optional<std::array<double, 4>> radii;
    double inset;
    GeoRect want_rect;
    std::array<double, 4> want;
  } rows[] = {
      {"10×4 with radius 8: half the height", {0, 0, 10, 4}, 8, std::nullopt, 0, {0, 0, 10, 4}, {2, 2, 2, 2}},
      {"inset larger than the radius", {0, 0, 100, 100}, 3, std::nullopt, 5, {5, 5, 95, 95}, {0, 0, 0, 0}},
      {"per-corner radii less the inset", {0, 0, 100, 100}, 99, std::array<double, 4>{10, 2, 30, 4}, 3, {3, 3, 97, 97},
       {7, 0, 27, 1}},
      {"a flipped rectangle is normalised", {50, 40, 10, 0}, 4, std::nullopt, 0, {10, 0, 50, 40}, {4, 4, 4, 4}},
  };
  for (const Row& r : rows) {
    const auto rr = node_rrect(r.rect, r.radius, r.radii, r.inset);
    EXPECT_EQ(rr.rect, r.want_rect) << r.what;
    EXPECT_EQ((std::array<double, 4>{rr.radii.top_left, rr.radii.top_right, rr.radii.bottom_right, rr.radii.bottom_left}),
              r.want)
        << r.what;
  }
  // NaN never compares equal, even to itself, so this case cannot be a row of the table.
  EXPECT_TRUE(std::isnan(node_rrect({0, 0, 10, 10}, nan, std::nullopt, 0).radii.top_left)) << "NaN kept";
}

}  // namespace
}  // namespace fendrix_compositor
