// The voxel renderer in a real window: the 64³ test scene by day from an
// orbit camera, its probes compared with the offscreen readback.
#include "fendrix_3d/voxel_renderer.hpp"
#include "support/voxel_world.hpp"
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

// Four beings, two coloured lights with soft shadows and a box, by day
// with bevelled, rough voxels and fog; then the same world at night under
// stars, the moon where the sun was, with light shafts.
TEST_F(VoxelX, FurnishedWorldByDayAndNight) {
  VoxelRenderer r(device(), queue(), TextureFormat::Rgba8Unorm, VoxelGrid::demo_scene({64, 64, 64}));
  fendrix_3d_testing::furnish(r, 4, 2);
  r.bisel = 0.6f;
  r.rug_amp = 0.35f;
  r.fog_density = 0.006f;
  const Camera3d cam = Camera3d::orbit({0, -14, 4}, 0.35f, 0.42f, 78);
  const auto upload = [&](const Queue& q) { r.upload(q, 1200.0f / 860.0f, cam); };
  const auto record = [&](RenderPass& p) { r.draw(p); };
  const std::vector<fendrix_3d_xtesting::Probe> probes = {{600, 430}, {300, 650}, {900, 650}, {600, 120}, {20, 20}};
  const auto day = show("fendrix-3d-voxel-day", {0, 0, 0, 1}, upload, record, probes);
  const auto sky = day.read_at(20, 20);
  EXPECT_GT(sky.b, sky.r) << "the fogged sky, bluer than red";

  r.noche = 1;
  r.estrellas = 1;
  r.luna_radio = 0.06f;
  r.god_rays = 0.8f;
  r.fog_density = 0.008f;
  r.sun_dir = {-0.46f, 0.26f, -0.85f};  // the moon, low ahead of the camera
  r.sky_zenith = {12, 16, 36};
  r.sky_horizon = {34, 40, 64};
  const Camera3d night_cam = Camera3d::orbit({0, -6, 0}, 0.5f, 0.12f, 70);
  const auto night_upload = [&](const Queue& q) { r.upload(q, 1200.0f / 860.0f, night_cam); };
  const auto night = show("fendrix-3d-voxel-night", {0, 0, 0, 1}, night_upload, record, probes);
  const auto top = night.read_at(600, 120);
  EXPECT_LT(top.r + top.g + top.b, sky.r + sky.g + sky.b) << "darker than the day's sky";
}

}  // namespace
