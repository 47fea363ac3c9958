#include <gtest/gtest.h>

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
  EXPECT_EQ(bm::Basemap::open(aw::Bytes(10)).error(), "pmtiles: archivo más corto que la cabecera");

  const auto declared = bm::Basemap::open(aw::archive_of({}, bounded(-100'000'000, -50'000'000, 10, 10)));
  EXPECT_EQ(declared->extent, (Bounds{-10, -5, 1e-6, 1e-6}));

  // Maximum longitude 0: set aside, and the z 1 tile (1, 1) gives the box.
  const auto tiles = bm::Basemap::open(aw::archive_of({{1, 1, 1, aw::centre_point_tile()}},
                                                      bounded(-100'000'000, -50'000'000, 0, 0, 0, 1)));
  const auto c = kirvan_geo_core::vt::tile_to_lonlat(1, 1, 1, 4096, 2048, 2048);
  EXPECT_EQ(tiles->extent, (Bounds{c[0], c[1], c[0], c[1]}));

  const auto none = bm::Basemap::open(aw::archive_of({}, bounded(0, 0, 0, 0)));
  EXPECT_EQ(none->extent, bm::kWorldExtent);
}

TEST(Basemap, ViewportUnionAndLimits) {
  auto empty_view = bm::Basemap::open(aw::archive_of({}, bounded(0, 0, 0, 0)));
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
  EXPECT_EQ(m.point_feature, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(m.features[2].name, "p");
  EXPECT_EQ(world->cache.size(), 4u);

  // Minimum zoom 10 over the whole world: only 48 lookups, 48 tiles cached.
  auto deep = bm::Basemap::open(aw::archive_of({}, bounded(-1'800'000'000, -850'000'000, 1'800'000'000, 850'000'000, 10, 14)));
  const auto before = kirvan_geo_core::pmtiles::detail::tile_lookups();
  deep->viewport(view);
  EXPECT_EQ(kirvan_geo_core::pmtiles::detail::tile_lookups() - before, 48u);
  EXPECT_EQ(deep->cache.size(), 48u);
}

TEST(Basemap, LeastRecentlyUsedLeaveFirst) {
  bm::TileCache cache;
  for (std::uint32_t i = 0; i < 256; ++i) cache[{5, i, 0}] = {{}, 1 + i % 4};
  for (std::uint32_t i = 0; i < 48; ++i) cache[{6, i, 0}] = {{}, 9};
  bm::evict_lru(cache, 256);
  EXPECT_EQ(cache.size(), 256u);
  std::size_t oldest_left = 0;
  for (const auto& [k, e] : cache) oldest_left += e.last_used == 1;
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
  EXPECT_LE(kirvan_geo_core::pmtiles::detail::tile_lookups() - before, 4096u + 64u);  // + the extent's tiles
  ASSERT_TRUE(deep);
  EXPECT_TRUE(deep->truncated);
  EXPECT_EQ(deep->map.points.size(), 1u);
  aw::Header raster = bounded(0, 0, 0, 0);
  raster.tile_type = 2;
  EXPECT_EQ(parsers::load_pmtiles_overview(aw::archive_of({}, raster)).error().message,
            "pmtiles: sólo se soportan tiles MVT");
}

}  // namespace
