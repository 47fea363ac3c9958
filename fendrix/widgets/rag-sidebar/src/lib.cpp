/*
 * Maps a theme to the sidebar's colours, sizes its square buttons and paints two translucent
 * effects into a scene. Nothing here holds state: the palette is a plain value built from the
 * theme, and each painter works only from its arguments, so animation depends on the caller
 * passing a new time.
 */
#include "fendrix_widget_rag_sidebar/lib.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform_geometry/affine.hpp"
#include "platform_geometry/shapes.hpp"

namespace fendrix_widget_rag_sidebar {

using platform_geometry::Affine;
using platform_geometry::Rect;

RagSidebarPalette RagSidebarPalette::from_theme(const fendrix_theme::Theme& t) {
  RagSidebarPalette p;
  p.rail = fendrix_widget_dock_rail::DockRailPalette::from_theme(t);
  // Starts from the text box's defaults, so any field not assigned below keeps its default colour.
  p.input = fendrix_widget_text_input::TextInputPalette{};
  p.input.bg = t.bg_input;
  p.input.bg_focus = t.bg_input_focus;
  p.input.border = t.border;
  p.input.border_focus = t.border_focus;
  p.input.text = t.fg_text;
  p.input.placeholder = t.fg_placeholder;
  p.input.caret = t.fg_text;
  p.input.selection = t.bg_selected;
  p.bg = t.bg_panel;
  p.header_bg = t.bg_panel_alt;
  p.input_bg = t.bg_input;
  p.input_bg_focus = t.bg_input_focus;
  p.button_bg = t.bg_button;
  p.button_hover = t.bg_button_hover;
  p.button_active = t.bg_selected;
  p.text = t.fg_text;
  p.text_muted = t.fg_muted;
  p.border = t.border;
  p.accent = t.accent;
  // Matched by position: swapping two entries still compiles but exchanges their colours.
  p.segmented = fendrix_widget_segmented::SegmentedPalette{t.bg_button, t.bg_panel, t.fg_text, t.fg_muted, t.bg_row_hover};
  return p;
}

// Five less than the height, held within 20..26: 28 gives 23, 22 gives 20, 40 gives 26.
float boton_lado(float h) { return std::min(26.0f, std::max(20.0f, h - 5.0f)); }

void paint_sheen(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect r, double radius,
                 std::uint8_t top_alpha, std::uint8_t bottom_alpha) {
  // Written as a negated test so that NaN sizes are rejected along with zero and negative ones.
  if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
  const double w = r.w, h = r.h;
  // A radius beyond half the shorter side is cut: 14 on a 40 × 20 rectangle becomes 10.
  const double rad = std::min(std::fabs(radius), std::min(w, h) / 2.0);
  const platform_geometry::RoundedRect shape{Rect{r.x, r.y, r.x + w, r.y + h},
                                             platform_geometry::RoundedRectRadii::uniform(rad)};
  // White fades out by mid-height, then black grows towards the bottom edge.
  const auto g = platform_vector_scene::Gradient::linear(
      {static_cast<double>(r.x), static_cast<double>(r.y)}, {static_cast<double>(r.x), r.y + h},
      {{0.0f, Color{1.0f, 1.0f, 1.0f, top_alpha / 255.0f}},
       {0.5f, Color{1.0f, 1.0f, 1.0f, 0.0f}},
       {1.0f, Color{0.0f, 0.0f, 0.0f, bottom_alpha / 255.0f}}});
  scene.fill(platform_vector_scene::Fill::NonZero, Affine::identity(), g, std::nullopt, shape);
}

void paint_pulse_halo(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect r, double t, Color color) {
  if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
  // Swings within 0.35..0.75 and repeats every 2 units of t; it drives both opacity and radius. At
  // t = 0.5 a 40 × 40 rectangle gets radius 15 and alpha byte 67 (67.5 truncated).
  const double k = 0.55 + 0.2 * std::sin(std::numbers::pi * t);
  const auto byte = static_cast<std::uint8_t>(std::clamp(90.0 * k, 0.0, 255.0));
  const double w = r.w, h = r.h;
  const platform_geometry::Circle c{{r.x + w / 2.0, r.y + h / 2.0}, std::fabs(std::min(w, h) / 2.0 * k)};
  // The pulse replaces the alpha of the given colour, which is ignored.
  const Color fill{color.r, color.g, color.b, byte / 255.0f};
  scene.fill(platform_vector_scene::Fill::NonZero, Affine::identity(), fill, std::nullopt, c);
}

}  // namespace fendrix_widget_rag_sidebar
