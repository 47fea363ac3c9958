#pragma once
// The geometry painting and hit testing share: a node's own transform about
// its pivot, and its sticky shift inside its viewport.
//
//   resolve_node_transform(m, fraction, origin, rect)   optional affine
//   Viewport, sticky_offset(sticky, rect, viewport)     (dx, dy)

#include <array>
#include <limits>
#include <optional>

#include "fendrix_compositor/records.hpp"
#include "platform_geometry/affine.hpp"

namespace fendrix_compositor::render::pintado {

struct NodeBox {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

// 1. Neither a transform nor a fraction: none; a fraction alone starts from
//    the identity.
// 2. The fraction adds (w × fx, h × fy) to the translation.
// 3. The pivot is (x, y) + the origin's pixel offset + (w, h) × its fraction
//    (the node's centre without an origin).
// 4. translate(pivot) · M · translate(−pivot).
std::optional<platform_geometry::Affine> resolve_node_transform(
    const std::optional<platform_geometry::Affine>& m, const std::optional<std::array<double, 2>>& fraction,
    const std::optional<std::array<double, 4>>& origin, NodeBox r);

// The area sticky offsets keep a node inside: the nearest clipping
// ancestor's rectangle, or everything from (0, 0) when there is none.
struct Viewport {
  float x0 = 0.0f, y0 = 0.0f;
  float x1 = std::numeric_limits<float>::max(), y1 = std::numeric_limits<float>::max();
};

// The shift that keeps `r` within `top`, `bottom`, `left`, `right` of the
// viewport's edges; top wins over bottom and left over right.
std::array<float, 2> sticky_offset(const Sticky& s, NodeBox r, const Viewport& v);

}  // namespace fendrix_compositor::render::pintado
