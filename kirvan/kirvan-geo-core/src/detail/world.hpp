#pragma once
// Seams of the world map for the tests: the linked text, and how many times it
// was parsed in this process.

#include <cstddef>
#include <string_view>

namespace kirvan_geo_core::basemap::detail {
std::string_view world_text();
std::size_t world_parse_count();
}  // namespace kirvan_geo_core::basemap::detail
