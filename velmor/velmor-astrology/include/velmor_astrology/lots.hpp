#pragma once
// velmor_astrology::lots — the lots (Arabic parts) of a natal chart.
//
//   Sect::of(chart)                  Day when the Sun is in houses 7–12, else Night
//   compute_lot(chart, name)         one built-in lot, or Custom (= the ascendant)
//   custom_lot(chart, day, night)    a lot of the caller's own formulas
//   all_lots(chart)                  Fortune … Nemesis, seven lots, or the first failure
//   resolve_lot / resolve_point / resolve_formula   the steps, with an explicit memo
//
// A lot is ascendant + added − subtracted, the two points exchanged in a
// night chart; lots named inside a formula are resolved with the chart's sect
// through a memo that lives for one request. Longitudes are the chart's own
// (sidereal charts give sidereal lots); the house is found on the tropical
// cusps by adding the ayanamsha back.
#include <cstdint>
#include <expected>
#include <unordered_map>
#include <vector>

#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/error.hpp"
#include "velmor_astrology/zodiac.hpp"

namespace velmor_astrology::lots {

enum class SectKind : std::uint8_t { Day = 0, Night = 1 };

struct Sect {
  // "Sun not in chart — sect undefined" when the chart lacks the Sun.
  static std::expected<SectKind, AstrologyError> of(const chart::NatalChart& chart);
};

enum class LotName : std::uint8_t {
  Fortune = 0,
  Spirit = 1,
  Eros = 2,
  Necessity = 3,
  Courage = 4,
  Victory = 5,
  Nemesis = 6,
  Custom = 7,
};

enum class LotPointKind : std::uint8_t { Ascendant = 0, Body = 1, Lot = 2 };

// Two bytes: the kind, then a Body or LotName index (ignored for the ascendant).
struct LotPoint {
  LotPointKind kind = LotPointKind::Ascendant;
  std::uint8_t index = 0;

  static constexpr LotPoint ascendant() { return {LotPointKind::Ascendant, 0}; }
  static constexpr LotPoint body(velmor_sky::body::Body b) { return {LotPointKind::Body, static_cast<std::uint8_t>(b)}; }
  static constexpr LotPoint lot(LotName n) { return {LotPointKind::Lot, static_cast<std::uint8_t>(n)}; }
  bool operator==(const LotPoint&) const = default;
};

// a + b − c.
struct LotFormula {
  LotPoint a;
  LotPoint b;
  LotPoint c;
  bool operator==(const LotFormula&) const = default;
};

struct Lot {
  zodiac::SignedLongitude position;
  std::uint8_t house = 1;
  LotName name = LotName::Fortune;
  SectKind sect = SectKind::Day;
  bool operator==(const Lot&) const = default;
};

using Memo = std::unordered_map<LotName, double>;

std::expected<Lot, AstrologyError> compute_lot(const chart::NatalChart& chart, LotName name);
std::expected<Lot, AstrologyError> custom_lot(const chart::NatalChart& chart, const LotFormula& day,
                                              const LotFormula& night);
std::expected<std::vector<Lot>, AstrologyError> all_lots(const chart::NatalChart& chart);

std::expected<double, AstrologyError> resolve_lot(const chart::NatalChart& chart, SectKind sect, LotName name,
                                                  Memo& memo);
std::expected<double, AstrologyError> resolve_point(const chart::NatalChart& chart, SectKind sect, LotPoint point,
                                                    Memo& memo);
std::expected<double, AstrologyError> resolve_formula(const chart::NatalChart& chart, SectKind sect, LotPoint a,
                                                      LotPoint b, LotPoint c, Memo& memo);

}  // namespace velmor_astrology::lots
