// The two drawing helpers every sphere layer shares: closed polylines and
// labelled point markers.

#include <string>

#include "sphere3d/detail/vec_ops.hpp"
#include "velmor_render/sphere3d/layers.hpp"

namespace velmor_render::sphere3d::layers {

using draw::DrawCommand;
using draw::Rgba;
using detail::with_alpha;

// Draws one line per point, the last one back to the start, so callers must not repeat the first
// point at the end. An empty span draws nothing, and the modulo by n is then never reached.
void add_loop(DepthList& list, const Camera& camera, std::span<const Vec3> points, Rgba colour, float width) {
  const std::size_t n = points.size();
  for (std::size_t j = 1; j <= n; ++j) {
    const auto a = camera.project(points[j - 1]);
    // At j = n the index wraps to 0: with 72 points the last line joins point 71 to point 0.
    const auto b = camera.project(points[j % n]);
    const float key = (a.depth + b.depth) / 2.0f;
    list.emplace_back(key, DrawCommand::Line{.x1 = a.x, .y1 = a.y, .x2 = b.x, .y2 = b.y,
                                             .color = with_alpha(colour, colour.a * depth_alpha(key)),
                                             .width = width});
  }
}

void add_point_marker(DepthList& list, const Camera& camera, Vec3 dir, Rgba colour, float size,
                      std::string_view text, bool emphasised) {
  const auto p = camera.project(dir);
  const float a = colour.a * depth_alpha(p.depth);
  list.emplace_back(p.depth + 0.001f,
                    DrawCommand::Circle{.cx = p.x, .cy = p.y, .r = (emphasised ? 0.013f : 0.008f) * size,
                                        .stroke_width = 1.4f, .stroke = with_alpha(colour, a),
                                        .fill = with_alpha(colour, 0.4f * a)});
  if (emphasised) {
    // The ring has the same key as the disc, and the stable sort keeps it after the disc because
    // it is pushed later.
    list.emplace_back(p.depth + 0.001f,
                      DrawCommand::Circle{.cx = p.x, .cy = p.y, .r = 1.95f * 0.013f * size, .stroke_width = 1.0f,
                                          .stroke = with_alpha(colour, 0.55f * a), .fill = std::nullopt});
  }
  // The label is projected from 13% farther out, so it has its own depth and fade. A marker at
  // depth 0.5 has its label at 0.565, in front of it; at -0.5 the label is at -0.565, behind it.
  const auto t = camera.project(detail::scale(dir, 1.13f));
  list.emplace_back(t.depth + 0.002f,
                    DrawCommand::Text{.x = t.x, .y = t.y, .size = 0.019f * size,
                                      .color = with_alpha(colour, colour.a * depth_alpha(t.depth)),
                                      .anchor = draw::TextAnchor::Middle, .text = std::string(text)});
}

}  // namespace velmor_render::sphere3d::layers
