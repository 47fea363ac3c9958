// One painter through both drawing back ends: the GPU batch on lavapipe
// (validation watch on) and the vector scene through the CPU rasteriser, at
// 128 × 128 over the same background.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "mordet_render/fendrix_backend.hpp"
#include "mordet_render/gpu_canvas.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"
#include "platform_vector_raster/rasterizer.hpp"

namespace {

namespace pg = platform_gpu;
namespace vs = platform_vector_scene;
using mordet_render::canvas::Canvas;
using mordet_render::color::Color;

constexpr std::uint32_t kSide = 128;
constexpr std::uint8_t kBackground[4] = {242, 240, 230, 255};

// The line's ends lie outside the picture: the batch draws lines without
// caps, the scene's default stroke has round ones. The strip's two triangles
// share a vertical edge on a pixel boundary, which both rasterisers cover
// exactly (a diagonal seam shows the background through area antialiasing).
template <Canvas C>
void painter(C& c) {
  c.fill_rect({12, 10, 50, 36}, {0.85f, 0.2f, 0.1f, 1});
  c.stroke_line(-8, 70.5f, 140, 70.5f, {{0.1f, 0.3f, 0.9f, 1}, 3});
  const float strip[] = {76, 12, 96, 12, 96, 52, 116, 52};
  const Color green{0.2f, 0.65f, 0.3f, 1};
  const Color greens[] = {green, green, green, green};
  c.fill_triangle_strip(strip, greens);
  c.stroke_rect({20.5f, 88.5f, 90, 26}, {{0.1f, 0.1f, 0.1f, 1}, 1});
}

template <class P>
std::vector<std::uint8_t> on_cpu(P&& paint) {
  vs::Scene scene;
  static fendrix_text::Typesetter ts = fendrix_text::Typesetter::create();
  mordet_render::fendrix_backend::SceneCanvas canvas{scene, ts};
  paint(canvas);
  platform_vector_raster::Rasterizer r;
  auto p = platform_vector_raster::Pixmap::create(kSide, kSide);
  EXPECT_TRUE(r.render(scene, p, vs::Color::rgba8(kBackground[0], kBackground[1], kBackground[2], kBackground[3])));
  return p.pixels;
}

class TwoRasterisers : public ::testing::Test {
 protected:
  void SetUp() override {
    auto g = platform_gpu_testing::lavapipe();
    ASSERT_TRUE(g);
    gpu_ = std::move(*g);
    pipelines_ = fendrix_raster::gpu::GpuPipelines::create(gpu_.device, pg::TextureFormat::Rgba8Unorm);
  }
  template <class P>
  std::vector<std::uint8_t> on_gpu(P&& paint) {
    const pg::Texture t = gpu_.device.create_texture(
        {"canvas-target", {kSide, kSide, 1}, 1, 1, pg::TextureDimension::D2, pg::TextureFormat::Rgba8Unorm,
         {pg::TextureUsages::RENDER_ATTACHMENT | pg::TextureUsages::COPY_SRC | pg::TextureUsages::COPY_DST}, {}});
    std::vector<std::uint8_t> bg(kSide * kSide * 4);
    for (std::size_t i = 0; i < bg.size(); ++i) bg[i] = kBackground[i % 4];
    gpu_.queue.write_texture({&t, 0, {}}, std::as_bytes(std::span(bg)), kSide * 4, kSide, {kSide, kSide, 1});
    fendrix_raster::gpu::GpuBatch batch(pipelines_);
    mordet_render::gpu_canvas::GpuSceneCanvas canvas{batch};
    paint(canvas);
    pg::CommandEncoder e = gpu_.device.create_command_encoder();
    fendrix_raster::gpu::flush(std::move(batch), gpu_.device, gpu_.queue, e, t.create_view(), kSide, kSide,
                               pg::LoadOp::load());
    gpu_.queue.submit({e.finish()});
    return platform_gpu_testing::read_texture(gpu_.device, gpu_.queue, t);
  }
  platform_gpu_testing::Gpu gpu_;
  std::shared_ptr<const fendrix_raster::gpu::GpuPipelines> pipelines_;
};

// A pixel whose eight neighbours all equal it in the CPU picture: away from
// every edge.
bool interior(const std::vector<std::uint8_t>& px, int x, int y) {
  auto same = [&](int u, int v) {
    u = std::clamp(u, 0, int(kSide) - 1);
    v = std::clamp(v, 0, int(kSide) - 1);
    return std::equal(&px[(v * kSide + u) * 4], &px[(v * kSide + u) * 4 + 4], &px[(y * kSide + x) * 4]);
  };
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (!same(x + dx, y + dy)) return false;
    }
  }
  return true;
}

TEST_F(TwoRasterisers, OnePainterDrawsAlikeOnBothBackEnds) {
  const auto gpu = on_gpu([](auto& c) { painter(c); });
  const auto cpu = on_cpu([](auto& c) { painter(c); });
  ASSERT_EQ(gpu.size(), cpu.size());
  int worst = 0, worst_corner = 0, interior_pixels = 0;
  for (int y = 0; y < int(kSide); ++y) {
    for (int x = 0; x < int(kSide); ++x) {
      const std::size_t i = (std::size_t(y) * kSide + x) * 4;
      if (interior(cpu, x, y)) {
        ++interior_pixels;
        for (int k = 0; k < 4; ++k) ASSERT_EQ(gpu[i + k], cpu[i + k]) << "interior " << x << "," << y;
      }
      const bool corner = (x == 20 || x == 110) && (y == 88 || y == 114);
      for (int k = 0; k < 4; ++k) {
        const int d = std::abs(int(gpu[i + k]) - int(cpu[i + k]));
        (corner ? worst_corner : worst) = std::max(corner ? worst_corner : worst, d);
      }
    }
  }
  std::printf("interior pixels %d, largest channel difference %d, %d at the outline's corners\n", interior_pixels,
              worst, worst_corner);
  EXPECT_GT(interior_pixels, 12000);
  // 4x multisampled coverage against exact area coverage: measured 0 on
  // every edge of this painter, set to 1. The outline's four corner pixels
  // differ by design: the batch's capless lines leave a quarter-pixel notch
  // that the scene's round join fills (measured 42, set to 43).
  EXPECT_LE(worst, 1);
  EXPECT_LE(worst_corner, 43);
}

TEST_F(TwoRasterisers, ColoursEqualIn8BitsDrawTheSamePixels) {
  auto paint_with = [](float v) {
    return [v](auto& c) { c.fill_rect({10.25f, 10.5f, 60, 40}, {v, 0.3f, v, v}); };
  };
  EXPECT_EQ(on_gpu(paint_with(0.50001f)), on_gpu(paint_with(0.50002f)));
  EXPECT_EQ(on_cpu(paint_with(0.50001f)), on_cpu(paint_with(0.50002f)));
}

}  // namespace
