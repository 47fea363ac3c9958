#pragma once
// velmor_astrology::synastry — aspects between the placements of two charts.
//
//   find_synastry_aspects(first, second, table, kinds)   every pair (p of first,
//                                                        q of second), tightest first
//
// No applying flag; the same body in both charts pairs like any other. Both
// charts should share one zodiac (not checked).
#include <span>
#include <vector>

#include "velmor_astrology/aspect.hpp"

namespace velmor_astrology::synastry {

struct SynastryAspect {
  double orb = 0.0;          // degrees: |w| − exact angle
  double allowed_orb = 0.0;  // degrees
  velmor_sky::body::Body body_a = velmor_sky::body::Body::Sun;  // of the first chart
  velmor_sky::body::Body body_b = velmor_sky::body::Body::Sun;  // of the second chart
  aspect::AspectKind kind = aspect::AspectKind::Conjunction;
  bool operator==(const SynastryAspect&) const = default;
};

std::vector<SynastryAspect> find_synastry_aspects(const chart::NatalChart& first, const chart::NatalChart& second,
                                                  const aspect::OrbTable& table,
                                                  std::span<const aspect::AspectKind> kinds);

}  // namespace velmor_astrology::synastry
