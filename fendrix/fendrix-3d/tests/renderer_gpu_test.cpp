// The lit-mesh renderer's pixels on lavapipe at 1200 × 860 (validation watch
// on), against the tests' own double-precision projection and the shading
// formula worked out per probe. Probes keep 2 px from every computed edge.
#include <gtest/gtest.h>

#include <cmath>

#include "fendrix_3d/renderer.hpp"
#include "support/gpu_kit.hpp"
#include "support/projection.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::math::Mat4;
using fendrix_3d::math::Vec3;
using fendrix_3d::mesh::Vertex3d;
using fendrix_3d::renderer::Renderer3d;
namespace t3 = fendrix_3d_testing;
using t3::Px;

constexpr std::uint32_t W = t3::kWidth, H = t3::kHeight;

Renderer3d cube_renderer(const Device& d, const Mat4& m, Vec3 color) {
  std::vector<Vertex3d> v;
  std::vector<std::uint16_t> i;
  fendrix_3d::mesh::push_cube(v, i, m, color);
  return Renderer3d::with_mesh(d, TextureFormat::Rgba8Unorm, v, i);
}

class LitMeshPixels : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig_.start(W, H)); }
  t3::Image draw(const std::vector<const Renderer3d*>& rs, const Camera3d& cam) {
    for (const Renderer3d* r : rs) r->upload(rig_.gpu.queue, t3::kAspect, cam);
    return rig_.frame(t3::kOpaqueBlack, [&](RenderPass& p) {
      for (const Renderer3d* r : rs) r->draw(p);
    });
  }
  // Every 7th pixel of the image: inside `outline` by 2 px or more it reads
  // `in`, outside by 2 px or more `out`.
  static void expect_outline(const t3::Image& img, const std::vector<std::array<double, 2>>& outline, Px in,
                             Px out, const char* what) {
    int inside = 0, failures = 0;
    for (std::uint32_t y = 0; y < H; y += 7) {
      for (std::uint32_t x = 0; x < W; x += 7) {
        const double d = t3::inside_by(outline, x + 0.5, y + 0.5);
        if (std::abs(d) < 2) continue;
        const Px want = d > 0 ? in : out;
        inside += d > 0;
        if (!t3::near(img.at(x, y), want, 1) && ++failures <= 5) {
          ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << img.at(x, y) << ", want " << want;
        }
      }
    }
    EXPECT_GT(inside, 100) << what;
  }
  t3::GpuRig rig_;
};

TEST_F(LitMeshPixels, CubesSilhouettesAndDepthOrder) {
  const Px blue{51, 153, 255, 255}, clear{0, 0, 0, 255};
  const Renderer3d cube = cube_renderer(rig_.gpu.device, Mat4::identity(), {0.2f, 0.6f, 1.0f});

  // Straight on: the front face spans 517.25..682.75 × 347.25..512.75.
  const t3::Image front = draw({&cube}, Camera3d::orbit({0, 0, 0}, 0, 0, 5));
  const std::vector<std::array<double, 2>> face = {{517.246, 347.246}, {682.754, 347.246},
                                                   {682.754, 512.754}, {517.246, 512.754}};
  expect_outline(front, face, blue, clear, "front view");
  EXPECT_EQ(front.at(519, 349), blue) << "2 px inside the top-left corner";
  EXPECT_EQ(front.at(515, 345), clear) << "2 px outside it";

  // From yaw 0.6, pitch 0.4, distance 4: the hull of the projected corners.
  const t3::DCamera tilted = t3::orbit_d({0, 0, 0}, 0.6, 0.4, 4);
  const t3::Pixel corner = t3::pixel_d(tilted, W, H, {0.5, 0.5, 0.5});
  EXPECT_NEAR(corner.x, 630.67, 0.01);
  EXPECT_NEAR(corner.y, 385.32, 0.01);
  const t3::Image side = draw({&cube}, Camera3d::orbit({0, 0, 0}, 0.6f, 0.4f, 4));
  expect_outline(side, t3::box_outline(tilted, W, H, {-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}), blue, clear,
                 "tilted view");

  // Two cubes, the far one offset in x: the nearer wins the overlap in
  // either drawing order.
  const Px red{255, 0, 0, 255}, green{0, 255, 0, 255};
  const Renderer3d near_cube = cube_renderer(rig_.gpu.device, Mat4::identity(), {1, 0, 0});
  const Renderer3d far_cube = cube_renderer(rig_.gpu.device, Mat4::translation({0.6f, 0, -1.5f}), {0, 1, 0});
  const Camera3d cam = Camera3d::orbit({0, 0, 0}, 0, 0, 5);
  const t3::DCamera dcam = t3::orbit_d({0, 0, 0}, 0, 0, 5);
  const auto near_outline = t3::box_outline(dcam, W, H, {-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5});
  const auto far_outline = t3::box_outline(dcam, W, H, {0.1, -0.5, -2.0}, {1.1, 0.5, -1.0});
  for (const auto& order : {std::vector<const Renderer3d*>{&near_cube, &far_cube},
                            std::vector<const Renderer3d*>{&far_cube, &near_cube}}) {
    const t3::Image img = draw(order, cam);
    int overlap = 0, far_only = 0;
    for (std::uint32_t y = 0; y < H; y += 5) {
      for (std::uint32_t x = 0; x < W; x += 5) {
        const double dn = t3::inside_by(near_outline, x + 0.5, y + 0.5);
        const double df = t3::inside_by(far_outline, x + 0.5, y + 0.5);
        if (dn >= 2 && df >= 2) {
          ++overlap;
          EXPECT_EQ(img.at(x, y), red) << "overlap at " << x << "," << y;
        } else if (dn <= -2 && df >= 2) {
          ++far_only;
          EXPECT_EQ(img.at(x, y), green) << "far cube alone at " << x << "," << y;
        }
      }
    }
    EXPECT_GT(overlap, 100);
    EXPECT_GT(far_only, 100);
  }
}

// The lighting rule's value at a world point p of a surface with normal n (facing the eye).
double lit_at(t3::D3 p, t3::D3 n, t3::D3 light, double range, double ambient) {
  const t3::D3 d = light - p;
  const double dist = std::sqrt(t3::dot3(d, d));
  const double a = std::clamp(1 - dist / std::max(range, 0.001), 0.0, 1.0);
  const double ndl = std::max(t3::dot3(n, d) / std::max(dist, 0.0001), 0.0);
  return ambient + ndl * a * a;
}

TEST_F(LitMeshPixels, QuadUnderAPointLightFromBothSides) {
  // A 4 × 4 white quad at z = 0, wound to face +Z.
  const std::vector<Vertex3d> quad = {
      {{-2, -2, 0}, {1, 1, 1}}, {{2, -2, 0}, {1, 1, 1}}, {{2, 2, 0}, {1, 1, 1}}, {{-2, 2, 0}, {1, 1, 1}}};
  const std::vector<std::uint16_t> idx = {0, 1, 2, 0, 2, 3};
  Renderer3d r = Renderer3d::with_mesh(rig_.gpu.device, TextureFormat::Rgba8Unorm, quad, idx);
  r.ambient = {0.1f, 0.1f, 0.1f};
  struct View {
    float yaw;
    float light_z;
  };
  for (const View v : {View{0, 2}, View{static_cast<float>(std::numbers::pi), -2}}) {
    r.lights = {{{0, 0, v.light_z}, {1, 1, 1}, 4, 0}};
    const Camera3d cam = Camera3d::orbit({0, 0, 0}, v.yaw, 0, 5);
    const t3::Image img = draw({&r}, cam);
    if (v.yaw == 0) {
      EXPECT_NEAR(img.at(600, 430).r, 89, 1) << "0.1 + 0.5²";
    }
    const t3::DCamera dc{{cam.eye.x, cam.eye.y, cam.eye.z}, {0, 0, 0}};
    int probes = 0;
    for (std::uint32_t y = 20; y < H; y += 37) {
      for (std::uint32_t x = 20; x < W; x += 37) {
        const t3::Ray ray = t3::ray_d(dc, W, H, static_cast<int>(x), static_cast<int>(y));
        const double t = -ray.origin.z / ray.dir.z;
        const t3::D3 p = ray.origin + ray.dir * t;
        if (std::abs(p.x) > 1.95 || std::abs(p.y) > 1.95) continue;  // keep off the quad's edges
        const t3::D3 n{0, 0, v.light_z > 0 ? 1.0 : -1.0};
        const int want = t3::unorm(lit_at(p, n, {0, 0, v.light_z}, 4, 0.1));
        const Px got = img.at(x, y);
        EXPECT_NEAR(got.r, want, 2) << "yaw " << v.yaw << " at " << x << "," << y;
        EXPECT_EQ(got.r, got.g);
        EXPECT_EQ(got.g, got.b);
        ++probes;
      }
    }
    EXPECT_GT(probes, 200);
  }
  // A light of range 0 or −1 lights nothing: ambient only (0.1 × 255 = 25.5).
  for (const float range : {0.0f, -1.0f}) {
    r.lights = {{{0, 0, 2}, {1, 1, 1}, range, 0}};
    const t3::Image img = draw({&r}, Camera3d::orbit({0, 0, 0}, 0, 0, 5));
    for (const auto& [x, y] : {std::pair{600u, 430u}, std::pair{400u, 300u}, std::pair{800u, 600u}}) {
      EXPECT_NEAR(img.at(x, y).r, 25.5, 1) << "range " << range;
    }
  }
}

TEST_F(LitMeshPixels, OneTriangleAndCubeCornerColours) {
  // Three indices: the index buffer is padded, the triangle drawn.
  const std::vector<Vertex3d> tri = {{{-1, -1, 0}, {1, 1, 0}}, {{1, -1, 0}, {1, 1, 0}}, {{0, 1, 0}, {1, 1, 0}}};
  const std::vector<std::uint16_t> idx = {0, 1, 2};
  const Renderer3d one = Renderer3d::with_mesh(rig_.gpu.device, TextureFormat::Rgba8Unorm, tri, idx);
  const t3::Image img = draw({&one}, Camera3d::orbit({0, 0, 0}, 0, 0, 5));
  EXPECT_EQ(img.at(600, 450), (Px{255, 255, 0, 255}));
  EXPECT_EQ(img.at(600, 200), (Px{0, 0, 0, 255})) << "above the apex";

  // mesh::cube() from straight on each face: the face centre reads the mean
  // of its four corner colours.
  const Renderer3d cube(rig_.gpu.device, TextureFormat::Rgba8Unorm);
  struct Face {
    float yaw;
    Px mean;
  };
  const float half_pi = static_cast<float>(std::numbers::pi / 2);
  for (const Face f : {Face{0, {128, 128, 255, 255}}, Face{half_pi, {255, 128, 128, 255}},
                       Face{2 * half_pi, {128, 128, 0, 255}}, Face{-half_pi, {0, 128, 128, 255}}}) {
    const t3::Image c = draw({&cube}, Camera3d::orbit({0, 0, 0}, f.yaw, 0, 5));
    EXPECT_TRUE(t3::near(c.at(600, 430), f.mean, 2)) << "yaw " << f.yaw << ": " << c.at(600, 430);
  }
  // The renderer's own frame: render() into the target over what is there.
  Renderer3d own(rig_.gpu.device, TextureFormat::Rgba8Unorm);
  CommandEncoder e = rig_.gpu.device.create_command_encoder("own");
  own.render(rig_.gpu.device, rig_.gpu.queue, e, rig_.view, W, H, Camera3d::orbit({0, 0, 0}, 0, 0, 5));
  rig_.gpu.queue.submit({e.finish()});
  const t3::Image rendered = rig_.read();
  EXPECT_TRUE(t3::near(rendered.at(600, 430), {128, 128, 255, 255}, 2));
  EXPECT_EQ(rendered.at(10, 10), (Px{0, 0, 0, 255})) << "the earlier frame's clear colour kept";
}

}  // namespace
