// Sphere samplers, rotation, the Earth's point sets and the orthographic camera,
// against ERFA's spherical-to-Cartesian (eraS2c) and axis rotation (eraRx), and
// the values the sphere's own tables quote.

#include <gtest/gtest.h>

#include <erfa.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "velmor_render/sphere3d.hpp"
#include "velmor_render/sphere3d/earth.hpp"
#include "velmor_render/sphere3d/layers.hpp"

namespace {

using velmor_render::sphere3d::Camera;
using velmor_render::sphere3d::IndexRange;
using velmor_render::sphere3d::Vec3;
namespace s3 = velmor_render::sphere3d;

constexpr double kD2RSamplers = std::numbers::pi / 180.0;

// The 32-bit samplers against double-precision ERFA: measured worst 4.3e-7
// (f32 rounding of the angle, of π/180 as 0.017453292 and of the products).
constexpr double kF32Tol = 1e-6;

// eraS2c(a, d) rotated by e about x the way the sphere turns points
// (ERFA's eraRx rotates the frame, so the point turns by −e).
Vec3 erfa_direction(double a_rad, double d_rad, double e = 0.0, double scale = 1.0) {
  double c[3], r[3][3];
  eraS2c(a_rad, d_rad, c);
  eraIr(r);
  eraRx(-e, r);
  double out[3];
  eraRxp(r, c, out);
  return {static_cast<float>(scale * out[0]), static_cast<float>(scale * out[1]), static_cast<float>(scale * out[2])};
}

void expect_near_samplers(const Vec3& got, const Vec3& want, double tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(Sphere3dSamplers, CirclesMatchErfa) {
  const std::uint32_t n = 96;
  const auto ring = s3::ring_points(n);
  const auto meridian = s3::meridian_points(30.0f, n);
  const auto parallel = s3::parallel_points(-60.0f, n);
  ASSERT_EQ(ring.size(), n);
  ASSERT_EQ(meridian.size(), n);
  ASSERT_EQ(parallel.size(), n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const double t = 2.0 * std::numbers::pi * i / n;
    expect_near_samplers(ring[i], erfa_direction(t, 0.0), kF32Tol, "ring " + std::to_string(i));
    expect_near_samplers(meridian[i], erfa_direction(30.0 * kD2RSamplers, t), kF32Tol, "meridian " + std::to_string(i));
    expect_near_samplers(parallel[i], erfa_direction(t, -60.0 * kD2RSamplers), kF32Tol, "parallel " + std::to_string(i));
  }
  // The quoted cases: four ring points; a parallel at 30° keeps z = 0.5; a
  // meridian at a = 1, b = 0 keeps y = 0.
  const Vec3 four[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  const auto r4 = s3::ring_points(4, IndexRange(0u, 4u));
  ASSERT_EQ(r4.size(), 4u);
  for (int i = 0; i < 4; ++i) expect_near_samplers(r4[i], four[i], 1e-7, "ring of 4");
  for (const Vec3& p : s3::parallel_points(64, IndexRange(0u, 64u), std::cos(30.0f * 0.017453292f),
                                           std::sin(30.0f * 0.017453292f))) {
    EXPECT_NEAR(p.z, 0.5f, 1e-7);
  }
  for (const Vec3& p : s3::meridian_points(64, IndexRange(0u, 64u), 1.0f, 0.0f)) EXPECT_EQ(p.y, 0.0f);
}

// The short forms are the range forms over 0..n with the caller's cosines and
// sines; a part of the range gives the same points as that part of the circle.
TEST(Sphere3dSamplers, ShortAndRangeFormsGiveTheSameSamples) {
  for (const std::uint32_t n : {1u, 4u, 64u, 96u, 1000u}) {
    const IndexRange all(0u, n);
    EXPECT_EQ(s3::ring_points(n), s3::ring_points(n, all)) << n;
    for (const float deg : {0.0f, 30.0f, 150.0f, -45.5f}) {
      const float rad = deg * 0.017453292f;
      EXPECT_EQ(s3::meridian_points(deg, n), s3::meridian_points(n, all, std::cos(rad), std::sin(rad))) << n;
      EXPECT_EQ(s3::parallel_points(deg, n), s3::parallel_points(n, all, std::cos(rad), std::sin(rad))) << n;
    }
    const Vec3 v{0.3f, -0.2f, 0.9f};
    const auto circle = s3::layers::great_circle_perp(v, n);
    ASSERT_EQ(circle.size(), n);
    const float lv = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const Vec3 vh{v.x / lv, v.y / lv, v.z / lv};
    const Vec3 u = circle[0];
    const Vec3 w{vh.y * u.z - vh.z * u.y, vh.z * u.x - vh.x * u.z, vh.x * u.y - vh.y * u.x};
    EXPECT_EQ(circle, s3::layers::great_circle_perp(n, all, u, w)) << n;
  }
  const auto full = s3::ring_points(64);
  const auto part = s3::ring_points(64, IndexRange(10u, 20u));
  ASSERT_EQ(part.size(), 10u);
  for (std::size_t k = 0; k < part.size(); ++k) EXPECT_EQ(part[k], full[10 + k]);
}

TEST(Sphere3dSamplers, GreatCirclePerpendicularToV) {
  struct Case {
    Vec3 v;
    const char* why;
  };
  const Case cases[] = {
      {{0, 0, 1}, "the pole: helper axis x"},
      {{0.1f, 0.2f, 0.95f}, "|v̂z| ≥ 0.9: helper axis x"},
      {{1, 1, 0}, "on the equator: helper axis z"},
      {{-3, 4, 12}, "unnormalised"},
  };
  for (const auto& c : cases) {
    const auto pts = s3::layers::great_circle_perp(c.v, 96);
    const double lv = std::sqrt(double(c.v.x) * c.v.x + double(c.v.y) * c.v.y + double(c.v.z) * c.v.z);
    for (const Vec3& p : pts) {
      double pv[3] = {p.x, p.y, p.z}, vv[3] = {c.v.x / lv, c.v.y / lv, c.v.z / lv};
      EXPECT_NEAR(eraPdp(pv, vv), 0.0, kF32Tol) << c.why;
      EXPECT_NEAR(eraPm(pv), 1.0, kF32Tol) << c.why;
    }
  }
  for (const Vec3& p : s3::layers::great_circle_perp({0, 0, 0}, 5)) EXPECT_EQ(p, (Vec3{0, 0, 0}));
}

TEST(Sphere3dSamplers, RotationAndConstellationPoints) {
  const float e = 23.4393f * 0.017453292f;
  const std::vector<std::pair<float, float>> ra_dec = {{0, 90}, {42.496f, 27.2605f}, {-168.07f, -59.6888f}};
  const auto pts = s3::constellation_points(ra_dec, e);
  ASSERT_EQ(pts.size(), 3u);
  for (std::size_t k = 0; k < ra_dec.size(); ++k) {
    expect_near_samplers(pts[k], erfa_direction(ra_dec[k].first * kD2RSamplers, ra_dec[k].second * kD2RSamplers, e), kF32Tol, "star");
  }
  // (0, 90) is (0, 0, 1) before the turn and (0, −sin e, cos e) after.
  expect_near_samplers(s3::direction(0, 90), {0, 0, 1}, 1e-7, "pole");
  expect_near_samplers(pts[0], {0, -std::sin(e), std::cos(e)}, 1e-7, "turned pole");
  const std::vector<Vec3> some = {{1, 0, 0}, {0, 1, 0}, {0, 0.6f, 0.8f}};
  const auto turned = s3::rotated_copy(some, e);
  for (std::size_t k = 0; k < some.size(); ++k) EXPECT_EQ(turned[k], s3::rotate_x(some[k], e));
  EXPECT_TRUE(s3::rotated_copy({}, e).empty());
  EXPECT_TRUE(s3::constellation_points({}, e).empty());
  EXPECT_TRUE(s3::ring_points(8, IndexRange(3u, 3u)).empty());
}

// Projections quoted for the sphere at size 600, yaw 30°, pitch −60°
// (R = 216, centre (300, 300)), values given to two decimals.
TEST(Sphere3dCamera, QuotedProjections) {
  const float psi = 30.0f * 0.017453292f, theta = -60.0f * 0.017453292f;
  const Camera cam{std::sin(psi), std::cos(psi), std::sin(theta), std::cos(theta), 300.0f, 300.0f, 216.0f};
  struct Case {
    Vec3 p;
    float x, y, depth;
  };
  const Case cases[] = {
      {{1, 0, 0}, 487.06f, 246.0f, -0.433f},   // ecliptic point at 0°
      {{0, 0, 1}, 300.0f, 112.94f, 0.5f},      // north ecliptic pole
      {{0, 0, -1}, 300.0f, 487.06f, -0.5f},    // far end of the axis line
  };
  for (const auto& c : cases) {
    const auto s = cam.project(c.p);
    EXPECT_NEAR(s.x, c.x, 0.01) << c.p.x << c.p.y << c.p.z;
    EXPECT_NEAR(s.y, c.y, 0.01);
    EXPECT_NEAR(s.depth, c.depth, 0.001);
  }
}

TEST(Sphere3dEarth, PointSetsMatchErfa) {
  const float e = 0.4f, turn = 37.5f;
  const auto eq = s3::earth::equator_points(s3::earth::StepRange(-2, 72), e, turn);
  ASSERT_EQ(eq.size(), 74u);
  for (int i = -2; i < 72; ++i) {
    expect_near_samplers(eq[i + 2], erfa_direction((5.0 * i + turn) * kD2RSamplers, 0.0, e, 0.26), kF32Tol, "equator");
  }
  const std::vector<std::pair<float, float>> lat_lon = {{35, -6}, {-34, 19}, {71, 25}};
  const auto outline = s3::earth::outline_points(lat_lon, e, turn);
  ASSERT_EQ(outline.size(), 3u);
  for (std::size_t k = 0; k < lat_lon.size(); ++k) {
    expect_near_samplers(outline[k], erfa_direction((lat_lon[k].second + turn) * kD2RSamplers, lat_lon[k].first * kD2RSamplers, e, 0.26),
                kF32Tol, "outline");
  }
  const std::vector<Vec3> unit = {{1, 0, 0}, {0, -0.6f, 0.8f}};
  EXPECT_EQ(s3::earth::scaled_copy(unit), (std::vector<Vec3>{{0.26f, 0, 0}, {0, -0.6f * 0.26f, 0.8f * 0.26f}}));
  EXPECT_TRUE(s3::earth::equator_points(s3::earth::StepRange(5, 5), e, turn).empty());
}

TEST(Sphere3dEarth, ProjectionAddsToTheRunningSums) {
  const Camera cam{0.5f, 0.8660254f, -0.8660254f, 0.5f, 300.0f, 300.0f, 216.0f};
  const std::vector<Vec3> pts = {{0.26f, 0, 0}, {0, 0.26f, 0}, {0, 0, -0.26f}};
  Vec3 sum{1, 2, 3};
  float depth = 10.0f;
  const auto screen = s3::earth::project_points(pts, cam, sum, depth);
  ASSERT_EQ(screen.size(), 3u);
  float want_depth = 10.0f;
  for (std::size_t k = 0; k < pts.size(); ++k) {
    const auto s = cam.project(pts[k]);
    EXPECT_EQ(screen[k], std::make_pair(s.x, s.y));
    want_depth += s.depth;
  }
  EXPECT_EQ(depth, want_depth);
  expect_near_samplers(sum, {1.26f, 2.26f, 2.74f}, 1e-6, "point sum");
  // An empty list leaves both sums alone.
  EXPECT_TRUE(s3::earth::project_points({}, cam, sum, depth).empty());
  EXPECT_EQ(depth, want_depth);
  expect_near_samplers(sum, {1.26f, 2.26f, 2.74f}, 1e-6, "point sum after empty");
}

}  // namespace
