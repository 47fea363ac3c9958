// The scene pass in a real window: two dimensions of a multiverse, each
// drawn with three lit meshes into a 700 × 500 rectangle of the dark frame
// through render_in, its name in a HUD label underneath.
#include <cmath>

#include "fendrix_3d/dimensions.hpp"
#include "fendrix_3d/hud.hpp"
#include "fendrix_3d/renderer.hpp"
#include "support/window_rig.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::math::Mat4;
using fendrix_3d::renderer::Renderer3d;
using fendrix_3d::voxel::VoxelGrid;

// Draws two voxel worlds in turn, each with the same three meshes, into a rectangle in the middle
// of the window. For each world, a zero-sized render first creates its renderer;
// Scene3d::render_in then uses that renderer together with the meshes, and the HUD writes the name
// below. The window's own pass only clears, so pixels outside the rectangle must keep the clear
// colour.
class ScenePassX : public fendrix_3d_xtesting::WindowRig {};

// Rolling hills of grass over stone, for the second world.
VoxelGrid hills() {
  VoxelGrid g({64, 64, 64});
  for (std::uint32_t z = 0; z < 64; ++z)
    for (std::uint32_t x = 0; x < 64; ++x) {
      // The sum is cut to a whole voxel height: at x = 0, z = 0 it is 6 + 0 + 3 = 9, so y 0 to 8
      // are stone and y 9 is grass.
      const auto top = static_cast<std::uint32_t>(6 + 4 * std::sin(x * 0.21) + 3 * std::cos(z * 0.17 + x * 0.05));
      for (std::uint32_t y = 0; y <= top; ++y)
        g.set(x, y, z, y == top ? fendrix_3d::voxel::Rgb{90, 150, 70} : fendrix_3d::voxel::Rgb{120, 110, 100});
    }
  // The writes above left a dirty box around the hills; without it the grid starts out like the
  // one demo_scene returns.
  g.dirty.reset();
  return g;
}

TEST_F(ScenePassX, TwoDimensionsInARectangle) {
  fendrix_3d::dimensions::Multiverse m;
  m.dimensions.emplace_back("Mundo demo", VoxelGrid::demo_scene({64, 64, 64}));
  m.dimensions.emplace_back("Colinas", hills());
  // Only the second world changes its sky, fog and sun; the first keeps the defaults.
  m.dimensions[1].sky_zenith = {40, 70, 140};
  m.dimensions[1].sky_horizon = {230, 170, 120};
  m.dimensions[1].fog_density = 0.008f;
  m.dimensions[1].sun_dir = {-0.6f, 0.5f, 0.3f};
  m.dimensions[1].sky = {230, 170, 120};

  std::vector<Renderer3d> meshes;
  const Mat4 places[] = {Mat4::translation({-14, -22, 14}) * Mat4::scale({5, 5, 5}),
                         Mat4::translation({6, -24, 18}) * Mat4::scale({3, 6, 3}),
                         Mat4::translation({18, -20, -2}) * Mat4::scale({4, 4, 4})};
  const fendrix_3d::math::Vec3 colours[] = {{0.9f, 0.3f, 0.2f}, {0.2f, 0.7f, 0.9f}, {0.95f, 0.85f, 0.3f}};
  for (int i = 0; i < 3; ++i) {
    std::vector<fendrix_3d::mesh::Vertex3d> v;
    std::vector<std::uint16_t> idx;
    // The placement goes into the vertices, so the renderer's own model matrix is left alone.
    fendrix_3d::mesh::push_cube(v, idx, places[i], colours[i]);
    Renderer3d r = Renderer3d::with_mesh(device(), TextureFormat::Rgba8Unorm, v, idx);
    r.ambient = {0.35f, 0.35f, 0.35f};
    r.lights = {{{0, 10, 40}, {0.9f, 0.9f, 0.9f}, 120, 0}};
    meshes.push_back(std::move(r));
  }
  fendrix_3d::hud::Hud hud(device(), TextureFormat::Rgba8Unorm);
  const Camera3d cam = Camera3d::orbit({0, -12, 0}, 0.6f, 0.5f, 95);
  fendrix_3d::scene::Scene3d scene;
  // Given as x, y, width and height: columns 250 to 949 and rows 180 to 679, centred in 1200 by
  // 860.
  const std::array<float, 4> rect{250, 180, 700, 500};

  for (std::size_t which : {0u, 1u}) {
    // The render call below takes no index, so the active dimension has to be chosen first.
    m.active = which;
    fendrix_3d::dimensions::Dimension& d = m.dimensions[which];
    {
      // A zero-sized render makes the dimension's renderer and copies its sky in.
      CommandEncoder e = device().create_command_encoder("make");
      m.render(device(), queue(), e, TextureView{}, 0, 0, cam);
      // This has to come before show, because the after callback dereferences the renderer made
      // here.
      queue().submit({e.finish()});
    }
    const auto after = [&](CommandEncoder& e, const TextureView& view) {
      scene.render_in(device(), queue(), e, view, kW, kH, cam, &*d.renderer, meshes, rect);
      // The rectangle ends at row 680, so a label at 700 leaves a gap of 20 pixels.
      const auto label = fendrix_3d::hud::HudQuad::text(d.name, 250, 700, 4, {0.9f, 0.92f, 0.96f, 1});
      hud.render(device(), queue(), e, view, kW, kH, label);
    };
    const std::vector<fendrix_3d_xtesting::Probe> probes = {{600, 430}, {260, 190}, {940, 670}, {100, 100}, {252, 710}};
    // The upload and record callbacks are empty on purpose: all the drawing happens in after, on
    // top of the cleared frame.
    const auto shown = show(which == 0 ? "fendrix-3d-scene-pass-a" : "fendrix-3d-scene-pass-b", {0.04, 0.04, 0.06, 1},
                            [](const Queue&) {}, [](RenderPass&) {}, probes, {}, after);
    // The clear colour in bytes: 0.04 * 255 = 10.2 and 0.06 * 255 = 15.3, stored as 10 and 15.
    EXPECT_EQ(shown.read_at(100, 100), (platform_gpu_testing::Rgb{10, 10, 15})) << "outside the rectangle: the dark frame";
    // Column 249 is the last one before the rectangle, so a scene spilling over by a single pixel
    // would show here.
    EXPECT_EQ(shown.read_at(249, 430), (platform_gpu_testing::Rgb{10, 10, 15})) << "left of the rectangle";
  }
}

}  // namespace
