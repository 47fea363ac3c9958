// The sky backdrop and the 3D lines on lavapipe at 1200 × 860 (validation
// watch on). The sky's expected texels come from the tests' own double
// evaluation of the ray formula at each pixel centre; the lines' from the
// depth fade and the source-over blend worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fendrix_3d/lines.hpp"
#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/sky.hpp"
#include "support/gpu_kit.hpp"
#include "support/projection.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::lines::Lines3d;
using fendrix_3d::lines::LineVertex;
using fendrix_3d::math::Mat4;
using fendrix_3d::renderer::Renderer3d;
using fendrix_3d::sky::SkyBackdrop;
using fendrix_3d::sky::SkyParams;
namespace t3 = fendrix_3d_testing;
using t3::Px;

// Wide constant for the expected values; the parameters handed to the sky are cast down to float,
// so the two sides agree only to within the tolerances given below.
constexpr double kPi = std::numbers::pi;
// 0.57735026 is tan 30°, so the vertical field of view is 60° and the horizontal one follows from
// the aspect: 0.57735 × 1200 / 860 ≈ 0.8056, giving about 1.356 rad. sky_uv divides the aspect out
// again to get the vertical half extent.
const float kSkyFovX = 2 * std::atan(0.57735026f * t3::kAspect);

// The 256 × 256 gradient: texel (i, j) = (i, j, 0, 255).
std::vector<std::uint8_t> gradient() {
  // Tightly packed rows of four bytes per texel, 262144 in all. Red holds the column and green the
  // row, so a rendered pixel tells directly which texel it was sampled from. Blue stays 0, which
  // lets a later test recognise a line by its blue alone.
  std::vector<std::uint8_t> px(256 * 256 * 4);
  for (int j = 0; j < 256; ++j)
    for (int i = 0; i < 256; ++i) {
      std::uint8_t* p = &px[static_cast<std::size_t>(j * 256 + i) * 4];
      p[0] = static_cast<std::uint8_t>(i);
      p[1] = static_cast<std::uint8_t>(j);
      p[2] = 0;
      p[3] = 255;
    }
  return px;
}

// dy is the vertical part of the unit view ray and decides which probes are faded near the poles.
// The cylindrical branch has no ray and returns 0 there.
struct SkyUv {
  double u, v, dy;
};
// The sky's texture coordinates at a pixel centre, in double.
SkyUv sky_uv(const SkyParams& p, int x, int y) {
  // The half pixel moves to the pixel centre. Pixel 600 of 1200 gives 0.500417, not 0.5, which is
  // why the centre probes sit slightly off the exact middle.
  const double sx = (x + 0.5) / t3::kWidth, sy = (y + 0.5) / t3::kHeight;
  if (!p.spherical) {
    const double a = p.yaw - (sx - 0.5) * p.fov_x;
    const double w = a / (2 * kPi) * p.wraps;
    // Subtracting the floor brings negative and multiple turns into [0, 1): −0.25 becomes 0.75. v
    // is clamped instead, so a tilted view repeats the first or last row rather than wrapping.
    return {w - std::floor(w), std::clamp(sy * p.v_scale - p.pitch * p.pitch_scale + p.v_offset, 0.0, 1.0), 0};
  }
  // z points backwards, away from the view direction, hence the −z in the ray below. A pitch of
  // exactly ±π/2 would make z parallel to the up vector and leave xa with zero length before
  // normalising; the steepest pitch used here is 1.5.
  const t3::D3 z = t3::unit3({std::cos(p.pitch) * std::sin(p.yaw), std::sin(p.pitch), std::cos(p.pitch) * std::cos(p.yaw)});
  const t3::D3 xa = t3::unit3(t3::cross3({0, 1, 0}, z));
  const t3::D3 ya = t3::cross3(z, xa);
  const double tx = std::tan(p.fov_x / 2.0), ty = tx / p.aspect;
  const double nx = sx * 2 - 1, ny = 1 - sy * 2;
  const t3::D3 d = t3::unit3(xa * (nx * tx) + ya * (ny * ty) - z);
  // Straight along +z gives u = 0.5, and the seam between u = 1 and u = 0 lies along −z. The clamp
  // keeps asin in its domain when rounding pushes d.y just past ±1.
  return {std::atan2(d.x, d.z) / (2 * kPi) + 0.5, 0.5 - std::asin(std::clamp(d.y, -1.0, 1.0)) / kPi, d.y};
}

class SkyLinesPixels : public ::testing::Test {
 protected:
  // A failed start is a fatal failure in SetUp, so googletest skips the test body and nothing runs
  // on a half-built rig. Each test gets its own rig, which outlives the GPU objects held as locals
  // in the body.
  void SetUp() override { ASSERT_TRUE(rig_.start(t3::kWidth, t3::kHeight)); }
  t3::GpuRig rig_;
};

// Compares both mappings with sky_uv. Texel i has its centre at (i + 0.5) / 256, so with linear
// filtering a channel of the gradient reads 256 × u − 0.5: u = 0.5 gives 127.5. The tolerance of 1
// covers rounding to eight bits.
TEST_F(SkyLinesPixels, SkyMappingsAndPoleFade) {
  SkyBackdrop sky(rig_.gpu.device, TextureFormat::Rgba8Unorm);
  sky.set_texture(rig_.gpu.device, rig_.gpu.queue, 256, 256, gradient());
  // The uniform has to be uploaded before the frame that uses it. The object keeps only the latest
  // parameters, so every view is rendered to its own image before the next upload.
  const auto shoot = [&](const SkyParams& p) {
    sky.upload(rig_.gpu.queue, p);
    return rig_.frame(t3::kOpaqueBlack, [&](RenderPass& pass) { sky.draw(pass); });
  };
  // Yaw π turns the view towards +z, which puts the middle of the texture at the middle of the
  // screen and keeps the seam behind the camera.
  const SkyParams facing_pi{static_cast<float>(kPi), 0, kSkyFovX, t3::kAspect, 1, 1, 1, 0, true};
  const t3::Image a = shoot(facing_pi);
  struct Quoted {
    int x, y;
    double r, g;
  };
  // Each value is checked twice, against the formula and against the rendered pixel, so an error
  // shared by both still shows. For (900, 200) the ray is about (−0.403, 0.308, 1) before
  // normalising; its u is 0.4390, and 256 × 0.4390 − 0.5 gives 111.9.
  for (const Quoted q : {Quoted{600, 430, 127.5, 127.5}, Quoted{900, 200, 111.9, 104.8}, Quoted{100, 700, 151.6, 151.4}}) {
    const SkyUv uv = sky_uv(facing_pi, q.x, q.y);
    EXPECT_NEAR(256 * uv.u - 0.5, q.r, 0.1) << "the formula against the value quoted to a tenth";
    EXPECT_NEAR(256 * uv.v - 0.5, q.g, 0.1);
    EXPECT_NEAR(a.at(q.x, q.y).r, q.r, 1) << q.x << "," << q.y;
    EXPECT_NEAR(a.at(q.x, q.y).g, q.g, 1) << q.x << "," << q.y;
  }
  const SkyParams turned{2.0f, 0.3f, kSkyFovX, t3::kAspect, 1, 1, 1, 0, true};
  const t3::Image b = shoot(turned);
  EXPECT_NEAR(b.at(300, 300).r, 96.5, 1);
  EXPECT_NEAR(b.at(300, 300).g, 137.2, 1);
  // A grid of probes against the double formula: unfaded where |d.y| ≤ 0.78
  // (away from the u seam), black from |d.y| ≥ 0.995.
  for (const SkyParams* p : {&facing_pi, &turned}) {
    const t3::Image& img = p == &facing_pi ? a : b;
    int probes = 0;
    for (int y = 5; y < 860; y += 41) {
      for (int x = 5; x < 1200; x += 53) {
        const SkyUv uv = sky_uv(*p, x, y);
        // Within 0.01 of the seam, about 2.6 texels, repeat sampling can blend column 255 with
        // column 0, and the red ramp no longer predicts the pixel.
        if (std::abs(uv.dy) > 0.78 || uv.u < 0.01 || uv.u > 0.99) continue;
        ++probes;
        EXPECT_NEAR(img.at(x, y).r, 256 * uv.u - 0.5, 1) << x << "," << y;
        EXPECT_NEAR(img.at(x, y).g, 256 * uv.v - 0.5, 1) << x << "," << y;
        EXPECT_EQ(img.at(x, y).a, 255);
      }
    }
    // The grid has 21 rows of 23 probes, 483 in all. The lower bound stops the test from passing
    // because the skip above threw nearly everything away.
    EXPECT_GT(probes, 300);
  }
  const SkyParams up_high{static_cast<float>(kPi), 1.5f, kSkyFovX, t3::kAspect, 1, 1, 1, 0, true};
  EXPECT_NEAR(sky_uv(up_high, 600, 430).dy, -0.9975, 1e-4);
  // The frame was cleared to opaque black, so an alpha of 0 shows that the sky replaced the pixel
  // instead of blending over it.
  EXPECT_EQ(shoot(up_high).at(600, 430), (Px{0, 0, 0, 0})) << "faded out, alpha too";

  // Cylindrical.
  const SkyParams cyl{1.0f, 0.2f, kSkyFovX, t3::kAspect, 2, 1, 1, 0, false};
  const t3::Image c = shoot(cyl);
  EXPECT_NEAR(c.at(600, 430).r, 80.9, 1);
  EXPECT_NEAR(c.at(600, 430).g, 76.5, 1);
  EXPECT_NEAR(256 * sky_uv(cyl, 600, 430).u - 0.5, 80.9, 0.05);
  // Here sy is 0.117, and taking off the pitch of 0.2 leaves v below 0. The clamp holds down to
  // row 171; the loop below starts at 200, where v has begun to move.
  EXPECT_EQ(c.at(100, 100).g, 0) << "v clamps to the first row";
  for (int y = 200; y < 860; y += 97) {
    for (int x = 7; x < 1200; x += 61) {
      const SkyUv uv = sky_uv(cyl, x, y);
      if (uv.u < 0.01 || uv.u > 0.99) continue;
      EXPECT_NEAR(c.at(x, y).r, 256 * uv.u - 0.5, 1) << x << "," << y;
      EXPECT_NEAR(c.at(x, y).g, std::max(256 * uv.v - 0.5, 0.0), 1) << x << "," << y;
    }
  }
  SkyParams half_turn = cyl;
  // Half a turn times two wraps adds exactly 1 to w, and the floor removes it, so u is unchanged.
  half_turn.yaw = 1.0f + static_cast<float>(kPi);
  const t3::Image d = shoot(half_turn);
  for (const int x : {100, 600, 1100}) EXPECT_NEAR(d.at(x, 500).r, c.at(x, 500).r, 1) << "wraps 2: π apart, same column";
}

std::vector<LineVertex> segment(fendrix_3d::math::Vec3 a, fendrix_3d::math::Vec3 b, fendrix_3d::math::Vec4 c) {
  return {{a, c}, {b, c}};
}

TEST_F(SkyLinesPixels, LinesFadeBlendAndDepth) {
  // The eye sits at z = 5 looking at the origin, so a point at height z lies 5 − z away. One unit
  // at distance 1 covers about 744.8 pixels, from 430 / tan 30°: y = 0.1 at distance 5 is 14.9
  // pixels above row 430.
  const Camera3d cam = Camera3d::orbit({0, 0, 0}, 0, 0, 5);
  const Mat4 vp = cam.view_proj(t3::kAspect);
  Lines3d lines(rig_.gpu.device, TextureFormat::Rgba8Unorm);
  Lines3d second(rig_.gpu.device, TextureFormat::Rgba8Unorm);
  lines.upload(rig_.gpu.queue, vp);
  second.upload(rig_.gpu.queue, vp);
  // The order inside the pass is what is under test: one mesh before the lines, the lines in list
  // order, one mesh after them.
  const auto draw = [&](const std::vector<const Lines3d*>& ls, const Renderer3d* before = nullptr,
                        const Renderer3d* after = nullptr) {
    return rig_.frame(t3::kOpaqueBlack, [&](RenderPass& p) {
      if (before) before->draw(p);
      for (const Lines3d* l : ls) l->draw(p);
      if (after) after->draw(p);
    });
  };
  // Row 415 (window y 415.10), at distance 5: z_ndc 0.98002, fade 0.5590.
  const t3::DCamera dc = t3::orbit_d({0, 0, 0}, 0, 0, 5);
  EXPECT_NEAR(t3::pixel_d(dc, 1200, 860, {0, 0.1, 0}).y, 415.10, 0.005);
  EXPECT_NEAR(t3::pixel_d(dc, 1200, 860, {0, 0.1, 0}).depth, 0.98002, 1e-5);
  // The fade scales alpha: full red over black gives 255 × 0.5590 ≈ 143, while the target's own
  // alpha stays 255. Both depth and fade pairs quoted in this test fit fade = 1 − 0.45 × z_ndc.
  lines.set_lines(rig_.gpu.device, segment({-1, 0.1f, 0}, {1, 0.1f, 0}, {1, 0, 0, 1}));
  const t3::Image red = draw({&lines});
  for (const std::uint32_t x : {500u, 600u, 700u}) {
    EXPECT_TRUE(t3::near(red.at(x, 415), {143, 0, 0, 255}, 1)) << x << ": " << red.at(x, 415);
    EXPECT_EQ(red.at(x, 413), (Px{0, 0, 0, 255}));
    EXPECT_EQ(red.at(x, 417), (Px{0, 0, 0, 255}));
  }
  // 0.2 from the eye: z_ndc 0.50001, fade 0.7750.
  const double near_y = t3::pixel_d(dc, 1200, 860, {0, 0.01, 4.8}).y;
  EXPECT_NEAR(t3::pixel_d(dc, 1200, 860, {0, 0.01, 4.8}).depth, 0.50001, 1e-5);
  lines.set_lines(rig_.gpu.device, segment({-0.05f, 0.01f, 4.8f}, {0.05f, 0.01f, 4.8f}, {1, 0, 0, 1}));
  const t3::Image close = draw({&lines});
  EXPECT_TRUE(t3::near(close.at(600, static_cast<std::uint32_t>(near_y)), {198, 0, 0, 255}, 1))
      << close.at(600, static_cast<std::uint32_t>(near_y));

  // Blue then red, crossing, both half opaque (α 0.5 × 0.5590).
  lines.set_lines(rig_.gpu.device, segment({-1, 0.1f, 0}, {1, 0.1f, 0}, {0, 0, 1, 0.5f}));
  // A second object is needed because set_lines replaces the vertices an object held. Both lines
  // lie at z = 0, so draw order alone decides which one ends up on top.
  second.set_lines(rig_.gpu.device, segment({0.1f, -1, 0}, {0.1f, 1, 0}, {1, 0, 0, 0.5f}));
  // Looks for the overlap around (614.9, 415.1) rather than naming one pixel. Without an overlap
  // it returns a default pixel, which fails the comparison.
  const auto crossing = [](const t3::Image& img) {
    for (std::uint32_t y = 410; y < 420; ++y)
      for (std::uint32_t x = 605; x < 625; ++x)
        if (img.at(x, y).r > 0 && img.at(x, y).b > 0) return img.at(x, y);
    return Px{};
  };
  // Each source alpha is 0.2795. Red, drawn last, gives 255 × 0.2795 ≈ 71, and the blue beneath
  // keeps 71 × 0.7205 ≈ 51. Swapping the colours next swaps the two numbers.
  EXPECT_TRUE(t3::near(crossing(draw({&lines, &second})), {71, 0, 51, 255}, 1)) << crossing(draw({&lines, &second}));
  lines.set_lines(rig_.gpu.device, segment({-1, 0.1f, 0}, {1, 0.1f, 0}, {1, 0, 0, 0.5f}));
  second.set_lines(rig_.gpu.device, segment({0.1f, -1, 0}, {0.1f, 1, 0}, {0, 0, 1, 0.5f}));
  EXPECT_TRUE(t3::near(crossing(draw({&lines, &second})), {51, 0, 71, 255}, 1)) << crossing(draw({&lines, &second}));

  // A cube at the origin (front face at z = 0.5); a line at z = 0 behind it
  // is hidden where the cube is, seen beside it. Drawn after the line, the
  // cube paints over a line in front of it: lines write no depth.
  std::vector<fendrix_3d::mesh::Vertex3d> cv;
  std::vector<std::uint16_t> ci;
  fendrix_3d::mesh::push_cube(cv, ci, Mat4::identity(), {0.2f, 0.6f, 1.0f});
  Renderer3d cube = Renderer3d::with_mesh(rig_.gpu.device, TextureFormat::Rgba8Unorm, cv, ci);
  cube.upload(rig_.gpu.queue, t3::kAspect, cam);
  lines.set_lines(rig_.gpu.device, segment({-2, 0.1f, 0}, {2, 0.1f, 0}, {1, 0, 0, 1}));
  // The cube's front face covers columns 517 to 683 and the line runs from 302 to 898, so column
  // 600 tests the hidden part and column 400 the visible one.
  const t3::Image behind = draw({&lines}, &cube);
  EXPECT_EQ(behind.at(600, 415), (Px{51, 153, 255, 255})) << "hidden behind the cube";
  EXPECT_NEAR(behind.at(400, 415).r, 143, 1) << "seen beside it";
  lines.set_lines(rig_.gpu.device, segment({-2, 0.1f, 1}, {2, 0.1f, 1}, {1, 0, 0, 1}));
  const auto front_row = static_cast<std::uint32_t>(t3::pixel_d(dc, 1200, 860, {0, 0.1, 1}).y);
  const t3::Image painted = draw({&lines}, nullptr, &cube);
  EXPECT_EQ(painted.at(600, front_row), (Px{51, 153, 255, 255})) << "the cube drawn after paints over the nearer line";
  EXPECT_GT(painted.at(300, front_row).r, 100) << "the line beside the cube";

  // Five vertices: segments 0–1 and 2–3; vertex 4 draws nothing.
  std::vector<LineVertex> five = segment({-1, 0.5f, 0}, {1, 0.5f, 0}, {0, 1, 0, 1});
  for (const auto& v : segment({-1, -0.5f, 0}, {1, -0.5f, 0}, {0, 1, 0, 1})) five.push_back(v);
  five.push_back({{1, 1, 0}, {0, 1, 0, 1}});
  lines.set_lines(rig_.gpu.device, five);
  const t3::Image img5 = draw({&lines});
  // Every lit pixel lies on the two segments' rows: nothing runs from
  // vertex 3 to vertex 4.
  const auto row_of = [&](double y) { return static_cast<std::uint32_t>(t3::pixel_d(dc, 1200, 860, {0, y, 0}).y); };
  // At distance 5 each segment is 2 × 148.96 pixels long and one pixel high. Counting over the
  // whole image also catches a strip, which would join vertices 1 and 2 by a diagonal.
  int lit = 0, stray = 0;
  for (std::uint32_t y = 0; y < 860; ++y) {
    for (std::uint32_t x = 0; x < 1200; ++x) {
      if (img5.at(x, y).g == 0) continue;
      ++lit;
      stray += y != row_of(0.5) && y != row_of(-0.5);
    }
  }
  EXPECT_NEAR(lit, 2 * 298, 4) << "two segments 451..749 wide";
  EXPECT_EQ(stray, 0);
}

// Two frames separate colour from depth. Sky then cube shows that the sky leaves no depth that
// would reject the mesh; cube, sky, line shows that it covers the colour but leaves the cube's
// depth in place for the line to be tested against.
TEST_F(SkyLinesPixels, SkyKeepsTheDepthBuffer) {
  SkyBackdrop sky(rig_.gpu.device, TextureFormat::Rgba8Unorm);
  sky.set_texture(rig_.gpu.device, rig_.gpu.queue, 256, 256, gradient());
  sky.upload(rig_.gpu.queue, {static_cast<float>(kPi), 0, kSkyFovX, t3::kAspect, 1, 1, 1, 0, true});
  const Camera3d cam = Camera3d::orbit({0, 0, 0}, 0, 0, 5);
  std::vector<fendrix_3d::mesh::Vertex3d> cv;
  std::vector<std::uint16_t> ci;
  fendrix_3d::mesh::push_cube(cv, ci, Mat4::identity(), {1, 1, 1});
  Renderer3d cube = Renderer3d::with_mesh(rig_.gpu.device, TextureFormat::Rgba8Unorm, cv, ci);
  cube.upload(rig_.gpu.queue, t3::kAspect, cam);
  Lines3d line(rig_.gpu.device, TextureFormat::Rgba8Unorm);
  line.upload(rig_.gpu.queue, cam.view_proj(t3::kAspect));
  line.set_lines(rig_.gpu.device, segment({-2, 0.1f, 0}, {2, 0.1f, 0}, {1, 0, 1, 1}));
  const t3::Image after = rig_.frame(t3::kOpaqueBlack, [&](RenderPass& p) {
    sky.draw(p);
    cube.draw(p);
  });
  EXPECT_EQ(after.at(600, 400), (Px{255, 255, 255, 255})) << "a cube drawn after the sky shows";
  const t3::Image before = rig_.frame(t3::kOpaqueBlack, [&](RenderPass& p) {
    cube.draw(p);
    sky.draw(p);
    line.draw(p);
  });
  // Must repeat the parameters uploaded at the top of the test, since the expected texel is worked
  // out from them.
  const SkyUv uv = sky_uv({static_cast<float>(kPi), 0, kSkyFovX, t3::kAspect, 1, 1, 1, 0, true}, 600, 400);
  EXPECT_NEAR(before.at(600, 400).r, 256 * uv.u - 0.5, 1) << "the sky paints over the cube drawn before it";
  EXPECT_NEAR(before.at(600, 400).g, 256 * uv.v - 0.5, 1);
  // Blue 0 rules out both the white cube and the magenta line, as the gradient has no blue of its
  // own.
  EXPECT_EQ(before.at(600, 415).b, 0) << "the line stays hidden: the cube's depth is still there";
  EXPECT_GT(before.at(400, 415).b, 100) << "the line shows beside the cube";
}

}  // namespace
