#pragma once
// velmor_astrology::chart_config — what a chart holds and how it is computed.
//
//   BodySet::classical_modern()     Sun … Pluto, MeanNode; south node on
//   BodySet::with_lilith()&&        appends MeanLilith
//   BodySet::with_main_belt_asteroids()&&   appends Ceres, Pallas, Juno, Vesta
//   ChartConfig{}                   classical_modern, no horizon, Placidus, tropical
#include <vector>

#include "velmor_astrology/house_system.hpp"
#include "velmor_astrology/zodiac.hpp"
#include "velmor_sky/body.hpp"

namespace velmor_astrology::chart_config {

using velmor_sky::body::Body;

struct BodySet {
  std::vector<Body> bodies;  // placement order; duplicates are kept
  bool include_south_node = false;  // add the point opposite the first lunar node listed

  static BodySet classical_modern();
  BodySet with_lilith() &&;
  BodySet with_main_belt_asteroids() &&;

  BodySet();  // the same as classical_modern()
  BodySet(std::vector<Body> bodies, bool include_south_node);
  bool operator==(const BodySet&) const = default;
};

struct ChartConfig {
  BodySet body_set;           // classical_modern
  bool with_horizon = false;  // the birth place is the observer: placements carry altitude and azimuth
  house_system::HouseSystem house_system = house_system::HouseSystem::Placidus;
  zodiac::Zodiac zodiac = zodiac::Zodiac::tropical();
  bool operator==(const ChartConfig&) const = default;
};

}  // namespace velmor_astrology::chart_config
