#pragma once
// velmor_tides — the equilibrium tide of the Moon and the Sun at an observer.
//
//   TideReading                 heights (m), zenith distances (°) and both positions
//   tide_reading(t, where)      from the sky-watch Moon and Sun at a UTC instant
//
// Height of one body's tide on a rigid, ocean-covered Earth (the second-degree
// term of the tidal potential over g): h = (R/d)² · (GM/d) · (3 cos² z − 1)/2 / g,
// with R = 6,378,137 m, g = 9.80665 m/s², d the geocentric distance and z the
// zenith distance. An overhead Moon at 384,400 km gives 0.358 m, the Sun at 1
// AU 0.164 m; the height changes sign at z = 54.74°. Pure function.

#include "velmor_skywatch/skywatch.hpp"

namespace velmor_tides {

using velmor_skywatch::Location;
using velmor_skywatch::SkyPosition;
using velmor_skywatch::UTC;

struct TideReading {
  double total_m = 0.0;  // moon_m + sun_m
  double moon_m = 0.0;
  double moon_zenith_deg = 0.0;  // 90 − altitude
  SkyPosition moon;
  double sun_m = 0.0;
  double sun_zenith_deg = 0.0;
  SkyPosition sun;
  bool operator==(const TideReading&) const = default;
};

TideReading tide_reading(const UTC& t, const Location& where);

}  // namespace velmor_tides
