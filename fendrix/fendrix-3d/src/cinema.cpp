/*
 * Turns timed camera keys into a camera for a given moment: the keys are sorted once, then sample
 * eases between the two around the time and holds the end keys outside their range.
 */
#include "fendrix_3d/cinema.hpp"

#include <algorithm>
#include <compare>
#include <utility>

namespace fendrix_3d::cinema {

using camera::Camera3d;

namespace {

Camera3d camera_of(math::Vec3 eye, math::Vec3 target, float fov_y) {
  Camera3d c;
  c.eye = eye;
  c.target = target;
  c.fov_y = fov_y;
  return c;
}

Camera3d key_camera(const CamKey& k) { return camera_of(k.eye, k.target, k.fov_y); }

}  // namespace

CameraTrack::CameraTrack(std::vector<CamKey> keys) : keys_(std::move(keys)) {
  // std::strong_order on float is the IEEE-754 totalOrder in libstdc++.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const CamKey& a, const CamKey& b) { return std::strong_order(a.t, b.t) < 0; });
}

Camera3d CameraTrack::sample(float time) const {
  const std::size_t n = keys_.size();
  if (n == 0) return camera_of({2.5f, 2.0f, 3.5f}, {0, 0, 0}, 1.0471976f);
  if (n == 1) return key_camera(keys_[0]);
  if (time <= keys_[0].t) return key_camera(keys_[0]);
  if (time >= keys_[n - 1].t) return key_camera(keys_[n - 1]);
  std::size_t i = 0;
  // Searching from the back finds the last key at or before time, so interior keys sharing one
  // time act as a cut to the later one.
  for (std::size_t k = n; k-- > 0;) {
    if (keys_[k].t <= time) {
      i = k;
      break;
    }
  }
  i = std::min(i, n - 2);
  const CamKey& a = keys_[i];
  const CamKey& b = keys_[i + 1];
  const float u = std::clamp((time - a.t) / std::max(b.t - a.t, 1e-6f), 0.0f, 1.0f);
  // Smoothstep, so motion starts and stops gently at each key: between keys at 2 and 4, time 2.5
  // gives u = 0.25 and s = 0.15625.
  const float s = u * u * (3.0f - 2.0f * u);
  const auto mix = [s](math::Vec3 p, math::Vec3 q) { return p * (1.0f - s) + q * s; };
  return camera_of(mix(a.eye, b.eye), mix(a.target, b.target), a.fov_y + (b.fov_y - a.fov_y) * s);
}

}  // namespace fendrix_3d::cinema
