/*
 * Turns elapsed time into a highlight band that sweeps across a rounded block. The painter makes
 * seconds of two instants, takes the fractional phase of the sweep from them, maps it to the
 * band's edges and fills the block with a gradient running base, highlight, base between those
 * edges. The start instant is kept once per process, so callers that pass it share one phase.
 */
#include "fendrix_widget_skeleton/skeleton.hpp"

#include <algorithm>
#include <cmath>

#include "platform_geometry/affine.hpp"
#include "platform_geometry/shapes.hpp"

namespace fendrix_widget_skeleton {

std::pair<std::uint64_t, float> progreso_shimmer(float seconds) {
  // The negated comparison sits beside a finiteness test, so NaN, infinity, zero and negative
  // times all give phase 0.
  if (!std::isfinite(seconds) || !(seconds > 0.0f)) return {0, 0.0f};
  const double q = double(seconds) / double(kPeriodoShimmer);
  const double whole = std::floor(q);
  return {static_cast<std::uint64_t>(whole), std::clamp(static_cast<float>(q - whole), 0.0f, 1.0f)};
}

std::pair<double, double> banda_shimmer(double width, double phase) {
  // A 60-wide block gets the 40 minimum: the band runs from -40…0 to 60…100, outside the block at
  // both ends.
  const double band = std::max(0.5 * width, 40.0);
  const double left = (width + band) * std::clamp(phase, 0.0, 1.0) - band;
  return {left, left + band};
}

std::chrono::steady_clock::time_point inicio_shimmer() {
  // Set by the first call and fixed from then on; initialisation of a local static is thread-safe.
  static const std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();
  return inicio;
}

namespace detail {

void pintar_shimmer(platform_vector_scene::Scene& s, fendrix_compositor::PaintRect r, Color base, Color highlight,
                    std::chrono::steady_clock::time_point inicio, std::chrono::steady_clock::time_point ahora) {
  namespace vs = platform_vector_scene;
  namespace geo = platform_geometry;
  // Written as negations so that a NaN size also returns before painting.
  if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
  const float t = std::chrono::duration<float>(ahora - inicio).count();
  const auto [left, right] = banda_shimmer(r.w, progreso_shimmer(t).second);
  const double mid = r.y + 0.5 * r.h;
  const vs::Gradient g =
      vs::Gradient::linear({r.x + left, mid}, {r.x + right, mid}, {{0.0f, base}, {0.5f, highlight}, {1.0f, base}});
  const double radius = std::min(4.0, 0.5 * std::min(double(r.w), double(r.h)));
  s.fill(vs::Fill::NonZero, geo::Affine::identity(), g, std::nullopt,
         geo::RoundedRect{geo::Rect{r.x, r.y, double(r.x) + r.w, double(r.y) + r.h}, geo::RoundedRectRadii::uniform(radius)});
}

}  // namespace detail

}  // namespace fendrix_widget_skeleton
