// A frame with a clip path, an Add and a Subtract mask and an alpha matte,
// drawn by our walk of the render tree through the CPU rasteriser, against
// rlottie's own rasteriser (test-only oracle). rlottie's rasteriser draws
// nothing at all for a matted pair on these machines (its render tree does
// hold both layers, the matte marked), so below the clip and mask band the
// matte is checked by its spots against what an alpha matte shows.

#include <cairo.h>
#include <gtest/gtest.h>
#include <rlottie.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fendrix_lottie/lottie.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "support.hpp"

namespace fendrix_lottie {
namespace {

// Premultiplied RGBA8 rows, as the rasteriser's pixmaps hold them.
void write_rgba_png(const std::vector<std::uint8_t>& rgba, int w, int h, const std::string& name) {
  std::filesystem::create_directories(FENDRIX_LOTTIE_SHOT_DIR);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      const std::uint32_t v = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                              (std::uint32_t{p[1]} << 8) | p[2];
      *reinterpret_cast<std::uint32_t*>(data + y * stride + x * 4) = v;
    }
  }
  cairo_surface_mark_dirty(s);
  const std::string path = std::string(FENDRIX_LOTTIE_SHOT_DIR) + "/" + name + ".png";
  EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
  cairo_surface_destroy(s);
}

TEST(LottieOracle, MasksMatteAndClipMatchRlottiesRaster) {
  const std::string doc = testing_support::read_data("mascaras.json");
  const LottieAsset asset = *LottieAsset::from_str(doc);
  constexpr int kW = 120, kH = 120;

  platform_vector_scene::Scene scene;
  asset.paint(scene, {0, 0, kW, kH}, 0);
  platform_vector_raster::Rasterizer raster;
  platform_vector_raster::Pixmap ours = platform_vector_raster::Pixmap::create(kW, kH);
  ASSERT_TRUE(raster.render(scene, ours, {0, 0, 0, 0}));

  auto oracle = rlottie::Animation::loadFromData(doc, "", "", false);
  ASSERT_TRUE(oracle);
  std::vector<std::uint32_t> argb(kW * kH, 0);
  oracle->renderSync(0, rlottie::Surface(argb.data(), kW, kH, kW * 4));
  std::vector<std::uint8_t> theirs(kW * kH * 4), diff(kW * kH * 4);
  constexpr int kOracleRows = 64;  // the clip and mask band
  int worst = 0, differing = 0;
  for (int i = 0; i < kW * kH; ++i) {
    const std::uint32_t v = argb[i];
    const std::uint8_t t[4] = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 24)};
    int px = 0;
    for (int k = 0; k < 4; ++k) {
      theirs[i * 4 + k] = t[k];
      const int d = std::abs(int{ours.pixels[i * 4 + k]} - int{t[k]});
      px = std::max(px, d);
      diff[i * 4 + k] = k == 3 ? 255 : static_cast<std::uint8_t>(std::min(255, d * 8));
    }
    if (i / kW >= kOracleRows) continue;
    worst = std::max(worst, px);
    differing += px > 0;
  }
  write_rgba_png(ours.pixels, kW, kH, "lottie-mascaras-nuestro");
  write_rgba_png(theirs, kW, kH, "lottie-mascaras-rlottie");
  write_rgba_png(diff, kW, kH, "lottie-mascaras-diferencia");

  // Inside each shape both agree exactly; the two anti-aliasers differ
  // along the edges only. Spot checks away from the edges, then the bound.
  struct Spot {
    int x, y;
    std::uint8_t r, g, b, a;
  } spots[] = {
      {30, 30, 229, 51, 51, 255},  // the clipped precomposition
      {30, 64, 0, 0, 0, 0},        // outside its 60 × 60 clip
      {62, 30, 0, 0, 0, 0},        // between the clip and the Add mask
      {70, 10, 51, 204, 76, 255},  // the square inside the Add mask
      {90, 30, 0, 0, 0, 0},        // cut out by the Subtract mask
      {60, 90, 51, 76, 229, 255},  // the matted square inside the circle
      {40, 70, 0, 0, 0, 0},        // the same square outside it
  };
  for (const Spot& s : spots) {
    const auto p = ours.at(s.x, s.y);
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{s.r, s.g, s.b, s.a}))
        << "(" << s.x << ", " << s.y << ")";
  }
  std::printf("largest channel difference from rlottie %d, %d pixels differ\n", worst, differing);
  // Measured: 0 (both rasterisers cover these axis-aligned edges alike).
  EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace fendrix_lottie

namespace fendrix_lottie {
namespace {

// The empty-state animation in a 240 × 240 box at (100, 100) over the dark
// panel colour, as the aspects tile shows it: at 0 s the dot sits above the
// centre and the ring is at 85 % opacity; at 1.5 s (frame 45, half way on
// the symmetric ease) the dot has gone half way round and the ring is at 30 %.
TEST(LottieOracle, EmptyStateFramesThroughTheRasteriser) {
  const LottieAsset asset = *LottieAsset::from_str(testing_support::read_data("vacio.json"));
  const int bg[3] = {22, 26, 36};
  const int dot[3] = {143, 158, 242};
  const int ring[3] = {107, 122, 204};
  struct Row {
    double seconds;
    int dot_x, dot_y;
    double ring_alpha;
    const char* name;
  } rows[] = {{0.0, 220, 146, 0.85, "lottie-vacio-0s"}, {1.5, 220, 294, 0.30, "lottie-vacio-1.5s"}};
  for (const Row& r : rows) {
    platform_vector_scene::Scene scene;
    asset.paint_at_time(scene, {100, 100, 240, 240}, r.seconds);
    platform_vector_raster::Rasterizer raster;
    platform_vector_raster::Pixmap px = platform_vector_raster::Pixmap::create(440, 440);
    ASSERT_TRUE(raster.render(scene, px, platform_vector_scene::Color::rgba8(22, 26, 36)));
    write_rgba_png(px.pixels, 440, 440, r.name);
    const auto d = px.at(r.dot_x, r.dot_y);
    const auto g = px.at(286, 220);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(d[k], dot[k], 3) << r.name << " dot channel " << k;
      EXPECT_NEAR(g[k], r.ring_alpha * ring[k] + (1 - r.ring_alpha) * bg[k], 3)
          << r.name << " ring channel " << k;
    }
  }
}

}  // namespace
}  // namespace fendrix_lottie
