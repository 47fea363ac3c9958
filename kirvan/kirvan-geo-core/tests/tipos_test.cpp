/*
 * Pins down the map model and the view onto it. MapData is checked for its bounding box, for
 * joining two maps without mixing up their feature indices, and for number lookup by key. MapView
 * is checked for zoom limits, for zooming about a pointer, and for hit testing against a rectangle
 * that a painter writes through a shared cell. The view cases rest on one relation: screen
 * position = rectangle centre + pan + zoom * map position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kirvan_geo_core/tipos.hpp"

namespace {

using kirvan_geo_core::tipos::MapData;
using kirvan_geo_core::tipos::MapView;
using kirvan_geo_core::tipos::ScreenRect;

TEST(MapModel, BoundingBox) {
  MapData empty;
  EXPECT_FALSE(empty.bbox());

  MapData one;
  one.points.push_back({10, 20});
  EXPECT_EQ(one.bbox(), (kirvan_geo_core::tipos::Bounds{10, 20, 10, 20}));

  // Declared bounds take precedence over the geometry, even when points such as (50, 50) lie
  // outside them.
  MapData declared = one;
  declared.points.push_back({50, 50});
  declared.bounds = {0, 0, 1, 1};
  EXPECT_EQ(declared.bbox(), (kirvan_geo_core::tipos::Bounds{0, 0, 1, 1}));

  // A NaN vertex must not poison the minimum and maximum, even when it comes first: the box is
  // built from (3, 4) and the polygon alone. vertex_count still includes it, 2 + 3 = 5.
  MapData nan_first;
  nan_first.lines.push_back({{std::nan(""), std::nan("")}, {3, 4}});
  nan_first.polygons.push_back({{{-1, 5}, {2, 6}, {0, 7}}});
  EXPECT_EQ(nan_first.bbox(), (kirvan_geo_core::tipos::Bounds{-1, 4, 3, 7}));
  EXPECT_EQ(nan_first.vertex_count(), 5u);
}

TEST(MapModel, AppendShiftsFeatureIndices) {
  MapData a;
  a.features.resize(3);
  a.bounds = {0, 0, 1, 1};
  MapData b;
  b.features.resize(2);
  b.features[1].name = "b1";
  b.points = {{1, 1}, {2, 2}};
  b.point_feature = {0, 1};
  b.lines = {{{0, 0}, {1, 1}}};
  b.line_feature = {1};
  b.polygons = {{{{0, 0}, {1, 0}, {1, 1}}}};
  b.polygon_feature = {0};
  b.labels = {{"x", {1, 1}}};
  b.bounds = {5, 5, 6, 6};
  // Indices from b move up by the feature count a had before the join, 3, so b's feature 1 becomes
  // 4. The bounds a already declared stay as they are.
  a.append(std::move(b));
  EXPECT_EQ(a.features.size(), 5u);
  EXPECT_EQ(a.features[4].name, "b1");
  EXPECT_EQ(a.point_feature, (std::vector<std::size_t>{3, 4}));
  EXPECT_EQ(a.line_feature, (std::vector<std::size_t>{4}));
  EXPECT_EQ(a.polygon_feature, (std::vector<std::size_t>{3}));
  EXPECT_EQ(a.labels.size(), 1u);
  EXPECT_EQ(a.bounds, (kirvan_geo_core::tipos::Bounds{0, 0, 1, 1}));
}

TEST(MapModel, FeatureNumberIsTheFirstOfItsKey) {
  kirvan_geo_core::tipos::FeatureProps p;
  p.numbers = {{"pop", 1}, {"pop", 2}};
  EXPECT_EQ(p.number("pop"), 1.0);
  // Keys are compared with regard to case.
  EXPECT_FALSE(p.number("Pop"));
}

TEST(MapView, ZoomBy) {
  struct Case {
    double factor;
    bool changes;
    double zoom;
  };
  // Every view starts at zoom 1. Zero, negative and non-finite factors are refused and leave it
  // there, while valid ones are clamped to 0.2 through 64, so 100 gives 64.
  const Case cases[] = {{0, false, 1},
                        {-2, false, 1},
                        {std::numeric_limits<double>::infinity(), false, 1},
                        {std::nan(""), false, 1},
                        {100, true, 64},
                        {0.001, true, 0.2},
                        {2, true, 2}};
  for (const auto& c : cases) {
    MapView v;
    EXPECT_EQ(v.zoom_by(c.factor), c.changes) << c.factor;
    EXPECT_EQ(v.zoom, c.zoom) << c.factor;
  }
}

TEST(MapView, ZoomAtKeepsThePointUnderThePointer) {
  MapView v;
  v.record_rect({0, 0, 200, 100});
  v.zoom_at(2, 100, 50);  // the centre
  EXPECT_EQ(v.zoom, 2);
  EXPECT_EQ(v.pan, (std::array<double, 2>{0, 0}));

  // Off centre: the map point under (150, 20) stays there.
  const double before_x = (150 - 100 - v.pan[0]) / v.zoom;
  const double before_y = (20 - 50 - v.pan[1]) / v.zoom;
  v.zoom_at(1.5, 150, 20);
  EXPECT_DOUBLE_EQ(100 + v.pan[0] + v.zoom * before_x, 150);
  EXPECT_DOUBLE_EQ(50 + v.pan[1] + v.zoom * before_y, 20);

  // At the upper limit the zoom can't change, so the pan must not move either, or the map would
  // drift with each further step.
  MapView top;
  top.record_rect({0, 0, 200, 100});
  top.zoom = 64;
  top.pan = {3, 4};
  top.zoom_at(2, 10, 10);
  EXPECT_EQ(top.zoom, 64);
  EXPECT_EQ(top.pan, (std::array<double, 2>{3, 4}));

  // With no rectangle recorded there is no centre to measure from, so only the zoom changes.
  MapView unpainted;
  unpainted.pan = {1, 1};
  unpainted.zoom_at(3, 10, 10);
  EXPECT_EQ(unpainted.zoom, 3);
  EXPECT_EQ(unpainted.pan, (std::array<double, 2>{1, 1}));
}

TEST(MapView, ContainsAndTheSharedCell) {
  MapView v;
  EXPECT_FALSE(v.contains(0, 0));
  // Copying last_rect copies the handle and not the rectangle, so a store through the copy is seen
  // by v. The rectangle is x, y, width, height: its far corner is (10 + 30, 20 + 40) = (40, 60).
  auto painter_cell = v.last_rect;  // what the painter holds
  painter_cell->store(ScreenRect{10, 20, 30, 40});
  EXPECT_TRUE(v.contains(40, 60));  // right and bottom edges
  EXPECT_TRUE(v.contains(10, 20));
  EXPECT_FALSE(v.contains(40.01f, 30));
  EXPECT_FALSE(v.contains(20, 19.99f));
}

}  // namespace
