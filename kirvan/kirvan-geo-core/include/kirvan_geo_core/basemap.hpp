#pragma once
// kirvan_geo_core::basemap — the built-in world map of country outlines.
//
//   world_base()         the world map, read from the GeoJSON linked into the
//                        library the first time any thread asks (the others
//                        wait), then shared read-only for the rest of the
//                        process. An unreadable text leaves an empty map.
//   world_base_stats()   (polygons, vertex_count, labels) of it

#include <cstddef>
#include <tuple>

#include "kirvan_geo_core/tipos.hpp"

namespace kirvan_geo_core::basemap {

// Far above the built-in data's vertices, so nothing is cut.
inline constexpr std::size_t kWorldBudget = 4'000'000;

const tipos::MapData& world_base();
std::tuple<std::size_t, std::size_t, std::size_t> world_base_stats();

}  // namespace kirvan_geo_core::basemap
