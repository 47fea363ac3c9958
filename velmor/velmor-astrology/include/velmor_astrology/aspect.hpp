#pragma once
// velmor_astrology::aspect — aspects within one chart and the orb tables.
//
//   AspectKind                      twelve kinds, Conjunction (0) … Septile (11)
//   exact_angle(k) / default_orb(k) degrees
//   OrbTable::modern_western()      default orbs, Sun and Moon × 1.25 (also the default)
//   OrbTable::tight()               every orb halved
//   set_orb / set_body_multiplier   insert or replace
//   orb_for(a, b, k)                orb(k) × max(m(a), m(b)) [degrees]
//   snapshot()                      flat copy for the search loops
//   find_aspects(chart, table)      all twelve kinds, tightest first
//   find_aspects_filtered(chart, table, kinds)
//
// Separations use the chart's zodiacal longitudes. orb = |w| − exact angle,
// w the separation folded into [−180°, 180°]; an aspect exactly at the
// allowed orb counts. Bodies of an aspect are ordered by display name.
#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velmor_astrology/chart.hpp"
#include "velmor_sky/body.hpp"

namespace velmor_astrology::aspect {

using velmor_sky::body::Body;

enum class AspectKind : std::uint8_t {
  Conjunction = 0,
  Opposition = 1,
  Trine = 2,
  Square = 3,
  Sextile = 4,
  Quincunx = 5,
  SemiSextile = 6,
  SemiSquare = 7,
  Sesquiquadrate = 8,
  Quintile = 9,
  BiQuintile = 10,
  Septile = 11,
};

inline constexpr std::size_t kAspectKindCount = 12;

// Every kind in value order.
const std::array<AspectKind, kAspectKindCount>& all_kinds();
double exact_angle(AspectKind kind);  // degrees; Septile 360/7
double default_orb(AspectKind kind);  // degrees, modern western

// The flat form of a table: multipliers in the map's iteration order, orbs by
// kind (0 without entry).
struct OrbSnapshot {
  std::vector<std::pair<Body, double>> multipliers;
  std::array<double, kAspectKindCount> orbs{};
  double default_multiplier = 1.0;

  double multiplier(Body body) const;  // linear search; the default when absent
};

struct OrbTable {
  std::unordered_map<AspectKind, double> orbs;       // degrees; a kind without entry has orb 0
  std::unordered_map<Body, double> body_multipliers; // factor on every orb of that body
  double default_multiplier = 1.0;

  static OrbTable modern_western();
  static OrbTable tight();
  OrbTable();  // modern_western

  void set_orb(AspectKind kind, double degrees);
  void set_body_multiplier(Body body, double factor);
  // orb(kind) × max(m(a), m(b)); the maximum ignores a NaN operand.
  double orb_for(Body a, Body b, AspectKind kind) const;
  OrbSnapshot snapshot() const;
};

struct Aspect {
  double orb = 0.0;          // degrees: separation − exact; positive when wider than exact
  double allowed_orb = 0.0;  // degrees
  Body body_a = Body::Sun;   // the smaller display name
  Body body_b = Body::Sun;
  AspectKind kind = AspectKind::Conjunction;
  bool applying = false;     // the separation moves towards exact
  bool operator==(const Aspect&) const = default;
};

std::vector<Aspect> find_aspects(const chart::NatalChart& chart, const OrbTable& table);
std::vector<Aspect> find_aspects_filtered(const chart::NatalChart& chart, const OrbTable& table,
                                          std::span<const AspectKind> kinds);

}  // namespace velmor_astrology::aspect
