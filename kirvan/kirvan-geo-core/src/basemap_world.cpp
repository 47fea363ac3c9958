/*
 * Parses the GeoJSON world map embedded in the program on first use and hands every caller the
 * same read-only map, counting the parses.
 */
#include <atomic>

#include "detail/world.hpp"
#include "kirvan_geo_core/basemap.hpp"
#include "kirvan_geo_core/parsers.hpp"

// The symbols mark the first byte and one past the last, so their difference is the length and no
// terminating zero is needed.
extern "C" const char kirvan_geo_core_world_geojson[];
extern "C" const char kirvan_geo_core_world_geojson_end[];

namespace kirvan_geo_core::basemap {

namespace {

std::atomic<std::size_t> g_world_parses{0};

tipos::MapData read_world() {
  g_world_parses.fetch_add(1, std::memory_order_relaxed);
  auto r = parsers::parse_into(detail::world_text(), kWorldBudget);
  // world_base keeps this result, so a failed read leaves the world empty for the rest of the run.
  if (!r) return {};
  return std::move(r->map);
}

}  // namespace

namespace detail {
std::string_view world_text() {
  return {kirvan_geo_core_world_geojson,
          static_cast<std::size_t>(kirvan_geo_core_world_geojson_end - kirvan_geo_core_world_geojson)};
}
std::size_t world_parse_count() { return g_world_parses.load(std::memory_order_relaxed); }
}  // namespace detail

const tipos::MapData& world_base() {
  // A function-local static: initialised once, other threads wait for it.
  static const tipos::MapData world = read_world();
  return world;
}

std::tuple<std::size_t, std::size_t, std::size_t> world_base_stats() {
  const auto& w = world_base();
  return {w.polygons.size(), w.vertex_count(), w.labels.size()};
}

}  // namespace kirvan_geo_core::basemap
