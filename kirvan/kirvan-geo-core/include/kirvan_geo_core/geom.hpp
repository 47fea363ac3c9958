#pragma once
// kirvan_geo_core::geom — the operations every map reader shares, so that all
// maps obey the same limits.
//
//   coord(v)            [lon, lat] from an array whose first two elements are
//                       finite numbers (altitude ignored), else nothing
//   coord_list(v)       coord of each element, bad ones skipped
//   coord_rings(v)      coord_list of each element (a non-array element gives an
//                       empty ring that stays)
//   Budget              the vertex budget of one read: each stored vertex costs 1,
//                       nothing is stored at 0
//   push_points / push_line / push_polygon   append under the budget; a line needs
//                       2 points, a ring 3, a polygon one ring
//   make_feature(map, name)   a new feature, with the field ("name", name) when named
//   label_at(map, name, pos)  a label when both are given, at most kMaxLabels
//   centroid(points)    the mean, leaving out a closing point equal to the first
//   feature_props(v)    an object's storable members in ascending byte order of the
//                       keys, at most kMaxTextFields text fields: booleans as
//                       "true"/"false", numbers as their JSON text (and as numeric
//                       fields), strings as they are; null, arrays, objects skipped
//   dist_point_seg      distance from a point to a segment (to a when a = b)
//   FittedProjection    a bounding box fitted into a screen rectangle with a 6 px
//                       margin, then the view's zoom about the rectangle's centre
//                       and its pan: forward (base, screen) and inverse
//   point_in_ring_screen   even–odd test of a screen point against a ring placed
//                       on screen by a FittedProjection

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kirvan_geo_core/tipos.hpp"
#include "platform_json/value.hpp"

namespace kirvan_geo_core::geom {

using tipos::LonLat;
using tipos::MapData;
using tipos::Ring;

inline constexpr std::size_t kMaxLabels = 200;
inline constexpr std::size_t kMaxTextFields = 80;
inline constexpr std::size_t kUserBudget = 200'000;

using Budget = std::size_t;

std::optional<LonLat> coord(const platform_json::Value* v);
std::vector<LonLat> coord_list(const platform_json::Value* v);
std::vector<Ring> coord_rings(const platform_json::Value* v);

std::size_t make_feature(MapData& map, const std::optional<std::string>& name);
void push_points(MapData& map, const std::vector<LonLat>& points, Budget& budget, std::size_t feature);
void push_line(MapData& map, Ring line, Budget& budget, std::size_t feature);
void push_polygon(MapData& map, std::vector<Ring> rings, Budget& budget, std::size_t feature);
void label_at(MapData& map, const std::optional<std::string>& name, const std::optional<LonLat>& pos);
std::optional<LonLat> centroid(const std::vector<LonLat>& points);

tipos::FeatureProps feature_props(const platform_json::Value* v);

double dist_point_seg(double px, double py, double ax, double ay, double bx, double by);

struct FittedProjection {
  static constexpr double kMargin = 6.0;
  static constexpr double kMinLonFactor = 0.05;
  static constexpr double kMaxScale = 1'000'000.0;

  double k = 1.0;               // longitude factor, |cos(mid latitude)| ≥ 0.05
  double s = 1.0;               // pixels per (scaled) degree
  double ox = 0.0, oy = 0.0;    // origin of the fitted box
  double cx = 0.0, cy = 0.0;    // the rectangle's centre
  double min_lon = 0.0, max_lat = 0.0;
  double zoom = 1.0;
  double pan_x = 0.0, pan_y = 0.0;

  static FittedProjection fit(const tipos::Bounds& bbox, const tipos::ScreenRect& rect, double zoom,
                              std::array<double, 2> pan);
  // Position before the view's zoom and pan.
  std::array<double, 2> base(const LonLat& c) const;
  std::array<double, 2> screen(const LonLat& c) const;
  // The coordinate under a screen point (the inverse of screen()).
  LonLat unproject(double sx, double sy) const;
};

bool point_in_ring_screen(double x, double y, const Ring& ring, const FittedProjection& proj);

}  // namespace kirvan_geo_core::geom
