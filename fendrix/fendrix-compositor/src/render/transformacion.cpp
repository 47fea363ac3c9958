/*
 * Resolves where a node is painted relative to its laid-out box: a transform about an origin, and
 * a shift that keeps sticky nodes inside the viewport.
 */
#include "fendrix_compositor/render/transformacion.hpp"

namespace fendrix_compositor::render::pintado {

std::optional<platform_geometry::Affine> resolve_node_transform(
    const std::optional<platform_geometry::Affine>& m_in, const std::optional<std::array<double, 2>>& fraction,
    const std::optional<std::array<double, 4>>& origin, NodeBox r) {
  if (!m_in && !fraction) return std::nullopt;
  platform_geometry::Affine m = m_in.value_or(platform_geometry::Affine::identity());
  if (fraction) {
    // A fraction refers to the node's own size: 0.5 of width 200 moves it by 100.
    m.e += double(r.w) * (*fraction)[0];
    m.f += double(r.h) * (*fraction)[1];
  }
  // Two pixel offsets, then two fractions of the size; the default is the centre.
  const std::array<double, 4> o = origin.value_or(std::array<double, 4>{0.0, 0.0, 0.5, 0.5});
  const double px = double(r.x) + o[0] + double(r.w) * o[2];
  const double py = double(r.y) + o[1] + double(r.h) * o[3];
  return platform_geometry::Affine::translate(px, py) * m * platform_geometry::Affine::translate(-px, -py);
}

std::array<float, 2> sticky_offset(const Sticky& s, NodeBox r, const Viewport& v) {
  float dx = 0.0f, dy = 0.0f;
  if (s.top && v.y0 + *s.top > r.y) dy = v.y0 + *s.top - r.y;
  // The bottom edge acts just when the top one caused no shift, so top wins a conflict, as left
  // does below.
  if (dy == 0.0f && s.bottom && r.y + r.h > v.y1 - *s.bottom) dy = (v.y1 - *s.bottom) - (r.y + r.h);
  if (s.left && v.x0 + *s.left > r.x) dx = v.x0 + *s.left - r.x;
  if (dx == 0.0f && s.right && r.x + r.w > v.x1 - *s.right) dx = (v.x1 - *s.right) - (r.x + r.w);
  return {dx, dy};
}

}  // namespace fendrix_compositor::render::pintado
