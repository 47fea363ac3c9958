/*
 * Holds drawing calls as plain values, so that a sequence of them can be kept, inspected or
 * compared after the call that produced it. Every command type has memberwise equality, which lets
 * the variant and a vector of commands be compared with ==. That comparison is exact on floats,
 * and a NaN in a command makes it unequal even to itself.
 */
#pragma once
// A recorded plan: one command per canvas call, with owned copies of point
// lists, colour lists and texts, in call order.

#include <string>
#include <variant>
#include <vector>

#include "mordet_render/canvas.hpp"

namespace mordet_render::plan {

using canvas::CanvasRect;
using canvas::StrokeStyle;
using color::Color;

struct PushClip {
  CanvasRect rect;
  friend bool operator==(const PushClip&, const PushClip&) = default;
};
// Carries no data, so two of these are always equal; its place in the list is what matters.
struct PopClip {
  friend bool operator==(const PopClip&, const PopClip&) = default;
};
struct FillRect {
  CanvasRect rect;
  Color color;
  friend bool operator==(const FillRect&, const FillRect&) = default;
};
struct StrokeRect {
  CanvasRect rect;
  StrokeStyle style;
  friend bool operator==(const StrokeRect&, const StrokeRect&) = default;
};
struct StrokeLine {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  StrokeStyle style;
  friend bool operator==(const StrokeLine&, const StrokeLine&) = default;
};
struct StrokePolyline {
  std::vector<float> points;
  StrokeStyle style;
  friend bool operator==(const StrokePolyline&, const StrokePolyline&) = default;
};
struct FillTriangleStrip {
  std::vector<float> points;
  std::vector<Color> colors;
  friend bool operator==(const FillTriangleStrip&, const FillTriangleStrip&) = default;
};
struct DrawText {
  std::string text;
  float x = 0, y = 0;
  Color color;
  float size = 0;
  friend bool operator==(const DrawText&, const DrawText&) = default;
};

using RenderCmd =
    std::variant<PushClip, PopClip, FillRect, StrokeRect, StrokeLine, StrokePolyline, FillTriangleStrip, DrawText>;

// push takes the command by value and moves it in, so a temporary's point lists are not copied
// again.
struct RenderPlan {
  std::vector<RenderCmd> cmds;
  void push(RenderCmd cmd) { cmds.push_back(std::move(cmd)); }
};

}  // namespace mordet_render::plan
