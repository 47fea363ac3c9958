/*
 * Strokes icons, and a clock face showing a given time, into a rectangle of a scene. Both painters
 * hand a path builder to one shared helper, which first fits the 24-unit grid into the rectangle
 * and builds the path only if there is room to paint.
 */
#include "fendrix_icons/paint.hpp"

#include <cmath>
#include <optional>

#include "fendrix_icons/geometry.hpp"

namespace fendrix_icons {

namespace {

// The grid's transform into rect, or none when there is nothing to paint.
std::optional<platform_geometry::Affine> fit(const fendrix_compositor::PaintRect& rect) {
  const float s = std::fmin(rect.w, rect.h);  // fmin ignores a side that is not a number
  // Written as a negation so that two sides that are both NaN are refused along with zero and
  // negative ones.
  if (!(s > 0.0f)) return std::nullopt;
  const double side = s, k = side / 24.0;
  const double w = std::isnan(rect.w) ? side : rect.w, h = std::isnan(rect.h) ? side : rect.h;
  // Centres the square in the longer direction: a 48 by 24 rectangle gives k = 1 and shifts the
  // grid 12 to the right.
  return platform_geometry::Affine{k, 0.0, 0.0, k, rect.x + (w - side) * 0.5, rect.y + (h - side) * 0.5};
}

template <class Build>
void stroke_fitted(platform_vector_scene::Scene& scene, const fendrix_compositor::PaintRect& rect, const Color& colour,
                   float width, Build build) {
  const auto xf = fit(rect);
  if (!xf) return;
  const platform_geometry::BezPath path = build();
  platform_geometry::Stroke style;
  // The width is in grid units and scales with the icon, so 1.6 on a 48-pixel side draws 3.2
  // pixels.
  style.width = width;
  style.join = platform_geometry::Join::Round;
  style.miter_limit = 4.0;
  style.start_cap = style.end_cap = platform_geometry::Cap::Round;
  scene.stroke(style, *xf, platform_vector_scene::Brush(colour), std::nullopt, path);
}

}  // namespace

void paint_icon(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect rect, Icon icon,
                const Color& colour, float width) {
  stroke_fitted(scene, rect, colour, width, [icon] { return icon.path(); });
}

platform_geometry::BezPath path_clock_at(std::uint8_t hour, std::uint8_t minute) {
  constexpr double kTwoPi = 6.283185307179586;
  platform_geometry::BezPath p = path_circle(12, 12, 8.5, 28);
  const double m = minute % 60;
  // The hour hand creeps with the minutes: 3:30 gives 3.5 twelfths of a turn, 105 degrees
  // clockwise from the top.
  const double a = (hour % 12 + m / 60.0) * kTwoPi / 12.0, b = m * kTwoPi / 60.0;
  p.move_to({12, 12});
  p.line_to({12 + 4.4 * std::sin(a), 12 - 4.4 * std::cos(a)});
  p.move_to({12, 12});
  p.line_to({12 + 6.2 * std::sin(b), 12 - 6.2 * std::cos(b)});
  return p;
}

void paint_clock_at(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect rect, const Color& colour,
                    float width, std::uint8_t hour, std::uint8_t minute) {
  stroke_fitted(scene, rect, colour, width, [hour, minute] { return path_clock_at(hour, minute); });
}

}  // namespace fendrix_icons
