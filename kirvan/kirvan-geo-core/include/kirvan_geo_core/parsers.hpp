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
//
//   load_map(path, limit)      a map file recognised by content: "PMTiles"
//                              bytes (the overview), GPX, KML ("<kml" within
//                              the first 2048 bytes) or GeoJSON. At most limit
//                              + 1 bytes are read, so a file that grows after
//                              the size check is still TooLarge
//   parse_gpx / parse_kml      streaming readers (expat, no namespace
//                              processing, names compared after the prefix up
//                              to the first ':'); a document error keeps what
//                              was built; CDATA text is dropped; external and
//                              parameter entities are never read
//   gpx_latlon(attributes)     (lon, lat) from finite "lat" and "lon" values
//   kml_coords(text)           "lon,lat[,alt]" tuples between white space,
//                              bad ones skipped
//   load_pmtiles_overview      the tiles of the archive's coarse level (at
//                              most 64 tiles for z ≤ 3) appended; stops with
//                              `truncated` at the user-file budget or after
//                              kOverviewPositions tile positions

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <utility>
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

inline constexpr std::size_t kKindSniff = 2048;
inline constexpr std::size_t kOverviewPositions = 4096;

using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

std::expected<Loaded, LoadError> load_map(const std::filesystem::path& path, std::uint64_t limit);
std::expected<Loaded, LoadError> parse_gpx(std::string_view text);
std::expected<Loaded, LoadError> parse_kml(std::string_view text);
std::optional<tipos::LonLat> gpx_latlon(const Attributes& attributes);
std::vector<tipos::LonLat> kml_coords(std::string_view text);
std::expected<Loaded, LoadError> load_pmtiles_overview(std::vector<std::uint8_t> bytes);

}  // namespace kirvan_geo_core::parsers
