#pragma once
// The pen that turns the unit-coordinate recipes of the glyph tables into
// draw commands around a centre (internal).
//
// Path templates are SVG path data in units of h: after M, L, C and Q the
// numbers alternate x and y; an A carries rx ry rotation large-arc sweep x y,
// of which the radii scale by h, the three middle numbers are copied as they
// stand, and x y are points. Tokens are separated by one blank; a comma that
// ends a token in the template ends the written token too.

#include <string_view>
#include <vector>

#include "velmor_render/draw.hpp"

namespace velmor_render::glyphs::detail {

using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;

class GlyphPen {
 public:
  GlyphPen(float cx, float cy, float h, Rgba color, float stroke_width)
      : cx_(cx), cy_(cy), h_(h), color_(color), stroke_width_(stroke_width) {}

  float x(float X) const { return cx_ + X * h_; }
  float y(float Y) const { return cy_ + Y * h_; }

  void path(std::string_view unit_template);
  void ring(float X, float Y, float R);
  void dot(float X, float Y, float R);
  void line(float X1, float Y1, float X2, float Y2);
  void polygon(std::initializer_list<std::pair<float, float>> unit_points);

  std::vector<DrawCommand> take() { return std::move(commands_); }

 private:
  float cx_, cy_, h_;
  Rgba color_;
  float stroke_width_;
  std::vector<DrawCommand> commands_;
};

}  // namespace velmor_render::glyphs::detail
