// Billboards and glow sprites in a real window: the globe, 24 label
// billboards on a ring around it, and 24 Gaussian glows over them.
#include <cmath>
#include <numbers>

#include "fendrix_3d/billboard.hpp"
#include "fendrix_3d/glow.hpp"
#include "fendrix_3d/renderer.hpp"
#include "support/sprite_atlases.hpp"
#include "support/window_rig.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::billboard::Billboard;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::math::Mat4;
using fendrix_3d::math::Vec3;
using fendrix_3d::math::Vec4;
using platform_gpu_testing::Rgb;

// Checks that labels and glows land where the camera projects them, over a globe, and that the
// window shows what an offscreen drawing made. One camera and aspect feed the uniforms of the
// globe, labels and glows, and also the lambda that turns world points into pixels to read. The
// colour checks run after show has drawn the scene twice, and read the offscreen copy.
class SpritesX : public fendrix_3d_xtesting::WindowRig {};

TEST_F(SpritesX, GlobeRingOfLabelsAndGlows) {
  const auto [positions, indices] = fendrix_3d::mesh::uv_sphere(28, 56);
  std::vector<fendrix_3d::mesh::Vertex3d> gv;
  for (const Vec3& p : positions) gv.push_back({p, {0.05f, 0.16f, 0.34f}});
  auto globe = fendrix_3d::renderer::Renderer3d::with_mesh(device(), TextureFormat::Rgba8Unorm, gv, indices);
  globe.model = Mat4::scale({0.6f, 0.6f, 0.6f});

  std::vector<Billboard> labels, glows;
  // Steps of pi/12 (15°) close the ring after 24 without repeating a centre; k = 5 gives about
  // (0.26, -0.11, 0.97).
  for (int k = 0; k < 24; ++k) {
    const float a = static_cast<float>(k) * static_cast<float>(std::numbers::pi) / 12;
    const Vec3 c{std::cos(a), 0.15f * std::sin(3 * a), std::sin(a)};
    labels.push_back({c, {0.16f, 0.16f}, {0, 0}, {1, 1}, {1, 1, 1, 1}});
    const float hue = static_cast<float>(k) / 24;
    glows.push_back({c, {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.4f + 0.6f * hue, 0.5f, 1.0f - 0.6f * hue, 0.9f}});
  }
  fendrix_3d::billboard::Billboards bb(device(), TextureFormat::Rgba8Unorm);
  bb.set_atlas(device(), queue(), 48, 48, fendrix_3d_testing::label_atlas());
  bb.set_billboards(device(), labels);
  fendrix_3d::glow::Glows gl(device(), TextureFormat::Rgba8Unorm);
  gl.set_atlas(device(), queue(), 64, 64, fendrix_3d_testing::gaussian_atlas());
  gl.set_glows(device(), glows);

  const float aspect = 1200.0f / 860.0f;
  const Camera3d cam = Camera3d::orbit({0, 0, 0}, 0.3f, 0.5f, 2.8f);
  const auto upload = [&](const Queue& q) {
    globe.upload(q, aspect, cam);
    bb.upload(q, aspect, cam);
    gl.upload(q, aspect, cam);
  };
  // Glows come last so that their light lands on labels already drawn; the label's red check
  // counts on both.
  const auto record = [&](RenderPass& p) {
    globe.draw(p);
    bb.draw(p);
    gl.draw(p);
  };
  // Divides by w, then maps -1..1 to window pixels with y flipped: (0, 0) gives (600, 430). The
  // point must be in view, since the casts are unsigned.
  const auto at = [&](Vec3 w) {
    const Vec4 k = cam.view_proj(aspect) * Vec4{w.x, w.y, w.z, 1};
    return fendrix_3d_xtesting::Probe{static_cast<std::uint32_t>((k.x / k.w + 1) / 2 * 1200),
                                      static_cast<std::uint32_t>((1 - k.y / k.w) / 2 * 860)};
  };
  // The nearest label (yaw 0.3 looks from about angle 1.27 rad on the ring).
  const fendrix_3d_xtesting::Probe label = at(labels[5].center), globe_c = at({0, 0, 0}), sky{20, 20};
  const auto shown = show("fendrix-3d-billboards-glows", {0, 0, 0, 1}, upload, record, {label, globe_c, sky});
  const Rgb l = shown.read_at(label.x, label.y);
  EXPECT_GT(l.r, 230) << "the label's orange plus its glow";
  EXPECT_GT(l.g, 150);
  // Exactly the clear colour, so no label or glow may reach this corner.
  EXPECT_EQ(shown.read_at(sky.x, sky.y), (Rgb{0, 0, 0}));
  // Glow halos: pixels beside a label, outside the diamond, lit by the glow alone.
  const auto halo = at(labels[5].center + Vec3{0, 0.12f, 0});
  // This pixel is not among show's probes, so only the offscreen copy is checked here.
  const Rgb h = shown.read_at(halo.x, halo.y);
  EXPECT_GT(h.r + h.g + h.b, 30) << "the glow around the label";
}

}  // namespace
