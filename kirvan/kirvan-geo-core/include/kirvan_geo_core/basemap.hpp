#pragma once
// kirvan_geo_core::basemap — the built-in world map of country outlines.
//
//   world_base()         the world map, read from the GeoJSON linked into the
//                        library the first time any thread asks (the others
//                        wait), then shared read-only for the rest of the
//                        process. An unreadable text leaves an empty map.
//   world_base_stats()   (polygons, vertex_count, labels) of it
//
//   Basemap              a base map drawn from a PMTiles archive of vector
//                        tiles: viewport(view) picks the zoom for the view's
//                        rectangle, loads at most 48 covering tiles into a
//                        cache of at most 256 (least recently used leave
//                        first; tiles of one call tie and leave in map order)
//                        and returns their union, bounded by the extent
//   mvt_tile_to_mapdata  one tile's map data, 200,000 vertices at most, each
//                        feature named after its layer, no labels
//   pmtiles_extent       the header bounds when plausible, else the box of the
//                        tiles of a level of at most 64 tiles, else the world
//   evict_lru(cache, n)  drops the oldest entries until n are left

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>

#include "kirvan_geo_core/pmtiles.hpp"
#include "kirvan_geo_core/tipos.hpp"

namespace kirvan_geo_core::basemap {

// Far above the built-in data's vertices, so nothing is cut.
inline constexpr std::size_t kWorldBudget = 4'000'000;

const tipos::MapData& world_base();
std::tuple<std::size_t, std::size_t, std::size_t> world_base_stats();

inline constexpr std::size_t kTilesPerView = 48;
inline constexpr std::size_t kCacheSize = 256;
inline constexpr std::size_t kTileBudget = 200'000;
inline constexpr std::size_t kExtentTiles = 64;
inline constexpr tipos::Bounds kWorldExtent = {-180.0, -85.05, 180.0, 85.05};

struct TileKey {
  std::uint32_t z = 0, x = 0, y = 0;
  bool operator==(const TileKey&) const = default;
};
struct TileKeyHash {
  std::size_t operator()(const TileKey& k) const noexcept {
    return std::hash<std::uint64_t>{}((std::uint64_t{k.z} << 58) ^ (std::uint64_t{k.x} << 29) ^ k.y);
  }
};

struct CacheEntry {
  tipos::MapData data;  // empty for a tile the archive lacks
  std::uint64_t last_used = 0;
};
using TileCache = std::unordered_map<TileKey, CacheEntry, TileKeyHash>;

struct Basemap {
  pmtiles::PmTiles pm;
  TileCache cache;
  tipos::Bounds extent{};
  std::uint64_t tick = 0;

  // The reader's texts, or "pmtiles: sólo se soportan tiles MVT".
  static std::expected<Basemap, std::string> open(pmtiles::Bytes bytes);
  tipos::MapData viewport(const tipos::MapView& view);
};

tipos::MapData mvt_tile_to_mapdata(std::span<const std::uint8_t> bytes, std::uint32_t z, std::uint32_t x,
                                   std::uint32_t y);
// The same under a budget shared with other tiles (the overview of a file).
tipos::MapData mvt_tile_to_mapdata(std::span<const std::uint8_t> bytes, std::uint32_t z, std::uint32_t x,
                                   std::uint32_t y, std::size_t& budget);
// The archive's coarse level: its minimum zoom, raised while the next level
// has at most 64 tiles.
std::uint32_t overview_zoom(const pmtiles::PmTiles& pm);
tipos::Bounds pmtiles_extent(const pmtiles::PmTiles& pm);
void evict_lru(TileCache& cache, std::size_t keep);

}  // namespace kirvan_geo_core::basemap
