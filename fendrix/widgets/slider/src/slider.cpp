/*
 * Converts between slider values, track fractions and pixel positions, formats the value and
 * paints the gradient fill. Results are held to the range here, so a pointer beyond the track or a
 * value outside its limits ends at the nearest bound. The painter receives only the filled part
 * and works back to the whole track from the fraction.
 */
#include "fendrix_widget_slider/slider.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform_geometry/affine.hpp"

namespace fendrix_widget_slider {

float fraccion(float value, float min, float max) {
  // With min = max the divisor is EPS: a value at min gives 0, one clearly above it gives 1.
  return std::clamp((value - min) / std::max(max - min, EPS), 0.0f, 1.0f);
}

std::pair<float, float> value_at_x(float x, float width, float min, float max) {
  const float t = std::clamp(x / std::max(width, EPS), 0.0f, 1.0f);
  return {min + t * (max - min), t};
}

std::pair<float, float> valor_de_gesto(float start, float movement, float width, float min, float max) {
  return value_at_x(start + movement, width, min, max);
}

float step_value(float value, float a, float b, float step, std::int32_t count) {
  // A bound that is not a number gives way to the other.
  if (std::isnan(a)) a = b;
  // After this line the bounds are both numbers or both NaN; in the latter case the step goes
  // unclamped.
  if (std::isnan(b)) b = a;
  // std::clamp requires its lower bound not to exceed the upper, so reversed bounds are sorted
  // first.
  const float lo = std::min(a, b), hi = std::max(a, b);
  const float moved = value + step * static_cast<float>(count);
  if (std::isnan(lo)) return moved;
  return std::clamp(moved, lo, hi);
}

std::string format_value(float value) {
  const float m = std::abs(value);
  // The unrounded magnitude picks the format, so 9.999 prints as "+10.00" but 10 as "10.0".
  if (m < 10.0f) return fmt::format("{:+.2f}", value);
  if (m < 1000.0f) return fmt::format("{:.1f}", value);
  return fmt::format("{:.0f}", value);
}

namespace detail {

void pintar_degradado(platform_vector_scene::Scene& s, fendrix_compositor::PaintRect r, const Gradient& g,
                      float fraction, double radius) {
  namespace vs = platform_vector_scene;
  if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
  // Keeps the division below finite for an empty part. A 30 px part at 0.25 gives a 120 px
  // gradient, so the colours stay put as the fill grows.
  const double f = std::max(double(fraction), 0.001);
  const vs::Gradient brush = vs::Gradient::linear(
      {r.x, r.y}, {r.x + r.w / f, double(r.y) + r.h},
      {{0.0f, g.colors[0]}, {1.0f / 3.0f, g.colors[1]}, {2.0f / 3.0f, g.colors[2]}, {1.0f, g.colors[3]}});
  s.fill(vs::Fill::NonZero, platform_geometry::Affine::identity(), brush, std::nullopt,
         fendrix_widget_panel::rectangulo_redondeado(r, radius));
  fendrix_widget_panel::paint_gloss(s, r, radius, 34);
}

}  // namespace detail

}  // namespace fendrix_widget_slider
