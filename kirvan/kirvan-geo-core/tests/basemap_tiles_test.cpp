/*
 * Exercises the path from archive bytes to drawable map data: synthetic archives are opened, asked
 * for a view or an overview, and the result is checked together with the work it took. Each
 * archive is built in memory, so a case can set header bounds, zoom range and tiles independently.
 * Lookup counts come from a shared running counter, so a case reads it before and after a call and
 * compares the difference. Cache contents are inspected directly, since they show which tiles a
 * view asked for and which entries eviction drops.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "archive_writer.hpp"
#include "detail/lookups.hpp"
#include "kirvan_geo_core/basemap.hpp"
#include "kirvan_geo_core/parsers.hpp"
#include "kirvan_geo_core/vt.hpp"

namespace {

namespace bm = kirvan_geo_core::basemap;
namespace aw = archive_writer;
using kirvan_geo_core::tipos::Bounds;
using kirvan_geo_core::tipos::MapView;

// Bounds are integers in units of 1e-7 degree, in the order west, south, east, north. So
// -100'000'000 stands for -10 degrees.
aw::Header bounded(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::uint8_t zmin = 0,
                   std::uint8_t zmax = 14) {
  aw::Header h;
  h.bounds[0] = a;
  h.bounds[1] = b;
  h.bounds[2] = c;
  h.bounds[3] = d;
  h.min_zoom = zmin;
  h.max_zoom = zmax;
  return h;
}

TEST(Basemap, OpenAndExtent) {
  aw::Header raster;
  raster.tile_type = 2;
  EXPECT_EQ(bm::Basemap::open(aw::archive_of({}, raster)).error(), "pmtiles: sólo se soportan tiles MVT");
  // Ten bytes cannot hold the 127-byte header, so the length must be checked before any field is
  // read.
  EXPECT_EQ(bm::Basemap::open(aw::Bytes(10)).error(), "pmtiles: archivo más corto que la cabecera");
  // An empty zoom range never reaches the overview choice.
  EXPECT_EQ(bm::Basemap::open(aw::archive_of({}, bounded(0, 0, 10, 10, 200, 2))).error(),
            "pmtiles: zoom mínimo 200 mayor que el máximo 2");

  const auto declared = bm::Basemap::open(aw::archive_of({}, bounded(-100'000'000, -50'000'000, 10, 10)));
  // The two values of 10 become 1e-6 degree, a box that is used as declared because its maximum
  // longitude is not 0.
  EXPECT_EQ(declared->extent, (Bounds{-10, -5, 1e-6, 1e-6}));

  // Maximum longitude 0: set aside, and the z 1 tile (1, 1) gives the box.
  const auto tiles = bm::Basemap::open(aw::archive_of({{1, 1, 1, aw::centre_point_tile()}},
                                                      bounded(-100'000'000, -50'000'000, 0, 0, 0, 1)));
  // Position 2048 of 4096 is the middle of the tile. The tile's only point lies there, so the
  // expected box has no width or height.
  const auto c = kirvan_geo_core::vt::tile_to_lonlat(1, 1, 1, 4096, 2048, 2048);
  EXPECT_EQ(tiles->extent, (Bounds{c[0], c[1], c[0], c[1]}));

  // With zero bounds and no tiles to measure, nothing is left to derive an extent from, and the
  // whole world is the fallback.
  const auto none = bm::Basemap::open(aw::archive_of({}, bounded(0, 0, 0, 0)));
  EXPECT_EQ(none->extent, bm::kWorldExtent);
}

TEST(Basemap, ViewportUnionAndLimits) {
  auto empty_view = bm::Basemap::open(aw::archive_of({}, bounded(0, 0, 0, 0)));
  // A view that has not recorded a rectangle gets a map without vertices but still with usable
  // bounds.
  const auto nothing = empty_view->viewport(MapView{});
  EXPECT_EQ(nothing.bounds, bm::kWorldExtent);
  EXPECT_EQ(nothing.vertex_count(), 0u);

  std::vector<aw::Tile> level1;
  for (std::uint32_t x = 0; x < 2; ++x) {
    for (std::uint32_t y = 0; y < 2; ++y) level1.push_back({1, x, y, aw::centre_point_tile()});
  }
  auto world = bm::Basemap::open(aw::archive_of(level1, bounded(0, 0, 0, 0, 1, 1)));
  MapView view;
  view.record_rect({0, 0, 1024, 512});
  const auto m = world->viewport(view);
  EXPECT_EQ(m.points.size(), 4u);
  // Each tile numbers its own features from 0. Joining the four tiles must shift those indices to
  // 0, 1, 2, 3, or all points would refer to the first feature.
  EXPECT_EQ(m.point_feature, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(m.features[2].name, "p");
  EXPECT_EQ(world->cache.size(), 4u);

  // Minimum zoom 10 over the whole world: only 48 lookups, 48 tiles cached.
  auto deep = bm::Basemap::open(aw::archive_of({}, bounded(-1'800'000'000, -850'000'000, 1'800'000'000, 850'000'000, 10, 14)));
  // The counter keeps running across calls, so only the difference belongs to this view.
  const auto before = kirvan_geo_core::pmtiles::detail::tile_lookups();
  deep->viewport(view);
  EXPECT_EQ(kirvan_geo_core::pmtiles::detail::tile_lookups() - before, 48u);
  // This archive has no tiles, so all 48 entries record misses. Caching a miss keeps it from being
  // looked up again.
  EXPECT_EQ(deep->cache.size(), 48u);
}

// Rounds to the nearest unit, where a plain cast would cut a product that lands just under a whole
// number. The largest longitude, 180, gives 1.8e9 and still fits in 32 bits.
std::int32_t e7(double degrees) { return static_cast<std::int32_t>(std::lround(degrees * 1e7)); }

// The Bangkok tiles, one of them replaced by a line of 250,000 points: a view of the
// archive's extent gives the union of its 40 tiles, each cut at 200,000
// vertices.
TEST(Basemap, BangkokViewport) {
  namespace vt = kirvan_geo_core::vt;
  auto tiles = aw::fixture_tiles("bangkok");
  ASSERT_EQ(tiles.size(), 40u);  // z 12, columns 3188–3195, rows 1888–1892
  // A move to the start, then one command of 249,999 line steps: 250,000 points with the first
  // one.
  std::vector<std::uint32_t> zigzag = {aw::cmd(1, 1), 0, 0, aw::cmd(2, 249'999)};
  for (int i = 0; i < 249'999; ++i) {
    // The x step alternates between +1 and -1 while y always advances by 1, so no two consecutive
    // points coincide.
    zigzag.push_back(aw::zz(i % 2 ? -1 : 1));
    zigzag.push_back(aw::zz(1));
  }
  tiles[17].bytes = aw::tile({aw::layer("long", {aw::feature(2, zigzag)})});

  // Bounds a quarter tile inside the block, so that the fitted view covers no
  // tile beyond it.
  const auto nw = vt::tile_to_lonlat(12, 3188, 1888, 4096, 1024, 1024);
  const auto se = vt::tile_to_lonlat(12, 3195, 1892, 4096, 3072, 3072);
  // The corners are north-west and south-east, so west and north come from the first and south and
  // east from the second.
  auto map = bm::Basemap::open(aw::archive_of(tiles, bounded(e7(nw[0]), e7(se[1]), e7(se[0]), e7(nw[1]), 12, 12), 8));
  ASSERT_TRUE(map);
  MapView view;
  view.record_rect({0, 0, 1000, 600});
  const auto before = kirvan_geo_core::pmtiles::detail::tile_lookups();
  const auto got = map->viewport(view);
  // One lookup for each of the 8 × 5 tiles.
  EXPECT_EQ(kirvan_geo_core::pmtiles::detail::tile_lookups() - before, 40u);

  kirvan_geo_core::tipos::MapData want;
  std::size_t cut = 0;
  for (const auto& t : tiles) {
    auto one = bm::mvt_tile_to_mapdata(t.bytes, t.z, t.x, t.y);
    // Counts the tiles that end exactly on the budget. Only the replaced one should, which shows
    // that the other 39 are compared whole.
    cut += one.vertex_count() == bm::kTileBudget;
    want.append(std::move(one));
  }
  EXPECT_EQ(cut, 1u);
  EXPECT_EQ(got.bounds, map->extent);
  EXPECT_EQ(got.vertex_count(), want.vertex_count());
  // More vertices than one tile's budget shows that the limit applies to each tile and not to the
  // whole view.
  EXPECT_GT(got.vertex_count(), bm::kTileBudget);
  // Compared element by element, so the view must join its tiles in the same order as the fixture
  // list.
  EXPECT_TRUE(got.points == want.points && got.lines == want.lines && got.polygons == want.polygons);
  EXPECT_EQ(got.features, want.features);
  EXPECT_TRUE(got.point_feature == want.point_feature && got.line_feature == want.line_feature &&
              got.polygon_feature == want.polygon_feature);
}

TEST(Basemap, LeastRecentlyUsedLeaveFirst) {
  bm::TileCache cache;
  // Uses 1 to 4 are shared out evenly, 64 entries each, and the next loop adds 48 entries with the
  // later use 9. That makes 304, so 48 must go.
  for (std::uint32_t i = 0; i < 256; ++i) cache[{5, i, 0}] = {{}, 1 + i % 4};
  for (std::uint32_t i = 0; i < 48; ++i) cache[{6, i, 0}] = {{}, 9};
  bm::evict_lru(cache, 256);
  EXPECT_EQ(cache.size(), 256u);
  std::size_t oldest_left = 0;
  for (const auto& [k, e] : cache) oldest_left += e.last_used == 1;
  // All 48 evictions come from the 64 entries with use 1, leaving 16. Entries with use 2 must not
  // be touched while older ones remain.
  EXPECT_EQ(oldest_left, 64u - 48u);
  for (std::uint32_t i = 0; i < 48; ++i) EXPECT_TRUE(cache.contains({6, i, 0}));
}

}  // namespace

namespace {

TEST(Overview, CoarseLevelAndItsBound) {
  namespace parsers = kirvan_geo_core::parsers;
  std::vector<aw::Tile> level1;
  for (std::uint32_t x = 0; x < 2; ++x) {
    for (std::uint32_t y = 0; y < 2; ++y) level1.push_back({1, x, y, aw::centre_point_tile()});
  }
  const auto small = parsers::load_pmtiles_overview(aw::archive_of(level1, bounded(0, 0, 0, 0, 0, 1)));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->map.points.size(), 4u);
  EXPECT_FALSE(small->truncated);

  // Minimum zoom 14: 2^28 positions; the overview stops after 4,096.
  const auto deep_bytes = aw::archive_of({{14, 0, 5, aw::centre_point_tile()}}, bounded(0, 0, 0, 0, 14, 14));
  const auto before = kirvan_geo_core::pmtiles::detail::tile_lookups();
  const auto deep = parsers::load_pmtiles_overview(deep_bytes);
  // The allowance of 64 covers lookups made while finding the extent, which share the same
  // counter.
  EXPECT_LE(kirvan_geo_core::pmtiles::detail::tile_lookups() - before, 4096u + 64u);  // + the extent's tiles
  ASSERT_TRUE(deep);
  EXPECT_TRUE(deep->truncated);
  // Taking x = 0 first and running over y, tile (0, 5) is the sixth position. Row by row it would
  // come after 5 × 16,384 = 81,920 others, far past the stop.
  EXPECT_EQ(deep->map.points.size(), 1u);
  aw::Header raster = bounded(0, 0, 0, 0);
  raster.tile_type = 2;
  EXPECT_EQ(parsers::load_pmtiles_overview(aw::archive_of({}, raster)).error().message,
            "pmtiles: sólo se soportan tiles MVT");
}

}  // namespace
