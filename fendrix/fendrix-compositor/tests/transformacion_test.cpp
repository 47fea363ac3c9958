// Node transforms about their pivot and sticky shifts.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fendrix_compositor/render/transformacion.hpp"

namespace fendrix_compositor::render::pintado {
namespace {

using platform_geometry::Affine;
using platform_geometry::Point;

TEST(NodeTransform, FractionPivotAndAbsence) {
  const NodeBox box{10, 20, 100, 20};
  EXPECT_FALSE(resolve_node_transform(std::nullopt, std::nullopt, std::nullopt, box));
  // translate_fraction (0.5, 0) on a 100×20 node moves it 50 px.
  const auto moved = resolve_node_transform(std::nullopt, std::array<double, 2>{0.5, 0}, std::nullopt, box);
  ASSERT_TRUE(moved);
  const Point p = *moved * Point{10, 20};
  EXPECT_EQ(p.x, 60);
  EXPECT_EQ(p.y, 20);
  // A pivot leaves a transform without a linear part unchanged.
  const Affine shift = Affine::translate(3, 4);
  EXPECT_EQ(*resolve_node_transform(shift, std::nullopt, std::array<double, 4>{7, 9, 0.1, 0.9}, box), shift);
  // A rotation turns about the node's centre by default: the centre stays.
  const auto turned = resolve_node_transform(Affine::rotate(std::numbers::pi / 2), std::nullopt, std::nullopt, box);
  const Point c = *turned * Point{60, 30};
  EXPECT_NEAR(c.x, 60, 1e-9);
  EXPECT_NEAR(c.y, 30, 1e-9);
  // … and about the origin's point when one is given: here the top-left corner.
  const auto corner = resolve_node_transform(Affine::rotate(std::numbers::pi / 2), std::nullopt,
                                             std::array<double, 4>{0, 0, 0, 0}, box);
  const Point k = *corner * Point{10, 20};
  EXPECT_NEAR(k.x, 10, 1e-9);
  EXPECT_NEAR(k.y, 20, 1e-9);
}

TEST(StickyOffset, KeepsTheNodeInsideItsViewport) {
  Sticky top;
  top.top = 0;
  // 40 px above the viewport's top: shifted down by 40.
  EXPECT_EQ(sticky_offset(top, {0, 60, 50, 10}, Viewport{0, 100, 300, 400}), (std::array<float, 2>{0, 40}));
  EXPECT_EQ(sticky_offset(top, {0, 160, 50, 10}, Viewport{0, 100, 300, 400}), (std::array<float, 2>{0, 0}));
  // Without a clipping ancestor the viewport has no far edges.
  Sticky far;
  far.bottom = 0;
  far.right = 0;
  EXPECT_EQ(sticky_offset(far, {5000, 5000, 50, 10}, Viewport{}), (std::array<float, 2>{0, 0}));
  EXPECT_EQ(sticky_offset(far, {280, 390, 50, 20}, Viewport{0, 0, 300, 400}), (std::array<float, 2>{-30, -10}));
  Sticky both;
  both.top = 10;
  both.bottom = 10;
  EXPECT_EQ(sticky_offset(both, {0, 0, 10, 500}, Viewport{0, 0, 100, 100}), (std::array<float, 2>{0, 10}))
      << "top wins over bottom";
}

}  // namespace
}  // namespace fendrix_compositor::render::pintado
