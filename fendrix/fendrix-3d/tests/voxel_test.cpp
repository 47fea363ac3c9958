// The voxel grid: writes, the dirty box, the detail encoding,
// the brick walk, and the test scene against its own formulas written again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fendrix_3d/voxel.hpp"

namespace {

using namespace fendrix_3d::voxel;

// Checks VoxelGrid mostly on grids small enough to work out the expected bytes by hand. Writes
// land in two flat arrays, rgba and detail, both indexed x + width * (y + height * z), and colour
// writes and clears also grow the dirty box. The brick, occupancy and fine-box readers are then
// compared with what was written, including where they reach past the grid. The demo scene is held
// against a second implementation, reference_scene, voxel by voxel.
TEST(VoxelGrid, ZeroSizedGridIgnoresEverything) {
  VoxelGrid g({0, 4, 4});
  g.set(0, 0, 0, {1, 2, 3});
  g.set_rgba(0, 1, 1, {1, 2, 3}, 9);
  g.clear(0, 0, 0);
  g.set_detail(0, 0, 0, 1, 1);
  EXPECT_FALSE(g.dirty);
  EXPECT_TRUE(g.rgba.empty());
  EXPECT_FALSE(g.height_at(0, 0));
  EXPECT_EQ(g.brick_occupied(8, 0, 0, 0), 0);
  // A brick of 8 holds 512 voxels: 2048 bytes at four per colour, 1024 at two per detail value.
  // The size stays full even when no voxel of the grid lies inside.
  EXPECT_EQ(g.extract_brick(8, 0, 0, 0), std::vector<std::uint8_t>(2048, 0));
  EXPECT_EQ(g.extract_brick_detail(8, 0, 0, 0), std::vector<std::uint8_t>(1024, 0));
  // The grid has no coarse cells, yet one is asked for: the answer has the requested size and
  // reads as empty.
  EXPECT_EQ(g.coarse_region(8, {0, 0, 0}, {1, 1, 1}), std::vector<std::uint8_t>(1, 0));
  EXPECT_TRUE(g.extract_fine({0, 0, 0}, {0, 4, 4}).empty());
  const CoarseOccupancy c = g.coarse_occupancy(8);
  EXPECT_EQ(c.cells.width, 0u);
  EXPECT_TRUE(c.occupied.empty());
}

TEST(VoxelGrid, WritesAndTheDirtyBox) {
  VoxelGrid g({10, 10, 10});
  // Valid coordinates end at width - 1, so x = 10 is the first one outside.
  g.set(10, 0, 0, {1, 2, 3});
  EXPECT_FALSE(g.dirty) << "set(width, 0, 0) is outside";
  g.set(1, 5, 2, {1, 2, 3});
  g.set(4, 0, 9, {4, 5, 6});
  ASSERT_TRUE(g.dirty);
  // Both corners are inclusive and each axis is taken by itself: from (1, 5, 2) and (4, 0, 9) the
  // minimum is (1, 0, 2) and the maximum (4, 5, 9), neither of them a written voxel.
  EXPECT_EQ(*g.dirty, (DirtyBox{1, 0, 2, 4, 5, 9}));
  EXPECT_EQ(g.rgba[1 + 10 * (5 + 10 * 2)], (Rgba{1, 2, 3, 255}));
  // A clear counts as a write even where nothing changes, so the box grows to 7 in x and y, while
  // z already reaches 9.
  g.clear(7, 7, 7);  // already empty
  EXPECT_EQ(*g.dirty, (DirtyBox{1, 0, 2, 7, 7, 9}));
  g.set(0, 0, 10, {1, 1, 1});
  EXPECT_EQ(*g.dirty, (DirtyBox{1, 0, 2, 7, 7, 9}));
}

TEST(VoxelGrid, DetailEncoding) {
  VoxelGrid g({4, 4, 4});
  g.set(1, 1, 1, {9, 8, 7});
  // The set above marked the grid dirty. Dropping the box here lets the later check show that
  // set_detail alone does not mark it.
  g.dirty.reset();
  const std::uint32_t i = 1 + 4 * (1 + 4 * 1);
  // Roughness is full scale at 1.5 and bevel at 1, so both bytes come out as 255.
  g.set_detail(1, 1, 1, 1.5f, 1.0f);
  EXPECT_EQ(g.detail[i], 0xffff);
  EXPECT_EQ(g.rgba[i], (Rgba{9, 8, 7, 255}));
  EXPECT_FALSE(g.dirty);
  g.set_detail(1, 1, 1, 0, 0);
  // Code 1 stands for a value of zero, which leaves 0 free to mean that no detail was authored.
  EXPECT_EQ(g.detail[i], 0x0101) << "authored, zero roughness and bevel";
  EXPECT_NE(g.detail[i], 0);
  g.set_detail(1, 1, 1, 0.75f, 0.5f);
  // 0.75 / 1.5 and 0.5 both give one half; 0.5 * 254 + 1 = 128, which is 0x80 in each byte.
  EXPECT_EQ(g.detail[i], 0x8080);
  // The decoding by hand: roughness sits in the low byte and bevel in the high one, both offset by
  // 1, so (128 - 1) / 254 = 0.5, and roughness is scaled back by 1.5.
  const auto rough = static_cast<float>((g.detail[i] & 0xff) - 1) / 254 * 1.5f;
  const auto bevel = static_cast<float>((g.detail[i] >> 8) - 1) / 254.0f;
  EXPECT_FLOAT_EQ(rough, 0.75f);
  EXPECT_FLOAT_EQ(bevel, 0.5f);
  g.set_detail(1, 1, 1, -3, -0.1f);
  EXPECT_EQ(g.detail[i], 0x0101);
  // NaN ends up as the code for zero, like the negative values above, and not as the unauthored 0.
  g.set_detail(1, 1, 1, std::nanf(""), std::nanf(""));
  EXPECT_EQ(g.detail[i], 0x0101);
  EXPECT_EQ(encode_detail_byte(2.0f), 255);
  EXPECT_EQ(encode_detail_byte(1.0f), 255);
  // The scaled value is one half; rounded away from zero it is 1, and the offset makes it 2.
  // Rounding half to even would give 1.
  EXPECT_EQ(encode_detail_byte(0.5f / 254), 2) << "half away from zero";
}

TEST(VoxelGrid, BrushAndClear) {
  VoxelGrid g({4, 4, 4});
  g.set_detail_brush(0.75f, 0.5f);
  // The brush stamps its detail on this voxel although alpha 0 leaves it unoccupied, which is why
  // height_at finds nothing in the column.
  g.set_rgba(2, 2, 2, {1, 2, 3}, 0);
  const std::uint32_t i = 2 + 4 * (2 + 4 * 2);
  EXPECT_EQ(g.rgba[i][3], 0);
  EXPECT_EQ(g.detail[i], 0x8080);
  EXPECT_FALSE(g.height_at(2, 2));
  g.set(2, 3, 2, {1, 1, 1});
  g.clear(2, 3, 2);
  // With a width of 4, i + 4 is the next voxel up in y, here (2, 3, 2).
  EXPECT_EQ(g.detail[i + 4], 0) << "clear does not use the brush";
  EXPECT_EQ(g.rgba[i + 4], (Rgba{0, 0, 0, 0}));
}

TEST(VoxelGrid, HeightAt) {
  VoxelGrid g({4, 6, 4});
  g.set_rgba(1, 3, 2, {5, 5, 5}, 1);
  // The arguments are x and z and the result is a y. Alpha 1 is already enough to count as
  // occupied.
  EXPECT_EQ(g.height_at(1, 2), 3u);
  EXPECT_FALSE(g.height_at(0, 0));
  EXPECT_FALSE(g.height_at(4, 0));
  EXPECT_FALSE(g.height_at(0, 4));
}

TEST(VoxelGrid, BricksOfAPartialGrid) {
  VoxelGrid g({20, 10, 9});
  // Each colour holds its voxel's own coordinates, so an extracted byte tells where it was read
  // from.
  for (std::uint32_t z = 0; z < 9; ++z)
    for (std::uint32_t y = 0; y < 10; ++y)
      for (std::uint32_t x = 0; x < 20; ++x) g.set(x, y, z, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(z)});
  for (std::uint32_t z = 0; z < 9; ++z)
    for (std::uint32_t y = 0; y < 10; ++y)
      for (std::uint32_t x = 0; x < 20; ++x) g.set_detail(x, y, z, 0.75f, 0.5f);
  // Brick 2 starts at x = 16 and the grid ends at 20, so only local x 0 to 3 has voxels behind it;
  // the other half must be zero.
  const auto b = g.extract_brick(8, 2, 0, 0);
  ASSERT_EQ(b.size(), 2048u);
  for (std::uint32_t lz = 0; lz < 8; ++lz)
    for (std::uint32_t ly = 0; ly < 8; ++ly)
      for (std::uint32_t lx = 0; lx < 8; ++lx) {
        // Bricks are packed with x running fastest, then y, then z, at four bytes a voxel.
        const std::size_t k = ((lz * 8 + ly) * 8 + lx) * 4;
        if (lx < 4)
          EXPECT_EQ((Rgba{b[k], b[k + 1], b[k + 2], b[k + 3]}),
                    (Rgba{static_cast<std::uint8_t>(16 + lx), static_cast<std::uint8_t>(ly), static_cast<std::uint8_t>(lz), 255}));
        else
          EXPECT_EQ((Rgba{b[k], b[k + 1], b[k + 2], b[k + 3]}), (Rgba{0, 0, 0, 0})) << lx;
      }
  const auto d = g.extract_brick_detail(8, 2, 0, 0);
  ASSERT_EQ(d.size(), 1024u);
  EXPECT_EQ(d[0], 0x80);
  EXPECT_EQ(d[1], 0x80);
  // Local x = 4 is grid x = 20, the first column past the edge.
  EXPECT_EQ(d[4 * 2], 0) << "outside the grid";
  // by = 1 covers y 8–9 only; bz = 1 covers z 8 only.
  const auto e = g.extract_brick_detail(8, 0, 1, 1);
  // The offsets are for two bytes a voxel: byte 16 is local y 1 (grid y 9, inside), byte 32 is
  // local y 2 (grid y 10, outside) and byte 128 is local z 1 (grid z 9, outside).
  EXPECT_EQ(e[((0 * 8 + 1) * 8 + 0) * 2], 0x80);
  EXPECT_EQ(e[((0 * 8 + 2) * 8 + 0) * 2], 0);
  EXPECT_EQ(e[((1 * 8 + 0) * 8 + 0) * 2], 0);
  EXPECT_EQ(g.extract_brick(8, 3, 0, 0), std::vector<std::uint8_t>(2048, 0));
  // 0x40000000 * 8 is 2^33, which is 0 in 32-bit arithmetic; a wrapped product would return the
  // contents of brick 0.
  EXPECT_EQ(g.extract_brick(8, 0x40000000u, 0, 0), std::vector<std::uint8_t>(2048, 0)) << "no wrap back into the grid";
}

TEST(VoxelGrid, OccupancyQueries) {
  VoxelGrid g({20, 10, 9});
  // With cells of 8 this voxel falls in cell (2, 1, 1), the last one, and (3, 3, 3) falls in cell
  // 0.
  g.set(17, 9, 8, {1, 1, 1});
  g.set_rgba(3, 3, 3, {1, 1, 1}, 1);
  // A cell size of 0 acts as 1, so the cells match the voxels one to one.
  const CoarseOccupancy c0 = g.coarse_occupancy(0);
  EXPECT_EQ(c0.cells, (Dims{20, 10, 9}));
  EXPECT_EQ(c0.occupied[17 + 20 * (9 + 10 * 8)], 255);
  EXPECT_EQ(std::count(c0.occupied.begin(), c0.occupied.end(), 255), 2);
  const CoarseOccupancy c = g.coarse_occupancy(8);
  // Counts round up so that partial bricks keep a cell: 20, 10 and 9 over 8 give 3, 2 and 2.
  EXPECT_EQ(c.cells, (Dims{3, 2, 2}));
  ASSERT_EQ(c.occupied.size(), 12u);
  for (std::size_t k = 0; k < 12; ++k)
    EXPECT_EQ(c.occupied[k], k == 0 || k == 2 + 3 * (1 + 2 * 1) ? 255 : 0) << k;
  EXPECT_EQ(g.brick_occupied(0, 0, 0, 0), 0);
  EXPECT_EQ(g.brick_occupied(8, 0, 0, 0), 255);
  EXPECT_EQ(g.brick_occupied(8, 1, 0, 0), 0);
  EXPECT_EQ(g.brick_occupied(8, 2, 1, 1), 255);
  EXPECT_EQ(g.brick_occupied(8, 3, 1, 1), 0);
  const std::vector<std::uint8_t> expect = {255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
  EXPECT_EQ(g.coarse_region(8, {0, 0, 0}, {3, 2, 2}), expect);
  // The region starts in the last column; its second cell, x = 3, lies past the grid and reads 0.
  EXPECT_EQ(g.coarse_region(8, {2, 1, 1}, {2, 1, 1}), (std::vector<std::uint8_t>{255, 0}));
  EXPECT_EQ(g.coarse_region(0, {17, 9, 8}, {1, 1, 1}), (std::vector<std::uint8_t>{255}));
}

TEST(VoxelGrid, ExtractFine) {
  VoxelGrid g({5, 4, 3});
  g.set(1, 2, 1, {10, 20, 30});
  g.set(2, 2, 2, {40, 50, 60});
  // The arguments are an origin and a size, not two corners: this covers x 1 to 2, y 2 and z 1 to
  // 2, four voxels of four bytes. The two written voxels come out first and last.
  const auto f = g.extract_fine({1, 2, 1}, {2, 1, 2});
  ASSERT_EQ(f.size(), 16u);
  const std::vector<std::uint8_t> expect = {10, 20, 30, 255, 0, 0, 0, 0, 0, 0, 0, 0, 40, 50, 60, 255};
  EXPECT_EQ(f, expect);
}

TEST(VoxelGridDeathTest, ExtractFinePastTheGridStops) {
  // Unlike the brick and coarse readers, which fill with zeros, extract_fine ends the process when
  // the box leaves the grid: 4 + 2 passes the width of 5. The macro runs the block in a child
  // process and matches its stderr.
  EXPECT_EXIT(
      {
        VoxelGrid g({5, 4, 3});
        (void)g.extract_fine({4, 0, 0}, {2, 1, 1});
      },
      ::testing::ExitedWithCode(101), "extract_fine");
}

TEST(VoxelGridDeathTest, VoxelCountBeyond32BitsStops) {
  // The product is 2^33 voxels, more than a 32-bit index can address, so the constructor must
  // stop; 65536 * 65536 alone would already wrap to 0.
  EXPECT_EXIT({ VoxelGrid g({65536, 65536, 2}); }, ::testing::ExitedWithCode(101), "65536 x 65536 x 2");
}

// The test scene written again from its description, independently of the code.
std::vector<Rgba> reference_scene(std::uint32_t w, std::uint32_t h, std::uint32_t d) {
  std::vector<Rgba> v(std::size_t{w} * h * d, Rgba{0, 0, 0, 0});
  // Writes outside the grid are dropped and later ones replace earlier ones, so the order of
  // ground, ball and pillars decides who owns a shared voxel.
  auto put = [&](std::uint32_t x, std::uint32_t y, std::uint32_t z, Rgba c) {
    if (x < w && y < h && z < d) v[x + w * (y + h * z)] = c;
  };
  for (std::uint32_t z = 0; z < d; ++z)
    for (std::uint32_t x = 0; x < w; ++x) {
      // The ground is a chequer of 4 by 4 tiles: x = 4, z = 0 gives 1 + 0, an odd sum, hence 95.
      const int c = ((x / 4 + z / 4) & 1) ? 95 : 70;
      const Rgba col{std::uint8_t(c), std::uint8_t(c + 8), std::uint8_t(c + 16), 255};
      put(x, 0, z, col);
      if (h > 1) put(x, 1, z, col);
    }
  const float r = 0.3f * float(std::min(w, std::min(h, d)));
  for (std::uint32_t z = 0; z < d; ++z)
    for (std::uint32_t y = 0; y < h; ++y)
      for (std::uint32_t x = 0; x < w; ++x) {
        // Distances run from voxel centres, hence the 0.5. The ball's centre is midway in x and z
        // but at 0.55 of the height.
        const float px = float(x) + 0.5f - float(w) * 0.5f, py = float(y) + 0.5f - float(h) * 0.55f,
                    pz = float(z) + 0.5f - float(d) * 0.5f;
        if (std::sqrt(px * px + py * py + pz * pz) > r) continue;
        auto ch = [](std::uint32_t i, std::uint32_t n) {
          // The cast truncates: x = 32 of 64 gives 255 * 32.5 / 64 = 129.49, stored as 129.
          return std::uint8_t(std::min(255.0f, std::max(0.0f, 255.0f * (float(i) + 0.5f) / float(n))));
        };
        put(x, y, z, {ch(x, w), ch(y, h), ch(z, d), 255});
      }
  // Each row is x, z, height, then red, green and blue. The divisions are integer ones: for 64 the
  // first pillar is at x 12, z 16 and is 44 high.
  const std::uint32_t pil[3][6] = {{w / 5, d / 4, 7 * h / 10, 200, 120, 90},
                                   {4 * w / 5, d / 3, h / 2, 110, 170, 120},
                                   {w / 3, 4 * d / 5, 3 * h / 5, 120, 130, 210}};
  // Pillars stand on the two ground layers, so a height of 44 fills y 2 to 45, cut off at the top
  // of the grid.
  for (const auto& p : pil)
    for (std::uint32_t y = 2; y < std::min(h, p[2] + 2); ++y)
      for (std::uint32_t z = p[1]; z < p[1] + 3; ++z)
        for (std::uint32_t x = p[0]; x < p[0] + 3; ++x) put(x, y, z, {std::uint8_t(p[3]), std::uint8_t(p[4]), std::uint8_t(p[5]), 255});
  return v;
}

TEST(VoxelGrid, DemoScene) {
  const VoxelGrid g = VoxelGrid::demo_scene({64, 64, 64});
  auto at = [&](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return g.rgba[x + 64 * (y + 64 * z)]; };
  EXPECT_FLOAT_EQ(0.3f * 64, 19.2f);
  EXPECT_FLOAT_EQ(64 * 0.55f, 35.2f);
  EXPECT_EQ(at(32, 35, 32), (Rgba{129, 141, 129, 255}));
  EXPECT_EQ(at(0, 0, 0), (Rgba{70, 78, 86, 255}));
  EXPECT_EQ(at(4, 1, 0), (Rgba{95, 103, 111, 255}));
  for (std::uint32_t y = 2; y <= 45; ++y)
    for (std::uint32_t z = 16; z <= 18; ++z)
      for (std::uint32_t x = 12; x <= 14; ++x) EXPECT_EQ(at(x, y, z), (Rgba{200, 120, 90, 255})) << x << y << z;
  // One voxel above the first pillar's top, which is at y 45.
  EXPECT_EQ(at(12, 46, 16)[3], 0);
  EXPECT_EQ(at(51, 2, 21), (Rgba{110, 170, 120, 255}));
  EXPECT_EQ(at(51, 1, 21)[3], 255) << "the ground";
  // The second pillar starts at x = 4 * 64 / 5 = 51, so 50 is just beside it.
  EXPECT_NE(at(50, 2, 21), (Rgba{110, 170, 120, 255}));
  const CoarseOccupancy c = g.coarse_occupancy(8);
  EXPECT_EQ(std::count(c.occupied.begin(), c.occupied.end(), 255), 191);
  EXPECT_FALSE(g.dirty);
  EXPECT_EQ(g.rgba, reference_scene(64, 64, 64));
  // Three different side lengths would expose swapped axes. The third pillar also starts at z = 7,
  // so its last row, z = 9, is cut off by the grid.
  const VoxelGrid odd = VoxelGrid::demo_scene({20, 10, 9});
  EXPECT_EQ(odd.rgba, reference_scene(20, 10, 9));
  const VoxelGrid flat = VoxelGrid::demo_scene({8, 8, 0});
  EXPECT_TRUE(flat.rgba.empty());
  EXPECT_FALSE(flat.dirty);
}

}  // namespace
