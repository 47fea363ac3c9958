// Billboards and glow sprites on lavapipe at 1200 × 860 (validation watch
// on), camera orbit((0, 0, 0), 0, 0, 5), depth cleared. Edges come from the
// tests' own double projection; probes keep 2 px off them. Colours are the
// alpha test, the premultiplied additive blend and unorm rounding worked out
// by hand.
#include <gtest/gtest.h>

#include "fendrix_3d/billboard.hpp"
#include "fendrix_3d/glow.hpp"
#include "fendrix_3d/lines.hpp"
#include "fendrix_3d/renderer.hpp"
#include "support/gpu_kit.hpp"
#include "support/projection.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::billboard::Billboard;
using fendrix_3d::billboard::Billboards;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::glow::Glows;
using fendrix_3d::math::Mat4;
using fendrix_3d::math::Vec4;
namespace t3 = fendrix_3d_testing;
using t3::Px;

// Alpha is 0 too, so a pixel that nothing wrote reads back as kNothing and differs from opaque
// black.
const platform_gpu::Color kClearNone{0, 0, 0, 0};
const Px kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kNothing{0, 0, 0, 0};

// 4 × 4 texels in 2 × 2 blocks: red, green on top; blue, white below.
std::vector<std::uint8_t> quadrant_atlas() {
  std::vector<std::uint8_t> px(4 * 4 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Blocks of 2 × 2 texels keep the probes pure under linear filtering: u = 0.25 is texel
      // position 1.0, halfway between the centres 0.5 and 1.5, and both belong to the left block.
      const Px c = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
      std::uint8_t* p = &px[static_cast<std::size_t>(y * 4 + x) * 4];
      p[0] = static_cast<std::uint8_t>(c.r);
      p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.b);
      p[3] = 255;
    }
  return px;
}
std::vector<std::uint8_t> flat_atlas(std::uint8_t alpha) {
  std::vector<std::uint8_t> px(4 * 4 * 4, 255);
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = alpha;
  return px;
}

// The size is the full extent, so {2, 2} reaches from −1 to 1 on both axes; the uv corners take in
// the whole atlas.
Billboard at_origin(Vec4 tint = {1, 1, 1, 1}) { return {{0, 0, 0}, {2, 2}, {0, 0}, {1, 1}, tint}; }

// Both drawables share one target and one camera, so a test can record either or both in a pass.
// They sit in optionals because they need the device, which exists only once SetUp has started the
// rig.
class SpritePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed start leaves SetUp with a fatal failure and GoogleTest skips the test body, so the
    // empty optionals are not used.
    ASSERT_TRUE(rig_.start(t3::kWidth, t3::kHeight));
    bb_.emplace(rig_.gpu.device, TextureFormat::Rgba8Unorm);
    glows_.emplace(rig_.gpu.device, TextureFormat::Rgba8Unorm);
    bb_->upload(rig_.gpu.queue, t3::kAspect, cam_);
    glows_->upload(rig_.gpu.queue, t3::kAspect, cam_);
  }
  void billboards(std::vector<Billboard> list, const std::vector<std::uint8_t>& atlas) {
    bb_->set_atlas(rig_.gpu.device, rig_.gpu.queue, 4, 4, atlas);
    bb_->set_billboards(rig_.gpu.device, list);
  }
  void glows(std::vector<Billboard> list, const std::vector<std::uint8_t>& atlas) {
    glows_->set_atlas(rig_.gpu.device, rig_.gpu.queue, 4, 4, atlas);
    glows_->set_glows(rig_.gpu.device, list);
  }
  t3::Image frame(const std::function<void(RenderPass&)>& record) { return rig_.frame(kClearNone, record); }
  t3::Image billboards_only() {
    return frame([&](RenderPass& p) { bb_->draw(p); });
  }
  t3::Image glows_only() {
    return frame([&](RenderPass& p) { glows_->draw(p); });
  }
  // The quad of a billboard at the origin of size 2 spans these window edges.
  t3::Pixel corner(double x, double y) { return t3::pixel_d(dcam_, 1200, 860, {x, y, 0}); }

  // Declared before the drawables and so destroyed after them.
  t3::GpuRig rig_;
  Camera3d cam_ = Camera3d::orbit({0, 0, 0}, 0, 0, 5);
  // Keep the arguments equal to those of cam_: expected edges come from this camera, the pixels
  // from the other.
  t3::DCamera dcam_ = t3::orbit_d({0, 0, 0}, 0, 0, 5);
  std::optional<Billboards> bb_;
  std::optional<Glows> glows_;
};

TEST_F(SpritePixels, BillboardAtlasAlphaTestAndDepth) {
  // With the eye 5 away and a half angle of 30°, one unit up is 1.7321 / 5 = 0.3464 in NDC, so y =
  // (1 − 0.3464) / 2 × 860 = 281.04. Across, dividing by the aspect 1.3953 gives 0.2483 and x =
  // 451.04.
  const t3::Pixel tl = corner(-1, 1), br = corner(1, -1);
  EXPECT_NEAR(tl.x, 451.04, 0.01);
  EXPECT_NEAR(tl.y, 281.04, 0.01);
  EXPECT_NEAR(br.x, 748.96, 0.01);
  EXPECT_NEAR(br.y, 578.96, 0.01);
  const auto qx = [&](double f) { return static_cast<std::uint32_t>(tl.x + (br.x - tl.x) * f); };
  const auto qy = [&](double f) { return static_cast<std::uint32_t>(tl.y + (br.y - tl.y) * f); };
  const auto quadrants = [&](const t3::Image& img) {
    return std::array<Px, 4>{img.at(qx(0.25), qy(0.25)), img.at(qx(0.75), qy(0.25)), img.at(qx(0.25), qy(0.75)),
                             img.at(qx(0.75), qy(0.75))};
  };
  billboards({at_origin()}, quadrant_atlas());
  const t3::Image plain = billboards_only();
  EXPECT_EQ(quadrants(plain), (std::array<Px, 4>{kRed, kGreen, kBlue, kWhite}));
  // The edges, 2 px inside and outside.
  const auto ix = [](double v, int d) { return static_cast<std::uint32_t>(std::floor(v + d)); };
  // Column 453 is just inside the left edge at 451.04 and column 449 just outside; row 430 crosses
  // the middle of the quad.
  EXPECT_NE(plain.at(ix(tl.x, 2), 430), kNothing);
  EXPECT_EQ(plain.at(ix(tl.x, -2), 430), kNothing);
  EXPECT_NE(plain.at(ix(br.x, -2), 430), kNothing);
  EXPECT_EQ(plain.at(ix(br.x, 2), 430), kNothing);
  EXPECT_NE(plain.at(600, ix(tl.y, 2)), kNothing);
  EXPECT_EQ(plain.at(600, ix(tl.y, -2)), kNothing);
  EXPECT_NE(plain.at(600, ix(br.y, -2)), kNothing);
  EXPECT_EQ(plain.at(600, ix(br.y, 2)), kNothing);

  // Swapping the two u values mirrors the picture left to right, and swapping the v values below
  // turns it upside down; the quad itself stays put.
  billboards({{{0, 0, 0}, {2, 2}, {1, 0}, {0, 1}, {1, 1, 1, 1}}}, quadrant_atlas());
  EXPECT_EQ(quadrants(billboards_only()), (std::array<Px, 4>{kGreen, kRed, kWhite, kBlue})) << "mirrored";
  billboards({{{0, 0, 0}, {2, 2}, {0, 1}, {1, 0}, {1, 1, 1, 1}}}, quadrant_atlas());
  EXPECT_EQ(quadrants(billboards_only()), (std::array<Px, 4>{kBlue, kWhite, kRed, kGreen})) << "upside down";

  // The alpha test at 0.5, opaque output.
  billboards({at_origin({1, 1, 1, 0.5f})}, flat_atlas(255));
  const t3::Image half = billboards_only();
  int drawn = 0;
  // Every third pixel of a quad about 298 px wide gives roughly 99 × 99 = 9801 hits, so the limit
  // of 9000 leaves room at the edges.
  for (std::uint32_t y = 0; y < 860; y += 3)
    for (std::uint32_t x = 0; x < 1200; x += 3)
      if (half.at(x, y).r > 0) {
        ++drawn;
        EXPECT_EQ(half.at(x, y).a, 255);
      }
  EXPECT_GT(drawn, 9000);
  struct Case {
    float tint_a;
    std::uint8_t atlas_a;
    bool drawn;
  };
  // The test compares atlas alpha times tint alpha: 128 / 255 = 0.502 is kept and 127 / 255 =
  // 0.498 is discarded, the two byte values on either side of 0.5.
  for (const Case c : {Case{0.4f, 255, false}, Case{1, 128, true}, Case{1, 127, false}}) {
    billboards({at_origin({1, 1, 1, c.tint_a})}, flat_atlas(c.atlas_a));
    EXPECT_EQ(billboards_only().at(600, 430), c.drawn ? kWhite : kNothing) << c.tint_a << " × " << int(c.atlas_a);
  }
  billboards({{{0, 0, 0}, {0, 0}, {0, 0}, {1, 1}, {1, 1, 1, 1}}}, flat_atlas(255));
  EXPECT_EQ(billboards_only().at(600, 430), kNothing) << "size (0, 0)";

  // Depth: a discarded billboard leaves it untouched; a drawn one hides a
  // cube behind it.
  std::vector<fendrix_3d::mesh::Vertex3d> cv;
  std::vector<std::uint16_t> ci;
  fendrix_3d::mesh::push_cube(cv, ci, Mat4::translation({0, 0, -1}), {0.2f, 0.6f, 1.0f});
  const auto cube = fendrix_3d::renderer::Renderer3d::with_mesh(rig_.gpu.device, TextureFormat::Rgba8Unorm, cv, ci);
  cube.upload(rig_.gpu.queue, t3::kAspect, cam_);
  // The billboard is recorded first, so the cube's depth test reveals whether the billboard wrote
  // depth.
  const auto bb_then_cube = [&] {
    return frame([&](RenderPass& p) {
      bb_->draw(p);
      cube.draw(p);
    });
  };
  billboards({at_origin({1, 1, 1, 0.4f})}, flat_atlas(255));
  EXPECT_EQ(bb_then_cube().at(600, 430), (Px{51, 153, 255, 255})) << "depth untouched by the discarded quad";
  billboards({at_origin()}, flat_atlas(255));
  EXPECT_EQ(bb_then_cube().at(600, 430), kWhite) << "billboards write depth";
  fendrix_3d::lines::Lines3d line(rig_.gpu.device, TextureFormat::Rgba8Unorm);
  line.upload(rig_.gpu.queue, cam_.view_proj(t3::kAspect));
  const std::vector<fendrix_3d::lines::LineVertex> behind = {{{-3, 0.1f, -0.5f}, {1, 0, 0, 1}},
                                                             {{3, 0.1f, -0.5f}, {1, 0, 0, 1}}};
  line.set_lines(rig_.gpu.device, behind);
  // The line lies 5.5 from the eye, so its height 0.1 gives 0.1 × 1.7321 / 5.5 = 0.0315 in NDC and
  // row 416.
  const auto row = static_cast<std::uint32_t>(t3::pixel_d(dcam_, 1200, 860, {0, 0.1, -0.5}).y);
  const t3::Image with_line = frame([&](RenderPass& p) {
    bb_->draw(p);
    line.draw(p);
  });
  EXPECT_EQ(with_line.at(600, row), kWhite) << "the line behind is hidden";
  // Column 300 is left of the billboard's edge at 451 and right of the line's start near 194.
  EXPECT_GT(with_line.at(300, row).r, 100) << "and seen beside the billboard";

  // A camera looking along its up vector: no basis, nothing drawn.
  Camera3d down;
  down.eye = {0, 5, 0};
  down.target = {0, 0, 0};
  // With right and up both zero, the corners of each quad fall on one point and cover no pixel, so
  // the whole image keeps its cleared zeros.
  bb_->upload(rig_.gpu.queue, t3::kAspect, down);
  const t3::Image none = billboards_only();
  EXPECT_EQ(std::count(none.rgba.begin(), none.rgba.end(), 0), static_cast<long>(none.rgba.size()));
}

TEST_F(SpritePixels, GlowsAddAndKeepNoDepth) {
  glows({at_origin({0.5f, 0.25f, 0, 1})}, flat_atlas(255));
  // 0.5 × 255 = 127.5 may round either way, hence the tolerance of 1; 0.25 × 255 = 63.75 gives 64.
  EXPECT_TRUE(t3::near(glows_only().at(600, 430), {128, 64, 0, 255}, 1)) << glows_only().at(600, 430);

  // Two overlapping, in either order: (255, 128, 0) in the overlap, byte for byte the same.
  const Billboard left{{-0.5f, 0, 0}, {2, 2}, {0, 0}, {1, 1}, {0.5f, 0.25f, 0, 1}};
  // The quads span x from −1.5 to 0.5 and from −0.5 to 1.5, so the centre pixel lies in both.
  const Billboard right{{0.5f, 0, 0}, {2, 2}, {0, 0}, {1, 1}, {0.5f, 0.25f, 0, 1}};
  glows({left, right}, flat_atlas(255));
  const t3::Image ab = glows_only();
  glows({right, left}, flat_atlas(255));
  const t3::Image ba = glows_only();
  // Red adds 128 + 128 and clamps at 255, green gives 64 + 64 = 128, and alpha also clamps at 255.
  EXPECT_TRUE(t3::near(ab.at(600, 430), {255, 128, 0, 255}, 1)) << ab.at(600, 430);
  EXPECT_EQ(ab.rgba, ba.rgba);

  glows({at_origin({1, 1, 1, 0.3f})}, flat_atlas(255));
  // White times alpha 0.3 is 76.5, so either neighbour is right; an alpha test at 0.5 would have
  // left 0.
  const Px third = glows_only().at(600, 430);
  EXPECT_TRUE(third.r == 76 || third.r == 77) << third << ": 0.3 added, no alpha test";
  glows({at_origin({1, 1, 1, 0})}, flat_atlas(255));
  EXPECT_EQ(glows_only().at(600, 430), kNothing) << "alpha 0 adds nothing";

  // Behind an opaque cube drawn earlier: nothing added where the cube is nearer.
  std::vector<fendrix_3d::mesh::Vertex3d> cv;
  std::vector<std::uint16_t> ci;
  fendrix_3d::mesh::push_cube(cv, ci, Mat4::translation({0, 0, 1}), {0.2f, 0.6f, 1.0f});
  const auto cube = fendrix_3d::renderer::Renderer3d::with_mesh(rig_.gpu.device, TextureFormat::Rgba8Unorm, cv, ci);
  cube.upload(rig_.gpu.queue, t3::kAspect, cam_);
  glows({at_origin({0.5f, 0.25f, 0, 1})}, flat_atlas(255));
  const t3::Image hidden = frame([&](RenderPass& p) {
    cube.draw(p);
    glows_->draw(p);
  });
  EXPECT_EQ(hidden.at(600, 430), (Px{51, 153, 255, 255}));
  EXPECT_TRUE(t3::near(hidden.at(480, 300), {128, 64, 0, 255}, 1)) << "beside the cube";

  // Onto an opaque billboard of the same centre and size (equal depth passes
  // LessEqual); and a billboard drawn after a glow is drawn over it.
  billboards({at_origin({0.2f, 0.2f, 0.2f, 1})}, flat_atlas(255));
  const t3::Image onto = frame([&](RenderPass& p) {
    bb_->draw(p);
    glows_->draw(p);
  });
  // The billboard's 0.2 is stored as 51, and the glow adds to that: (179, 115, 51), with alpha
  // clamped at 255.
  EXPECT_TRUE(t3::near(onto.at(600, 430), {51 + 128, 51 + 64, 51, 255}, 1)) << onto.at(600, 430);
  // In this order the billboard, which does not blend, replaces the glow's colour instead of
  // adding to it.
  const t3::Image over = frame([&](RenderPass& p) {
    glows_->draw(p);
    bb_->draw(p);
  });
  EXPECT_EQ(over.at(600, 430), (Px{51, 51, 51, 255})) << "the glow left no depth";
}

}  // namespace
