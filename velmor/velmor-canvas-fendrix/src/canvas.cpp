/*
 * Turns chart draw commands into fills, strokes and laid-out text in a vector scene, and maps
 * clicks back to chart units. paint_fitted derives one fit and passes it to each command in two
 * forms: as an affine for shapes and as offset plus scale for text, which is sized and positioned
 * by arithmetic instead of being transformed. Both forms must describe the same mapping, or labels
 * drift away from the shapes they belong to. click_to_chart repeats the fit's arithmetic inverted,
 * so a change to one has to be made in the other. Nothing is kept between calls.
 */
#include "velmor_canvas_fendrix/canvas.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "mordet_render/color.hpp"
#include "platform_geometry/bez_path.hpp"
#include "platform_geometry/shapes.hpp"
#include "platform_geometry/stroke.hpp"

namespace velmor_canvas_fendrix {

namespace {

namespace geo = platform_geometry;
namespace vs = platform_vector_scene;
using velmor_render::draw::Rgba;
using velmor_render::draw::TextAnchor;

vs::Color quantized(const Rgba& c) {
  const auto q = mordet_render::color::quantize({c.r, c.g, c.b, c.a});
  return {q.r, q.g, q.b, q.a};
}

void fill_shape(vs::Scene& scene, const geo::Affine& xf, const vs::Brush& brush, vs::ShapeRef shape) {
  scene.fill(vs::Fill::NonZero, xf, brush, std::nullopt, shape);
}

void stroke_shape(vs::Scene& scene, const geo::Affine& xf, const Rgba& color, float width, vs::ShapeRef shape,
                  std::vector<double> dash = {}) {
  geo::Stroke style = geo::Stroke::of_width(width);
  style.dash_pattern = std::move(dash);
  scene.stroke(style, xf, quantized(color), std::nullopt, shape);
}

// Fill when a fill colour is given, then stroke when a stroke colour is.
void fill_then_stroke(vs::Scene& scene, const geo::Affine& xf, const std::optional<Rgba>& fill,
                      const std::optional<Rgba>& stroke, float stroke_width, vs::ShapeRef shape) {
  // The fill goes first so that the inner half of the outline, which straddles the shape's edge,
  // is not covered by it.
  if (fill) fill_shape(scene, xf, quantized(*fill), shape);
  if (stroke) stroke_shape(scene, xf, *stroke, stroke_width, shape);
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): the sun glyph U+2609 takes
// three bytes and counts as 1.
std::size_t scalar_count(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

void paint_text(vs::Scene& scene, fendrix_text::Typesetter& ts, const DrawCommand::Text& t, double tx, double ty,
                double scale) {
  // The block only views its text, which here belongs either to the static symbol table or to the
  // command; both outlast the layout and the drawing.
  const fendrix_text::TextBlock block = text_block(t, symbol_for(t.text), tx, ty, scale);
  const fendrix_text::PlainLayout layout = fendrix_text::layout_block(ts, block);
  fendrix_text::draw_layout(scene, layout, block.color, block.origin.x, block.origin.y);
}

// Visitor over the command's alternatives. It holds references to the scene, typesetter and
// transform, so it must not outlive the paint_command call that builds it.
struct Painter {
  vs::Scene& scene;
  fendrix_text::Typesetter& ts;
  const geo::Affine& xf;
  double tx, ty, scale;

  void operator()(const DrawCommand::Circle& c) const {
    fill_then_stroke(scene, xf, c.fill, c.stroke, c.stroke_width, geo::Circle{{c.cx, c.cy}, c.r});
  }
  void operator()(const DrawCommand::Line& l) const {
    std::vector<double> dash;
    if (l.dash) dash = {l.dash->first, l.dash->second};
    stroke_shape(scene, xf, l.color, l.width, geo::Line{{l.x1, l.y1}, {l.x2, l.y2}}, std::move(dash));
  }
  void operator()(const DrawCommand::Text& t) const { paint_text(scene, ts, t, tx, ty, scale); }
  void operator()(const DrawCommand::Polygon& p) const {
    // Must come before the first move_to, which reads points[0].
    if (p.points.empty()) return;
    geo::BezPath path;
    path.move_to({p.points[0].first, p.points[0].second});
    for (std::size_t i = 1; i < p.points.size(); ++i) path.line_to({p.points[i].first, p.points[i].second});
    path.close_path();
    fill_then_stroke(scene, xf, p.fill, p.stroke, p.stroke_width, path);
  }
  void operator()(const DrawCommand::Path& p) const {
    const auto path = geo::BezPath::from_svg(p.d);
    if (!path) {
      // A diagnostic of the painter, not a notice: standard error, as the
      // framework's other drawing complaints.
      std::fputs(fmt::format("velmor-canvas: path SVG inválido: {}\n", p.d).c_str(), stderr);
      return;
    }
    fill_then_stroke(scene, xf, p.fill, p.stroke, p.stroke_width, *path);
  }
  void operator()(const DrawCommand::RadialGradient& g) const {
    // The gradient and the filled circle share centre and radius, so the outer colour falls
    // exactly on the rim.
    const auto gradient = vs::Gradient::radial({g.cx, g.cy}, g.r, {{0.0f, quantized(g.inner)}, {1.0f, quantized(g.outer)}});
    fill_shape(scene, xf, gradient, geo::Circle{{g.cx, g.cy}, g.r});
  }
};

struct SymbolKey {
  std::string_view key, shown;
};

// Keys match whole and case-sensitively: "sun" becomes a glyph, while "Sun" is drawn as written.
// Both names of each lunar node lead to the same glyph.
constexpr SymbolKey kSymbols[] = {
    {"sun", "\u2609"},           {"moon", "\u263D"},        {"mercury", "\u263F"},     {"venus", "\u2640"},
    {"earth", "\u2295"},         {"mars", "\u2642"},        {"jupiter", "\u2643"},     {"saturn", "\u2644"},
    {"uranus", "\u2645"},        {"neptune", "\u2646"},     {"pluto", "\u2647"},       {"chiron", "\u26B7"},
    {"lilith", "\u26B8"},        {"north_node", "\u260A"},  {"ascending_node", "\u260A"},
    {"south_node", "\u260B"},    {"descending_node", "\u260B"},                        {"aries", "\u2648"},
    {"taurus", "\u2649"},        {"gemini", "\u264A"},      {"cancer", "\u264B"},      {"leo", "\u264C"},
    {"virgo", "\u264D"},         {"libra", "\u264E"},       {"scorpio", "\u264F"},     {"sagittarius", "\u2650"},
    {"capricorn", "\u2651"},     {"aquarius", "\u2652"},    {"pisces", "\u2653"},      {"asc", "Asc"},
    {"desc", "Desc"},            {"mc", "MC"},              {"ic", "IC"},
};

}  // namespace

std::string_view symbol_for(std::string_view text) {
  for (const SymbolKey& s : kSymbols) {
    if (s.key == text) return s.shown;
  }
  return text;
}

fendrix_text::TextBlock text_block(const DrawCommand::Text& t, std::string_view shown, double tx, double ty,
                                   double scale) {
  const float s = static_cast<float>(scale);
  float x = t.x * s + static_cast<float>(tx);
  float y = t.y * s + static_cast<float>(ty);
  const float em = t.size * s;
  fendrix_text::TextBlock block;
  block.text = shown;
  block.size = em;
  block.line_height = 1.0f;
  block.color = quantized(t.color);
  // Anchoring needs no measured width: w allows one em per code point, and alignment within the
  // box does the rest. With "Asc", em 20 and x 100, w is 60. Middle gives a box from 40 to 160,
  // centred on 100; End gives one from 40 to 100, ending at the anchor. Start keeps x and sets no
  // maximum width.
  if (t.anchor != TextAnchor::Start) {
    const float w = static_cast<float>(scalar_count(shown)) * em;
    x -= w;
    block.max_width = t.anchor == TextAnchor::Middle ? 2.0f * w : w;
    block.align = t.anchor == TextAnchor::Middle ? fendrix_text::TextAlign::Center : fendrix_text::TextAlign::End;
  }
  // Lifts the origin by half an em, so that a line one em high has the command's y at its middle:
  // y 100 with em 20 becomes 90.
  y -= 0.5f * em;
  block.origin = {x, y};
  return block;
}

void paint_command(vs::Scene& scene, fendrix_text::Typesetter& ts, const DrawCommand& cmd, const geo::Affine& xf,
                   double tx, double ty, double scale) {
  std::visit(Painter{scene, ts, xf, tx, ty, scale}, cmd.value);
}

void paint_commands(vs::Scene& scene, fendrix_text::Typesetter& ts, std::span<const DrawCommand> commands) {
  for (const DrawCommand& c : commands) paint_command(scene, ts, c, geo::Affine::identity(), 0.0, 0.0, 1.0);
}

// A 400 × 300 rectangle at (10, 20) with size 100 and zoom 2 gives s = 6, side 600 and offset
// (-90, -130). Chart point (50, 50) then lands on (210, 170), the rectangle's centre, so zoom
// works about the centre. Pan is added after scaling and stays in pixels. The size is not checked
// here; paint_fitted does that first.
Fit fit_into(fendrix_compositor::PaintRect rect, float size, ViewParams view) {
  const double s = std::fmin(double(rect.w), double(rect.h)) / double(size) * std::fmax(double(view.zoom), 0.01);
  const double side = double(size) * s;
  return {s, (rect.w - side) * 0.5 + view.pan_x + rect.x, (rect.h - side) * 0.5 + view.pan_y + rect.y};
}

std::optional<std::pair<double, double>> click_to_chart(float px, float py, float w, float h, float size,
                                                        ViewParams view) {
  // canvas_view_clickable_ex dereferences the result without a test, relying on its own identical
  // size check, so the two conditions must stay the same.
  if (!(size > 0.0f)) return std::nullopt;
  const double s = std::fmax(double(view.zoom), 0.01) * std::fmin(double(w), double(h)) / double(size);
  const double side = double(size) * s;
  return std::pair{(double(px) - view.pan_x - (w - side) * 0.5) / s, (double(py) - view.pan_y - (h - side) * 0.5) / s};
}

void paint_fitted(vs::Scene& scene, fendrix_text::Typesetter& ts, std::span<const DrawCommand> commands, float size,
                  ViewParams view, fendrix_compositor::PaintRect rect) {
  // Written as a negated comparison so that a NaN size is rejected too; size <= 0 would let it
  // through.
  if (commands.empty() || !(size > 0.0f)) return;
  const Fit f = fit_into(rect, size, view);
  // Uniform scale and translation only. A rotation or skew here would reach the shapes but not the
  // text, which receives just the offset and scale.
  const geo::Affine xf{f.s, 0.0, 0.0, f.s, f.ox, f.oy};
  for (const DrawCommand& c : commands) paint_command(scene, ts, c, xf, f.ox, f.oy, f.s);
}

}  // namespace velmor_canvas_fendrix
