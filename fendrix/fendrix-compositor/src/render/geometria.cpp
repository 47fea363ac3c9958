/*
 * Builds a node's rounded rectangle, moved inwards by an inset, with radii that fit the resulting
 * box.
 */
#include "fendrix_compositor/render/geometria.hpp"

#include <algorithm>
#include <cmath>

namespace fendrix_compositor::render::geometria {

namespace {

// max(v, 0) and min(v, limit) that keep a NaN radius NaN.
double floor0(double v) { return v < 0.0 ? 0.0 : v; }
double cap(double v, double limit) { return v > limit ? limit : v; }

}  // namespace

platform_geometry::RoundedRect node_rrect(const platform_geometry::Rect& rect, double corner_radius,
                                          const std::optional<std::array<double, 4>>& corner_radii, double inset) {
  std::array<double, 4> r{};
  for (std::size_t i = 0; i < 4; ++i) r[i] = floor0((corner_radii ? (*corner_radii)[i] : corner_radius) - inset);
  // An inset above half the side swaps the edges; abs puts them back in order, so the limit below
  // is not negative.
  const platform_geometry::Rect box =
      platform_geometry::Rect{rect.x0 + inset, rect.y0 + inset, rect.x1 - inset, rect.y1 - inset}.abs();
  // For a 100 × 40 box with radius 30 and inset 2, the radius drops to 28 and is then capped at
  // 18, half of 36.
  const double limit = 0.5 * std::min(box.width(), box.height());
  for (double& v : r) v = cap(v, limit);
  return platform_geometry::RoundedRect{box, {r[0], r[1], r[2], r[3]}};
}

}  // namespace fendrix_compositor::render::geometria
