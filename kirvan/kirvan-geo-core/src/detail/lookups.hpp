#pragma once
// How many tile lookups this process made through PmTiles::tile, for tests
// that check how much work a view or an overview costs.

#include <cstddef>

namespace kirvan_geo_core::pmtiles::detail {
std::size_t tile_lookups();
}  // namespace kirvan_geo_core::pmtiles::detail
