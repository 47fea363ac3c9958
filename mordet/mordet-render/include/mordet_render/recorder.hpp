/*
 * Turns each canvas call into one command at the end of a RenderPlan, so a painter's output can be
 * examined without a back end. Colours are stored as passed, not quantised, and short or odd point
 * lists are kept whole.
 */
#pragma once
// The canvas that draws nothing: every call, the three defaults included,
// appends its command to the plan it holds, unchecked.

#include <span>
#include <string_view>

#include "mordet_render/canvas.hpp"
#include "mordet_render/plan.hpp"

namespace mordet_render::recorder {

using canvas::CanvasRect;
using canvas::StrokeStyle;
using color::Color;

class PlanRecorder {
 public:
  void stroke_line(float x0, float y0, float x1, float y1, const StrokeStyle& style) {
    plan.push(plan::StrokeLine{x0, y0, x1, y1, style});
  }
  void stroke_rect(CanvasRect r, const StrokeStyle& style) { plan.push(plan::StrokeRect{r, style}); }
  // The span only borrows the caller's points, so they are copied into the command.
  void stroke_polyline(std::span<const float> points, const StrokeStyle& style) {
    plan.push(plan::StrokePolyline{{points.begin(), points.end()}, style});
  }
  void fill_triangle_strip(std::span<const float> points, std::span<const Color> colors) {
    plan.push(plan::FillTriangleStrip{{points.begin(), points.end()}, {colors.begin(), colors.end()}});
  }
  void fill_rect(CanvasRect r, Color c) { plan.push(plan::FillRect{r, c}); }
  void draw_text(float x, float y, std::string_view text, Color c, float size) {
    plan.push(plan::DrawText{std::string(text), x, y, c, size});
  }
  void push_clip(CanvasRect r) { plan.push(plan::PushClip{r}); }
  void pop_clip() { plan.push(plan::PopClip{}); }

  // Shares its name with the namespace; plan:: in the methods still finds the namespace, since
  // lookup before :: ignores data members.
  plan::RenderPlan plan;
};

static_assert(canvas::Canvas<PlanRecorder>);

}  // namespace mordet_render::recorder
