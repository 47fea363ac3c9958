// The voxel renderer in a real window: the 64³ test scene by day from an
// orbit camera, its probes compared with the offscreen readback.
#include "fendrix_3d/voxel_renderer.hpp"
#include "support/window_rig.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::voxel::VoxelGrid;
using fendrix_3d::voxel_renderer::VoxelRenderer;

class VoxelX : public fendrix_3d_xtesting::WindowRig {};

TEST_F(VoxelX, DemoSceneByDay) {
  VoxelRenderer r(device(), queue(), TextureFormat::Rgba8Unorm, VoxelGrid::demo_scene({64, 64, 64}));
  const Camera3d cam = Camera3d::orbit({0, -12, 0}, 0.7f, 0.55f, 100);
  const auto upload = [&](const Queue& q) { r.upload(q, 1200.0f / 860.0f, cam); };
  const auto record = [&](RenderPass& p) { r.draw(p); };
  const auto shown = show("fendrix-3d-voxel-demo", {0.05, 0.06, 0.09, 1}, upload, record,
                          {{600, 430}, {300, 650}, {900, 650}, {600, 200}, {20, 20}});
  // Fog and night off: the background the frame was cleared to shows round the world.
  EXPECT_EQ(shown.read_at(20, 20), (platform_gpu_testing::Rgb{13, 15, 23}));
  const auto centre = shown.read_at(600, 430);
  EXPECT_NE(centre, (platform_gpu_testing::Rgb{13, 15, 23})) << "the world at the centre";
}

}  // namespace
