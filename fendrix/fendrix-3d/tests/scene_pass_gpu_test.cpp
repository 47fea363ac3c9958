// The scene pass and the multiverse on lavapipe (validation watch on): a
// viewport reaching past the target, the voxels and a lit cube meeting in
// one depth buffer against the test's own ray casts of both boxes, the same
// frame inside a larger target, and two dimensions' own skies.
#include <gtest/gtest.h>

#include "fendrix_3d/dimensions.hpp"
#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/scene.hpp"
#include "fendrix_3d/voxel_renderer.hpp"
#include "support/gpu_kit.hpp"
#include "support/projection.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::math::Mat4;
using fendrix_3d::math::Vec3;
using fendrix_3d::renderer::Renderer3d;
using fendrix_3d::scene::Scene3d;
using fendrix_3d::voxel::VoxelGrid;
using fendrix_3d::voxel_renderer::VoxelRenderer;
namespace t3 = fendrix_3d_testing;
using t3::D3;
using t3::Px;

Renderer3d box_mesh(const Device& d, const Mat4& m, Vec3 colour) {
  std::vector<fendrix_3d::mesh::Vertex3d> v;
  std::vector<std::uint16_t> i;
  fendrix_3d::mesh::push_cube(v, i, m, colour);
  return Renderer3d::with_mesh(d, TextureFormat::Rgba8Unorm, v, i);
}

// Colour a target in a pass of its own.
void fill(t3::GpuRig& rig, Color c) { rig.frame(c, [](RenderPass&) {}); }

void scene_frame(t3::GpuRig& rig, Scene3d& s, const Camera3d& cam, const VoxelRenderer* voxels,
                 std::span<Renderer3d> meshes, std::optional<std::array<float, 4>> rect = std::nullopt) {
  CommandEncoder e = rig.gpu.device.create_command_encoder("scene");
  if (rect) s.render_in(rig.gpu.device, rig.gpu.queue, e, rig.view, rig.width, rig.height, cam, voxels, meshes, *rect);
  else s.render(rig.gpu.device, rig.gpu.queue, e, rig.view, rig.width, rig.height, cam, voxels, meshes);
  rig.gpu.queue.submit({e.finish()});
}

TEST(ScenePassPixels, ViewportPastTheLeftEdgeIsNotSqueezed) {
  t3::GpuRig rig;
  ASSERT_TRUE(rig.start(800, 600));
  const Color green{0, 1, 0, 1};
  fill(rig, green);
  // Red left of x = 0, blue right of it, filling the whole view.
  std::vector<Renderer3d> meshes;
  meshes.push_back(box_mesh(rig.gpu.device, Mat4::translation({-50, 0, 0}) * Mat4::scale({100, 100, 0.1f}), {1, 0, 0}));
  meshes.push_back(box_mesh(rig.gpu.device, Mat4::translation({50, 0, 0}) * Mat4::scale({100, 100, 0.1f}), {0, 0, 1}));
  Scene3d s;
  scene_frame(rig, s, Camera3d{{0, 0, 5}, {0, 0, 0}, {0, 1, 0}}, nullptr, meshes, std::array<float, 4>{-50, 0, 300, 200});
  const t3::Image img = rig.read();
  const Px red{255, 0, 0, 255}, blue{0, 0, 255, 255}, g{0, 255, 0, 255};
  EXPECT_EQ(img.at(0, 0), red);
  EXPECT_EQ(img.at(99, 100), red) << "the view's centre lands at x = 100";
  EXPECT_EQ(img.at(100, 100), blue);
  EXPECT_EQ(img.at(249, 199), blue);
  for (std::uint32_t y = 0; y < 200; y += 13) EXPECT_EQ(img.at(250, y), g) << "column 250 stays";
  for (std::uint32_t x = 0; x < 250; x += 17) EXPECT_EQ(img.at(x, 200), g) << "row 200 stays";
  int quad = 0;
  for (std::uint32_t y = 0; y < 200; ++y)
    for (std::uint32_t x = 0; x < 250; ++x) quad += !(img.at(x, y) == g);
  EXPECT_EQ(quad, 250 * 200);
}

// Slab test of a box in double: the entry distance, or none.
std::optional<double> box_t(D3 o, D3 d, D3 lo, D3 hi) {
  double t0 = -1e300, t1 = 1e300;
  const double os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, los[3] = {lo.x, lo.y, lo.z},
               his[3] = {hi.x, hi.y, hi.z};
  for (int a = 0; a < 3; ++a) {
    const double ta = (los[a] - os[a]) / ds[a], tb = (his[a] - os[a]) / ds[a];
    t0 = std::max(t0, std::min(ta, tb));
    t1 = std::min(t1, std::max(ta, tb));
  }
  if (t0 > t1 || t1 < 0) return std::nullopt;
  return t0;
}

class SceneVoxelPixels : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kW = 129, kH = 97;
  void SetUp() override {
    ASSERT_TRUE(rig_.start(kW, kH));
    voxels_.emplace(rig_.gpu.device, rig_.gpu.queue, TextureFormat::Rgba8Unorm, VoxelGrid::demo_scene({64, 64, 64}));
    voxels_->sun_dir = {0, 1, 0};
    // A cube half inside pillar 1 (grid x 12..15, z 16..19): centred on its front face.
    meshes_.push_back(
        box_mesh(rig_.gpu.device, Mat4::translation({13.5f - 32, 20 - 32.0f, 19 - 32.0f}) * Mat4::scale({3, 3, 3}),
                 {1, 0, 1}));
  }
  t3::GpuRig rig_;
  std::optional<VoxelRenderer> voxels_;
  std::vector<Renderer3d> meshes_;
  // Outside the sphere (centre (32, 35.2, 32), radius 19.2), looking at the pillar's front.
  const Camera3d cam_{{16 - 32.0f, 21 - 32.0f, 40 - 32.0f}, {13.5f - 32, 20 - 32.0f, 18 - 32.0f}, {0, 1, 0}};
};

TEST_F(SceneVoxelPixels, TheNearerOfCubeAndPillarShows) {
  Scene3d s;
  fill(rig_, t3::kOpaqueBlack);
  scene_frame(rig_, s, cam_, &*voxels_, meshes_);
  const t3::Image img = rig_.read();
  // Per pixel: which of the two boxes is nearer along the test's own ray.
  std::vector<int> want(kW * kH, 0);  // 0 neither, 1 cube, 2 pillar
  const t3::DCamera dc{{16 - 32, 21 - 32, 40 - 32}, {13.5 - 32, 20 - 32, 18 - 32}};
  const D3 f = t3::unit3(dc.target - dc.eye), sd = t3::unit3(t3::cross3(f, dc.up)), u = t3::cross3(sd, f);
  const double th = std::tan(dc.fov_y / 2);
  for (std::uint32_t y = 0; y < kH; ++y)
    for (std::uint32_t x = 0; x < kW; ++x) {
      const double nx = (x + 0.5) / kW * 2 - 1, ny = 1 - (y + 0.5) / kH * 2;
      const D3 d = t3::unit3(f + sd * (nx * th * kW / kH) + u * (ny * th));
      const auto tc = box_t(dc.eye, d, {12 - 32, 18.5 - 32, 17.5 - 32}, {15 - 32, 21.5 - 32, 20.5 - 32});
      const auto tp = box_t(dc.eye, d, {12 - 32, 2 - 32, 16 - 32}, {15 - 32, 46 - 32, 19 - 32});
      if (tc && (!tp || *tc < *tp)) want[y * kW + x] = 1;
      else if (tp) want[y * kW + x] = 2;
    }
  int cube = 0, pillar = 0;
  for (std::uint32_t y = 0; y < kH; ++y)
    for (std::uint32_t x = 0; x < kW; ++x) {
      const int w = want[y * kW + x];
      if (w == 0) continue;
      const bool is_cube = img.at(x, y) == (Px{255, 0, 255, 255});
      if (is_cube == (w == 1)) {
        (w == 1 ? cube : pillar) += 1;
        continue;
      }
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = int(x) + dx, yy = int(y) + dy;
          if (xx >= 0 && yy >= 0 && xx < int(kW) && yy < int(kH) && want[yy * kW + xx] != w) edge = true;
        }
      EXPECT_TRUE(edge) << x << "," << y << " shows " << img.at(x, y) << ", want " << (w == 1 ? "the cube" : "the pillar");
    }
  EXPECT_GT(cube, 100);
  EXPECT_GT(pillar, 200);

  // The same frame in a rectangle of a larger target: the same pixels,
  // shifted by its origin, and nothing outside it.
  t3::GpuRig big;
  ASSERT_TRUE(big.start(200, 160));
  VoxelRenderer voxels2(big.gpu.device, big.gpu.queue, TextureFormat::Rgba8Unorm, VoxelGrid::demo_scene({64, 64, 64}));
  voxels2.sun_dir = {0, 1, 0};
  std::vector<Renderer3d> meshes2;
  meshes2.push_back(
      box_mesh(big.gpu.device, Mat4::translation({13.5f - 32, 20 - 32.0f, 19 - 32.0f}) * Mat4::scale({3, 3, 3}), {1, 0, 1}));
  const Color grey{0.2, 0.2, 0.2, 1};
  Scene3d s2;
  fill(big, grey);
  scene_frame(big, s2, cam_, &voxels2, meshes2, std::array<float, 4>{40, 30, float(kW), float(kH)});
  const t3::Image shifted = big.read();
  int differ = 0;
  for (std::uint32_t y = 0; y < 160; ++y)
    for (std::uint32_t x = 0; x < 200; ++x) {
      const bool inside = x >= 40 && x < 40 + kW && y >= 30 && y < 30 + kH;
      if (!inside) {
        EXPECT_EQ(shifted.at(x, y), (Px{51, 51, 51, 255})) << "outside at " << x << "," << y;
        continue;
      }
      const Px a = img.at(x - 40, y - 30), b = shifted.at(x, y);
      // Where the voxels discarded, the first target kept black and this one grey.
      if (a == (Px{0, 0, 0, 255}) && b == (Px{51, 51, 51, 255})) continue;
      differ += !(a == b);
    }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(platform_gpu_testing::validation_messages(), 0u);
}

TEST(MultiversePixels, EachDimensionItsOwnZenith) {
  t3::GpuRig rig;
  ASSERT_TRUE(rig.start(33, 25));
  fendrix_3d::dimensions::Multiverse m;
  m.dimensions.emplace_back("Alfa", VoxelGrid::demo_scene({32, 32, 32}));
  m.dimensions.emplace_back("Beta", VoxelGrid::demo_scene({32, 32, 32}));
  m.dimensions[0].sky_zenith = {200, 40, 90};
  m.dimensions[1].sky_zenith = {20, 160, 60};
  for (auto& d : m.dimensions) {
    d.fog_density = 0.01f;
    d.sun_dir = {1, 0, 0};
  }
  const Vec3 eye{1.5f - 16, 10 - 16.0f, 1.5f - 16};  // over the floor's corner, nothing above
  const Camera3d up{eye, {eye.x, eye.y + 8, eye.z}, {0, 0, -1}};
  for (std::size_t i : {0u, 1u, 0u}) {
    m.active = i;
    CommandEncoder e = rig.gpu.device.create_command_encoder("multiverse");
    m.render(rig.gpu.device, rig.gpu.queue, e, rig.view, 33, 25, up);
    rig.gpu.queue.submit({e.finish()});
    const auto z = m.dimensions[i].sky_zenith;
    EXPECT_EQ(rig.read().at(16, 12), (Px{z[0], z[1], z[2], 255})) << m.dimensions[i].name;
  }
}

}  // namespace
