// A reflective floor under lit cubes, its ripple animated over four frames,
// and a HUD over it, in a real window.
#include <cmath>

#include "fendrix_3d/hud.hpp"
#include "fendrix_3d/reflection.hpp"
#include "fendrix_3d/renderer.hpp"
#include "support/window_rig.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::hud::HudQuad;
using fendrix_3d::math::Mat4;
using fendrix_3d::math::Vec3;
using fendrix_3d::math::Vec4;
using fendrix_3d::renderer::Renderer3d;
using platform_gpu_testing::Rgb;

// Renders a mirrored copy of the cubes into a reflection target, then the cubes and the floor in
// the window's pass, and last the HUD on top. The callbacks given to show carry these stages:
// upload, before, record and after. The loop repeats them for four frames with a growing time, and
// the pixel checks read the last one.
class ReflectionHudX : public fendrix_3d_xtesting::WindowRig {};

TEST_F(ReflectionHudX, RipplingFloorCubesAndHud) {
  std::vector<fendrix_3d::mesh::Vertex3d> cv;
  std::vector<std::uint16_t> ci;
  const Vec3 colors[] = {{0.9f, 0.3f, 0.2f}, {0.2f, 0.8f, 0.3f}, {0.3f, 0.4f, 0.95f}, {0.9f, 0.8f, 0.2f}};
  for (int k = 0; k < 4; ++k) {
    // Quarter turns, offset by 0.4 radians, spread the four cubes around the pillar.
    const float a = static_cast<float>(k) * 1.5708f + 0.4f;
    fendrix_3d::mesh::push_cube(cv, ci, Mat4::translation({1.6f * std::cos(a), 0.5f, 1.6f * std::sin(a)}), colors[k]);
  }
  // Lifting by 0.8, half the height of 1.6, stands the pillar on the plane y = 0, where the floor
  // quad lies.
  fendrix_3d::mesh::push_cube(cv, ci, Mat4::translation({0, 0.8f, 0}) * Mat4::scale({0.6f, 1.6f, 0.6f}),
                              {0.85f, 0.85f, 0.85f});
  const std::vector<fendrix_3d::renderer::PointLight> lights = {{{3, 3, 2}, {1, 0.9f, 0.8f}, 8, 0},
                                                                {{-3, 2, -1}, {0.5f, 0.6f, 1}, 7, 0}};
  const fendrix_3d::reflection::ReflectionPlane plane{{0, 1, 0}, 0};
  // One renderer for the scene and one for its mirror image: both upload
  // before the one submit, so each needs its own uniform block.
  Renderer3d cubes = Renderer3d::with_mesh(device(), TextureFormat::Rgba8Unorm, cv, ci);
  Renderer3d mirrored = Renderer3d::with_mesh(device(), TextureFormat::Rgba8Unorm, cv, ci);
  for (Renderer3d* r : {&cubes, &mirrored}) {
    r->lights = lights;
    r->ambient = {0.15f, 0.15f, 0.15f};
  }
  // The mirror multiplies from the left, so it acts after the model matrix and reflects positions
  // already placed in the world.
  mirrored.model = plane.mirror() * mirrored.model;
  fendrix_3d::reflection::PlanarReflection refl(device(), TextureFormat::Rgba8Unorm);
  refl.set_surface_quad(device(), {Vec3{-4, 0, -4}, Vec3{4, 0, -4}, Vec3{4, 0, 4}, Vec3{-4, 0, 4}});
  // The reflection target takes the window's size, the same kW and kH that upload_surface is given
  // each frame.
  refl.prepare(device(), kW, kH);
  fendrix_3d::hud::Hud hud(device(), TextureFormat::Rgba8Unorm);
  std::vector<HudQuad> quads = HudQuad::text("FPS 60", 16, 16, 3, {1, 1, 1, 1});
  // Subtracting the text's width aligns the clock to the right, with the same 16 pixel margin that
  // the counter has on the left.
  const auto clock = HudQuad::text("12:30", 1200 - 16 - HudQuad::text_width("12:30", 3), 16, 3, {1, 0.85f, 0.3f, 1});
  quads.insert(quads.end(), clock.begin(), clock.end());

  const float aspect = 1200.0f / 860.0f;
  const Camera3d cam = Camera3d::orbit({0, 0.4f, 0}, 0.5f, 0.45f, 6.5f);
  const fendrix_3d::reflection::SurfaceStyle style{{0.08f, 0.1f, 0.14f, 1}, 0.004f, 3, 3, 0.6f, 0.3f};
  const auto at = [&](Vec3 w) {
    const Vec4 k = cam.view_proj(aspect) * Vec4{w.x, w.y, w.z, 1};
    return fendrix_3d_xtesting::Probe{static_cast<std::uint32_t>((k.x / k.w + 1) / 2 * 1200),
                                      static_cast<std::uint32_t>((1 - k.y / k.w) / 2 * 860)};
  };
  // The first 'F' cell (row 0, column 0 at px 3), the floor, the pillar.
  const fendrix_3d_xtesting::Probe f_cell{17, 17}, floor = at({0, 0, 3}), pillar = at({0, 1, 0}), below{600, 850};
  // Declared outside the loop so that the last frame, at time 0.75, is still there for the checks.
  fendrix_3d_xtesting::Shown shown;
  for (int frame = 0; frame < 4; ++frame) {
    const float time = 0.25f * static_cast<float>(frame);
    const auto upload = [&](const Queue& q) {
      // Both renderers take the same camera; the reflection differs only through the mirrored
      // model matrix.
      cubes.upload(q, aspect, cam);
      mirrored.upload(q, aspect, cam);
      refl.upload_surface(q, cam.view_proj(aspect), plane, cam.eye, style, kW, kH, time);
    };
    // The mirror image has to be recorded before the floor that shows it is drawn, and its pass is
    // ended here so that the encoder is free for the next one.
    const auto before = [&](CommandEncoder& e, const TextureView&) {
      RenderPass p = refl.reflection_pass(e, {0.02, 0.02, 0.05, 1});
      mirrored.draw(p);
      p.end();
    };
    const auto record = [&](RenderPass& p) {
      cubes.draw(p);
      refl.draw_surface(p);
    };
    // The HUD goes in after the scene so that its quads cover whatever lies beneath; the white
    // probe on the letter depends on this order.
    const auto after = [&](CommandEncoder& e, const TextureView& view) {
      hud.render(device(), queue(), e, view, kW, kH, quads);
    };
    shown = show("fendrix-3d-reflection-hud", {0.02, 0.02, 0.05, 1}, upload, record, {f_cell, floor, pillar, below},
                 before, after);
  }
  EXPECT_EQ(shown.read_at(f_cell.x, f_cell.y), (Rgb{255, 255, 255})) << "the HUD over the scene";
  const Rgb fl = shown.read_at(floor.x, floor.y);
  EXPECT_GT(fl.b, 0) << "the floor's tint and reflection";
  const Rgb p = shown.read_at(pillar.x, pillar.y);
  // The cleared background has a red of only about 5 (0.02 * 255), so 30 tells the pillar from an
  // empty frame.
  EXPECT_GT(p.r, 30) << "the lit pillar";
}

}  // namespace
