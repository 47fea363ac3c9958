/*
 * Turns the tiles of a PMTiles archive into map data for the current view. Opening checks the
 * archive and settles its extent once; a viewport call then projects the painted rectangle back to
 * degrees, picks a zoom level and walks the covered tiles twice, first to fill the cache, then to
 * merge the cached maps. The cache and its tick counter carry over between calls.
 */
#include <algorithm>
#include <cmath>

#include "kirvan_geo_core/basemap.hpp"
#include "kirvan_geo_core/geom.hpp"
#include "kirvan_geo_core/vt.hpp"

namespace kirvan_geo_core::basemap {

namespace {

// NaN fails these comparisons. Half a degree of slack admits slightly rounded world edges, and an
// east or north edge of exactly 0 is refused, so pmtiles_extent measures the tiles instead.
bool plausible(const tipos::Bounds& b) {
  return b[0] < b[2] && b[1] < b[3] && b[0] >= -180.5 && b[2] <= 180.5 && b[1] >= -85.5 && b[3] <= 85.5 &&
         b[2] != 0.0 && b[3] != 0.0;
}

}  // namespace

tipos::MapData mvt_tile_to_mapdata(std::span<const std::uint8_t> bytes, std::uint32_t z, std::uint32_t x,
                                   std::uint32_t y) {
  geom::Budget budget = kTileBudget;
  return mvt_tile_to_mapdata(bytes, z, x, y, budget);
}

// Starts at the archive's minimum: levels 0 to 14 give 3, but levels 5 to 10 give 5, where only
// the caller's own cap bounds the number of tiles.
std::uint32_t overview_zoom(const pmtiles::PmTiles& pm) {
  std::uint32_t z = pm.min_zoom;
  while (z < pm.max_zoom && z < 3) ++z;  // 4^(z+1) ≤ 64
  return z;
}

// The budget belongs to the caller and is drawn down here, so one allowance can span several
// tiles. Each feature made is named after its layer.
tipos::MapData mvt_tile_to_mapdata(std::span<const std::uint8_t> bytes, std::uint32_t z, std::uint32_t x,
                                   std::uint32_t y, std::size_t& budget) {
  tipos::MapData m;
  for (auto& f : vt::decode_mvt_tile(bytes, z, x, y)) {
    if (budget == 0) break;
    const std::size_t i = geom::make_feature(m, f.layer);
    if (auto* line = std::get_if<vt::TileGeom::Line>(&f.geom.v)) {
      geom::push_line(m, std::move(line->coords), budget, i);
    } else if (auto* poly = std::get_if<vt::TileGeom::Polygon>(&f.geom.v)) {
      geom::push_polygon(m, std::move(poly->rings), budget, i);
    } else {
      geom::push_points(m, {std::get<vt::TileGeom::Point>(f.geom.v).c}, budget, i);
    }
  }
  return m;
}

tipos::Bounds pmtiles_extent(const pmtiles::PmTiles& pm) {
  if (plausible(pm.bounds)) return pm.bounds;
  const std::uint32_t z = overview_zoom(pm);
  tipos::Bounds box = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  const std::uint64_t n = std::uint64_t{1} << std::min<std::uint32_t>(z, 31);
  // x * n + y numbers the tiles column by column, so the two conditions stop the scan after
  // kExtentTiles tiles; at level 3, n is 8 and the grid has 64.
  for (std::uint64_t x = 0; x < n && x * n < kExtentTiles; ++x) {
    for (std::uint64_t y = 0; y < n && x * n + y < kExtentTiles; ++y) {
      const auto t = pm.tile(static_cast<std::uint8_t>(z), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
      if (!t) continue;
      const auto b = mvt_tile_to_mapdata(*t, z, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).bbox();
      if (!b) continue;
      box = {std::min(box[0], (*b)[0]), std::min(box[1], (*b)[1]), std::max(box[2], (*b)[2]),
             std::max(box[3], (*b)[3])};
    }
  }
  // The box is still infinite when no tile gave a coordinate.
  if (!(box[0] <= box[2] && box[1] <= box[3])) return kWorldExtent;
  return box;
}

void evict_lru(TileCache& cache, std::size_t keep) {
  while (cache.size() > keep) {
    auto oldest = cache.begin();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->second.last_used < oldest->second.last_used) oldest = it;
    }
    cache.erase(oldest);
  }
}

std::expected<Basemap, std::string> Basemap::open(pmtiles::Bytes bytes) {
  auto pm = pmtiles::PmTiles::from_bytes(std::move(bytes));
  if (!pm) return std::unexpected(std::move(pm.error()));
  if (pm->tile_type != 1) return std::unexpected(std::string("pmtiles: sólo se soportan tiles MVT"));
  Basemap b;
  // Measured before the next line moves the archive away.
  b.extent = pmtiles_extent(*pm);
  b.pm = std::move(*pm);
  return b;
}

tipos::MapData Basemap::viewport(const tipos::MapView& view) {
  tipos::MapData out;
  // append keeps the receiving map's bounds, so bbox() stays the archive's extent whichever tiles
  // are loaded.
  out.bounds = extent;
  const auto r = view.rect();
  if (!r) return out;
  const auto proj = geom::FittedProjection::fit(extent, *r, view.zoom, view.pan);
  const double left = r->x, right = static_cast<double>(r->x) + r->w;
  const double top = r->y, bottom = static_cast<double>(r->y) + r->h;
  const auto a = proj.unproject(left, top);
  const auto b = proj.unproject(right, bottom);
  const double lon0 = std::clamp(std::min(a[0], b[0]), -180.0, 180.0);
  const double lon1 = std::clamp(std::max(a[0], b[0]), -180.0, 180.0);
  const double lat0 = std::max(std::min(a[1], b[1]), -85.05);
  const double lat1 = std::min(std::max(a[1], b[1]), 85.05);

  // An archive whose maximum zoom is below its minimum is read at the minimum.
  std::uint32_t z = vt::zoom_for_span(lon0, lon1, r->w);
  // The minimum is applied last so that it wins; std::clamp would be undefined with crossed
  // limits.
  z = std::max<std::uint32_t>(std::min<std::uint32_t>(z, pm.max_zoom), pm.min_zoom);
  const auto [cx0, ry0] = vt::lonlat_to_tile(z, lon0, lat0);
  const auto [cx1, ry1] = vt::lonlat_to_tile(z, lon1, lat1);
  const std::uint32_t x_lo = std::min(cx0, cx1), x_hi = std::max(cx0, cx1);
  const std::uint32_t y_lo = std::min(ry0, ry1), y_hi = std::max(ry0, ry1);

  ++tick;
  // Both passes share this walk, so they see the same keys in the same order, at most
  // kTilesPerView of them.
  auto each_tile = [&](auto&& visit) {
    std::size_t visited = 0;
    for (std::uint64_t x = x_lo; x <= x_hi; ++x) {
      for (std::uint64_t y = y_lo; y <= y_hi; ++y) {
        if (visited++ == kTilesPerView) return;
        visit(TileKey{z, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)});
      }
    }
  };
  each_tile([&](const TileKey& key) {
    if (auto it = cache.find(key); it != cache.end()) {
      it->second.last_used = tick;
      return;
    }
    // An absent tile is stored as an empty map, which spares another lookup while the entry lasts.
    CacheEntry e;
    e.last_used = tick;
    if (const auto t = pm.tile(static_cast<std::uint8_t>(key.z), key.x, key.y)) {
      e.data = mvt_tile_to_mapdata(*t, key.z, key.x, key.y);
    }
    cache.emplace(key, std::move(e));
  });
  // Tiles of this view carry the newest tick, so older ones go first.
  evict_lru(cache, kCacheSize);
  each_tile([&](const TileKey& key) {
    if (auto it = cache.find(key); it != cache.end()) out.append(it->second.data);
  });
  return out;
}

}  // namespace kirvan_geo_core::basemap
