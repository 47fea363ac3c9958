// Pieces of a frame drawn alone against the whole frame, byte for byte, and
// the reach of commands that the pieces skip by.

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "platform_geometry/bez_path.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "platform_vector_raster/tiles.hpp"
#include "reference_scene.hpp"

namespace platform_vector_raster {
namespace tiles_test_kit {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;

const vs::Color kBase{1, 1, 1, 1};

vs::Scene reference_scene() {
  return reference::build(vs::FontData{reference::font_blob("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0});
}

// A scene with every kind of command: layers of both families, a blur, a
// gradient and a dashed stroke, over the reference chart.
vs::Scene mixed_scene() {
  vs::Scene s = reference_scene();
  const geo::Affine id = geo::Affine::identity();
  s.fill(vs::Fill::NonZero, id, vs::Gradient::linear({0, 0}, {300, 200}, {{0, vs::Color{1, 0, 0, 1}}, {1, vs::Color{0, 0, 1, 1}}}),
         std::nullopt, geo::Rect{10, 10, 290, 190});
  s.draw_blurred_rounded_rect(id, geo::Rect{60, 60, 160, 120}, vs::Color{0, 0, 0, 0.6f}, 8, 6);
  s.push_luminance_mask_layer(1.0f, id, geo::Rect{0, 0, 300, 200});
  s.fill(vs::Fill::NonZero, id, vs::Color{1, 1, 1, 1}, std::nullopt, geo::Rect{0, 0, 200, 200});
  s.pop_layer();
  geo::Stroke dashed = geo::Stroke::of_width(3);
  dashed.dash_pattern = {5, 3};
  s.stroke(dashed, geo::Affine::rotate(0.3), vs::Color{0, 0.5f, 0, 1}, std::nullopt, geo::Rect{100, 20, 260, 150});
  return s;
}

TEST(Tiles, BandsDrawnAgainAloneEqualTheWholeRenderAndLeaveTheRest) {
  const vs::Scene s = mixed_scene();
  Rasterizer r;
  Pixmap whole = Pixmap::create(1200, 860);
  ASSERT_TRUE(r.render(s, whole, kBase));
  const TileGrid grid{1200, 860};
  Pixmap part = Pixmap::create(1200, 860);
  std::fill(part.pixels.begin(), part.pixels.end(), std::uint8_t{7});
  const std::vector<std::uint32_t> rows = {1, 2, 9, 13};
  ASSERT_TRUE(r.render_bands(plan(s, 1200, 860), grid, part, kBase, rows));
  for (std::uint32_t y = 0; y < 860; ++y) {
    const bool drawn = std::find(rows.begin(), rows.end(), y / grid.tile_h) != rows.end();
    for (std::uint32_t x = 0; x < 1200; ++x) {
      const auto got = part.at(x, y), want = whole.at(x, y);
      const bool same = drawn ? std::equal(got.begin(), got.end(), want.begin())
                              : std::all_of(got.begin(), got.end(), [](std::uint8_t b) { return b == 7; });
      ASSERT_TRUE(same) << x << "," << y;
    }
  }
}

TEST(Tiles, APlanOfAnotherSizeIsRefusedAndDrawsNothing) {
  Rasterizer r;
  Pixmap p = Pixmap::create(64, 64);
  const std::vector<std::uint32_t> rows = {0};
  EXPECT_FALSE(r.render_bands(plan(mixed_scene(), 32, 64), TileGrid{64, 64}, p, kBase, rows));
  EXPECT_TRUE(std::all_of(p.pixels.begin(), p.pixels.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(Tiles, ReachOfEachKindOfCommand) {
  vs::Scene s;
  const geo::Affine id = geo::Affine::identity();
  s.fill(vs::Fill::NonZero, id, vs::Color{1, 0, 0, 1}, std::nullopt, geo::Rect{10, 10, 20, 20});
  s.stroke(geo::Stroke::of_width(4), geo::Affine::translate({100, 0}), vs::Color{1, 0, 0, 1}, std::nullopt,
           geo::Rect{10, 10, 20, 20});
  s.push_layer({}, 1.0f, id, geo::Rect{0, 0, 50, 50});
  s.fill(vs::Fill::NonZero, id, vs::Color{1, 0, 0, 1}, std::nullopt, geo::Rect{40, 40, 90, 90});
  s.push_layer({vs::Mix::Normal, vs::Compose::DestIn}, 1.0f, id, geo::Rect{0, 0, 5, 5});
  s.pop_layer();
  s.pop_layer();
  s.draw_blurred_rounded_rect(id, geo::Rect{200, 100, 210, 110}, vs::Color{0, 0, 0, 1}, 0, 2);
  const Plan p = plan(s, 256, 128);
  ASSERT_EQ(p.commands.size(), 8u);
  const std::vector<PixelBox> want = {
      {8, 8, 22, 22},            // the fill with its anti-aliased margin
      {105, 5, 125, 25},         // the stroke's half width and joins, translated
      {0, 0, 52, 52},            // the layer's clip
      {38, 38, 52, 52},          // the fill, within the clip
      {0, 0, 52, 52},            // destination-in: all of its layer
      {0, 0, 52, 52},            // its pop
      {0, 0, 52, 52},            // the outer pop
      {191, 91, 219, 119},       // the blur's three deviations and more
  };
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(p.reach[i], want[i]) << "command " << i;
  EXPECT_EQ(p.closer[2], 6u);
  EXPECT_EQ(p.closer[4], 5u);
}

TEST(Tiles, RunsJoinEachRowsMarkedTiles) {
  const TileGrid grid{300, 150, 100, 100};  // 3 × 2 tiles, the last row 50 high
  const std::vector<std::uint8_t> marked = {1, 1, 0, 0, 1, 1};
  EXPECT_EQ(runs(grid, marked), (std::vector<PixelBox>{{0, 0, 200, 100}, {100, 100, 300, 150}}));
  EXPECT_EQ(bands(grid, marked), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(bands(grid, std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1}), (std::vector<std::uint32_t>{1}));
}

}  // namespace tiles_test_kit
}  // namespace platform_vector_raster
