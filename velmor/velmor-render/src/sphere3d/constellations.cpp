// Constellation stick figures on the sphere: lines, star dots and names.

#include <string>

#include "sphere3d/detail/vec_ops.hpp"
#include "velmor_render/sphere3d/layers.hpp"

namespace velmor_render::sphere3d::layers {

using draw::DrawCommand;
using draw::Rgba;
using detail::with_alpha;

// Pushes every figure's lines, dots and name into the depth-keyed list. Push order only settles
// equal keys, because the list is later sorted by key, lowest painted first.
void add_constellations(DepthList& list, const Camera& camera, float size, float obliquity_rad,
                        const palette::Palette& palette) {
  const Rgba dot = palette.dark ? Rgba{0.92f, 0.95f, 1.0f, 1.0f} : Rgba{0.08f, 0.1f, 0.16f, 1.0f};
  for (const Constellation& entry : CONSTELLATIONS) {
    Vec3 sum{};
    std::uint32_t count = 0;
    for (const std::span<const RaDec> polyline : entry.polylines) {
      // constellation_points turns by rotate_x, so the negated obliquity gives the same turn as
      // equatorial_to_sphere with the positive angle.
      const std::vector<Vec3> points = constellation_points(polyline, -obliquity_rad);
      std::vector<Camera::Projected> screen;
      screen.reserve(points.size());
      for (const Vec3& p : points) screen.push_back(camera.project(p));
      // Starting at 1 leaves the polyline open, and one with fewer than two points gives no line.
      // Each segment is sorted and faded by the mean depth of its ends.
      for (std::size_t j = 1; j < screen.size(); ++j) {
        const float key = (screen[j - 1].depth + screen[j].depth) / 2.0f;
        list.emplace_back(key, DrawCommand::Line{.x1 = screen[j - 1].x, .y1 = screen[j - 1].y, .x2 = screen[j].x,
                                                 .y2 = screen[j].y,
                                                 .color = with_alpha(palette.fallback, 0.42f * depth_alpha(key)),
                                                 .width = 0.7f});
      }
      for (std::size_t j = 0; j < screen.size(); ++j) {
        // The slightly lower key puts a dot under a line of the same depth.
        list.emplace_back(screen[j].depth - 0.01f,
                          DrawCommand::Circle{.cx = screen[j].x, .cy = screen[j].y, .r = 0.0017f * size,
                                              .stroke_width = 0.0f, .stroke = std::nullopt,
                                              .fill = with_alpha(dot, 0.7f * depth_alpha(screen[j].depth))});
        // A star that appears in several polylines is added each time, so it pulls the name
        // towards itself.
        sum = detail::add(sum, points[j]);
        ++count;
      }
    }
    // Without points there is no place for a name, and the mean below would divide by zero.
    if (count == 0) continue;
    // The mean of unit vectors lies inside the sphere; normalizing moves the name out to the
    // surface.
    const Vec3 centre = detail::normalized(detail::divide(sum, static_cast<float>(count)));
    const auto c = camera.project(centre);
    list.emplace_back(c.depth + 0.001f,
                      DrawCommand::Text{.x = c.x, .y = c.y, .size = 0.0135f * size,
                                        .color = with_alpha(palette.fallback, 0.42f * depth_alpha(c.depth)),
                                        .anchor = draw::TextAnchor::Middle, .text = std::string(entry.name)});
  }
}

}  // namespace velmor_render::sphere3d::layers
