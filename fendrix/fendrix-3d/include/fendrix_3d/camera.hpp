#pragma once
// The 3D camera: where the viewer stands, what it looks at, and the
// view-projection matrix that takes world points to WebGPU clip space
// (right-handed world, +Y up, the camera looking along its −Z, depth 0 at
// the near plane and 1 at the far one).

#include "fendrix_3d/math.hpp"

namespace fendrix_3d::camera {

struct Camera3d {
  math::Vec3 eye{};
  math::Vec3 target{};
  math::Vec3 up{0, 1, 0};  // need not be unit length nor orthogonal to the view
  float fov_y = 1.0471976f;
  float near = 0.1f;
  float far = 5000.0f;

  // P × V for a target of this width-to-height ratio (below 1e-4 counts as
  // 1e-4). A view direction parallel to `up`, or an eye on the target, has no
  // view basis and gives non-finite entries: callers keep clear of both.
  math::Mat4 view_proj(float aspect) const;

  // On a sphere of radius `distance` around `target`, looking at it; at yaw 0
  // and pitch 0 the eye is on the +Z side.
  static Camera3d orbit(math::Vec3 target, float yaw, float pitch, float distance);
  // At `eye`, looking one unit ahead along the yaw and pitch direction (+Z at
  // yaw 0, pitch 0).
  static Camera3d fly(math::Vec3 eye, float yaw, float pitch);

  friend bool operator==(const Camera3d&, const Camera3d&) = default;
};

// The pitch limit of orbit and fly, π/2 − 0.01: the view never turns
// parallel to the up vector.
inline constexpr float kPitchLimit = 1.5607964f;

}  // namespace fendrix_3d::camera
