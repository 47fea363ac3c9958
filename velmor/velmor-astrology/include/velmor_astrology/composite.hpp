#pragma once
// velmor_astrology::composite — the chart of two people whose every point is
// the circular midpoint of the two natal points.
//
//   composite(a, b)                  CompositeChart, or BodyUnavailable when the
//                                    placement lists differ in length or order
//   CompositeChart::placement(body)  the first composite placement of that body
//   angular_midpoint_rad(x, y)       atan2(sin x + sin y, cos x + cos y) in [0, 2π)
//
// Houses are whole signs from the composite ascendant. The longitudes are
// taken as stored, in each chart's own zodiac; nothing checks that the two
// zodiacs agree. Two points exactly opposite give the direction of the
// floating-point residue of the sine sum (0° and 180° → 90°).
#include <cstdint>
#include <expected>
#include <vector>

#include "velmor_astrology/birth_data.hpp"
#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/error.hpp"
#include "velmor_astrology/zodiac.hpp"
#include "velmor_sky/body.hpp"

namespace velmor_astrology::composite {

struct CompositePlacement {
  zodiac::SignedLongitude position;
  zodiac::Sign sign = zodiac::Sign::Aries;
  std::uint8_t house = 1;  // 1–12, whole signs from the composite ascendant
  velmor_sky::body::Body body = velmor_sky::body::Body::Sun;
  bool operator==(const CompositePlacement&) const = default;
};

struct CompositeChart {
  std::vector<CompositePlacement> placements;  // chart A's order
  birth_data::BirthData birth_a;
  birth_data::BirthData birth_b;
  chart::Angle ascendant;
  chart::Angle midheaven;
  chart::Angle descendant;
  chart::Angle imum_coeli;

  const CompositePlacement* placement(velmor_sky::body::Body body) const;
};

std::expected<CompositeChart, AstrologyError> composite(const chart::NatalChart& a, const chart::NatalChart& b);
double angular_midpoint_rad(double x, double y);

}  // namespace velmor_astrology::composite
