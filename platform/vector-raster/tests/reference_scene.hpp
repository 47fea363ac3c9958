#pragma once
// The reference frame of the raster benchmark, 1200×860: a chart wheel of 12
// annular sectors with radial gradients and outlines, 360 tick lines, 40
// filled glyph-like Bézier paths with holes in a layer at 0.9, 60 lines (a
// third dashed) clipped to a circle in a layer at 0.7, 200 glyph runs, and a
// rounded side panel with a clip in a layer at 0.85.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "platform_geometry/bez_path.hpp"
#include "platform_vector_scene/scene.hpp"

namespace platform_vector_raster::reference {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;

inline vs::Blob font_blob(const char* path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return vs::Blob::from_vector(std::move(bytes));
}

inline geo::BezPath sector(double cx, double cy, double r0, double r1, double a0, double a1) {
  geo::BezPath p;
  auto at = [&](double r, double a) { return geo::Point{cx + r * std::cos(a), cy + r * std::sin(a)}; };
  p.move_to(at(r1, a0));
  geo::arc_to_cubics(at(r1, a0), r1, r1, 0, false, true, at(r1, a1), p);
  p.line_to(at(r0, a1));
  geo::arc_to_cubics(at(r0, a1), r0, r0, 0, false, false, at(r0, a0), p);
  p.close_path();
  return p;
}

inline geo::BezPath circle(double cx, double cy, double r) {
  char d[200];
  std::snprintf(d, sizeof d, "M%g %gA%g %g 0 1 0 %g %gA%g %g 0 1 0 %g %gZ", cx + r, cy, r, r, cx - r, cy, r, r,
                cx + r, cy);
  return *geo::BezPath::from_svg(d);
}

inline vs::Scene build(const vs::FontData& font) {
  using std::numbers::pi;
  vs::Scene s;
  const double cx = 480, cy = 430;
  const geo::Affine id = geo::Affine::identity();
  const geo::Rect frame{0, 0, 1200, 860};
  // Twelve sectors with radial gradients and outlines.
  for (int i = 0; i < 12; ++i) {
    const double a0 = i * pi / 6, a1 = (i + 1) * pi / 6;
    vs::Gradient g = vs::Gradient::radial(
        {cx, cy}, 380,
        {{0.7f, vs::Color{0.9f, 0.85f - 0.05f * (i % 4), 0.7f, 1}}, {1.0f, vs::Color{0.5f, 0.3f + 0.04f * i, 0.6f, 1}}});
    const geo::BezPath p = sector(cx, cy, 300, 380, a0, a1);
    s.fill(vs::Fill::NonZero, id, g, std::nullopt, p);
    s.stroke(geo::Stroke::of_width(1.5), id, vs::Color{0.2f, 0.2f, 0.3f, 1}, std::nullopt, p);
  }
  // 360 ticks.
  for (int i = 0; i < 360; ++i) {
    const double a = i * pi / 180, r = i % 10 == 0 ? 285 : i % 5 == 0 ? 290 : 294;
    geo::BezPath t;
    t.move_to({cx + r * std::cos(a), cy + r * std::sin(a)});
    t.line_to({cx + 300 * std::cos(a), cy + 300 * std::sin(a)});
    s.stroke(geo::Stroke::of_width(1), id, vs::Color{0.1f, 0.1f, 0.1f, 1}, std::nullopt, t);
  }
  // Forty glyph-like shapes with holes.
  s.push_layer({}, 0.9f, id, frame);
  for (int i = 0; i < 40; ++i) {
    const double a = (i + 0.5) * pi / 20, gx = cx + 340 * std::cos(a), gy = cy + 340 * std::sin(a);
    geo::BezPath p = circle(gx, gy, 13);
    geo::BezPath hole = circle(gx + 1.5, gy - 1, 6);
    for (const auto& el : hole.elements()) p.push(el);
    geo::BezPath tail;
    p.move_to({gx + 9, gy + 8});
    p.curve_to({gx + 16, gy + 14}, {gx + 20, gy + 10}, {gx + 22, gy + 18});
    p.line_to({gx + 10, gy + 12});
    p.close_path();
    s.fill(vs::Fill::EvenOdd, id, vs::Color{0.15f, 0.1f + 0.02f * (i % 10), 0.35f, 1}, std::nullopt, p);
  }
  s.pop_layer();
  // Sixty aspect lines in a circle, a third dashed.
  s.push_layer({}, 0.7f, id, circle(cx, cy, 280));
  for (int i = 0; i < 60; ++i) {
    const double a = i * 0.37, b = a + 1.1 + 0.05 * i;
    geo::BezPath l;
    l.move_to({cx + 280 * std::cos(a), cy + 280 * std::sin(a)});
    l.line_to({cx + 280 * std::cos(b), cy + 280 * std::sin(b)});
    geo::Stroke st = geo::Stroke::of_width(1.2);
    if (i % 3 == 0) st.dash_pattern = {6, 4};
    s.stroke(st, id, vs::Color{float(i % 2), 0.2f, float(1 - i % 2), 1}, std::nullopt, l);
  }
  s.pop_layer();
  // The side panel.
  const geo::BezPath panel = *geo::BezPath::from_svg("M950 30H1170A12 12 0 0 1 1182 42V818A12 12 0 0 1 1170 830H950A12 12 0 0 1 938 818V42A12 12 0 0 1 950 30Z");
  s.push_layer({}, 0.85f, id, panel);
  s.fill(vs::Fill::NonZero, id, vs::Color{0.95f, 0.95f, 0.98f, 1}, std::nullopt, panel);
  for (int r = 0; r < 41; ++r) {
    s.fill(vs::Fill::NonZero, id, vs::Color{0.86f, 0.9f, 0.97f, 1}, std::nullopt,
           geo::Rect{944, 39.5 + r * 19, 1176, 39.5 + r * 19 + 9.5});
  }
  s.pop_layer();
  // Two hundred glyph runs: 36 degree labels in the wheel, 164 panel rows in
  // two columns.
  for (int i = 0; i < 200; ++i) {
    std::vector<vs::Glyph> glyphs;
    const int n = i < 36 ? 3 : 6;
    for (int k = 0; k < n; ++k) glyphs.push_back({std::uint32_t(19 + (i + k * 3) % 10), float(k) * 8.0f, 0.0f});
    const int row = (i - 36) % 82, column = (i - 36) / 82;
    const geo::Affine at = i < 36 ? geo::Affine::translate(cx - 12 + 250 * std::cos(i * pi / 18),
                                                           cy + 4 + 250 * std::sin(i * pi / 18))
                                  : geo::Affine::translate(952 + column * 112, 48 + row * 9.5);
    s.draw_glyphs(font).font_size(9).transform(at).brush(vs::Color{0.1f, 0.1f, 0.15f, 1}).draw(vs::Fill::NonZero, glyphs);
  }
  return s;
}

}  // namespace platform_vector_raster::reference
