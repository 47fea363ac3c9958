/*
 * Paints a dock rail's sheen, edge progress bar and direction triangle, copies its colours from a
 * theme and reorders its ids. The three painters append fills to the caller's scene under the
 * identity transform and draw nothing when a side is not positive. They keep no state between
 * calls: time, fraction and direction come in as arguments.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "fendrix_widget_dock_rail/lib.hpp"
#include "platform_geometry/bez_path.hpp"
#include "platform_geometry/shapes.hpp"

namespace fendrix_widget_dock_rail {

namespace {

using platform_geometry::Affine;
using platform_geometry::Rect;
using platform_geometry::RoundedRect;
using platform_geometry::RoundedRectRadii;

// Widens to double before adding, so the far edges are not rounded to float.
Rect rect_of(fendrix_compositor::PaintRect r) {
  return Rect{r.x, r.y, static_cast<double>(r.x) + r.w, static_cast<double>(r.y) + r.h};
}

}  // namespace

// The gradient derives from the same theme colour as active_bg, so the two agree; fields not
// assigned here, such as glass_blur, keep their defaults.
DockRailPalette DockRailPalette::from_theme(const fendrix_theme::Theme& t) {
  DockRailPalette p;
  p.bg = t.bg_panel_alt;
  p.active_bg = t.bg_selected;
  p.hover_bg = t.bg_row_hover;
  p.accent = t.accent;
  p.icon_muted = t.fg_muted;
  p.active_gradient = fendrix_theme::relleno_activo(t.bg_selected);
  return p;
}

void paint_brillo(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect r, double t,
                  std::array<double, 4> radii) {
  // Negated comparisons make a NaN size return as well.
  if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
  // fmod keeps the sign of t, so a negative time is shifted into the cycle of 6: -5.55 becomes
  // 0.45. The band crosses during the first 0.9 and rests for the remainder.
  double cycle = std::fmod(t, 6.0);
  if (cycle < 0.0) cycle += 6.0;
  const double p = cycle / 0.9;
  if (!(p < 1.0)) return;
  const double strength = std::clamp(std::sin(std::numbers::pi * p), 0.0, 1.0) * 70.0;
  const auto a = static_cast<std::uint8_t>(strength);
  if (a == 0) return;
  const double w = r.w, h = r.h;
  const double l = (w + h) * 0.55;
  const double mx = w + 2.0 * l, my = h + 2.0 * l;
  // The centre travels from l beyond the top-left corner to l beyond the bottom-right one. The
  // band reaches only l/2 either side of it, so it starts and ends outside the rectangle.
  const double ox = r.x - l + p * mx, oy = r.y - l + p * my;
  const double len = std::max(std::hypot(mx, my), 1.0);
  const double dx = (l / 2.0) * mx / len, dy = (l / 2.0) * my / len;
  const Color clear{1.0f, 1.0f, 1.0f, 0.0f};
  const Color peak{1.0f, 1.0f, 1.0f, a / 255.0f};
  const auto g = platform_vector_scene::Gradient::linear({ox - dx, oy - dy}, {ox + dx, oy + dy},
                                                         {{0.0f, clear}, {0.5f, peak}, {1.0f, clear}});
  const double cap = std::min(w, h) / 2.0;
  auto rad = [&](double v) { return std::min(std::fabs(v), cap); };
  const RoundedRect shape{rect_of(r), RoundedRectRadii{rad(radii[0]), rad(radii[1]), rad(radii[2]), rad(radii[3])}};
  scene.fill(platform_vector_scene::Fill::NonZero, Affine::identity(), g, std::nullopt, shape);
}

std::function<fendrix_compositor::Painter> barra_del_borde(Color color, float fraction) {
  return [color, fraction](platform_vector_scene::Scene& scene, fendrix_text::Typesetter&,
                           fendrix_compositor::PaintRect r) {
    if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
    const double w = r.w, h = r.h;
    const RoundedRect track{rect_of(r), RoundedRectRadii::uniform(std::min(w / 2.0, std::min(w, h) / 2.0))};
    scene.fill(platform_vector_scene::Fill::NonZero, Affine::identity(), color.multiply_alpha(0.16f),
               std::nullopt, track);
    // The outer min wins over the minimum of 2: h 40 gives 20 at fraction 0.5 and 2 at 0, but h 1
    // gives 1.
    const double f = std::min(h, std::max(2.0, static_cast<double>(std::clamp(fraction, 0.0f, 1.0f)) * h));
    const Rect fill_rect{r.x, r.y + h - f, r.x + w, r.y + h};
    const RoundedRect fill{fill_rect, RoundedRectRadii::uniform(std::min(w / 2.0, std::min(w, f) / 2.0))};
    scene.fill(platform_vector_scene::Fill::NonZero, Affine::identity(), color, std::nullopt, fill);
  };
}

void paint_chevron(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect r, bool down,
                   Color color) {
  if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
  const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
  platform_geometry::BezPath p;
  if (down) {
    p.move_to({cx - 3.4, cy - 1.87});
    p.line_to({cx + 3.4, cy - 1.87});
    p.line_to({cx, cy + 2.89});
  } else {
    // The same offsets as the downward triangle with the axes swapped, so it points right.
    p.move_to({cx - 1.87, cy - 3.4});
    p.line_to({cx + 2.89, cy});
    p.line_to({cx - 1.87, cy + 3.4});
  }
  p.close_path();
  scene.fill(platform_vector_scene::Fill::NonZero, Affine::identity(), color, std::nullopt, p);
}

std::vector<std::uint64_t> mover_grupo(std::span<const std::uint64_t> order, std::uint64_t moved,
                                       std::uint64_t target) {
  std::vector<std::uint64_t> out(order.begin(), order.end());
  if (moved == target) return out;
  const auto from = std::find(out.begin(), out.end(), moved);
  const auto to = std::find(out.begin(), out.end(), target);
  if (from == out.end() || to == out.end()) return out;
  // The index is taken before erase, which invalidates the iterators. Moving 1 onto 3 in {1, 2, 3,
  // 4} therefore lands after the target, {2, 3, 1, 4}, while 4 onto 2 lands before it, {1, 4, 2,
  // 3}.
  const auto at = static_cast<std::size_t>(to - out.begin());
  out.erase(from);
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), moved);
  return out;
}

}  // namespace fendrix_widget_dock_rail
