#pragma once
// velmor_astrology::house_system — the twelve houses of a chart.
//
//   HouseSystem                  WholeSign, Equal, Porphyry, Placidus, Koch,
//                                Regiomontanus, Campanus, Topocentric (this order)
//   Houses::compute(sys, θ, φ, ε)    Ascendant, MC and cusps, or HouseSystemUnavailable
//   Houses::house_containing(λ)      1–12; a cusp belongs to the house it opens
//
// θ is the local apparent sidereal time, φ the geographic latitude and ε the
// obliquity of the ecliptic, all radians. Cusps, Ascendant and MC are
// tropical ecliptic longitudes in [0, 2π). The quadrant cusps, the Ascendant
// and the MC are those of velmor_validation::houses (Topocentric is its
// Polich-Page routine); Whole Sign cusps start at the Ascendant's sign.
//
// Accuracy: within 1e-8° of Swiss Ephemeris (Placidus 1e-6°), latitudes to ±66°; polar-circle refusals above.
#include <array>
#include <cstdint>
#include <expected>

#include "velmor_astrology/error.hpp"

namespace velmor_astrology::house_system {

enum class HouseSystem : std::uint8_t {
  WholeSign = 0,
  Equal = 1,
  Porphyry = 2,
  Placidus = 3,    // fails inside the polar circle or without convergence
  Koch = 4,        // fails inside the polar circle
  Regiomontanus = 5,
  Campanus = 6,    // fails only where cos φ is exactly 0
  Topocentric = 7, // Polich-Page; fails inside the polar circle
};

struct Houses {
  double ascendant = 0.0;         // radians, tropical
  double midheaven = 0.0;         // radians, tropical
  std::array<double, 12> cusps{}; // cusp of house 1 … 12, radians in [0, 2π)
  HouseSystem system = HouseSystem::Placidus;

  static std::expected<Houses, AstrologyError> compute(HouseSystem system, double sidereal_time,
                                                       double latitude, double obliquity);
  // λ reduced into [0, 2π); the first house i whose interval [cusp i, cusp i+1)
  // holds it, an interval whose start exceeds its end wrapping past 0; 12
  // when none does (degenerate cusps only).
  std::uint8_t house_containing(double longitude) const;

  bool operator==(const Houses&) const = default;
};

}  // namespace velmor_astrology::house_system
