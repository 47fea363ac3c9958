// The post-effects chain on lavapipe, 800 × 600 output (validation watch
// on). Expected bytes come from the bright-pass and blit formulas worked out
// here, each rgba8unorm target rounded to bytes as the GPU stores it.
#include <gtest/gtest.h>

#include <cmath>

#include "fendrix_3d/postfx.hpp"
#include "fendrix_3d/renderer.hpp"
#include "support/gpu_kit.hpp"
#include "support/projection.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::postfx::PostFx;
using fendrix_3d::renderer::Renderer3d;
namespace t3 = fendrix_3d_testing;
using t3::Px;

constexpr std::uint32_t kOutW = 800, kOutH = 600;

class PostFxPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.start(kOutW, kOutH));
    fx_.emplace(rig_.gpu.device, TextureFormat::Rgba8Unorm);
    fx_->prepare(rig_.gpu.device, rig_.gpu.queue, kOutW, kOutH);
  }
  // A scene cleared to `clear` with `record` drawn into it, resolved over
  // the whole destination (or into `rect`).
  t3::Image frame(platform_gpu::Color clear, const std::function<void(RenderPass&)>& record = {},
                  std::optional<std::array<float, 4>> rect = std::nullopt) {
    CommandEncoder e = rig_.gpu.device.create_command_encoder("postfx");
    {
      RenderPass p = fx_->scene_pass(e, clear);
      if (record) record(p);
      p.end();
    }
    if (rect) {
      fx_->resolve_in(e, rig_.view, *rect, kOutW, kOutH);
    } else {
      fx_->resolve(e, rig_.view);
    }
    rig_.gpu.queue.submit({e.finish()});
    return rig_.read();
  }
  // A flat quad at z = 0 spanning x0..x1 × y0..y1, seen by orbit(0, 0, 5).
  Renderer3d quad(float x0, float x1, float y0, float y1, fendrix_3d::math::Vec3 c) {
    const std::vector<fendrix_3d::mesh::Vertex3d> v = {{{x0, y0, 0}, c}, {{x1, y0, 0}, c}, {{x1, y1, 0}, c}, {{x0, y1, 0}, c}};
    const std::vector<std::uint16_t> i = {0, 1, 2, 0, 2, 3};
    Renderer3d r = Renderer3d::with_mesh(rig_.gpu.device, TextureFormat::Rgba8Unorm, v, i);
    r.upload(rig_.gpu.queue, 4.0f / 3, Camera3d::orbit({0, 0, 0}, 0, 0, 5));
    return r;
  }
  t3::GpuRig rig_;
  std::optional<PostFx> fx_;
};

TEST_F(PostFxPixels, FlatScenesBelowAndAboveTheThreshold) {
  const t3::Image dim = frame({0.2, 0.4, 0.6, 1});
  for (std::uint32_t y = 0; y < kOutH; y += 23)
    for (std::uint32_t x = 0; x < kOutW; x += 29) ASSERT_EQ(dim.at(x, y), (Px{51, 102, 153, 255})) << x << "," << y;

  // Grey 0.68, stored 173: k = (173/255 − 0.62) / 0.38; the bloom texel
  // rounds c × k; the blit adds it × 0.85.
  const double c = 173 / 255.0, k = (c - 0.62) / 0.38;
  const int bloom = t3::unorm(c * k);
  EXPECT_EQ(bloom, 27);
  const int out = t3::unorm(c + bloom / 255.0 * 0.85);
  EXPECT_NEAR(out, 196, 2);
  const t3::Image grey = frame({0.68, 0.68, 0.68, 1});
  for (const auto& [x, y] : {std::pair{400u, 300u}, std::pair{3u, 3u}, std::pair{799u, 599u}}) {
    EXPECT_NEAR(grey.at(x, y).r, out, 2) << x << "," << y;
    EXPECT_EQ(grey.at(x, y).a, 255);
  }
}

TEST_F(PostFxPixels, SupersampledEdgeAndBloomHalo) {
  // A quad whose left edge lands at scene x = 201.0 (output 100.5): output
  // column 100 averages scene columns 200 and 201.
  const double half_w = 5 * std::tan(std::numbers::pi / 6) * 4.0 / 3;
  const auto edge = static_cast<float>((2 * 201.0 / 1600 - 1) * half_w);
  const Renderer3d right = quad(edge, 10, -10, 10, {0.2f, 0.4f, 0.6f});
  const t3::Image img = frame({0, 0, 0, 1}, [&](RenderPass& p) { right.draw(p); });
  EXPECT_EQ(img.at(99, 300), (Px{0, 0, 0, 255}));
  EXPECT_EQ(img.at(101, 300), (Px{51, 102, 153, 255}));
  EXPECT_TRUE(t3::near(img.at(100, 300), {26, 51, 77, 255}, 1)) << img.at(100, 300);

  // A white square: 255 inside, a halo 1 px outside, nothing 8 px out.
  const Renderer3d white = quad(-1, 1, -1, 1, {1, 1, 1});
  const t3::Image sq = frame({0, 0, 0, 1}, [&](RenderPass& p) { white.draw(p); });
  const t3::DCamera dc = t3::orbit_d({0, 0, 0}, 0, 0, 5);
  const t3::Pixel right_edge = t3::pixel_d(dc, kOutW, kOutH, {1, 0, 0});
  const auto col = [&](double dx) { return static_cast<std::uint32_t>(std::floor(right_edge.x + dx)); };
  EXPECT_EQ(sq.at(col(-3), 300), (Px{255, 255, 255, 255}));
  EXPECT_GT(sq.at(col(1), 300).r, 0) << "the halo";
  EXPECT_EQ(sq.at(col(8), 300), (Px{0, 0, 0, 255}));
}

TEST_F(PostFxPixels, ResolveIntoARectangleBeyondTheEdge) {
  const auto green = [&] { rig_.frame(platform_gpu::Color{0, 1, 0, 1}, [](RenderPass&) {}); };
  green();
  const t3::Image img = frame({0.2, 0.4, 0.6, 1}, {}, std::array<float, 4>{-50, 0, 300, 200});
  const Px scene{51, 102, 153, 255}, kept{0, 255, 0, 255};
  for (const std::uint32_t x : {0u, 100u, 249u}) {
    EXPECT_EQ(img.at(x, 0), scene) << x;
    EXPECT_EQ(img.at(x, 199), scene) << x;
  }
  EXPECT_EQ(img.at(250, 100), kept) << "column 250";
  EXPECT_EQ(img.at(100, 200), kept) << "row 200";
  EXPECT_EQ(img.at(700, 500), kept);
  green();
  const t3::Image none = frame({0.2, 0.4, 0.6, 1}, {}, std::array<float, 4>{10, 10, 0.5f, 100});
  for (std::uint32_t y = 0; y < kOutH; y += 31)
    for (std::uint32_t x = 0; x < kOutW; x += 37) ASSERT_EQ(none.at(x, y), kept) << x << "," << y;
}

}  // namespace
