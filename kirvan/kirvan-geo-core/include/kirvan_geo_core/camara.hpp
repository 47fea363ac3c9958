#pragma once
// kirvan_geo_core::camara — a map against the rectangle its view was last
// painted in, through geom::FittedProjection. Points are given as fractions
// of the rectangle (0 left/top, 1 right/bottom).
//
//   hit_test(map, view, fx, fy)   the feature under the point: points within
//                                 10 px first, then lines within 7 px, then
//                                 polygons by their outer ring
//   unproject(map, view, fx, fy)  the coordinate under the point
//   focus_on(map, view, feature)  selects the feature and, once painted, zooms
//                                 and pans so that it fills 0.6 of the view
//                                 (zoom 8 for a feature of no extent)
// Without a painted rectangle, or for a map without coordinates, the first
// two give nothing and focus_on only selects.

#include <cstddef>
#include <optional>

#include "kirvan_geo_core/tipos.hpp"

namespace kirvan_geo_core::camara {

inline constexpr double kPointPick = 10.0;
inline constexpr double kLinePick = 7.0;
inline constexpr double kFocusShare = 0.6;
inline constexpr double kPointZoom = 8.0;

std::optional<std::size_t> hit_test(const tipos::MapData& map, const tipos::MapView& view, double fx, double fy);
std::optional<tipos::LonLat> unproject(const tipos::MapData& map, const tipos::MapView& view, double fx, double fy);
void focus_on(const tipos::MapData& map, tipos::MapView& view, std::size_t feature);

}  // namespace kirvan_geo_core::camara
