// The sphere's camera, depth-to-opacity rule and equatorial rotation.

#include <algorithm>
#include <cmath>

#include "sphere3d/detail/vec_ops.hpp"
#include "velmor_render/sphere3d.hpp"

namespace velmor_render::sphere3d {

// At size 1000 the centre is 500 and the radius 360, which leaves room for labels placed outside
// the sphere.
Camera Camera::of_view(const SphereView& view, float size) {
  const float psi = view.yaw * detail::kDegToRad;
  const float theta = view.pitch * detail::kDegToRad;
  Camera c;
  c.sin_yaw = std::sin(psi);
  c.cos_yaw = std::cos(psi);
  c.sin_pitch = std::sin(theta);
  c.cos_pitch = std::cos(theta);
  c.centre_x = 0.5f * size;
  c.centre_y = 0.5f * size;
  c.radius = 0.36f * size;
  return c;
}

// Depth -1 gives 0.3, 0 gives 0.65 and 1 gives 1. The clamp matters for labels, whose depth can
// pass ±1.
float depth_alpha(float d) { return std::clamp((d + 1.0f) / 2.0f, 0.0f, 1.0f) * 0.7f + 0.3f; }

draw::Rgba dim(draw::Rgba c, float d) { return detail::with_alpha(c, c.a * depth_alpha(d)); }

// Turns about x by the negated obliquity: the celestial pole (0, 0, 1) becomes (0, s, c).
Vec3 equatorial_to_sphere(Vec3 v, float obliquity_rad) {
  const float c = std::cos(obliquity_rad), s = std::sin(obliquity_rad);
  return {v.x, v.y * c + v.z * s, -v.y * s + v.z * c};
}

}  // namespace velmor_render::sphere3d
