/*
 * Translates canvas calls into strokes, fills and text on a vector scene. The stroke methods build
 * a shape and hand it to stroke_shape, which supplies the pen, transform and colour; fills go to
 * the scene directly, and text goes through the typesetter. Colours are quantised on the way in.
 */
#include "mordet_render/fendrix_backend.hpp"

#include "fendrix_text/draw.hpp"
#include "platform_geometry/bez_path.hpp"
#include "platform_geometry/shapes.hpp"
#include "platform_geometry/stroke.hpp"

namespace mordet_render::fendrix_backend {

namespace {

namespace geo = platform_geometry;
namespace vs = platform_vector_scene;

vs::Color scene_color(Color c) {
  const Color q = color::quantize(c);
  return {q.r, q.g, q.b, q.a};
}

void stroke_shape(vs::Scene& scene, const StrokeStyle& style, vs::ShapeRef shape) {
  scene.stroke(geo::Stroke::of_width(style.width), geo::Affine::identity(), scene_color(style.color), std::nullopt,
               shape);
}

}  // namespace

void SceneCanvas::stroke_line(float x0, float y0, float x1, float y1, const StrokeStyle& style) {
  stroke_shape(scene, style, geo::Line{{x0, y0}, {x1, y1}});
}

void SceneCanvas::stroke_rect(CanvasRect r, const StrokeStyle& style) {
  // The shape takes two opposite corners, so the size is added to the origin: x = 10 and w = 5
  // give a right edge of 15.
  stroke_shape(scene, style, geo::Rect{r.x, r.y, r.x + r.w, r.y + r.h});
}

void SceneCanvas::stroke_polyline(std::span<const float> points, const StrokeStyle& style) {
  const std::size_t n = canvas::point_count(points);
  if (n < 2) return;
  geo::BezPath path;
  path.move_to({points[0], points[1]});
  // Point i occupies values 2i and 2i + 1; looping to n leaves out a trailing odd value.
  for (std::size_t i = 1; i < n; ++i) path.line_to({points[2 * i], points[2 * i + 1]});
  stroke_shape(scene, style, path);
}

void SceneCanvas::fill_triangle_strip(std::span<const float> points, std::span<const Color> colors) {
  const std::size_t n = canvas::point_count(points);
  if (n < 3) return;
  // Consecutive triangles share two points, so n points give n - 2 triangles. With four points and
  // three colours, the second triangle averages colours 1 and 2 and divides by 2.
  for (std::size_t i = 0; i + 2 < n; ++i) {
    Color sum{0, 0, 0, 0};
    int present = 0;
    for (std::size_t k = i; k < i + 3 && k < colors.size(); ++k) {
      const Color q = color::quantize(colors[k]);
      sum = {sum.r + q.r, sum.g + q.g, sum.b + q.b, sum.a + q.a};
      ++present;
    }
    // Averaged after quantising and not quantised again, so the result may lie between two 8-bit
    // levels. With no colour present the zero sum stands, which is transparent black and avoids
    // dividing by zero.
    const Color mean = present ? Color{sum.r / present, sum.g / present, sum.b / present, sum.a / present} : sum;
    geo::BezPath tri;
    tri.move_to({points[2 * i], points[2 * i + 1]});
    tri.line_to({points[2 * i + 2], points[2 * i + 3]});
    tri.line_to({points[2 * i + 4], points[2 * i + 5]});
    tri.close_path();
    scene.fill(vs::Fill::NonZero, geo::Affine::identity(), vs::Color{mean.r, mean.g, mean.b, mean.a}, std::nullopt,
               tri);
  }
}

void SceneCanvas::fill_rect(CanvasRect r, Color c) {
  scene.fill(vs::Fill::NonZero, geo::Affine::identity(), scene_color(c), std::nullopt,
             geo::Rect{r.x, r.y, r.x + r.w, r.y + r.h});
}

void SceneCanvas::draw_text(float x, float y, std::string_view text, Color c, float size) {
  if (text.empty()) return;
  fendrix_text::TextBlock block;
  block.text = text;
  block.size = size;
  block.line_height = 1.0f;
  block.color = scene_color(c);
  block.origin = {x, y};
  fendrix_text::draw_block(scene, typesetter, block);
}

}  // namespace mordet_render::fendrix_backend
