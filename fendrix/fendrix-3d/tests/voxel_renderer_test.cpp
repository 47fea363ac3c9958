// The voxel renderer on the fake back end: pool sizing, brick residency and
// slots, edits, streaming and growth, the three uniform blocks against their
// byte tables and the shader's reflected layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "fendrix_3d/voxel_renderer.hpp"
#include "support/gpu_kit.hpp"
#include "support/reflection.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::voxel::Dims;
using fendrix_3d::voxel::VoxelGrid;
using fendrix_3d::voxel_renderer::Entity3d;
using fendrix_3d::voxel_renderer::IVec3;
using fendrix_3d::voxel_renderer::PointLight;
using fendrix_3d::voxel_renderer::UVec3;
using fendrix_3d::voxel_renderer::VoxelRenderer;
namespace t3 = fendrix_3d_testing;
using K = FakeEvent::Kind;

// Several cases pass a temporary grid, which is gone once the renderer is made; every later sync
// or scroll is handed a grid of its own.
VoxelRenderer make(const t3::FakeGpu& g, const VoxelGrid& grid) {
  return VoxelRenderer(g.device, g.queue, TextureFormat::Rgba8Unorm, grid);
}

// Every slot on the free stack or in exactly one indirection entry.
void expect_slots_partitioned(const VoxelRenderer& r, const std::string& when) {
  // Counts the owners of each slot. A count of 0 is a leaked slot, and 2 is one shared by two
  // cells or free while still in use.
  const UVec3 a = r.atlas();
  std::vector<int> seen(std::size_t{a.x} * a.y * a.z, 0);
  for (const std::uint32_t s : r.free_slots()) {
    // Checked before indexing, so a bad slot number fails the test instead of reading past the
    // vector.
    ASSERT_LT(s, seen.size()) << when;
    ++seen[s];
  }
  for (const std::uint32_t e : r.indirection()) {
    // An entry holds the slot number plus one and 0 means no brick, so entry 192 is slot 191. The
    // bound below is therefore inclusive.
    if (e == 0) continue;
    ASSERT_LE(e, seen.size()) << when;
    ++seen[e - 1];
  }
  for (std::size_t s = 0; s < seen.size(); ++s) ASSERT_EQ(seen[s], 1) << "slot " << s << " " << when;
}

// Sizes of the colour pools created since the log was last cleared, oldest first, so each growth
// adds one element.
std::vector<Extent3d> pool_sizes(const t3::FakeGpu& g) {
  std::vector<Extent3d> out;
  for (const FakeEvent* e : g.events(K::CreateTexture))
    if (e->label == "fendrix-3d-voxel-pool") out.push_back(e->texture.size);
  return out;
}

// With no occupied brick the capacity is the spare 64 alone: side 4, hence 4 × 4 × 4 slots of 8
// texels each, a 32³ texture.
TEST(VoxelRenderer, EmptyGridPool) {
  t3::FakeGpu g;
  const VoxelRenderer r = make(g, VoxelGrid({64, 64, 64}));
  EXPECT_EQ(fendrix_3d::voxel_renderer::pool_side(64), 4u) << "a perfect cube";
  EXPECT_EQ(r.atlas(), (UVec3{4, 4, 4}));
  EXPECT_EQ(r.cells(), (UVec3{8, 8, 8}));
  ASSERT_EQ(pool_sizes(g).size(), 1u);
  EXPECT_EQ(pool_sizes(g)[0], (Extent3d{32, 32, 32}));
  EXPECT_TRUE(std::ranges::all_of(r.indirection(), [](std::uint32_t e) { return e == 0; }));
  EXPECT_EQ(r.brick_usage(), (std::pair<std::uint32_t, std::uint32_t>{0, 512}));
  // The free list is a stack popped from the back, so slot 0 must be on top for the first brick to
  // get it.
  EXPECT_EQ(r.free_slots().back(), 0u) << "slots handed out in increasing order";
  const FakeEvent* layout = g.created("fendrix-3d-voxel-pipeline");
  ASSERT_NE(layout, nullptr);
  EXPECT_TRUE(layout->pipeline.buffers.empty()) << "no vertex buffers";
  EXPECT_EQ(layout->pipeline.vertex_entry, "vs");
  EXPECT_EQ(layout->pipeline.fragment_entry, "fs");
  const std::vector<std::string> want = {"fendrix-3d-voxel-pool", "fendrix-3d-voxel-dpool", "fendrix-3d-voxel-indir",
                                         "fendrix-3d-voxel-shader", "fendrix-3d-voxel-bgl", "fendrix-3d-voxel-ubuf",
                                         "fendrix-3d-voxel-ubuf-ent", "fendrix-3d-voxel-ubuf-ser",
                                         "fendrix-3d-voxel-bg", "fendrix-3d-voxel-pl", "fendrix-3d-voxel-pipeline"};
  // The order matters as well as the names: the bind group comes after the textures and buffers it
  // refers to, and the pipeline after its layout.
  EXPECT_EQ(g.created_labels(), want);
  // Four lights of 32 bytes from offset 272 end at 400, and a last vec4 makes 416. The entity
  // block is a 16-byte count plus 64 × 48 = 3088.
  EXPECT_EQ(g.created("fendrix-3d-voxel-ubuf")->buffer.size, 416u);
  EXPECT_EQ(g.created("fendrix-3d-voxel-ubuf-ent")->buffer.size, 3088u);
  EXPECT_EQ(g.created("fendrix-3d-voxel-ubuf-ser")->buffer.size, 43536u);
  EXPECT_EQ(g.created("fendrix-3d-voxel-dpool")->texture.format, TextureFormat::Rg8Uint);
  EXPECT_EQ(g.created("fendrix-3d-voxel-indir")->texture.format, TextureFormat::R32Uint);
}

// The root is rounded up, so the cube holds at least c slots: 9 needs 3, as 2³ is only 8. Exact
// cubes such as 343 must not go up by one, and 0 still gives 1 so that no texture side is zero.
TEST(VoxelRenderer, PoolSideIsAnIntegerCubeRoot) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 1},   {1, 1},   {8, 2},   {9, 3},
                                                           {27, 3},  {28, 4},  {64, 4},  {65, 5},
                                                           {343, 7}, {350, 8}, {1000, 10}, {1001, 11}};
  for (const auto& [c, s] : cases) EXPECT_EQ(fendrix_3d::voxel_renderer::pool_side(c), s) << c;
}

// Dimensions that are not multiples of 8 round up: 20, 10 and 9 voxels give 3 × 2 × 2 = 12 cells.
// Voxel (19, 9, 8) lies in brick (2, 1, 1), which is index 2 + 3 × (1 + 2 × 1) = 11, the last
// entry.
TEST(VoxelRenderer, PartialBricks) {
  t3::FakeGpu g;
  VoxelGrid grid({20, 10, 9});
  grid.set(19, 9, 8, {1, 2, 3});
  const VoxelRenderer r = make(g, grid);
  EXPECT_EQ(r.cells(), (UVec3{3, 2, 2}));
  EXPECT_EQ(r.brick_usage(), (std::pair<std::uint32_t, std::uint32_t>{1, 12}));
  EXPECT_EQ(r.indirection()[2 + 3 * (1 + 2 * 1)], 1u) << "the last brick of every axis";
}

TEST(VoxelRenderer, DemoSceneResidency) {
  t3::FakeGpu g;
  const VoxelGrid grid = VoxelGrid::demo_scene({64, 64, 64});
  const VoxelRenderer r = make(g, grid);
  // A layer of side 8 has 64 slots, so 350 need six layers, which gives 384 slots in all.
  EXPECT_EQ(r.atlas(), (UVec3{8, 8, 6})) << "capacity 191 + 95 + 64 = 350, side 8";
  EXPECT_EQ(pool_sizes(g)[0], (Extent3d{64, 64, 48}));
  std::uint32_t next = 1;
  for (std::uint32_t cz = 0; cz < 8; ++cz)
    for (std::uint32_t cy = 0; cy < 8; ++cy)
      for (std::uint32_t cx = 0; cx < 8; ++cx) {
        // Occupied bricks take slots in x, then y, then z order, so the expected entry is a
        // running count that skips empty cells.
        const std::uint32_t want = grid.brick_occupied(8, cx, cy, cz) ? next++ : 0;
        EXPECT_EQ(r.indirection()[cx + 8 * (cy + 8 * cz)], want) << cx << "," << cy << "," << cz;
      }
  EXPECT_EQ(next - 1, 191u);
  EXPECT_EQ(r.brick_usage(), (std::pair<std::uint32_t, std::uint32_t>{191, 512}));
  // The first number is 191 bricks × 2048 bytes of colour, without the detail; the second is the
  // dense grid, 64³ × 4 bytes.
  EXPECT_EQ(r.memory_bytes(), (std::pair<std::uint64_t, std::uint32_t>{391168, 1048576}));
  // Colour and detail of every brick, 8 × 8 × 8 at its slot, then the table.
  const auto writes = g.events(K::WriteTexture);
  // Two writes per brick and a single one for the table. A brick has 512 voxels, at 4 bytes for
  // colour (2048) and 2 for detail (1024); the table is 512 entries of 4 bytes.
  ASSERT_EQ(writes.size(), 2u * 191 + 1);
  EXPECT_EQ(writes[0]->label, "fendrix-3d-voxel-pool");
  EXPECT_EQ(writes[0]->size, 2048u);
  EXPECT_EQ(writes[1]->label, "fendrix-3d-voxel-dpool");
  EXPECT_EQ(writes[1]->size, 1024u);
  EXPECT_EQ(writes.back()->label, "fendrix-3d-voxel-indir");
  EXPECT_EQ(writes.back()->size, 2048u);
  expect_slots_partitioned(r, "after new");
}

// Follows one slot through its life: taken by a new brick, given back when the brick empties, then
// taken by a brick elsewhere. The byte counts returned by sync show which writes each step needed.
TEST(VoxelRenderer, EditsReachThePool) {
  t3::FakeGpu g;
  VoxelGrid grid = VoxelGrid::demo_scene({64, 64, 64});
  VoxelRenderer r = make(g, grid);
  EXPECT_EQ(r.sync(g.queue, grid), 0u) << "no dirty box";

  // An empty brick high above the floor.
  grid.set(41, 58, 3, {255, 255, 255});
  // Drops the writes of the constructor, so the events counted below come from this sync alone.
  clear_fake_log(g.device);
  EXPECT_EQ(r.sync(g.queue, grid), 3076u) << "colour, detail and one table entry";
  // sync takes the dirty box with it, so a second call would have nothing to do.
  EXPECT_FALSE(grid.dirty);
  // Voxel (41, 58, 3) divided by 8 is brick (5, 7, 0).
  const std::size_t cell = 5 + 8 * (7 + 8 * 0);
  EXPECT_EQ(r.indirection()[cell], 192u) << "slot 191, the lowest free";
  const auto writes = g.events(K::WriteTexture);
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[1]->label, "fendrix-3d-voxel-dpool") << "the detail goes with the colour";
  EXPECT_EQ(writes[2]->size, 4u);

  // Emptied again: the slot goes back and the next brick to need one gets it.
  grid.clear(41, 58, 3);
  // Only the table entry is written. The old texels may stay in the pool, since no entry points at
  // them any more.
  EXPECT_EQ(r.sync(g.queue, grid), 4u);
  EXPECT_EQ(r.indirection()[cell], 0u);
  EXPECT_EQ(r.free_slots().back(), 191u);
  grid.set(3, 60, 60, {9, 9, 9});
  r.sync(g.queue, grid);
  // Voxel (3, 60, 60) is in brick (0, 7, 7), and it gets entry 192 again because the slot just
  // freed was on top of the stack.
  EXPECT_EQ(r.indirection()[0 + 8 * (7 + 8 * 7)], 192u);
  expect_slots_partitioned(r, "after the edits");
}

TEST(VoxelRenderer, ScrollingByBricks) {
  t3::FakeGpu g;
  const VoxelGrid grid = VoxelGrid::demo_scene({64, 64, 64});
  VoxelRenderer r = make(g, grid);
  // Voxel origins become brick origins by division that truncates towards zero: −7 / 8 is 0, so
  // nothing moves and nothing is written, while −8 / 8 is −1.
  EXPECT_EQ(r.scroll_to(g.device, g.queue, {-7, 0, 0}, grid), 0u);
  EXPECT_EQ(r.origin(), (IVec3{0, 0, 0}));
  const std::uint32_t got = r.scroll_to(g.device, g.queue, {-8, 0, 0}, grid);
  EXPECT_EQ(r.origin(), (IVec3{-1, 0, 0}));
  std::uint32_t entering = 0;
  for (std::uint32_t cz = 0; cz < 8; ++cz)
    for (std::uint32_t cy = 0; cy < 8; ++cy) entering += grid.brick_occupied(8, 0, cy, cz) != 0;
  EXPECT_GT(entering, 0u);
  // Each occupied entering brick costs 2048 + 1024 bytes. The table is written whole, 512 × 4,
  // however few cells changed.
  EXPECT_EQ(got, 3072 * entering + 2048) << "the cells at window x = 0, then the table";
  // Window cell (0, cy, cz) lives at physical x = 7 now.
  for (std::uint32_t cz = 0; cz < 8; ++cz)
    EXPECT_EQ(r.indirection()[7 + 8 * (0 + 8 * cz)] != 0, grid.brick_occupied(8, 0, 0, cz) != 0);
  expect_slots_partitioned(r, "after a scroll");

  // A whole window on: every cell enters; empty new bricks free their slots.
  VoxelGrid sparse({64, 64, 64});
  sparse.set(1, 1, 1, {5, 5, 5});
  // set() marked the grid dirty; the scroll has to bring the voxel in by itself.
  sparse.dirty.reset();
  // The brick origin goes from −1 to 63, further than the window's 8 cells, so no old cell
  // survives.
  const std::uint32_t all = r.scroll_to(g.device, g.queue, {-8 + 64 * 8, 0, 0}, sparse);
  // One occupied brick and the table; the 511 empty cells cost no pool writes.
  EXPECT_EQ(all, 3072u + 2048);
  EXPECT_EQ(r.brick_usage().first, 1u);
  expect_slots_partitioned(r, "after a whole-window scroll");
}

// The pool starts with 4 × 4 × 4 = 64 slots. Growth keeps the 4 × 4 footprint and adds layers, the
// larger of 8 and half the present depth in the steps seen here: 4 to 12, 12 to 20, 20 to 30.
TEST(VoxelRenderer, PoolGrowsAlongZ) {
  t3::FakeGpu g;
  VoxelRenderer r = make(g, VoxelGrid({64, 64, 64}));
  VoxelGrid world({64, 64, 64});
  // One voxel at the corner of each brick is enough to make it occupied; i counts bricks in x, y,
  // z order.
  for (std::uint32_t i = 0; i < 100; ++i) world.set((i % 8) * 8, ((i / 8) % 8) * 8, (i / 64) * 8, {1, 1, 1});
  clear_fake_log(g.device);
  // Moving by 64 voxels is 8 bricks, the full window, so all 100 bricks enter at once and 64 slots
  // cannot hold them.
  r.scroll_to(g.device, g.queue, {64, 0, 0}, world);
  EXPECT_EQ(r.atlas().z, 12u) << "4 + 8";
  EXPECT_EQ(r.brick_usage().first, 100u);
  // A brick has the same slot in both pools, so both must grow and be copied together or colour
  // and detail would part.
  ASSERT_EQ(g.events(K::CopyTextureToTexture).size(), 2u) << "colour and detail pools copied";
  EXPECT_EQ(g.events(K::CopyTextureToTexture)[0]->label, "fendrix-3d-voxel-pool");
  const auto encoders = g.events(K::CreateCommandEncoder);
  ASSERT_FALSE(encoders.empty());
  EXPECT_EQ(encoders[0]->label, "fendrix-3d-voxel-pool-grow");
  expect_slots_partitioned(r, "after growth");

  // 350 bricks with the 100 held: 12 → 20 → 30 layers in one scroll.
  VoxelGrid more({64, 64, 64});
  for (std::uint32_t i = 0; i < 350; ++i) more.set((i % 8) * 8, ((i / 8) % 8) * 8, (i / 64) * 8, {1, 1, 1});
  clear_fake_log(g.device);
  r.scroll_to(g.device, g.queue, {128, 0, 0}, more);
  const std::vector<Extent3d> sizes = pool_sizes(g);
  // Twenty layers of 16 slots make 320, still short of 350, so a second growth has to follow
  // within the same call; thirty make 480.
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].depth_or_array_layers, 160u) << "20 layers";
  EXPECT_EQ(sizes[1].depth_or_array_layers, 240u) << "20 + 10";
  EXPECT_EQ(r.brick_usage().first, 350u);
  expect_slots_partitioned(r, "after two growths");
}

// When the pool cannot grow further, bricks without a slot keep entry 0 and the renderer carries
// on. 300 bricks against 12 × 16 = 192 slots leave 108 out.
TEST(VoxelRenderer, GrowthStopsAtTheDevicesLargest3dTexture) {
  FakeScript script;
  script.adapters[0].limits.max_texture_dimension_3d = 96;
  Instance inst = Instance::create_fake(script);
  Limits limits;
  // The device is asked for the same 96 as the adapter offers, which is the limit the growth has
  // to respect: 96 / 8 = 12 layers.
  limits.max_texture_dimension_3d = 96;
  auto dq = inst.request_adapter()->request_device({.label = "small", .required_limits = limits});
  ASSERT_TRUE(dq.has_value()) << dq.error();
  const auto& [device, queue] = *dq;
  // A texture created beyond the limit would arrive here as an uncaptured error and fail the test.
  device.on_uncaptured_error([](const Error& e) { ADD_FAILURE() << "GPU error: " << e.message; });
  VoxelRenderer r(device, queue, TextureFormat::Rgba8Unorm, VoxelGrid({64, 64, 64}));
  VoxelGrid world({64, 64, 64});
  for (std::uint32_t i = 0; i < 300; ++i) world.set((i % 8) * 8, ((i / 8) % 8) * 8, (i / 64) * 8, {1, 1, 1});
  r.scroll_to(device, queue, {64, 0, 0}, world);
  EXPECT_EQ(r.atlas().z, 12u) << "96 texels";
  EXPECT_EQ(r.brick_usage().first, 192u) << "every slot used, the rest left out";
  // With no free slot left, the partition check below also proves that 192 different slots are
  // held by 192 different cells.
  EXPECT_TRUE(r.free_slots().empty());
  expect_slots_partitioned(r, "at the cap");
}

// A 96 × 24 × 96 world seen through a 32 × 24 × 32 window that moves by
// random voxel origins while random boxes are painted or cleared.
TEST(VoxelRenderer, SlotsStayPartitionedThroughEditsAndScrolls) {
  t3::FakeGpu g;
  // The offset makes indices non-negative: an origin of −32 starts at 0, and an origin of 32 ends
  // at 32 + 31 + 32 = 95, the last voxel of the world.
  constexpr int kWorld = 96, kWin = 32, kH = 24, kOff = 32;  // window origins −32..32
  std::vector<std::uint8_t> world(std::size_t{kWorld} * kH * kWorld, 0);
  std::mt19937 rng(11);
  for (auto& v : world) v = rng() % 9 == 0 ? 255 : 0;
  const auto at = [&](int x, int y, int z) -> std::uint8_t& { return world[x + kWorld * (y + kH * z)]; };
  IVec3 brick_origin{};
  // Copies the part of the world seen from brick origin bo into the grid. Empty voxels are cleared
  // explicitly, as the grid still holds the previous window.
  const auto fill = [&](VoxelGrid& grid, IVec3 bo) {
    for (int z = 0; z < kWin; ++z)
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kWin; ++x) {
          const std::uint8_t a = at(bo.x * 8 + x + kOff, y, bo.z * 8 + z + kOff);
          if (a) grid.set(x, y, z, {a, a, a});
          else grid.clear(x, y, z);
        }
    // Callers hand the filled grid to the constructor or to scroll_to, so the box left by the
    // copying must not reach a later sync.
    grid.dirty.reset();
  };
  VoxelGrid grid({kWin, kH, kWin});
  fill(grid, brick_origin);
  VoxelRenderer r = make(g, grid);
  for (int step = 0; step < 200; ++step) {
    if (rng() % 3 == 0) {
      // Origins run from −32 to 32 and are mostly not multiples of 8. The division below truncates
      // towards zero like the renderer's, so −7 gives brick 0.
      const IVec3 v{static_cast<int>(rng() % 65) - 32, 0, static_cast<int>(rng() % 65) - 32};
      brick_origin = {v.x / 8, 0, v.z / 8};
      // The grid must show the new window before the scroll, which reads the entering bricks from
      // it.
      fill(grid, brick_origin);
      r.scroll_to(g.device, g.queue, v, grid);
      ASSERT_EQ(r.origin(), brick_origin);
    } else {
      const int x0 = static_cast<int>(rng() % kWin), y0 = static_cast<int>(rng() % kH),
                z0 = static_cast<int>(rng() % kWin);
      const bool paint = rng() % 2 == 0;
      for (int z = z0; z < std::min(z0 + 6, kWin); ++z)
        for (int y = y0; y < std::min(y0 + 6, kH); ++y)
          for (int x = x0; x < std::min(x0 + 6, kWin); ++x) {
            // The edit goes into the world as well as the grid. Otherwise a later fill would bring
            // back the old voxels while bricks that stayed resident kept the edited ones.
            at(brick_origin.x * 8 + x + kOff, y, brick_origin.z * 8 + z + kOff) = paint ? 255 : 0;
            if (paint) grid.set(x, y, z, {255, 255, 255});
            else grid.clear(x, y, z);
          }
      r.sync(g.queue, grid);
    }
    expect_slots_partitioned(r, "at step " + std::to_string(step));
    // A resident cell always holds an occupied brick.
    for (std::uint32_t cz = 0; cz < 4; ++cz)
      for (std::uint32_t cy = 0; cy < 3; ++cy)
        for (std::uint32_t cx = 0; cx < 4; ++cx) {
          // The % of C++ keeps the sign of the dividend, so the remainder is shifted and reduced
          // again: −1 gives −1 + 4 = 3. y needs no wrapping, as its origin stays 0.
          const auto px = static_cast<std::uint32_t>(((static_cast<int>(cx) + brick_origin.x) % 4 + 4) % 4);
          const auto pz = static_cast<std::uint32_t>(((static_cast<int>(cz) + brick_origin.z) % 4 + 4) % 4);
          // Checked in one direction only: an entry must have an occupied brick behind it, but an
          // occupied brick without an entry would not fail here.
          if (r.indirection()[px + 4 * (cy + 3 * pz)] != 0) {
            ASSERT_NE(grid.brick_occupied(8, cx, cy, cz), 0) << "step " << step;
          }
        }
    // An ASSERT inside expect_slots_partitioned returns from that helper alone, so the loop has to
    // be left here.
    if (HasFatalFailure()) return;
  }
}

TEST(VoxelRendererDeathTest, AGridOfOtherDimensionsStops) {
  // The statement runs in a child process that must exit with code 101, so the renderer is built
  // inside it. Here only z differs, 24 against 16.
  EXPECT_EXIT(
      {
        t3::FakeGpu g;
        VoxelRenderer r = make(g, VoxelGrid({16, 16, 16}));
        VoxelGrid other({16, 16, 24});
        r.sync(g.queue, other);
      },
      ::testing::ExitedWithCode(101), "dimensiones");
  // scroll_to makes the same check, with a grid that is narrower in x.
  EXPECT_EXIT(
      {
        t3::FakeGpu g;
        VoxelRenderer r = make(g, VoxelGrid({16, 16, 16}));
        r.scroll_to(g.device, g.queue, {8, 0, 0}, VoxelGrid({8, 16, 16}));
      },
      ::testing::ExitedWithCode(101), "dimensiones");
}

// Inputs are picked to go out of range: 5 lights for 4 places, 70 entities for 64, negative and
// too large settings. The blocks must have their full size however much of them is filled.
TEST(VoxelRenderer, UploadWritesTheThreeBlocks) {
  t3::FakeGpu g;
  VoxelRenderer r = make(g, VoxelGrid::demo_scene({64, 64, 64}));
  // Length 5, so the normalised direction is (0, 0.6, 0.8).
  r.sun_dir = {0, 3, 4};
  r.god_rays = -1;
  r.bisel = 3;
  for (int i = 0; i < 5; ++i)
    r.lights.push_back({{float(i), 2, 3}, {1, 0.5f, 0.25f}, 10, i == 1 ? -2.0f : 1.5f});
  for (int i = 0; i < 70; ++i) r.entities.push_back({{float(i), 1, 2}, {1, 1, 1}, {255, 51, 0}});
  r.sers.resize(2);
  r.sers[0].prims.push_back(fendrix_3d::ser::SdfPrim::esfera({0, 0, 0}, 2, {1, 1, 1}));
  const Camera3d cam = Camera3d::orbit({0, 0, 0}, 0.3f, 0.5f, 90);
  clear_fake_log(g.device);
  r.upload(g.queue, 1.5f, cam);
  g.queue.submit({});
  const auto writes = g.events(K::WriteBuffer);
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0]->size, 416u);
  EXPECT_EQ(writes[1]->size, 3088u);
  EXPECT_EQ(writes[2]->size, 43536u);
  const std::span<const std::byte> f = writes[0]->bytes;
  const std::vector<float> inv = t3::floats_of(f, 0, 16), vp = t3::floats_of(f, 176, 16);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      // Matrices are stored by columns, so vp[4k + i] is row i, column k. The sum is an element of
      // vp × inv, which must be the identity.
      for (int k = 0; k < 4; ++k) s += double(vp[4 * k + i]) * inv[4 * j + k];
      EXPECT_NEAR(s, i == j ? 1 : 0, 1e-4) << i << "," << j;
    }
  EXPECT_EQ(t3::floats_of(f, 64, 4), (std::vector<float>{cam.eye.x, cam.eye.y, cam.eye.z, 0}));
  EXPECT_EQ(t3::floats_of(f, 80, 4), (std::vector<float>{64, 64, 64, 8}));
  const std::vector<float> sun = t3::floats_of(f, 96, 4);
  EXPECT_NEAR(sun[1], 0.6f, 1e-6);
  EXPECT_NEAR(sun[2], 0.8f, 1e-6);
  EXPECT_EQ(sun[3], 0) << "god_rays at least 0";
  EXPECT_EQ(t3::floats_of(f, 112, 4), (std::vector<float>{8, 8, 8, 0}));
  EXPECT_EQ(t3::floats_of(f, 128, 4), (std::vector<float>{8, 8, 6, 1.6f}));
  EXPECT_EQ(t3::floats_of(f, 144, 4), (std::vector<float>{70 / 255.0f, 120 / 255.0f, 200 / 255.0f, 0}));
  EXPECT_EQ(t3::floats_of(f, 160, 4)[3], 1.0f) << "bisel clamped";
  EXPECT_EQ(t3::floats_of(f, 240, 4), (std::vector<float>{0, 0, 0, 0}));
  // The first number is the light count, held to 4 although five were pushed.
  EXPECT_EQ(t3::floats_of(f, 256, 4), (std::vector<float>{4, 1, 0, 1}));
  // A light takes 32 bytes: position and range, then colour and radius. Light 1 starts at 304 and
  // was given the radius −2.
  EXPECT_EQ(t3::floats_of(f, 272 + 32 * 1, 8), (std::vector<float>{1, 2, 3, 10, 1, 0.5f, 0.25f, 0}))
      << "a negative radius written as 0";
  EXPECT_EQ(t3::floats_of(f, 272 + 32 * 3, 4), (std::vector<float>{3, 2, 3, 10}));
  r.lights.resize(1);
  r.noche = 2;
  r.estrellas = 0.5f;
  r.luna_radio = -1;
  r.upload(g.queue, 1.5f, cam);
  g.queue.submit({});
  // The log was not cleared, so events 0 to 2 belong to the first upload and 3 is the main block
  // of the second.
  const std::span<const std::byte> f2 = g.events(K::WriteBuffer)[3]->bytes;
  // Light 1 was filled by the first upload, so unused places must be overwritten rather than
  // skipped. The range is written as 1, not 0.
  EXPECT_EQ(t3::floats_of(f2, 272 + 32, 8), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 0})) << "an absent light";
  // noche 2 is clamped to 1, luna_radio −1 to 0, and 0.5 passes unchanged.
  EXPECT_EQ(t3::floats_of(f2, 400, 4), (std::vector<float>{1, 0.5f, 0, 0}));

  const std::span<const std::byte> e = writes[1]->bytes;
  EXPECT_EQ(t3::floats_of(e, 0, 4), (std::vector<float>{64, 0, 0, 0}));
  // Entity 63 is the last that fits, at 16 + 48 × 63 = 3040: position, half extents, then colour
  // from bytes, where 51 / 255 is 0.2.
  EXPECT_EQ(t3::floats_of(e, 16 + 48 * 63, 12),
            (std::vector<float>{63, 1, 2, 0, 1, 1, 1, 0, 1, 0.2f, 0, 0}));
  const std::vector<std::uint8_t> packed = fendrix_3d::ser::pack_sers(r.sers);
  ASSERT_EQ(writes[2]->bytes.size(), packed.size());
  EXPECT_EQ(std::memcmp(writes[2]->bytes.data(), packed.data(), packed.size()), 0);
}

// The byte offsets used in the upload case are held here against the compiled shader, so moving a
// field on one side alone fails. The last elements test the strides: 16 + 48 × 63 + 32 = 3072 for
// an entity's colour.
TEST(VoxelRenderer, TheShadersBlocksMatchTheTables) {
  const auto fs = t3::reflection_of("voxel_fs.frag");
  ASSERT_TRUE(fs.read);
  EXPECT_EQ(fs.sizes.at("U"), 416);
  EXPECT_EQ(fs.sizes.at("EntU"), 3088);
  EXPECT_EQ(fs.sizes.at("SerU"), 43536);
  const std::map<std::string, int> want = {{"U.inv_vp", 0},       {"U.cam_eye", 64},     {"U.grid_dim", 80},
                                           {"U.sun_dir", 96},     {"U.cdim", 112},       {"U.atlas", 128},
                                           {"U.sky_zenith", 144}, {"U.sky_horizon", 160}, {"U.vp", 176},
                                           {"U.scroll", 240},     {"U.n_lights", 256},   {"U.lights", 272},
                                           {"U.noche", 400},      {"EntU.count", 0},
                                           {"EntU.ents[0].pos", 16}, {"EntU.ents[0].half_ext", 32},
                                           {"EntU.ents[0].color", 48}, {"EntU.ents[63].color", 3072},
                                           {"SerU.hdrs[0].c", 16},  {"SerU.prims[0].pa", 2576},
                                           {"SerU.prims[639].ext", 43520}};
  for (const auto& [name, offset] : want) {
    const auto it = fs.offsets.find(name);
    // Stops before the iterator is used, so a member missing from the reflection is reported by
    // name.
    ASSERT_NE(it, fs.offsets.end()) << name;
    EXPECT_EQ(it->second, offset) << name;
  }
}

TEST(VoxelRenderer, RenderAtZeroSizeRecordsNothing) {
  t3::FakeGpu g;
  VoxelRenderer r = make(g, VoxelGrid::demo_scene({16, 16, 16}));
  const Texture t = g.device.create_texture({"t", {8, 8, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                                             {TextureUsages::RENDER_ATTACHMENT}, {}});
  const TextureView v = t.create_view();
  // Drops the creation of the target itself, so the texture check below sees only what render
  // would create.
  clear_fake_log(g.device);
  CommandEncoder e = g.device.create_command_encoder();
  // Either side being zero is enough to skip the work; a depth buffer of that size could not be
  // created. The encoder stays usable and is submitted empty.
  r.render(g.device, g.queue, e, v, 8, 0, Camera3d::orbit({0, 0, 0}, 0, 0.5f, 40));
  r.render(g.device, g.queue, e, v, 0, 8, Camera3d::orbit({0, 0, 0}, 0, 0.5f, 40));
  g.queue.submit({e.finish()});
  EXPECT_TRUE(g.events(K::WriteBuffer).empty());
  EXPECT_TRUE(g.events(K::RenderPass).empty());
  EXPECT_TRUE(g.events(K::CreateTexture).empty());

  // At a size: the pass, its depth buffer, the three calls.
  clear_fake_log(g.device);
  CommandEncoder e2 = g.device.create_command_encoder();
  r.render(g.device, g.queue, e2, v, 8, 8, Camera3d::orbit({0, 0, 0}, 0, 0.5f, 40));
  g.queue.submit({e2.finish()});
  const auto passes = g.events(K::RenderPass);
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0]->label, "fendrix-3d-voxel-pass");
  ASSERT_FALSE(passes[0]->attachments.empty());
  // Loading keeps what was drawn to the target before, so the voxels can be laid over it.
  EXPECT_FALSE(passes[0]->attachments[0].clear) << "the target loaded";
  ASSERT_EQ(passes[0]->commands.size(), 3u);
  // Three vertices, one instance and zero offsets: a single triangle, whose corners have to come
  // from the vertex index as no vertex buffer is bound.
  EXPECT_EQ(passes[0]->commands[2].counts, (std::array<std::uint32_t, 4>{3, 1, 0, 0}));
}

}  // namespace
