#pragma once
// kirvan_geo_core::parsers — map readers. Malformed map data never fails a
// read outright: the readers stop where the data stops making sense and return
// what they built, with `truncated` set when the vertex budget ran out.
//
//   parse_into(text, budget)   GeoJSON text to (map, truncated), or the JSON
//                              reader's message (with line and column)
//   parse_geojson(text)        parse_into with the user-file budget; the
//                              message becomes LoadError Message, a map with no
//                              point, line or polygon LoadError Empty
//   collect(value, map, budget, name, feature)
//                              the recursive walker; `feature` is the index the
//                              geometries belong to, nothing for "make one"
//   feature_name(props)        the first non-blank string, trimmed, under
//                              "nombre", "name", "título", "titulo", "title",
//                              "label", "Name", "NAME"
//   numeric_fields(map)        distinct numeric keys, first seen first
//
// Recursion depth is bounded by the JSON reader's nesting limit.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kirvan_geo_core/geom.hpp"
#include "kirvan_geo_core/tipos.hpp"
#include "platform_json/value.hpp"

namespace kirvan_geo_core::parsers {

struct LoadError {
  enum class Kind : std::uint8_t { Empty, TooLarge, Message };
  Kind kind = Kind::Empty;
  std::uint64_t size = 0;  // TooLarge: the file's size in bytes
  std::string message;     // Message
  bool operator==(const LoadError&) const = default;
};
std::string display(const LoadError& e);

struct Loaded {
  tipos::MapData map;
  bool truncated = false;
};

std::expected<Loaded, std::string> parse_into(std::string_view text, geom::Budget budget);
std::expected<Loaded, LoadError> parse_geojson(std::string_view text);

void collect(const platform_json::Value& value, tipos::MapData& map, geom::Budget& budget,
             const std::optional<std::string>& name, std::optional<std::size_t> feature);

std::optional<std::string> feature_name(const platform_json::Value* props);
std::vector<std::string> numeric_fields(const tipos::MapData& map);

// True when the map holds a point, a line or a polygon.
bool has_geometry(const tipos::MapData& map);

}  // namespace kirvan_geo_core::parsers
