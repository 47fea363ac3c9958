#pragma once
// kirvan_geo_core::tipos — one map as plain data, and the view state of a map
// widget.
//
//   MapData        flat lists of points, lines and polygons in [lon, lat]
//                  degrees, each element tagged with the index of its feature
//                  in `features`; labels; optional declared bounds
//     vertex_count()   points + line points + ring points
//     bbox()           `bounds` when declared, else the extent of every
//                      coordinate (NaN never replaces a bound); nothing when
//                      there is no coordinate
//     append(other)    moves other's contents in; other's feature indices are
//                      shifted by this map's feature count; this map's bounds stay
//   FeatureProps   text fields and numeric fields in the order read, optional name
//   MapView        selection, zoom in [0.2, 64], pan in pixels, and the cell of
//                  the rectangle the map was last painted in. The cell is shared:
//                  the painter keeps a second reference and records into it.
//     zoom_at(f, x, y) keeps the map point under (x, y) fixed: a map point lands
//                  at centre + pan + zoom × (its offset from the centre)
//
// Invariant of every MapData the readers build: the three index lists are as
// long as their element lists and every index is below features.size().

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kirvan_geo_core::tipos {

using LonLat = std::array<double, 2>;  // longitude first
using Ring = std::vector<LonLat>;
using Bounds = std::array<double, 4>;  // min lon, min lat, max lon, max lat

struct Label {
  std::string text;
  LonLat pos{};
  bool operator==(const Label&) const = default;
};

struct FeatureProps {
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<std::pair<std::string, double>> numbers;
  std::optional<std::string> name;

  // The first numeric field of that key, byte for byte.
  std::optional<double> number(std::string_view key) const;
  bool operator==(const FeatureProps&) const = default;
};

struct MapData {
  std::optional<Bounds> bounds;
  std::vector<LonLat> points;
  std::vector<Ring> lines;
  std::vector<std::vector<Ring>> polygons;  // first ring outer, as read
  std::vector<Label> labels;
  std::vector<FeatureProps> features;
  std::vector<std::size_t> point_feature;
  std::vector<std::size_t> line_feature;
  std::vector<std::size_t> polygon_feature;

  std::size_t vertex_count() const;
  std::optional<Bounds> bbox() const;
  void append(MapData other);
};

inline constexpr double kMinZoom = 0.2;
inline constexpr double kMaxZoom = 64.0;

struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The rectangle where the map was last painted, written by the painter and
// read by the input handlers; each access holds the lock only for the copy.
class RectCell {
 public:
  void store(ScreenRect r);
  std::optional<ScreenRect> load() const;

 private:
  mutable std::mutex mutex_;
  std::optional<ScreenRect> rect_;
};

struct MapView {
  std::optional<std::size_t> selected;
  double zoom = 1.0;
  std::array<double, 2> pan{0.0, 0.0};
  std::shared_ptr<RectCell> last_rect = std::make_shared<RectCell>();

  void record_rect(ScreenRect r) const { last_rect->store(r); }
  std::optional<ScreenRect> rect() const { return last_rect->load(); }
  // Edges inclusive; false without a rectangle.
  bool contains(float x, float y) const;
  // False, and nothing changes, unless the factor is finite and above 0.
  bool zoom_by(double factor);
  void zoom_at(double factor, float x, float y);
};

}  // namespace kirvan_geo_core::tipos
