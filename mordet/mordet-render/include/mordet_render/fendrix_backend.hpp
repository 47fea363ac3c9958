#pragma once
// The canvas over the vector scene: every colour quantised, shapes under the
// identity transform, strokes with the geometry layer's default stroke of the
// given width (round joins and caps, miter limit 4, no dashes), non-zero
// fills, and text as one text block through the typesetter.

#include <span>
#include <string_view>

#include "fendrix_text/typesetter.hpp"
#include "mordet_render/canvas.hpp"
#include "platform_vector_scene/scene.hpp"

namespace mordet_render::fendrix_backend {

using canvas::CanvasRect;
using canvas::StrokeStyle;
using color::Color;

class SceneCanvas : public canvas::CanvasDefaults<SceneCanvas> {
 public:
  SceneCanvas(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& typesetter)
      : scene(scene), typesetter(typesetter) {}

  void stroke_line(float x0, float y0, float x1, float y1, const StrokeStyle& style);
  void stroke_rect(CanvasRect r, const StrokeStyle& style);
  // Nothing below two points; else the open path through all of them.
  void stroke_polyline(std::span<const float> points, const StrokeStyle& style);
  // Nothing below three points; triangle i (points i, i + 1, i + 2) filled
  // with the mean of those of colours i, i + 1, i + 2 that exist.
  void fill_triangle_strip(std::span<const float> points, std::span<const Color> colors);
  void fill_rect(CanvasRect r, Color c);
  // Nothing for ""; else one block at (x, y): no family, line height 1,
  // no width limit, upright, aligned to the start.
  void draw_text(float x, float y, std::string_view text, Color c, float size);

  platform_vector_scene::Scene& scene;
  fendrix_text::Typesetter& typesetter;
};

static_assert(canvas::Canvas<SceneCanvas>);

}  // namespace mordet_render::fendrix_backend
