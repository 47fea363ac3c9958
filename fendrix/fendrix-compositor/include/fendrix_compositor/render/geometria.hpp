#pragma once
// The rounded outline of a node, shared by painting and ripples.

#include <array>
#include <optional>

#include "platform_geometry/basic.hpp"
#include "platform_geometry/shapes.hpp"

namespace fendrix_compositor::render::geometria {

// The node rectangle inset by `inset` on every side, with the uniform
// `corner_radius` or the per-corner radii (top-left, top-right,
// bottom-right, bottom-left) each reduced by the inset (not below 0) and
// limited to half the smaller side. The rectangle is normalised; a NaN
// radius stays NaN.
platform_geometry::RoundedRect node_rrect(const platform_geometry::Rect& rect, double corner_radius,
                                          const std::optional<std::array<double, 4>>& corner_radii, double inset);

}  // namespace fendrix_compositor::render::geometria
