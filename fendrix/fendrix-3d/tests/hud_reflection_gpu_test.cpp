// The HUD (200 × 100) and the planar reflection (320 × 240) on lavapipe,
// validation watch on. The HUD's cells are worked out from the font rows
// copied here; the surface's colours from the Fresnel mix at each pixel's
// world point (ray–plane intersection in double).
#include <gtest/gtest.h>

#include <cmath>

#include "fendrix_3d/hud.hpp"
#include "fendrix_3d/reflection.hpp"
#include "fendrix_3d/renderer.hpp"
#include "support/gpu_kit.hpp"
#include "support/projection.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::hud::Hud;
using fendrix_3d::hud::HudQuad;
using fendrix_3d::math::Mat4;
using fendrix_3d::math::Vec3;
using fendrix_3d::reflection::PlanarReflection;
using fendrix_3d::reflection::ReflectionPlane;
using fendrix_3d::reflection::SurfaceStyle;
namespace t3 = fendrix_3d_testing;
using t3::Px;

// The HUD is optional because it needs the device that SetUp starts. It is declared after the rig,
// so it is destroyed first, while the device still exists.
class HudPixels : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig_.start(200, 100)); }
  t3::Image draw(const std::vector<HudQuad>& quads) {
    // The blue background is drawn in a frame of its own. The HUD then goes over it through a
    // second encoder, so it must keep what the target already holds, and it has to be submitted
    // before the pixels are read.
    rig_.frame(platform_gpu::Color{0, 0, 1, 1}, [](RenderPass&) {});  // opaque blue first
    CommandEncoder e = rig_.gpu.device.create_command_encoder("hud");
    hud_->render(rig_.gpu.device, rig_.gpu.queue, e, rig_.view, 200, 100, quads);
    rig_.gpu.queue.submit({e.finish()});
    return rig_.read();
  }
  t3::GpuRig rig_;
  std::optional<Hud> hud_;
};

TEST_F(HudPixels, BlendOrderClipAndText) {
  hud_.emplace(rig_.gpu.device, TextureFormat::Rgba8Unorm);
  const Px blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  // Half-transparent red over blue leaves 0.5 · 255 = 127.5 in both channels, hence 128 with a
  // tolerance of 1 for the rounding.
  const t3::Image half = draw({{20, 20, 40, 30, {1, 0, 0, 0.5f}}});
  EXPECT_TRUE(t3::near(half.at(40, 35), {128, 0, 128, 255}, 1)) << half.at(40, 35);
  EXPECT_EQ(half.at(10, 10), blue);
  // The quads span (20..60, 20..50) and (30..70, 25..55). Pixel (40, 35) lies in both and shows
  // the order; (22, 22) lies in the first alone.
  const t3::Image later = draw({{20, 20, 40, 30, {1, 0, 0, 1}}, {30, 25, 40, 30, {0, 1, 0, 1}}});
  EXPECT_EQ(later.at(40, 35), (Px{0, 255, 0, 255})) << "the later quad on top";
  EXPECT_EQ(later.at(22, 22), (Px{255, 0, 0, 255}));
  // The first quad reaches (240, 140), past the target, and must be cut off, not dropped or
  // wrapped. The second ends at −30 and must leave no trace.
  const t3::Image clipped = draw({{180, 80, 60, 60, {1, 1, 0, 1}}, {-50, -50, 20, 20, {1, 1, 0, 1}}});
  EXPECT_EQ(clipped.at(199, 99), (Px{255, 255, 0, 255}));
  EXPECT_EQ(clipped.at(179, 79), blue);
  EXPECT_EQ(clipped.at(0, 0), blue) << "wholly outside";

  // "12:30" at (10, 10), px 4: the font rows of 1, 2, :, 3, 0.
  const std::uint8_t rows[5][7] = {{0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
                                   {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},
                                   {0x00, 0x04, 0x00, 0x00, 0x04, 0x00, 0x00},
                                   {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
                                   {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}};
  const t3::Image text = draw(HudQuad::text("12:30", 10, 10, 4, {1, 1, 1, 1}));
  int lit = 0;
  for (int ch = 0; ch < 5; ++ch)
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 6; ++c) {
        // Bit 4 is the leftmost of five columns, so 0x11 lights columns 0 and 4. The sixth column
        // is the gap between characters and must stay blue.
        const bool on = c < 5 && ((rows[ch][r] >> (4 - c)) & 1);
        // Samples the middle of each 4 px cell; a character advances 6 cells, or 24 px. Character
        // 1, row 0, column 1 is read at (40, 12).
        const auto x = static_cast<std::uint32_t>(10 + ch * 24 + c * 4 + 2), y = static_cast<std::uint32_t>(10 + r * 4 + 2);
        EXPECT_EQ(text.at(x, y), on ? white : blue) << "char " << ch << " row " << r << " col " << c;
        lit += on;
      }
  // Counts the set bits of the table, not the pixels, and so guards the copied font rows against a
  // slip.
  EXPECT_EQ(lit, 10 + 14 + 2 + 14 + 19);
}

// The surface's world point under pixel (x, y), from the tests' own ray.
t3::D3 on_plane(const t3::DCamera& c, int x, int y, double w, double h) {
  const t3::Ray r = t3::ray_d(c, w, h, x, y);
  // Solves origin.y + t · dir.y = 0 for the plane y = 0. The ray must not run level, or the
  // division has no finite answer.
  return r.origin + r.dir * (-r.origin.y / r.dir.y);
}

// SetUp builds a 6 × 6 surface on y = 0 with a reflection target the size of the screen. Each test
// then calls frame() for an image and each_surface_pixel() to visit the pixels where the surface
// shows.
class ReflectionPixels : public ::testing::Test {
 protected:
  static constexpr std::uint32_t W = 320, H = 240;
  void SetUp() override {
    ASSERT_TRUE(rig_.start(W, H));
    refl_.emplace(rig_.gpu.device, TextureFormat::Rgba8Unorm);
    refl_->set_surface_quad(rig_.gpu.device, {Vec3{-3, 0, -3}, Vec3{3, 0, -3}, Vec3{3, 0, 3}, Vec3{-3, 0, 3}});
    refl_->prepare(rig_.gpu.device, W, H);
  }
  // One frame: the reflection pass (cleared red, `mirrored` drawn into it),
  // then the main pass with the surface.
  t3::Image frame(const Camera3d& cam, const SurfaceStyle& style, float time,
                  const std::function<void(RenderPass&)>& mirrored = {}) {
    refl_->upload_surface(rig_.gpu.queue, cam.view_proj(static_cast<float>(W) / H), plane_, cam.eye, style, W, H,
                          time);
    CommandEncoder e = rig_.gpu.device.create_command_encoder("refl");
    {
      // The pass has to end before the encoder is finished, and this work is submitted before the
      // main frame, whose surface samples the result. An empty `mirrored` is skipped, since
      // calling an empty std::function throws.
      RenderPass p = refl_->reflection_pass(e, {1, 0, 0, 1});
      if (mirrored) mirrored(p);
      p.end();
    }
    rig_.gpu.queue.submit({e.finish()});
    return rig_.frame(t3::kOpaqueBlack, [&](RenderPass& p) { refl_->draw_surface(p); });
  }
  // The surface pixels seen by `cam`, 2 px inside its outline, every 9th.
  template <class F>
  int each_surface_pixel(const Camera3d& cam, F&& f) {
    const t3::DCamera dc{{cam.eye.x, cam.eye.y, cam.eye.z}, {cam.target.x, cam.target.y, cam.target.z},
                         {cam.up.x, cam.up.y, cam.up.z}};
    const auto outline = t3::box_outline(dc, W, H, {-3, 0, -3}, {3, 0, 3});
    int n = 0;
    for (int y = 1; y < static_cast<int>(H); y += 9)
      for (int x = 1; x < static_cast<int>(W); x += 9) {
        // Pixels near or beyond the outline are left out, because coverage there hangs on
        // rounding. The grid has 36 × 27 = 972 points, and the count returned lets a test prove
        // that it didn't pass by visiting none.
        if (t3::inside_by(outline, x + 0.5, y + 0.5) < 2) continue;
        f(x, y, on_plane(dc, x, y, W, H), dc);
        ++n;
      }
    return n;
  }
  t3::GpuRig rig_;
  std::optional<PlanarReflection> refl_;
  // Normal +Y at offset 0, the same plane as the quad's y = 0. on_plane assumes it as well, so
  // moving one means moving all three.
  ReflectionPlane plane_{{0, 1, 0}, 0};
  const fendrix_3d::math::Vec4 tint_{0, 0, 1, 0.3f};
};

TEST_F(ReflectionPixels, FresnelMixOverTheReflection) {
  const Camera3d orbit = Camera3d::orbit({0, 0, 0}, 0, 0.5f, 5);
  // The mix is base + strength · (1 − n · v)², clamped to 0..1. With base 1 it is full everywhere,
  // so the surface shows the red clear colour alone; with base and strength both 0, as further
  // down, it shows the tint alone.
  const t3::Image mirror_only = frame(orbit, {tint_, 0, 1, 2, 0.5f, 1}, 0);
  int n = each_surface_pixel(orbit, [&](int x, int y, t3::D3, const t3::DCamera&) {
    EXPECT_EQ(mirror_only.at(x, y), (Px{255, 0, 0, 255})) << x << "," << y;
  });
  EXPECT_GT(n, 200);
  const t3::Image tint_only = frame(orbit, {tint_, 0, 1, 2, 0, 0}, 0);
  each_surface_pixel(orbit, [&](int x, int y, t3::D3, const t3::DCamera&) {
    EXPECT_EQ(tint_only.at(x, y), (Px{0, 0, 255, 255})) << x << "," << y;
  });

  // Straight down the normal: f = 0, amount = base_reflect 0.25.
  Camera3d down;
  down.eye = {0, 5, 0};
  down.target = {0, 0, 0};
  // Looking straight down, the usual up of +Y would be parallel to the view and spoil the matrix,
  // so another axis is needed.
  down.up = {0, 0, -1};
  const SurfaceStyle style{tint_, 0, 1, 2, 0.5f, 0.25f};
  // An amount of 0.25 gives red 0.25 · 255 = 63.75 and blue 0.75 · 255 = 191.25, rounded to 64 and
  // 191.
  EXPECT_TRUE(t3::near(frame(down, style, 0).at(160, 120), {64, 0, 191, 255}, 1));

  // From orbit(0, 0.5, 5): amount 0.25 + 0.5 (1 − n · v)² at each world point.
  const t3::Image tilted = frame(orbit, style, 0);
  const t3::DCamera dc = t3::orbit_d({0, 0, 0}, 0, 0.5, 5);
  const t3::Pixel origin = t3::pixel_d(dc, W, H, {0, 0, 0});
  // At the origin n · v is the sine of the pitch, 0.4794, so the amount is 0.25 + 0.5 · 0.5206² =
  // 0.3855: red 98, blue 157.
  EXPECT_NEAR(0.25 + 0.5 * std::pow(1 - std::sin(0.5), 2), 0.3855, 1e-4);
  EXPECT_TRUE(t3::near(tilted.at(static_cast<std::uint32_t>(origin.x), static_cast<std::uint32_t>(origin.y)),
                       {98, 0, 157, 255}, 1))
      << tilted.at(static_cast<std::uint32_t>(origin.x), static_cast<std::uint32_t>(origin.y));
  n = each_surface_pixel(orbit, [&](int x, int y, t3::D3 w, const t3::DCamera& c) {
    const t3::D3 v = t3::unit3(c.eye - w);
    // The normal is +Y, so v.y is n · v.
    const double amount = std::clamp(0.25 + 0.5 * std::pow(1 - std::clamp(v.y, 0.0, 1.0), 2), 0.0, 1.0);
    const Px got = tilted.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    EXPECT_NEAR(got.r, t3::unorm(amount), 2) << x << "," << y;
    EXPECT_NEAR(got.b, t3::unorm(1 - amount), 2) << x << "," << y;
  });
  EXPECT_GT(n, 200);
}

TEST_F(ReflectionPixels, MirroredCubeAndRipple) {
  // A green cube at (0, 1, 0) drawn through the mirror: seen on the surface
  // where the cube at (0, −1, 0) projects.
  const Camera3d cam = Camera3d::orbit({0, 0, 0}, 0.3f, 0.6f, 6);
  std::vector<fendrix_3d::mesh::Vertex3d> cv;
  std::vector<std::uint16_t> ci;
  fendrix_3d::mesh::push_cube(cv, ci, Mat4::translation({0, 1, 0}), {0, 1, 0});
  auto cube = fendrix_3d::renderer::Renderer3d::with_mesh(rig_.gpu.device, TextureFormat::Rgba8Unorm, cv, ci);
  // The mirror is applied after the model matrix and takes the cube's y range 0.5..1.5 to
  // −1.5..−0.5, the box outlined further down.
  cube.model = plane_.mirror() * cube.model;
  // The mirrored cube is drawn with the same camera as the surface, so a surface pixel finds its
  // reflection at its own screen position.
  cube.upload(rig_.gpu.queue, static_cast<float>(W) / H, cam);
  const t3::Image img = frame(cam, {tint_, 0, 1, 2, 0, 1}, 0, [&](RenderPass& p) { cube.draw(p); });
  const t3::DCamera dc = t3::orbit_d({0, 0, 0}, 0.3, 0.6, 6);
  const auto mirrored = t3::box_outline(dc, W, H, {-0.5, -1.5, -0.5}, {0.5, -0.5, 0.5});
  int green = 0, red = 0;
  each_surface_pixel(cam, [&](int x, int y, t3::D3, const t3::DCamera&) {
    // A signed distance to the outline: at least 2 px inside must be pure green, at least 2 px
    // outside pure red. The band between is left unchecked, as edge pixels may blend.
    const double d = t3::inside_by(mirrored, x + 0.5, y + 0.5);
    const Px got = img.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    if (d >= 2) {
      ++green;
      EXPECT_EQ(got, (Px{0, 255, 0, 255})) << x << "," << y;
    } else if (d <= -2) {
      ++red;
      EXPECT_EQ(got, (Px{255, 0, 0, 255})) << x << "," << y;
    }
  });
  EXPECT_GT(green, 10);
  EXPECT_GT(red, 200);

  // A horizontal ramp in the reflection (a quad facing a camera of its own,
  // red from 0 at x = −5 to 1 at x = 5), looked up through the ripple.
  const Camera3d ramp_cam = Camera3d::orbit({0, 0, 0}, 0, 0, 5);
  const std::vector<fendrix_3d::mesh::Vertex3d> ramp = {
      {{-5, -4, 0}, {0, 0, 0}}, {{5, -4, 0}, {1, 0, 0}}, {{5, 4, 0}, {1, 0, 0}}, {{-5, 4, 0}, {0, 0, 0}}};
  const std::vector<std::uint16_t> ri = {0, 1, 2, 0, 2, 3};
  const auto ramp_mesh = fendrix_3d::renderer::Renderer3d::with_mesh(rig_.gpu.device, TextureFormat::Rgba8Unorm, ramp, ri);
  ramp_mesh.upload(rig_.gpu.queue, static_cast<float>(W) / H, ramp_cam);
  const SurfaceStyle rippled{tint_, 0.01f, 1, 2, 0, 1};
  const t3::Image r = frame(cam, rippled, 0, [&](RenderPass& p) { ramp_mesh.draw(p); });
  // Half the width the ramp camera sees at the quad, 5 · tan 30° · 4/3 = 3.849. The ramp reaches
  // to ±5, so it fills the screen, with red running from about 0.115 to 0.885.
  const double half_w = 5 * std::tan(std::numbers::pi / 6) * W / H;
  const int probes = each_surface_pixel(cam, [&](int x, int y, t3::D3 w, const t3::DCamera&) {
    // The ripple shifts the lookup by a share of the screen width: at the world origin sin 0 + cos
    // 0 = 1, so 0.01, or 3.2 px. A frame time of 0 leaves no motion to account for.
    const double sx = (x + 0.5) / W + 0.01 * (std::sin(w.x) + std::cos(w.z * 1.3));
    const double lookup = std::clamp(sx, 0.0, 1.0);
    // The ramp's red at that screen x, between texel centres.
    const double texel = std::clamp(std::floor(lookup * W - 0.5) + 0.5, 0.5, W - 0.5);
    // Repeats linear filtering by hand, with texel centres at k + 0.5: position 100.2 lies between
    // 99.5 and 100.5 with a weight of 0.7 on the latter. Positions before the first centre keep
    // its value, as the weight is clamped to 0.
    const double frac = std::clamp(lookup * W - texel, 0.0, 1.0);
    const auto red_at = [&](double px) { return ((2 * px / W - 1) * half_w + 5) / 10; };
    const double want = red_at(texel) + (red_at(texel + 1) - red_at(texel)) * frac;
    // One pixel of shift is worth about 0.61 red levels, so the 3.2 px ripple at the origin
    // changes red by about 2, more than the 1.5 allowed here; a missing ripple would be noticed.
    EXPECT_NEAR(r.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).r, want * 255, 1.5)
        << x << "," << y;
  });
  EXPECT_GT(probes, 200);
}

}  // namespace
