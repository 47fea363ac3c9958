/*
 * Builds the matrix that takes world points to clip space, and places cameras from yaw and pitch,
 * either circling a target or looking out from an eye.
 */
#include "fendrix_3d/camera.hpp"

#include <algorithm>
#include <cmath>

namespace fendrix_3d::camera {

using math::Mat4;
using math::Vec3;

namespace {

Vec3 direction_of(float yaw, float pitch) {
  const float p = std::clamp(pitch, -kPitchLimit, kPitchLimit);
  return {std::sin(yaw) * std::cos(p), std::sin(p), std::cos(yaw) * std::cos(p)};
}

}  // namespace

// The view looks down -Z, and depth maps near to 0 and far to 1. eye and target must differ, and
// up must not be parallel to the line between them.
Mat4 Camera3d::view_proj(float aspect) const {
  const Vec3 f = math::normalize(target - eye);
  const Vec3 s = math::normalize(math::cross(f, up));
  const Vec3 u = math::cross(s, f);
  const Mat4 view = Mat4::from_cols({s.x, u.x, -f.x, 0}, {s.y, u.y, -f.y, 0}, {s.z, u.z, -f.z, 0},
                                    {-math::dot(s, eye), -math::dot(u, eye), math::dot(f, eye), 1});
  // Keeps the division below finite for a zero, negative or NaN aspect.
  const float a = aspect > 1e-4f ? aspect : 1e-4f;
  const float h = std::cos(fov_y / 2) / std::sin(fov_y / 2);
  const float w = h / a;
  const float r = far / (near - far);
  const Mat4 proj = Mat4::from_cols({w, 0, 0, 0}, {0, h, 0, 0}, {0, 0, r, -1}, {0, 0, r * near, 0});
  return proj * view;
}

// The direction runs from target to eye, so yaw 0, pitch 0 and distance 5 around the origin put
// the eye at (0, 0, 5).
Camera3d Camera3d::orbit(Vec3 target, float yaw, float pitch, float distance) {
  Camera3d c;
  c.eye = target + distance * direction_of(yaw, pitch);
  c.target = target;
  return c;
}

Camera3d Camera3d::fly(Vec3 eye, float yaw, float pitch) {
  Camera3d c;
  c.eye = eye;
  c.target = eye + direction_of(yaw, pitch);
  return c;
}

}  // namespace fendrix_3d::camera
