#pragma once
// mordet_render::canvas — the minimal 2D canvas painters draw on, with static
// dispatch: a painter is a template over any type that satisfies Canvas.
//
//   stroke_line(x0, y0, x1, y1, style)       stroke_rect(rect, style)
//   stroke_polyline(points, style)           fill_triangle_strip(points, colours)
//   fill_rect(rect, colour)                  draw_text(x, y, text, colour, size)
//   push_clip(rect)                          pop_clip()
//
// Point lists are flat x0, y0, x1, y1, …; a trailing odd value is ignored.
// Colour lists give one colour per point. A back end derives from
// CanvasDefaults<Self> to inherit draw_text, push_clip and pop_clip that do
// nothing, and may hide any of them with its own.

#include <concepts>
#include <span>
#include <string_view>

#include "mordet_render/color.hpp"

namespace mordet_render::canvas {

using color::Color;

// Top-left corner and size, y downwards.
struct CanvasRect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  friend constexpr bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

struct StrokeStyle {
  Color color;
  float width = 1.0f;  // pixels
  friend constexpr bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

template <class C>
concept Canvas = requires(C& c, float v, CanvasRect r, const StrokeStyle& s, std::span<const float> pts,
                          std::span<const Color> cols, std::string_view text, Color col) {
  c.stroke_line(v, v, v, v, s);
  c.stroke_rect(r, s);
  c.stroke_polyline(pts, s);
  c.fill_triangle_strip(pts, cols);
  c.fill_rect(r, col);
  c.draw_text(v, v, text, col, v);
  c.push_clip(r);
  c.pop_clip();
};

template <class Self>
struct CanvasDefaults {
  void draw_text(float, float, std::string_view, Color, float) {}
  void push_clip(CanvasRect) {}
  void pop_clip() {}
};

// The number of whole points of a flat list.
inline std::size_t point_count(std::span<const float> points) { return points.size() / 2; }

}  // namespace mordet_render::canvas
