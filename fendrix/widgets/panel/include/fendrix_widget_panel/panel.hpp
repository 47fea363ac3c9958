#pragma once
// The painter behind floating panels, and the white gloss the small
// controls share.
//
//   PanelStyle                 base colour, accent, radius, signature, shade
//   PanelStyle::bg_top/bg_bot  the base lightened / darkened by `shade`
//   panel_signature_painter    a rounded rectangle, light at the top and dark
//                              at the bottom, with an accent line along its
//                              top edge when `signature` > 0
//   paint_gloss                a rounded rectangle from white at alpha/255 at
//                              the top edge to transparent at half height
//   paint_highlight            the white highlight circle of dots and knobs
//   radio_limitado             |radius| held to half the smaller side
//   rectangulo_redondeado      the rounded rectangle of a painted rectangle
//
// Painters draw nothing on a rectangle whose width or height is not
// positive; they fill with the non-zero rule under the identity transform.

#include <cstdint>

#include "fendrix_compositor/view.hpp"
#include "platform_geometry/shapes.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_panel {

using fendrix_compositor::Color;
using fendrix_compositor::PaintRect;

struct PanelStyle {
  Color bg;
  Color accent;
  double radius = 0.0;
  float signature = 0.0f;  // strength of the top line; 0 or less draws none
  float shade = 0.0f;      // how much lighter the top and darker the bottom

  Color bg_top() const;
  Color bg_bot() const;
};

fendrix_compositor::Shared<fendrix_compositor::Painter> panel_signature_painter(const PanelStyle& style);

// The gloss on `rect` with corner radius `radius` (limited as every radius).
void paint_gloss(platform_vector_scene::Scene& scene, PaintRect rect, double radius, std::uint8_t alpha);

// A white circle at alpha/255, centred at (x + w/2, y + fy · h), radius
// max(1, 0.18 w): the highlight of the badge's dot and the switch's knob.
void paint_highlight(platform_vector_scene::Scene& scene, PaintRect rect, double fy, std::uint8_t alpha);

double radio_limitado(PaintRect rect, double radius);
platform_geometry::RoundedRect rectangulo_redondeado(PaintRect rect, double radius);

}  // namespace fendrix_widget_panel
