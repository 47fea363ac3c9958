#pragma once
// velmor_astrology::primary_direction — arcs of primary directions: a
// promissor carried by the daily rotation to a significator or its aspect
// point, and the arc turned into years by a key.
//
//   Significator                       one byte: 0–21 a Body, 22 Ascendant … 25 ImumCoeli
//   Significator::label()              "Mean Node", "Ascendant", "Imum Coeli"
//   Significator::longitude_rad/deg(chart)   the chart's longitude, none when absent
//   DirectionMethod                    SemiArc, RightAscension, PrimeVertical, ProportionalPole
//   Direction                          arc [0, 2π), years, significator, promissor, aspect, method, key
//   direct_to_aspect_with_placement    one promissor placement → one or two directions
//   direct_to_aspect / direct          the same by body; the conjunction alone
//   directions_to_angles               to Ascendant, Midheaven, Descendant, Imum Coeli
//   all_directions_with_aspects        every pair of the chart, 0 ≤ years ≤ limit, by years
//   all_directions                     the same with the conjunction alone
//   directed_longitude                 the ecliptic longitude of (α ± arc, δ)
//   oblique_ascension_under_pole       α ∓ asin(tan δ tan p), by side of the meridian
//
// Angles in radians. A chart's zodiacal longitudes get the ayanamsha added
// back before they are turned into right ascension and declination with the
// chart's obliquity; latitude is the birth place's, RAMC the chart's
// sidereal_time. Keys: Ptolemy 1°/year, Naibod 0.9856473°/year (the Sun's mean
// daily motion in right ascension).
//
// Failures: SemiArc with a circumpolar promissor → HouseSystemUnavailable;
// a promissor or significator body missing from the chart → BodyUnavailable.
// NaN arcs (circumpolar significator under SemiArc, no solution under
// PrimeVertical) are returned by direct and dropped by the listings.
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "velmor_astrology/aspect.hpp"
#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/error.hpp"
#include "velmor_astrology/placement.hpp"
#include "velmor_sky/body.hpp"

namespace velmor_astrology::primary_direction {

using velmor_astrology::aspect::AspectKind;
using velmor_sky::body::Body;

class Significator {
 public:
  static const Significator Ascendant;
  static const Significator Midheaven;
  static const Significator Descendant;
  static const Significator ImumCoeli;

  static constexpr Significator of(Body body) noexcept { return Significator(static_cast<std::uint8_t>(body)); }
  // 0–25; any other byte is none.
  static constexpr std::optional<Significator> from_value(std::uint8_t value) noexcept {
    if (value > 25) return std::nullopt;
    return Significator(value);
  }
  constexpr std::uint8_t value() const noexcept { return value_; }
  // The body of values 0–21; none for the four angles.
  constexpr std::optional<Body> body() const noexcept {
    if (value_ >= 22) return std::nullopt;
    return static_cast<Body>(value_);
  }

  std::string_view label() const;
  std::optional<double> longitude_rad(const chart::NatalChart& chart) const;
  std::optional<double> longitude_deg(const chart::NatalChart& chart) const;  // × 57.29577951308232

  bool operator==(const Significator&) const = default;

 private:
  constexpr explicit Significator(std::uint8_t value) noexcept : value_(value) {}
  std::uint8_t value_ = 0;
};

inline constexpr Significator Significator::Ascendant = Significator(22);
inline constexpr Significator Significator::Midheaven = Significator(23);
inline constexpr Significator Significator::Descendant = Significator(24);
inline constexpr Significator Significator::ImumCoeli = Significator(25);

enum class DirectionMethod : std::uint8_t {
  SemiArc = 0,           // same fraction of the promissor's own semi-arc
  RightAscension = 1,    // equal quadrants: the significator's hour angle
  PrimeVertical = 2,     // onto the significator's circle of position on the prime vertical
  ProportionalPole = 3,  // oblique ascensions under a pole proportional to meridian distance
};

inline constexpr double kNaibodRate = 0.9856473;  // degrees of arc per year
inline constexpr double kPtolemyRate = 1.0;

struct Direction {
  double arc = 0.0;    // radians, [0, 2π); NaN when undefined
  double years = 0.0;  // arc in degrees / rate
  Significator significator = Significator::Ascendant;
  Body promissor = Body::Sun;
  AspectKind aspect = AspectKind::Conjunction;
  DirectionMethod method = DirectionMethod::SemiArc;
  bool naibod = false;
};

std::expected<std::vector<Direction>, AstrologyError> direct_to_aspect_with_placement(
    const chart::NatalChart& chart, const placement::BodyPlacement& promissor, Significator significator,
    AspectKind aspect, DirectionMethod method, bool naibod);
std::expected<std::vector<Direction>, AstrologyError> direct_to_aspect(const chart::NatalChart& chart, Body promissor,
                                                                       Significator significator, AspectKind aspect,
                                                                       DirectionMethod method, bool naibod);
std::expected<Direction, AstrologyError> direct(const chart::NatalChart& chart, Body promissor,
                                                Significator significator, DirectionMethod method, bool naibod);
std::expected<std::array<Direction, 4>, AstrologyError> directions_to_angles(const chart::NatalChart& chart,
                                                                           Body promissor, DirectionMethod method,
                                                                           bool naibod);
// Never fails: a failing pair is skipped.
std::vector<Direction> all_directions_with_aspects(const chart::NatalChart& chart, DirectionMethod method, bool naibod,
                                                   std::span<const AspectKind> aspects, double max_years);
std::vector<Direction> all_directions(const chart::NatalChart& chart, DirectionMethod method, bool naibod,
                                      double max_years);

// g = α + arc (α − arc when converse), arc = years × rate; the ecliptic
// longitude of (g, δ) in [0, 2π).
double directed_longitude(double right_ascension, double declination, double years, bool converse, bool naibod,
                          double obliquity);
// α − AD east of the meridian, α + AD west (not reduced), AD = asin(tan δ tan p)
// with the product clamped to [−1, 1].
double oblique_ascension_under_pole(double ramc, double right_ascension, double declination, double pole);

}  // namespace velmor_astrology::primary_direction
