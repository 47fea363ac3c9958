#pragma once
// kirvan_geo_core::vt — vector tiles (the Mapbox Vector Tile protocol-buffer
// encoding) to features in degrees, and the Web-Mercator tile arithmetic.
//
//   decode_mvt_tile(bytes, z, x, y)   features in layer and feature order;
//                         only layer names, extents and geometries are read.
//                         Malformed input ends the walk at its level and keeps
//                         what was built; it never fails
//   flush(...)            closes the part being built: a Line of 2 or more
//                         coordinates, or a ring of 3 or more for a polygon
//   zoom_for_span(a, b, width)   the zoom at which the span fills the width
//                         in 512-px tiles, 0..22
//   lonlat_to_tile(z, lon, lat)  column and row, clamped to the level
//   tile_to_lonlat(z, x, y, extent, px, py)   a point in tile units to degrees

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kirvan_geo_core/tipos.hpp"

namespace kirvan_geo_core::vt {

using tipos::LonLat;
using tipos::Ring;

inline constexpr double kMaxLat = 85.05112878;
inline constexpr std::uint32_t kMaxZoom = 22;
inline constexpr std::uint32_t kDefaultExtent = 4096;

struct TileGeom {
  struct Point {
    LonLat c;
    bool operator==(const Point&) const = default;
  };
  struct Line {
    Ring coords;
    bool operator==(const Line&) const = default;
  };
  struct Polygon {
    std::vector<Ring> rings;
    bool operator==(const Polygon&) const = default;
  };
  std::variant<Point, Line, Polygon> v;
  bool operator==(const TileGeom&) const = default;
};

struct TileFeature {
  TileGeom geom;
  std::string layer;
  bool operator==(const TileFeature&) const = default;
};

std::vector<TileFeature> decode_mvt_tile(std::span<const std::uint8_t> bytes, std::uint32_t z, std::uint32_t x,
                                         std::uint32_t y);
void flush(std::uint32_t geom_type, Ring& part, std::vector<Ring>& rings, const std::string& layer,
           std::vector<TileFeature>& out);

std::uint32_t zoom_for_span(double lon_a, double lon_b, double width_px);
std::pair<std::uint32_t, std::uint32_t> lonlat_to_tile(std::uint32_t z, double lon, double lat);
LonLat tile_to_lonlat(std::uint32_t z, std::uint32_t x, std::uint32_t y, double extent, double px, double py);

}  // namespace kirvan_geo_core::vt
