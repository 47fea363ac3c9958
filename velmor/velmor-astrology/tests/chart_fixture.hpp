/*
 * Turns placements and an ascendant given in degrees into a NatalChart in radians, setting only
 * body, longitude, speed, house, ascendant and cusps; a placement's house is taken as given, never
 * worked out from the cusps.
 */
#pragma once
// Hand-made charts for the tests of the chart readers (aspects, lots).
#include <initializer_list>

#include "velmor_astrology/chart.hpp"

namespace chart_fixture {

inline constexpr double kDeg = 0.017453292519943295;

struct P {
  velmor_sky::body::Body body;
  double lon_deg;
  double speed_deg_day = 0.0;
  int house = 1;
};

inline velmor_astrology::chart::NatalChart make_chart(std::initializer_list<P> placements, double asc_deg = 0.0) {
  velmor_astrology::chart::NatalChart c;
  for (const P& p : placements) {
    velmor_astrology::placement::BodyPlacement b;
    b.body = p.body;
    b.longitude = p.lon_deg * kDeg;
    b.speed = p.speed_deg_day * kDeg;
    b.house = static_cast<std::uint8_t>(p.house);
    c.placements.push_back(b);
  }
  c.ascendant = velmor_astrology::chart::Angle::from_radians(asc_deg * kDeg);
  for (int i = 0; i < 12; ++i) c.houses.cusps[static_cast<std::size_t>(i)] = (asc_deg + 30.0 * i) * kDeg;
  // Cusps past 360° wrap: with the ascendant at 100°, the twelfth is 430° and becomes 70°.
  for (auto& cusp : c.houses.cusps) cusp = velmor_astrology::chart::Angle::from_radians(cusp).longitude;
  return c;
}

}  // namespace chart_fixture
