// The lit-mesh renderer in a real window: the celestial scene's globe, a
// ring of cubes under three coloured lights, and the corner-coloured cube.
#include <cmath>
#include <numbers>

#include "fendrix_3d/renderer.hpp"
#include "support/window_rig.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::math::Mat4;
using fendrix_3d::math::Vec3;
using fendrix_3d::renderer::Renderer3d;
using platform_gpu_testing::Rgb;

// Draws three lit meshes in one pass of a real window and reads pixels back. Each Renderer3d gets
// its mesh, model and lights first, then the upload callback hands it the shared camera and the
// record callback draws it. World points are projected with that same camera to find the pixels to
// probe, so moving the camera moves the probes too.
class LitMeshX : public fendrix_3d_xtesting::WindowRig {};

TEST_F(LitMeshX, GlobeRingOfCubesAndCornerCube) {
  const auto [positions, indices] = fendrix_3d::mesh::uv_sphere(28, 56);
  std::vector<fendrix_3d::mesh::Vertex3d> globe_vertices;
  for (const Vec3& p : positions) globe_vertices.push_back({p, {0.05f, 0.16f, 0.34f}});
  Renderer3d globe = Renderer3d::with_mesh(device(), TextureFormat::Rgba8Unorm, globe_vertices, indices);
  globe.model = Mat4::scale({0.23f, 0.23f, 0.23f});

  std::vector<fendrix_3d::mesh::Vertex3d> ring_v;
  std::vector<std::uint16_t> ring_i;
  // Sixteen steps of pi / 8 close the circle, and k = 0 puts a cube at +X, the one probed below.
  for (int k = 0; k < 16; ++k) {
    const float a = static_cast<float>(k) * static_cast<float>(std::numbers::pi) / 8;
    // The placement is baked into the vertices, so the whole ring is one mesh with one draw.
    fendrix_3d::mesh::push_cube(ring_v, ring_i,
                                Mat4::translation({0.8f * std::cos(a), 0, 0.8f * std::sin(a)}) *
                                    Mat4::scale({0.14f, 0.14f, 0.14f}),
                                {0.9f, 0.9f, 0.9f});
  }
  Renderer3d ring = Renderer3d::with_mesh(device(), TextureFormat::Rgba8Unorm, ring_v, ring_i);
  ring.ambient = {0.12f, 0.12f, 0.12f};
  ring.lights = {{{1.2f, 0.6f, 0.3f}, {1.0f, 0.25f, 0.2f}, 2.2f, 0},
                 {{-0.9f, 0.6f, 0.9f}, {0.2f, 1.0f, 0.3f}, 2.2f, 0},
                 {{-0.3f, 0.7f, -1.2f}, {0.3f, 0.4f, 1.0f}, 2.2f, 0}};

  Renderer3d corner(device(), TextureFormat::Rgba8Unorm);
  corner.model = Mat4::translation({0, 0.55f, 0}) * Mat4::scale({0.3f, 0.3f, 0.3f});

  const Camera3d cam = Camera3d::orbit({0, 0.1f, 0}, 0.4f, 0.45f, 2.6f);
  const auto upload = [&](const Queue& q) {
    for (const Renderer3d* r : {&globe, &ring, &corner}) r->upload(q, 1200.0f / 860.0f, cam);
  };
  const auto record = [&](RenderPass& p) {
    globe.draw(p);
    ring.draw(p);
    corner.draw(p);
  };
  // Probes: the globe's centre, the cube's centre, a ring cube, the background.
  const auto at = [&](Vec3 w) {
    // Clip coordinates are divided by w, then moved from -1..1 to pixels. Rows count downwards, so
    // y is flipped: 0.5 becomes 0.25 * 860 = 215.
    const auto k = cam.view_proj(1200.0f / 860.0f) * fendrix_3d::math::Vec4{w.x, w.y, w.z, 1};
    return fendrix_3d_xtesting::Probe{static_cast<std::uint32_t>((k.x / k.w + 1) / 2 * 1200),
                                      static_cast<std::uint32_t>((1 - k.y / k.w) / 2 * 860)};
  };
  // The height 0.07 is half the ring cubes' scale of 0.14, so the probe sits on top of the cube.
  const fendrix_3d_xtesting::Probe globe_c = at({0, 0, 0}), cube_c = at({0, 0.55f, 0}),
                                   ring_c = at({0.8f, 0.07f, 0}), background{20, 20};
  const auto shown = show("fendrix-3d-lit-mesh", {0.02, 0.02, 0.04, 1}, upload, record,
                          {globe_c, cube_c, ring_c, background});
  // At full ambient the vertex colour passes through unchanged: 0.05, 0.16 and 0.34 times 255
  // round to 13, 41 and 87.
  EXPECT_EQ(shown.read_at(globe_c.x, globe_c.y), (Rgb{13, 41, 87})) << "the globe's colour, ambient 1";
  EXPECT_EQ(shown.read_at(background.x, background.y), (Rgb{5, 5, 10}));
  const Rgb ring_px = shown.read_at(ring_c.x, ring_c.y);
  // Ambient light alone gives 0.12 * 0.9 * 255, about 27.5; anything above the margin of 5 has to
  // come from the lights.
  EXPECT_GT(ring_px.r, 0.12 * 0.9 * 255 + 5) << "the red light reaches the +X cube's top";
  const Rgb cube_px = shown.read_at(cube_c.x, cube_c.y);
  EXPECT_GT(cube_px.r + cube_px.g + cube_px.b, 200) << "the corner cube, unlit but for its colours";
}

}  // namespace
