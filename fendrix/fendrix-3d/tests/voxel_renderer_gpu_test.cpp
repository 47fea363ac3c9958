// The voxel renderer's pixels on lavapipe (validation watch on), on the
// 64³ test scene at 65 × 49: an odd size, so the centre pixel sees the image
// centre. Expected colours are worked out here from the shading formulas in
// double precision (support/voxel_rig.hpp).
#include "support/voxel_rig.hpp"

namespace fendrix_3d_voxel_gpu_test {

// Each probe compares three values: the pixel read back, the one lit() works out and a quoted
// constant. Open floor, red: ambient 0.2597 + sun 0.78 = 1.0397, times 70 gives 72.8, so 73. A
// shadow of 0.25 leaves 0.4547 × 70 = 31.8, so 32.
TEST_F(VoxelPixels, SunlitFloorProbes) {
  const D3 up{0, 1, 0}, overhead{0, 1, 0};
  const D3 floor_albedo{70, 78, 86};
  struct Case {
    const char* what;
    int x, z;
    bool default_sun;
    double shadow, ao;
    Px quoted;
  };
  const Case cases[] = {
      {"open floor", 2, 2, false, 1, 1, {73, 84, 97, 255}},
      {"under the sphere", 32, 32, false, 0.25, 1, {32, 40, 51, 255}},
      {"beside pillar 1: face ao 2/3", 11, 17, false, 1, 2.0 / 3, {57, 66, 76, 255}},
      {"default sun, its ray leaving the grid", 60, 60, true, 1, 1, {65, 72, 82, 255}},
  };
  const D3 default_sun = t3::unit3({0.5, 1, 0.35});
  for (const Case& c : cases) {
    r_->sun_dir = c.default_sun ? Vec3{0.4267896f, 0.8535792f, 0.2987527f} : Vec3{0, 1, 0};
    const Px want = lit(floor_albedo, up, c.default_sun ? default_sun : overhead, c.shadow, c.ao);
    // Checks lit() against the written number first, so a slip in the formula is told apart from a
    // slip in the shader.
    EXPECT_TRUE(t3::near(want, c.quoted, 1)) << c.what << ": the formula gives " << want;
    const Px got = centre(shoot(above(c.x, 1, c.z)));
    EXPECT_TRUE(t3::near(got, want, 1)) << c.what << ": " << got << ", want " << want;
  }
  // The normal (0, 1, 0) mapped by n × 0.5 + 0.5 gives 128, 255, 128 whatever the sun, shadow or
  // occlusion of the case.
  r_->debug_normals = true;
  for (const Case& c : cases) EXPECT_EQ(centre(shoot(above(c.x, 1, c.z))), (Px{128, 255, 128, 255})) << c.what;
}

TEST_F(VoxelPixels, TheSkyWhereNothingIsHit) {
  // Looking straight up from above the floor: the ray leaves the volume.
  const Vec3 eye{2.5f - 32, 10 - 32.0f, 2.5f - 32};
  // The view runs along y, so the up vector has to be another axis; one parallel to the view would
  // leave the camera basis undefined.
  const Camera3d up_cam{eye, {eye.x, eye.y + 8, eye.z}, {0, 0, -1}};
  const Color magenta{1, 0, 1, 1};
  EXPECT_EQ(centre(shoot(up_cam, magenta)), (Px{255, 0, 255, 255})) << "fog 0, noche 0: discarded";
  r_->fog_density = 0.001f;
  // A level sun is at right angles to the upward ray, and the expected pixel is sky_zenith
  // exactly, with no sun colour mixed in.
  r_->sun_dir = {1, 0, 0};
  EXPECT_EQ(centre(shoot(up_cam, magenta)), (Px{70, 120, 200, 255})) << "the zenith colour";
}

// The three alphas bracket two separate cut-offs: between 115 and 140 a voxel starts to be seen,
// and between 140 and 255 it starts to cast a shadow. The voxel hangs over the floor with the sun
// overhead, so its shadow would fall on the floor directly below.
TEST_F(VoxelPixels, GlassIsSeenButCastsNoShadow) {
  r_->sun_dir = {0, 1, 0};
  const Px open = lit({70, 78, 86}, {0, 1, 0}, {0, 1, 0}, 1, 1);
  const Px shaded = lit({70, 78, 86}, {0, 1, 0}, {0, 1, 0}, 0.25, 1);
  // Seen from aside, the primary ray passes x = 4.75..5.5 at the voxel's height.
  const Vec3 eye{8.5f - 32, 10 - 32.0f, 2.5f - 32};
  const Camera3d aside{eye, {2.5f - 32, 2 - 32.0f, 2.5f - 32}, {0, 1, 0}};
  struct Case {
    std::uint8_t alpha;
    bool seen_from_above;
    Px floor;
  };
  for (const Case& c : {Case{140, true, open}, Case{115, false, open}, Case{255, true, shaded}}) {
    grid_->set_rgba(2, 5, 2, {250, 20, 20}, c.alpha);
    // The shader reads the pool textures, not the grid, so an edit shows only after a sync.
    r_->sync(rig_->gpu.queue, *grid_);
    const Px top = centre(shoot(above(2, 5, 2)));
    if (c.seen_from_above) {
      EXPECT_GT(top.r, 200) << int(c.alpha) << ": the voxel is seen, " << top;
    } else {
      // The ray goes through the voxel and meets the floor below, which must be as bright as the
      // open floor.
      EXPECT_TRUE(t3::near(top, open, 1)) << int(c.alpha) << ": not seen, " << top;
    }
    const Px under = centre(shoot(aside));
    EXPECT_TRUE(t3::near(under, c.floor, 1)) << int(c.alpha) << ": the floor under it is " << under << ", want "
                                             << c.floor;
  }
  // The grid and renderer serve the whole suite and reset() restores settings only, so a voxel
  // left here would reach later cases.
  grid_->clear(2, 5, 2);
  r_->sync(rig_->gpu.queue, *grid_);
  EXPECT_TRUE(t3::near(centre(shoot(above(2, 1, 2))), open, 1)) << "the edit undone";
}

TEST_F(VoxelPixels, MeshesMeetTheVoxelsInDepth) {
  // Pillar 1 (x 12..15, z 16..19 in grid space) seen along −z from z = 40.
  const Camera3d cam{{13.5f - 32, 20 - 32.0f, 40 - 32.0f}, {13.5f - 32, 20 - 32.0f, 17.5f - 32}, {0, 1, 0}};
  // Takes the cube's centre along z in grid space; subtracting 32 moves it to the world space of
  // the camera, where the 64³ grid is centred on the origin.
  const auto cube_at = [&](float grid_z) {
    std::vector<fendrix_3d::mesh::Vertex3d> v;
    std::vector<std::uint16_t> i;
    fendrix_3d::mesh::push_cube(v, i, Mat4::translation({13.5f - 32, 20 - 32.0f, grid_z - 32}) * Mat4::scale({2, 2, 2}),
                                {1, 0, 1});
    return fendrix_3d::renderer::Renderer3d::with_mesh(rig_->gpu.device, TextureFormat::Rgba8Unorm, v, i);
  };
  // The pillar's near face is at z = 20, so a cube at 10 is behind it and one at 25 lies between
  // it and the camera.
  for (const auto& [z, in_front] : {std::pair{10.0f, false}, std::pair{25.0f, true}}) {
    const auto cube = cube_at(z);
    r_->upload(rig_->gpu.queue, kAsp, cam);
    cube.upload(rig_->gpu.queue, kAsp, cam);
    const t3::Image img = rig_->frame(t3::kOpaqueBlack, [&](RenderPass& p) {
      // The voxels go first, so the far cube is hidden only if their fragments wrote depths
      // comparable with the mesh's. Both uploads therefore take the same camera and aspect.
      r_->draw(p);
      cube.draw(p);
    });
    const Px c = centre(img);
    if (in_front) {
      EXPECT_EQ(c, (Px{255, 0, 255, 255})) << "the cube in front shows";
    } else {
      // The cube has no green at all, so green above 40 rules it out without fixing the exact
      // shade of the pillar's face.
      EXPECT_GT(c.g, 40) << "the pillar hides the cube behind it: " << c;
      EXPECT_GT(c.r, c.b) << "the pillar's colour (200, 120, 90): " << c;
    }
  }
}

TEST_F(VoxelPixels, EditsAndScrollingShowInTheNextFrame) {
  r_->sun_dir = {0, 1, 0};
  const Px open = lit({70, 78, 86}, {0, 1, 0}, {0, 1, 0}, 1, 1);
  EXPECT_TRUE(t3::near(centre(shoot(above(2, 1, 2))), open, 1));
  grid_->set(2, 2, 2, {255, 255, 255});
  r_->sync(rig_->gpu.queue, *grid_);
  // White is exact here: the light is about 1.04, 1.08 and 1.12 per channel, and everything above
  // 1 is clamped to 255.
  EXPECT_EQ(centre(shoot(above(2, 2, 2))), (Px{255, 255, 255, 255})) << "the bright voxel appears";
  grid_->clear(2, 2, 2);
  r_->sync(rig_->gpu.queue, *grid_);

  // A red marker at world x = 10; the window moves one brick along x, the
  // grid refilled with the world seen from there.
  const VoxelGrid demo = VoxelGrid::demo_scene({64, 64, 64});
  const auto world_at = [&](std::int64_t x, std::uint32_t y, std::uint32_t z) -> fendrix_3d::voxel::Rgba {
    if (x == 10 && y == 2 && z == 2) return {255, 0, 0, 255};
    if (x < 0 || x >= 64) return {0, 0, 0, 0};
    return demo.rgba[static_cast<std::size_t>(x) + 64 * (y + 64 * z)];
  };
  const auto refill = [&](std::int64_t shift) {
    for (std::uint32_t z = 0; z < 64; ++z)
      for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x) {
          const auto c = world_at(x + shift, y, z);
          grid_->set_rgba(x, y, z, {c[0], c[1], c[2]}, c[3]);
        }
  };
  refill(0);
  r_->sync(rig_->gpu.queue, *grid_);
  refill(8);
  // Bricks still inside the window already hold these voxels in the pool, so the dirty box is
  // dropped instead of being left for a later sync.
  grid_->dirty.reset();
  EXPECT_EQ(r_->scroll_to(rig_->gpu.device, rig_->gpu.queue, {8, 0, 0}, *grid_), 2048u)
      << "the entering cells lie past the world's edge: only the table";
  EXPECT_EQ(centre(shoot(above(2, 2, 2))), (Px{255, 0, 0, 255})) << "the marker, one brick nearer";
  *grid_ = VoxelGrid::demo_scene({64, 64, 64});
  r_->scroll_to(rig_->gpu.device, rig_->gpu.queue, {0, 0, 0}, *grid_);
  // The marker's brick, x = 8..15, was inside both windows, so scrolling back does not upload it
  // again and the pool still holds the red voxel. Setting and clearing it marks the brick dirty,
  // and the sync then writes the clean version.
  grid_->set(10, 2, 2, {0, 0, 0});
  grid_->clear(10, 2, 2);
  r_->sync(rig_->gpu.queue, *grid_);
  EXPECT_TRUE(t3::near(centre(shoot(above(2, 1, 2))), open, 1)) << "back where it started";
  EXPECT_EQ(platform_gpu_testing::validation_messages(), 0u);
}

}  // namespace fendrix_3d_voxel_gpu_test
