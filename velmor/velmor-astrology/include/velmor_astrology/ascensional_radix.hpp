#pragma once
// velmor_astrology::ascensional_radix — a chart re-expressed in oblique
// ascensions: each body under its own pole, twelve equal houses of 30° from
// the ascendant's oblique ascension RAMC + 90°.
//
//   ascensional_radix(chart)   the radix; never fails
//
// The pole follows the body's hour angle as a fraction of its own semi-arc:
// 0 on the upper and lower meridian, the full latitude on the horizon, so a
// body on the eastern horizon lies exactly on cusp 1. Circumpolar bodies
// (|tan δ tan φ| > 1) have no oblique ascension and are left out.
#include <array>
#include <cstdint>
#include <vector>

#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/zodiac.hpp"
#include "velmor_sky/body.hpp"

namespace velmor_astrology::ascensional_radix {

struct AscensionalPlacement {
  double oblique_ascension = 0.0;  // radians, [0, 2π): ascension east of the meridian, descension west
  double degrees_in_sign = 0.0;    // degrees from the start of its 30° segment
  std::uint8_t house = 1;          // 1–12 from cusp 1
  velmor_sky::body::Body body = velmor_sky::body::Body::Sun;
  zodiac::Sign sign = zodiac::Sign::Aries;  // ⌊oblique_ascension / 30°⌋ mod 12

  bool operator==(const AscensionalPlacement&) const = default;
};

struct AscensionalRadix {
  std::vector<AscensionalPlacement> placements;  // chart order, circumpolar bodies left out
  double ramc = 0.0;                             // the chart's sidereal_time [rad]
  std::array<double, 12> cusps{};                // RAMC + π/2 + k·π/6, reduced into [0, 2π)
};

AscensionalRadix ascensional_radix(const chart::NatalChart& chart);

}  // namespace velmor_astrology::ascensional_radix
