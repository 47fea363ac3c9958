#pragma once
// Keyframed camera paths: keys placing the eye, the point looked at and the
// field of view at moments in time, eased in and out between keys with a
// smoothstep and held still before the first and after the last.

#include <vector>

#include "fendrix_3d/camera.hpp"
#include "fendrix_3d/math.hpp"

namespace fendrix_3d::cinema {

struct CamKey {
  float t = 0;  // in the unit of the times given to sample
  math::Vec3 eye{};
  math::Vec3 target{};
  float fov_y = 1.0471976f;
  friend bool operator==(const CamKey&, const CamKey&) = default;
};

class CameraTrack {
 public:
  // Sorts the keys by time in the IEEE-754 total order (−0 before +0,
  // positive NaN last), keys of equal times in the order given.
  explicit CameraTrack(std::vector<CamKey> keys);

  // The camera at `time`: up (0, 1, 0), near 0.1, far 5000 whatever the
  // keys; without keys the default camera at (2.5, 2, 3.5) looking at the
  // origin.
  camera::Camera3d sample(float time) const;

  const std::vector<CamKey>& keys() const { return keys_; }

 private:
  std::vector<CamKey> keys_;
};

}  // namespace fendrix_3d::cinema
