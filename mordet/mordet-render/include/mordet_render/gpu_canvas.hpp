#pragma once
// The canvas over the GPU batch rasteriser: every colour quantised, strokes
// as batch lines at the stroke width, fills as rectangles and vertex-coloured
// triangles. Text and clips keep the canvas defaults (nothing).

#include <span>

#include "fendrix_raster/gpu.hpp"
#include "mordet_render/canvas.hpp"

namespace mordet_render::gpu_canvas {

using canvas::CanvasRect;
using canvas::StrokeStyle;
using color::Color;

class GpuSceneCanvas : public canvas::CanvasDefaults<GpuSceneCanvas> {
 public:
  explicit GpuSceneCanvas(fendrix_raster::gpu::GpuBatch& batch) : batch(batch) {}

  void stroke_line(float x0, float y0, float x1, float y1, const StrokeStyle& style);
  // (x, y)→(x + w, y)→(x + w, y + h)→(x, y + h)→(x, y), four lines.
  void stroke_rect(CanvasRect r, const StrokeStyle& style);
  // Nothing below two points; else one line per pair of consecutive points.
  void stroke_polyline(std::span<const float> points, const StrokeStyle& style);
  // Nothing below three points; triangle i is points i, i + 1, i + 2 with
  // their colours, transparent black where a point has none.
  void fill_triangle_strip(std::span<const float> points, std::span<const Color> colors);
  void fill_rect(CanvasRect r, Color c);

  fendrix_raster::gpu::GpuBatch& batch;
};

static_assert(canvas::Canvas<GpuSceneCanvas>);

}  // namespace mordet_render::gpu_canvas
