#pragma once
// The voxel renderer's lavapipe fixture: one renderer on the 64³ test scene
// for a whole suite (lavapipe compiles the large fragment stage with LLVM
// when the pipeline is made), a 65 × 49 target (odd, so the centre pixel
// sees the image centre), the settings reset between cases, and the sunlit
// colour worked out from the shading formulas in double precision.

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/voxel_renderer.hpp"
#include "support/gpu_kit.hpp"
#include "support/projection.hpp"

namespace fendrix_3d_voxel_gpu_test {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::math::Mat4;
using fendrix_3d::math::Vec3;
using fendrix_3d::voxel::VoxelGrid;
using fendrix_3d::voxel_renderer::VoxelRenderer;
namespace t3 = fendrix_3d_testing;
using t3::D3;
using t3::Px;

inline constexpr std::uint32_t kW = 65, kH = 49;
inline constexpr float kAsp = 65.0f / 49.0f;

// The sunlit colour of a surface with normal n, from the formulas: albedo ×
// (ambient + sun colour × 0.78 × diffuse × shadow) × the occlusion term,
// with the default sky.
inline Px lit(D3 albedo255, D3 n, D3 sun, double shadow, double ao) {
  const D3 zenith{70 / 255.0, 120 / 255.0, 200 / 255.0};
  const D3 ambient = (D3{0.45, 0.45, 0.45} * 0.55 + zenith * 0.45) * 0.70;
  const double k = std::clamp(sun.y, 0.0, 1.0);
  const D3 sun_col = D3{1, 0.52, 0.24} * (1 - k) + D3{1, 0.97, 0.9} * k;
  const double diffuse = std::max(t3::dot3(n, sun), 0.0);
  const double occ = 1 - 0.65 * (1 - ao);
  const D3 light = ambient + sun_col * (0.78 * diffuse * shadow);
  return {t3::unorm(albedo255.x / 255 * light.x * occ), t3::unorm(albedo255.y / 255 * light.y * occ),
          t3::unorm(albedo255.z / 255 * light.z * occ), 255};
}

// 8 voxels above the top face of voxel (x, y, z), looking straight down.
inline Camera3d above(int x, int y, int z) {
  const Vec3 eye{x + 0.5f - 32, y + 9.0f - 32, z + 0.5f - 32};
  return {eye, {eye.x, eye.y - 8, eye.z}, {0, 0, -1}};
}

class VoxelPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rig_ = new t3::GpuRig();
    if (!rig_->start(kW, kH)) return;
    grid_ = new VoxelGrid(VoxelGrid::demo_scene({64, 64, 64}));
    const auto t0 = std::chrono::steady_clock::now();
    r_ = new VoxelRenderer(rig_->gpu.device, rig_->gpu.queue, TextureFormat::Rgba8Unorm, *grid_);
    // The first frame makes lavapipe compile the fragment stage.
    r_->upload(rig_->gpu.queue, kAsp, above(2, 1, 2));
    rig_->frame(t3::kOpaqueBlack, [](RenderPass& p) { r_->draw(p); });
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::cout << "voxel renderer made and first frame drawn in " << ms << " ms\n";
  }
  static void TearDownTestSuite() {
    delete r_;
    delete grid_;
    delete rig_;
    r_ = nullptr;
    grid_ = nullptr;
    rig_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(r_, nullptr) << "no lavapipe";
    validation_before_ = platform_gpu_testing::validation_messages();
    reset();
  }
  // Every case is watched by the validation layer.
  void TearDown() override { EXPECT_EQ(platform_gpu_testing::validation_messages(), validation_before_); }

  // Every setting back to its default between cases.
  static void reset() {
    VoxelRenderer& r = *r_;
    r.fog_density = r.god_rays = r.rug_amp = r.bisel = r.noche = r.estrellas = r.luna_radio = 0;
    r.sky_zenith = {70, 120, 200};
    r.sky_horizon = {188, 208, 230};
    r.sun_dir = {0.4267896f, 0.8535792f, 0.2987527f};
    r.rug_freq = 1.6f;
    r.ao_amount = 1;
    r.point_shadows = true;
    r.debug_normals = r.silueta_material = false;
    r.lights.clear();
    r.entities.clear();
    r.sers.clear();
  }

  static t3::Image shoot(const Camera3d& cam, Color clear = t3::kOpaqueBlack) {
    r_->upload(rig_->gpu.queue, kAsp, cam);
    return rig_->frame(clear, [](RenderPass& p) { r_->draw(p); });
  }
  static Px centre(const t3::Image& img) { return img.at(kW / 2, kH / 2); }

  static inline t3::GpuRig* rig_ = nullptr;
  static inline VoxelGrid* grid_ = nullptr;
  static inline VoxelRenderer* r_ = nullptr;
  std::size_t validation_before_ = 0;
};


}  // namespace fendrix_3d_voxel_gpu_test
