#pragma once
// velmor_astrology::placement — one body in a chart.
//
// No retrograde flag: retrograde means speed < 0. The south node carries the
// body of the node it mirrors and stands after every other placement.
#include <cstdint>
#include <optional>

#include "velmor_astrology/zodiac.hpp"
#include "velmor_sky/body.hpp"
#include "velmor_sky/session.hpp"

namespace velmor_astrology::placement {

struct BodyPlacement {
  std::optional<velmor_sky::session::HorizonPosition> horizon;  // charts computed with_horizon
  double longitude = 0.0;        // zodiacal [rad, 0–2π): tropical, or minus the ayanamsha
  double within_sign = 0.0;      // longitude minus the start of its sign
  zodiac::Sign sign = zodiac::Sign::Aries;
  double latitude = 0.0;         // ecliptic [rad]
  double distance_km = 0.0;      // 0 for the lunar points and the south node
  double speed = 0.0;            // rad/day in longitude; 0 for lunar points, asteroids, south node
  double right_ascension = 0.0;  // rad
  double declination = 0.0;      // rad
  velmor_sky::body::Body body = velmor_sky::body::Body::Sun;
  std::uint8_t house = 1;        // 1–12, from the tropical longitude

  bool operator==(const BodyPlacement&) const = default;
};

}  // namespace velmor_astrology::placement
