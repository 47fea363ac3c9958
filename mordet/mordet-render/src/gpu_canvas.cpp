/*
 * Translates canvas calls into lines, triangles and rectangles added to a GPU batch. The line
 * width is a field of the batch rather than an argument, so every stroke method sets it before
 * adding lines and none relies on the value left by an earlier stroke.
 */
#include "mordet_render/gpu_canvas.hpp"

namespace mordet_render::gpu_canvas {

namespace {

fendrix_raster::gpu::Color batch_color(Color c) {
  const Color q = color::quantize(c);
  return {q.r, q.g, q.b, q.a};
}

}  // namespace

void GpuSceneCanvas::stroke_line(float x0, float y0, float x1, float y1, const StrokeStyle& style) {
  batch.line_width = style.width;
  batch.add_line(x0, y0, x1, y1, batch_color(style.color));
}

void GpuSceneCanvas::stroke_rect(CanvasRect r, const StrokeStyle& style) {
  const auto c = batch_color(style.color);
  batch.line_width = style.width;
  batch.add_line(r.x, r.y, r.x + r.w, r.y, c);
  batch.add_line(r.x + r.w, r.y, r.x + r.w, r.y + r.h, c);
  batch.add_line(r.x + r.w, r.y + r.h, r.x, r.y + r.h, c);
  batch.add_line(r.x, r.y + r.h, r.x, r.y, c);
}

void GpuSceneCanvas::stroke_polyline(std::span<const float> points, const StrokeStyle& style) {
  const std::size_t n = canvas::point_count(points);
  if (n < 2) return;
  const auto c = batch_color(style.color);
  batch.line_width = style.width;
  // Starts at the second point and joins each to the one before: three points give two lines.
  for (std::size_t i = 1; i < n; ++i) {
    batch.add_line(points[2 * i - 2], points[2 * i - 1], points[2 * i], points[2 * i + 1], c);
  }
}

void GpuSceneCanvas::fill_triangle_strip(std::span<const float> points, std::span<const Color> colors) {
  const std::size_t n = canvas::point_count(points);
  if (n < 3) return;
  // The bounds check allows a colour list shorter than the points. Colours stay per vertex here,
  // not averaged over the triangle.
  auto vertex_color = [&](std::size_t i) {
    return i < colors.size() ? batch_color(colors[i]) : fendrix_raster::gpu::Color{0, 0, 0, 0};
  };
  for (std::size_t i = 0; i + 2 < n; ++i) {
    batch.add_tri(points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3], points[2 * i + 4],
                  points[2 * i + 5], vertex_color(i), vertex_color(i + 1), vertex_color(i + 2));
  }
}

// Takes the width and height as they are, with no conversion to a far corner.
void GpuSceneCanvas::fill_rect(CanvasRect r, Color c) { batch.add_rect(r.x, r.y, r.w, r.h, batch_color(c)); }

}  // namespace mordet_render::gpu_canvas
