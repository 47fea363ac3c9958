#include <gtest/gtest.h>

#include <cmath>

#include "kirvan_geo_core/camara.hpp"
#include "kirvan_geo_core/geom.hpp"

namespace {

namespace camara = kirvan_geo_core::camara;
using kirvan_geo_core::geom::FittedProjection;
using kirvan_geo_core::tipos::LonLat;
using kirvan_geo_core::tipos::MapData;
using kirvan_geo_core::tipos::MapView;

// Bounds [0, 0, 10, 10] in a 612 × 412 rectangle at the origin.
MapData sample() {
  MapData m;
  m.features.resize(4);
  m.points = {{2, 2}};
  m.point_feature = {0};
  m.lines = {{{0, 0}, {10, 10}}};
  m.line_feature = {1};
  // A square with a hole: the hole still hits the polygon.
  m.polygons = {{{{6, 0}, {10, 0}, {10, 4}, {6, 4}}, {{7, 1}, {9, 1}, {9, 3}, {7, 3}}}};
  m.polygon_feature = {2};
  return m;
}

MapView painted() {
  MapView v;
  v.record_rect({0, 0, 612, 412});
  return v;
}

// The fractions of the rectangle where a coordinate is drawn, moved by (dx, dy) px.
std::pair<double, double> frac(const MapData& m, const MapView& v, LonLat c, double dx = 0, double dy = 0) {
  const auto p = FittedProjection::fit(*m.bbox(), *v.rect(), v.zoom, v.pan).screen(c);
  return {(p[0] + dx) / 612.0, (p[1] + dy) / 412.0};
}

TEST(Camera, NothingBeforePainting) {
  MapData m = sample();
  MapView v;
  EXPECT_FALSE(camara::hit_test(m, v, 0.5, 0.5));
  EXPECT_FALSE(camara::unproject(m, v, 0.5, 0.5));
  camara::focus_on(m, v, 1);
  EXPECT_EQ(v.selected, 1u);
  EXPECT_EQ(v.zoom, 1.0);
  EXPECT_EQ(v.pan, (std::array<double, 2>{0, 0}));
  EXPECT_FALSE(camara::unproject(MapData{}, painted(), 0.5, 0.5));
}

TEST(Camera, HitTestOrder) {
  const MapData m = sample();
  const MapView v = painted();
  // The line passes through the point (2, 2) too. A pointer 9 px from the
  // point and 5 px from the line picks the point; 12 px from the point and
  // 5 px from the line picks the line.
  const auto proj = FittedProjection::fit(*m.bbox(), *v.rect(), v.zoom, v.pan);
  const auto p0 = proj.screen({0, 0}), p1 = proj.screen({10, 10}), pt = proj.screen({2, 2});
  const double len = std::hypot(p1[0] - p0[0], p1[1] - p0[1]);
  const double ux = (p1[0] - p0[0]) / len, uy = (p1[1] - p0[1]) / len;
  auto pointer = [&](double along, double across) {
    return std::pair{(pt[0] + along * ux - across * uy) / 612.0, (pt[1] + along * uy + across * ux) / 412.0};
  };
  auto [fx, fy] = pointer(std::sqrt(81.0 - 25.0), 5);
  EXPECT_EQ(camara::hit_test(m, v, fx, fy), 0u);
  std::tie(fx, fy) = pointer(std::sqrt(144.0 - 25.0), 5);
  EXPECT_EQ(camara::hit_test(m, v, fx, fy), 1u);
  std::tie(fx, fy) = pointer(std::sqrt(144.0 - 64.0), 8);
  EXPECT_FALSE(camara::hit_test(m, v, fx, fy));
  std::tie(fx, fy) = frac(m, v, {8, 2});
  EXPECT_EQ(camara::hit_test(m, v, fx, fy), 2u);  // inside the hole
  std::tie(fx, fy) = frac(m, v, {1, 9});
  EXPECT_FALSE(camara::hit_test(m, v, fx, fy));
}

TEST(Camera, UnprojectCentre) {
  const MapData m = sample();
  for (double zoom : {0.2, 1.0, 64.0}) {
    MapView v = painted();
    v.zoom = zoom;
    const auto c = camara::unproject(m, v, 0.5, 0.5);
    ASSERT_TRUE(c);
    EXPECT_NEAR((*c)[0], 5, 1e-9) << zoom;
    EXPECT_NEAR((*c)[1], 5, 1e-9) << zoom;
  }
}

TEST(Camera, Focus) {
  MapData m = sample();
  MapView v = painted();
  camara::focus_on(m, v, 0);
  EXPECT_EQ(v.zoom, 8.0);
  auto [fx, fy] = frac(m, v, {2, 2});
  EXPECT_NEAR(fx, 0.5, 1e-12);
  EXPECT_NEAR(fy, 0.5, 1e-12);

  MapView none = painted();
  camara::focus_on(m, none, 3);  // a feature without geometry
  EXPECT_EQ(none.selected, 3u);
  EXPECT_EQ(none.zoom, 1.0);

  // A feature 100 × 10 px on screen in a 600 × 400 rectangle: 600 / 100 × 0.6.
  MapData wide;
  wide.features.resize(2);
  wide.lines = {{{0, 0}, {100, 100}}, {{10, 50}, {20, 51}}};
  wide.line_feature = {0, 1};
  MapView w;
  w.record_rect({0, 0, 600, 400});
  const auto p = FittedProjection::fit(*wide.bbox(), *w.rect(), 1.0, {0, 0});
  const auto a = p.base({10, 50}), b = p.base({20, 51});
  // Scale the second line so that it spans exactly 100 × 10 px.
  const double sx = 100.0 / std::abs(b[0] - a[0]), sy = 10.0 / std::abs(b[1] - a[1]);
  wide.lines[1] = {{10, 50}, {10 + 10 * sx, 50 + sy}};
  camara::focus_on(wide, w, 1);
  EXPECT_NEAR(w.zoom, 3.6, 1e-9);
}

}  // namespace
