#pragma once
// Chart draw-command lists in the vector scene.
//
//   paint_command(scene, ts, cmd, xf, tx, ty, scale)   one command: shapes under xf,
//                                                      text placed by (tx, ty, scale)
//   paint_commands(scene, ts, list)                    every command, unscaled
//   fit_into(rect, size, view)                         the square of side `size` scaled
//                                                      into the rectangle, centred, panned
//   click_to_chart(px, py, w, h, size, view)           a node-relative point in chart units
//   canvas_view_ex<M>(list, size, background, view)    a node that paints the list fitted
//   canvas_view_clickable_ex<M>(…, mapping)            … whose clicks go through mapping
//   symbol_for(text)                                   the glyph a symbol key is drawn as
//   text_block(text, shown, tx, ty, scale)             the block a Text command lays out
//
// Colours are quantised to 8 bits a channel; fills are non-zero; strokes the
// geometry layer's default (round joins and caps, miter 4). An SVG path that
// does not parse writes "velmor-canvas: path SVG inválido: …" to standard
// error and is skipped. The node keeps the default layout style: callers that
// want it to fill its parent set the size themselves.

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_text/draw.hpp"
#include "fendrix_text/typesetter.hpp"
#include "platform_geometry/affine.hpp"
#include "platform_vector_scene/scene.hpp"
#include "velmor_render/draw.hpp"

namespace velmor_canvas_fendrix {

using velmor_render::draw::DrawCommand;

// Pan in pixels, zoom as a factor.
struct ViewParams {
  float pan_x = 0.0f;
  float pan_y = 0.0f;
  float zoom = 1.0f;
};

// Chart point (u, v) paints at (ox + u·s, oy + v·s).
struct Fit {
  double s = 0.0, ox = 0.0, oy = 0.0;
  friend bool operator==(const Fit&, const Fit&) = default;
};

// s = min(w, h) / size × max(zoom, 0.01), a NaN side or zoom giving way to
// the other value; the offset centres the scaled square in the rectangle,
// then adds the pan and the rectangle's corner.
Fit fit_into(fendrix_compositor::PaintRect rect, float size, ViewParams view);

// The inverse of the fit for a point relative to the node's corner; none for
// a size that is not above 0.
std::optional<std::pair<double, double>> click_to_chart(float px, float py, float w, float h, float size,
                                                        ViewParams view);

void paint_command(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts, const DrawCommand& cmd,
                   const platform_geometry::Affine& xf, double tx, double ty, double scale);
void paint_commands(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts,
                    std::span<const DrawCommand> commands);

// Nothing for an empty list or a size that is not above 0.
void paint_fitted(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts,
                  std::span<const DrawCommand> commands, float size, ViewParams view,
                  fendrix_compositor::PaintRect rect);

// The text drawn for a command's text: the symbol of an exact key, else the text.
std::string_view symbol_for(std::string_view text);

// The laid-out block of a Text command whose shown text is `shown` (a view
// into it is kept).
fendrix_text::TextBlock text_block(const DrawCommand::Text& text, std::string_view shown, double tx, double ty,
                                   double scale);

template <class M>
fendrix_compositor::View<M> canvas_view_ex(std::vector<DrawCommand> commands, float size,
                                           std::optional<platform_vector_scene::Color> background, ViewParams view) {
  fendrix_compositor::View<M> node;
  node.background = background;
  auto list = std::make_shared<const std::vector<DrawCommand>>(std::move(commands));
  return std::move(node).paint_with(
      [list, size, view](platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts,
                         fendrix_compositor::PaintRect rect) { paint_fitted(scene, ts, *list, size, view, rect); });
}

// `mapping` turns a chart point (x, y) into the message. A node whose size is
// not above 0 has no click handler: no click on it gives a message.
template <class M, class F>
fendrix_compositor::View<M> canvas_view_clickable_ex(std::vector<DrawCommand> commands, float size,
                                                     std::optional<platform_vector_scene::Color> background,
                                                     ViewParams view, F mapping) {
  fendrix_compositor::View<M> node = canvas_view_ex<M>(std::move(commands), size, background, view);
  if (!(size > 0.0f)) return node;
  return std::move(node).on_click_at([size, view, mapping = std::move(mapping)](float px, float py, float w,
                                                                               float h) -> M {
    const auto p = click_to_chart(px, py, w, h, size, view);
    return mapping(p->first, p->second);
  });
}

}  // namespace velmor_canvas_fendrix
