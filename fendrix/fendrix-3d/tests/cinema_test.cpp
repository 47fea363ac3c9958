// The camera track: sorting, sampling and easing, worked out from the
// smoothstep formula in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fendrix_3d/cinema.hpp"

namespace {

using fendrix_3d::camera::Camera3d;
using fendrix_3d::cinema::CamKey;
using fendrix_3d::cinema::CameraTrack;
using fendrix_3d::math::Vec3;

// One number x marks the whole key, so a mixed-up field shows: key(1, 10) has eye (10, 1, 2),
// target (0, 10, 0) and fov 0.6.
CamKey key(float t, float x) { return {t, {x, 1, 2}, {0, x, 0}, 0.5f + x / 100}; }

// Exact equality on purpose: at a key's own time and beyond the ends, the key must come back
// unchanged, with no rounding from a blend.
void expect_key(const Camera3d& c, const CamKey& k) {
  EXPECT_EQ(c.eye, k.eye);
  EXPECT_EQ(c.target, k.target);
  EXPECT_EQ(c.fov_y, k.fov_y);
}

// The camera between two keys at easing s, in double.
void expect_between(const Camera3d& c, const CamKey& a, const CamKey& b, double s) {
  const auto mix = [s](double p, double q) { return p * (1 - s) + q * s; };
  EXPECT_NEAR(c.eye.x, mix(a.eye.x, b.eye.x), 1e-5);
  EXPECT_NEAR(c.eye.y, mix(a.eye.y, b.eye.y), 1e-5);
  EXPECT_NEAR(c.target.y, mix(a.target.y, b.target.y), 1e-5);
  EXPECT_NEAR(c.fov_y, mix(a.fov_y, b.fov_y), 1e-6);
}

TEST(CameraTrack, SamplingTable) {
  // A track without keys still yields a usable camera, the same fixed view at every time tried.
  const CameraTrack none({});
  for (const float t : {-5.0f, 0.0f, 3.0f}) {
    const Camera3d c = none.sample(t);
    EXPECT_EQ(c.eye, (Vec3{2.5f, 2.0f, 3.5f}));
    EXPECT_EQ(c.target, (Vec3{0, 0, 0}));
    EXPECT_EQ(c.fov_y, 1.0471976f);
  }
  const CameraTrack one({key(4, 7)});
  for (const float t : {-1.0f, 0.0f, 1e6f}) expect_key(one.sample(t), key(4, 7));

  const CameraTrack shuffled({key(2, 20), key(0, 0), key(1, 10)});
  EXPECT_EQ(shuffled.keys(), (std::vector<CamKey>{key(0, 0), key(1, 10), key(2, 20)}));
  expect_key(shuffled.sample(1), key(1, 10));
  expect_between(shuffled.sample(1.5f), key(1, 10), key(2, 20), 0.5);

  const CameraTrack two({key(0, 0), key(10, 40)});
  expect_between(two.sample(5), key(0, 0), key(10, 40), 0.5);
  // A quarter of the way, smoothstep gives 0.25² · (3 − 2 · 0.25) = 0.15625, so eye.x is 6.25
  // where a linear blend would give 10. The midpoint above can't tell the two apart.
  expect_between(two.sample(2.5f), key(0, 0), key(10, 40), 0.15625);
  expect_key(two.sample(-3), key(0, 0));
  expect_key(two.sample(11), key(10, 40));

  // Two keys sharing a time after the first: the camera jumps there.
  const CameraTrack shared({key(0, 0), key(5, 10), key(5, 30)});
  // At the shared time the later key wins. The span between the pair has zero length, so blending
  // inside it would divide by zero.
  expect_key(shared.sample(5), key(5, 30));
  const Camera3d below = shared.sample(std::nextafter(5.0f, 0.0f));
  EXPECT_NEAR(below.eye.x, 10, 1e-4) << "just below, the earlier of the pair";
  const CameraTrack shared_first({key(0, 0), key(0, 10), key(5, 30)});
  // At the start it is the other way round: the very first key is returned, not the second one
  // with the same time.
  expect_key(shared_first.sample(0), key(0, 0));

  for (const CameraTrack* t : {&none, &one, &shuffled, &two, &shared}) {
    for (const float at : {-1.0f, 0.7f, 2.0f, 6.0f}) {
      const Camera3d c = t->sample(at);
      EXPECT_EQ(c.up, (Vec3{0, 1, 0}));
      EXPECT_EQ(c.near, 0.1f);
      EXPECT_EQ(c.far, 5000.0f);
    }
  }
}

TEST(CameraTrack, TotalOrderSortIsStable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Here x numbers the keys in the order given, so the sorted order can be read back from eye.x
  // even where times compare equal or are NaN. A plain < would not do for the sort, since NaN
  // breaks the ordering it needs.
  const CameraTrack t({key(nan, 1), key(0.0f, 2), key(-0.0f, 3), key(inf, 4), key(-1, 5), key(0.0f, 6),
                       key(-nan, 7)});
  std::vector<float> order;
  for (const CamKey& k : t.keys()) order.push_back(k.eye.x);
  // −NaN, −1, −0, +0 (given 2 before 6), +∞, +NaN.
  EXPECT_EQ(order, (std::vector<float>{7, 5, 3, 2, 6, 4, 1}));
  // −0 and +0 compare equal, so only the sign bit shows that the stored time kept its sign.
  EXPECT_TRUE(std::signbit(t.keys()[2].t));
}

TEST(CameraTrack, EasingStopsAtEveryKey) {
  const CameraTrack t({key(0, 0), key(1, 100), key(2, 0)});
  for (const float t0 : {0.0f, 1.0f}) {
    const Camera3d start = t.sample(t0), near_start = t.sample(t0 + 1e-3f);
    // Near a key smoothstep moves by about 3u²: for u = 0.001 that is 3e-6 of the 100 units, or
    // 0.0003, under the limit of 0.001. A linear blend would already have moved 0.1.
    EXPECT_LT(std::abs(near_start.eye.x - start.eye.x), 1e-5f * 100) << "out of key " << t0;
    const Camera3d end = t.sample(t0 + 1), near_end = t.sample(t0 + 1 - 1e-3f);
    EXPECT_LT(std::abs(near_end.eye.x - end.eye.x), 1e-5f * 100) << "into key " << t0 + 1;
  }
}

}  // namespace
