/*
 * Paints a panel's background and its light effects into a vector scene. The panel painter fills a
 * rounded outline with a vertical gradient between two shades of the style's base colour, then may
 * lay a thin accent line over the top edge. Gloss and highlight are separate calls that add
 * translucent white to the rectangle they are given. All three skip an empty rectangle, and the
 * two rounded fills share one rule for limiting corners.
 */
#include "fendrix_widget_panel/panel.hpp"

#include <algorithm>
#include <cmath>

#include "platform_geometry/affine.hpp"

namespace fendrix_widget_panel {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;

namespace {

Color sombreado(Color c, float delta) {
  return {std::clamp(c.r + delta, 0.0f, 1.0f), std::clamp(c.g + delta, 0.0f, 1.0f), std::clamp(c.b + delta, 0.0f, 1.0f),
          c.a};
}

// Written as negated comparisons so that a NaN side also counts as empty; w <= 0 would let it
// through.
bool vacio(PaintRect r) { return !(r.w > 0.0f) || !(r.h > 0.0f); }

}  // namespace

Color PanelStyle::bg_top() const { return sombreado(bg, shade); }
Color PanelStyle::bg_bot() const { return sombreado(bg, -shade); }

// A negative radius counts by its size. On 40 × 20, a radius of 30 becomes 10, half the shorter
// side, so opposite corners never overlap.
double radio_limitado(PaintRect r, double radius) {
  return std::min(std::abs(radius), 0.5 * std::min(double(r.w), double(r.h)));
}

geo::RoundedRect rectangulo_redondeado(PaintRect r, double radius) {
  return {geo::Rect{r.x, r.y, double(r.x) + r.w, double(r.y) + r.h},
          geo::RoundedRectRadii::uniform(radio_limitado(r, radius))};
}

void paint_gloss(vs::Scene& scene, PaintRect r, double radius, std::uint8_t alpha) {
  if (vacio(r)) return;
  // The gradient spans only the top half, reaching alpha 0 there, though the filled outline is the
  // whole rectangle.
  const vs::Gradient g = vs::Gradient::linear(
      {r.x, r.y}, {r.x, r.y + 0.5 * r.h},
      {{0.0f, Color{1, 1, 1, float(alpha) / 255.0f}}, {1.0f, Color{1, 1, 1, 0}}});
  scene.fill(vs::Fill::NonZero, geo::Affine::identity(), g, std::nullopt, rectangulo_redondeado(r, radius));
}

void paint_highlight(vs::Scene& scene, PaintRect r, double fy, std::uint8_t alpha) {
  if (vacio(r)) return;
  const geo::Circle c{{r.x + 0.5 * r.w, r.y + fy * r.h}, std::max(1.0, 0.18 * r.w)};
  scene.fill(vs::Fill::NonZero, geo::Affine::identity(), Color{1, 1, 1, float(alpha) / 255.0f}, std::nullopt, c);
}

fendrix_compositor::Shared<fendrix_compositor::Painter> panel_signature_painter(const PanelStyle& style) {
  // The style is captured by value, so the painter may outlive the caller's reference.
  return fendrix_compositor::share<fendrix_compositor::Painter>(
      [style](vs::Scene& scene, fendrix_text::Typesetter&, PaintRect r) {
        if (vacio(r)) return;
        const vs::Gradient g =
            vs::Gradient::linear({r.x, r.y}, {r.x, r.y + r.h}, {{0.0f, style.bg_top()}, {1.0f, style.bg_bot()}});
        scene.fill(vs::Fill::NonZero, geo::Affine::identity(), g, std::nullopt, rectangulo_redondeado(r, style.radius));
        // The line's ends and its condition take the radius as given; only
        // the fill's corners are limited.
        if (style.signature > 0.0f && double(r.w) > 2.0 * style.radius + 4.0) {
          // The condition above leaves a line more than 4 long: width 100 and radius 8 give 84.
          Color c = style.accent;
          c.a = style.signature * style.accent.a;
          scene.fill(vs::Fill::NonZero, geo::Affine::identity(), c, std::nullopt,
                     geo::Rect{r.x + style.radius, r.y, double(r.x) + r.w - style.radius, double(r.y) + 1.0});
        }
      });
}

}  // namespace fendrix_widget_panel
