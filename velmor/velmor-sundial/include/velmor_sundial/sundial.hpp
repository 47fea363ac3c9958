#pragma once
// velmor_sundial — the Sun's shadow on a vertical gnomon, for the astronomy panel.
//
//   SundialReading               shadow azimuth and length (when the Sun is above 1°),
//                                the Sun's sky-watch position and its local hour angle
//   sundial_reading(t, where)    at a UTC instant
//
// The hour angle is the local IAU 1982 sidereal time less the Sun's J2000
// right ascension, in (−180°, 180°], positive after noon. Pure function.

#include <optional>

#include "velmor_skywatch/skywatch.hpp"

namespace velmor_sundial {

using velmor_skywatch::Location;
using velmor_skywatch::SkyPosition;
using velmor_skywatch::UTC;

struct SundialReading {
  std::optional<double> shadow_azimuth_deg;  // where the shadow points, from north through east
  std::optional<double> shadow_length;       // per unit of gnomon height
  SkyPosition sun;
  double hour_angle_deg = 0.0;
  bool operator==(const SundialReading&) const = default;
};

SundialReading sundial_reading(const UTC& t, const Location& where);

}  // namespace velmor_sundial
