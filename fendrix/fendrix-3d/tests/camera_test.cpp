// The camera and the 4 × 4 math, against the tests' own double-precision
// projection (tests/support/projection.hpp) and the values worked out from
// the camera's formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fendrix_3d/camera.hpp"
#include "fendrix_3d/math.hpp"
#include "support/projection.hpp"

namespace {

using fendrix_3d::camera::Camera3d;
using fendrix_3d::math::Mat4;
using fendrix_3d::math::Vec3;
using fendrix_3d::math::Vec4;
namespace t3 = fendrix_3d_testing;

// Aspect of the 1200 × 860 target, about 1.395. project() and the pixel_d calls spell out the same
// two sizes, so all of them must change together.
constexpr float kAspect = 1200.0f / 860.0f;

// Within 1e-5 of the double value, relative to its size (1 at least).
void expect_rel(double got, double want, const char* what) {
  // The tolerance grows with the expected size: 5000 allows 0.05, while anything up to 1 allows
  // 1e-5, so entries at or near zero aren't held to a vanishing margin.
  EXPECT_NEAR(got, want, 1e-5 * std::max(1.0, std::abs(want))) << what;
}

// Entries are read through at(row, column), so the comparison doesn't depend on Mat4 storing its
// columns one after another.
void expect_matrix(const Mat4& m, const t3::DMat& want) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) expect_rel(m.at(r, c), want[r][c], "matrix entry");
}

struct Projected {
  double x, y, depth;
};
// Divides clip space by w, then maps NDC −1..1 to pixels. Rows grow downward, so y is flipped: NDC
// (0.137923, 0.192450) becomes (682.754, 347.246). Depth already runs 0..1 and is passed on
// unscaled.
Projected project(const Camera3d& cam, Vec3 p) {
  const Vec4 k = cam.view_proj(kAspect) * Vec4{p.x, p.y, p.z, 1};
  const double nx = double{k.x} / k.w, ny = double{k.y} / k.w;
  return {(nx + 1) / 2 * 1200, (1 - ny) / 2 * 860, double{k.z} / k.w};
}

TEST(Camera, OrbitAndFlyFields) {
  const Camera3d c = Camera3d::orbit({0, 0, 0}, 0, 0, 5);
  EXPECT_EQ(c.eye, (Vec3{0, 0, 5}));
  EXPECT_EQ(c.target, (Vec3{0, 0, 0}));
  EXPECT_EQ(c.up, (Vec3{0, 1, 0}));
  EXPECT_EQ(c.fov_y, 1.0471976f);
  EXPECT_EQ(c.near, 0.1f);
  EXPECT_EQ(c.far, 5000.0f);
  // Pitch is held to ±1.5607964, just short of π/2, so 2.0 and the limit give equal cameras. Past
  // the pole the eye would swing over to the far side, and at the pole the view would line up with
  // up, which ViewAlongUpIsNotFinite shows to break the matrix.
  EXPECT_EQ(Camera3d::orbit({1, 2, 3}, 0.3f, 2.0f, 4), Camera3d::orbit({1, 2, 3}, 0.3f, 1.5607964f, 4));
  EXPECT_EQ(Camera3d::orbit({1, 2, 3}, 0.3f, -2.0f, 4), Camera3d::orbit({1, 2, 3}, 0.3f, -1.5607964f, 4));
  const Camera3d f = Camera3d::fly({1, 2, 3}, 0, 0);
  EXPECT_EQ(f.eye, (Vec3{1, 2, 3}));
  EXPECT_EQ(f.target, (Vec3{1, 2, 4}));
  EXPECT_EQ(f.up, (Vec3{0, 1, 0}));
  const Camera3d side = Camera3d::fly({0, 0, 0}, static_cast<float>(std::numbers::pi / 2), 0);
  EXPECT_NEAR(side.target.x, 1, 1e-6) << "yaw π/2 looks along +X";
}

TEST(Camera, ProjectionsMatchTheDoubleFormulas) {
  struct Case {
    float yaw, pitch, distance;
    Vec3 corner;
    double px, py, depth;  // worked out from the formulas; NaN: not quoted
  };
  // NaN is unequal even to itself, so the loop has to find unquoted values with isnan, not with
  // ==.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0, 0, 5, {0.5f, 0.5f, 0.5f}, 682.754, 347.246, 0.977797},
      {0, 0, 5, {-0.5f, -0.5f, 0.5f}, 517.246, 512.754, nan},
      {0.6f, 0.4f, 4, {0.5f, 0.5f, 0.5f}, 630.671, 385.318, 0.968425},
      {1.3f, -0.7f, 3, {-0.5f, 0.5f, -0.5f}, nan, nan, nan},
  };
  for (const Case& c : cases) {
    const Camera3d cam = Camera3d::orbit({0, 0, 0}, c.yaw, c.pitch, c.distance);
    // The same orbit is built again in double, giving a reference that shares no arithmetic with
    // the float camera.
    const t3::DCamera d = t3::orbit_d({0, 0, 0}, c.yaw, c.pitch, c.distance);
    expect_matrix(cam.view_proj(kAspect), t3::view_proj_d(d, 1200.0 / 860.0));
    const Projected got = project(cam, c.corner);
    const t3::Pixel want = t3::pixel_d(d, 1200, 860, {c.corner.x, c.corner.y, c.corner.z});
    EXPECT_NEAR(got.x, want.x, 1e-5 * 1200);
    EXPECT_NEAR(got.y, want.y, 1e-5 * 860);
    EXPECT_NEAR(got.depth, want.depth, 1e-5);
    // The quoted pixels are held against the double projection, not the camera. They anchor the
    // reference itself, and the camera is tied to them through the comparisons above.
    if (!std::isnan(c.px)) {
      EXPECT_NEAR(want.x, c.px, 1e-3) << "the quoted pixel";
      EXPECT_NEAR(want.y, c.py, 1e-3);
    }
    if (!std::isnan(c.depth)) {
      EXPECT_NEAR(want.depth, c.depth, 1e-6);
    }
  }
  // The NDC of the first case, as quoted.
  const Vec4 k = Camera3d::orbit({0, 0, 0}, 0, 0, 5).view_proj(kAspect) * Vec4{0.5f, 0.5f, 0.5f, 1};
  // The corner is 4.5 in front of the eye and the focal factor is 1/tan 30° = 1.732051, so y is
  // 0.5 · 1.732051 / 4.5 = 0.192450; x is that divided by the aspect, 0.137923.
  EXPECT_NEAR(k.x / k.w, 0.137923, 1e-6);
  EXPECT_NEAR(k.y / k.w, 0.192450, 1e-6);
  const Camera3d tilted = Camera3d::orbit({0, 0, 0}, 0.6f, 0.4f, 4);
  // The eye is the distance times (sin yaw · cos pitch, sin pitch, cos yaw · cos pitch): for y, 4
  // · sin 0.4 = 1.557673.
  EXPECT_NEAR(tilted.eye.x, 2.080281, 1e-6);
  EXPECT_NEAR(tilted.eye.y, 1.557673, 1e-6);
  EXPECT_NEAR(tilted.eye.z, 3.040738, 1e-6);
}

TEST(Camera, NearAndFarPlanesAndBehindTheEye) {
  for (const Camera3d& cam : {Camera3d::orbit({0, 0, 0}, 0, 0, 5), Camera3d::orbit({1, -2, 3}, 0.6f, 0.4f, 7)}) {
    const Mat4 m = cam.view_proj(kAspect);
    const Vec3 f = fendrix_3d::math::normalize(cam.target - cam.eye);
    // f has unit length, so the argument is the depth along the view axis, which is what the near
    // and far distances measure.
    const auto depth_at = [&](float distance) {
      const Vec3 p = cam.eye + f * distance;
      const Vec4 k = m * Vec4{p.x, p.y, p.z, 1};
      return k.z / k.w;
    };
    EXPECT_NEAR(depth_at(cam.near), 0.0, 1e-5);
    EXPECT_NEAR(depth_at(cam.far), 1.0, 1e-5);
    // A point behind the eye can still divide to a place on the screen, so the sign of w is what
    // tells it apart and must be read before dividing.
    const Vec3 behind = cam.eye - f;
    EXPECT_LT((m * Vec4{behind.x, behind.y, behind.z, 1}).w, 0.0f);
  }
}

TEST(Camera, SmallAndNegativeAspectsAreGuarded) {
  const Camera3d cam = Camera3d::orbit({0, 0, 0}, 0.6f, 0.4f, 4);
  // Aspects below 1e-4 must give exactly the matrix for 1e-4. Unguarded, 0 would divide by zero in
  // the x scale and −3 would mirror the picture.
  const Mat4 guarded = cam.view_proj(1e-4f);
  for (const float a : {0.0f, -3.0f, 1e-5f}) {
    EXPECT_EQ(cam.view_proj(a), guarded) << a;
  }
  for (const float e : guarded.m) EXPECT_TRUE(std::isfinite(e));
  expect_matrix(guarded, t3::view_proj_d(t3::orbit_d({0, 0, 0}, 0.6f, 0.4f, 4), 1e-4));
}

// Looking straight down, the view direction is parallel to up, their cross product has no length,
// and normalizing it gives NaN. The camera doesn't catch this, so whoever sets eye, target and up
// directly must keep them apart.
TEST(Camera, ViewAlongUpIsNotFinite) {
  Camera3d cam;
  cam.eye = {0, 5, 0};
  cam.target = {0, 0, 0};
  bool any_nan = false;
  for (const float e : cam.view_proj(1).m) any_nan = any_nan || !std::isfinite(e);
  EXPECT_TRUE(any_nan);
}

TEST(Math, NormalizeOrZero) {
  using fendrix_3d::math::normalize_or_zero;
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vec3 in, out;
  };
  // Anything without a usable direction has to come back as zero. In the last row the square of
  // 1e-30 underflows to 0 in float, so a tiny but nonzero vector ends as zero too.
  const Case cases[] = {
      {{3, 0, 4}, {0.6f, 0, 0.8f}}, {{0, 0, 0}, {}},       {{inf, 0, 0}, {}},
      {{nan, 1, 0}, {}},            {{1e-30f, 0, 0}, {}},  // 1/|v| overflows to +∞
  };
  for (const Case& c : cases) {
    const Vec3 r = normalize_or_zero(c.in);
    EXPECT_NEAR(r.x, c.out.x, 1e-7);
    EXPECT_NEAR(r.y, c.out.y, 1e-7);
    EXPECT_NEAR(r.z, c.out.z, 1e-7);
  }
  EXPECT_EQ(fendrix_3d::math::cross(Vec3{1, 0, 0}, Vec3{0, 1, 0}), (Vec3{0, 0, 1}));
}

TEST(Math, ProductAndCofactorInverse) {
  const Camera3d cam = Camera3d::orbit({1, -2, 0.5f}, 0.6f, 0.4f, 4);
  // The three columns are orthonormal, a true rotation with exact decimals, followed by a
  // translation of (2, −1, 3).
  const Mat4 rot = Mat4::from_cols({0.36f, 0.48f, -0.8f, 0}, {-0.8f, 0.6f, 0, 0}, {0.48f, 0.64f, 0.6f, 0},
                                   {2, -1, 3, 1});
  // A projection, a rigid motion and an uneven scale. The projection matters most, as its bottom
  // row isn't (0, 0, 0, 1) and a shortcut for affine matrices would fail on it.
  for (const Mat4& m : {cam.view_proj(kAspect), rot, Mat4::scale({2, 4, 0.5f}) * Mat4::translation({1, 2, 3})}) {
    const Mat4 p = fendrix_3d::math::inverse(m) * m;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(p.at(r, c), r == c ? 1.0 : 0.0, 1e-4) << r << "," << c;
  }
  // The product against a hand-worked case: scale then translate.
  const Mat4 st = Mat4::translation({1, 2, 3}) * Mat4::scale({2, 2, 2});
  // The right-hand factor acts first: (1, 1, 1) doubles to (2, 2, 2) and then moves to (3, 4, 5).
  // The other order would give (4, 6, 8).
  const Vec4 v = st * Vec4{1, 1, 1, 1};
  EXPECT_EQ(v, (Vec4{3, 4, 5, 1}));
  EXPECT_EQ(st.at(0, 3), 1.0f) << "translation in column 3";
  EXPECT_EQ(st.m[12], 1.0f) << "stored at 4c + r";
  // The flattened y axis makes the determinant 0. The inverse reports no error, so a caller learns
  // of it only from the non-finite entries.
  const Mat4 singular = Mat4::scale({1, 0, 1});
  EXPECT_FALSE(std::isfinite(fendrix_3d::math::inverse(singular).at(0, 0)));
}

}  // namespace
