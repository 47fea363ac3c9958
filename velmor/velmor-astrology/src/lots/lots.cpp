/*
 * Computes astrological lots, points found as ascendant plus one point minus another. The chart's
 * sect is settled first, since it decides which point is added; resolve_lot then looks up the
 * formula, and resolve_formula and resolve_point fetch its terms, calling back into resolve_lot
 * when a term is itself a lot. A memo shared through one such computation keeps resolved lots, and
 * make_lot turns the final longitude into a sign position and house.
 */
#include "velmor_astrology/lots.hpp"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "detail/sign_parts.hpp"

namespace velmor_astrology::lots {

namespace {

using velmor_sky::body::Body;

// Day rows: (added point, subtracted point); the ascendant is always first.
// The night row exchanges the two. Custom's row is (ascendant, ascendant).
struct LotRow {
  LotPoint added;
  LotPoint subtracted;
};

// Rows are indexed by LotName, so their order must match the enumerators. Rows may name other
// lots, but only Fortune and Spirit, whose own rows hold bodies alone; a new row that closed a
// loop would make the resolution recurse without end.
constexpr std::array<LotRow, 8> kRows = {{
    {LotPoint::body(Body::Moon), LotPoint::body(Body::Sun)},            // Fortune
    {LotPoint::body(Body::Sun), LotPoint::body(Body::Moon)},            // Spirit
    {LotPoint::body(Body::Venus), LotPoint::lot(LotName::Spirit)},      // Eros
    {LotPoint::lot(LotName::Fortune), LotPoint::body(Body::Mercury)},   // Necessity
    {LotPoint::body(Body::Mars), LotPoint::lot(LotName::Fortune)},      // Courage
    {LotPoint::body(Body::Jupiter), LotPoint::lot(LotName::Spirit)},    // Victory
    {LotPoint::lot(LotName::Fortune), LotPoint::body(Body::Saturn)},    // Nemesis
    {LotPoint::ascendant(), LotPoint::ascendant()},                     // Custom
}};
static_assert(kRows.size() == static_cast<std::size_t>(LotName::Custom) + 1);

// Custom is left out because its row is only a placeholder; a real custom lot gets its formula
// through custom_lot.
constexpr std::array<LotName, 7> kBuiltIn = {LotName::Fortune,   LotName::Spirit,  LotName::Eros,
                                             LotName::Necessity, LotName::Courage, LotName::Victory,
                                             LotName::Nemesis};

Lot make_lot(const chart::NatalChart& chart, double longitude, LotName name, SectKind sect) {
  Lot lot;
  lot.position = zodiac::SignedLongitude::from_radians(longitude);
  // The ayanamsha is added back for the house lookup only, while the position keeps the longitude
  // as resolved. With 350° and an ayanamsha of 24°, the house is looked up at 14°.
  lot.house = chart.houses.house_containing(detail::reduce(longitude + chart.ayanamsha));
  lot.name = name;
  lot.sect = sect;
  return lot;
}

}  // namespace

// Everything rests on the Sun's stored house, so a chart without the Sun has no sect and no lot
// can be computed from it.
std::expected<SectKind, AstrologyError> Sect::of(const chart::NatalChart& chart) {
  const placement::BodyPlacement* sun = chart.placement(Body::Sun);
  if (sun == nullptr) return std::unexpected(AstrologyError::body_unavailable("Sun not in chart — sect undefined"));
  // Houses 7–12 lie above the horizon.
  return (sun->house >= 7 && sun->house <= 12) ? SectKind::Day : SectKind::Night;
}

// Returns a longitude in radians in the same frame as the chart's placements. The sect is passed
// on so that a nested lot is reversed by night just as the outer one is.
std::expected<double, AstrologyError> resolve_point(const chart::NatalChart& chart, SectKind sect, LotPoint point,
                                                    Memo& memo) {
  switch (point.kind) {
    case LotPointKind::Ascendant: return chart.ascendant.longitude;
    case LotPointKind::Body: {
      // A point built from a byte outside the body table names nothing the
      // chart can hold.
      if (point.index >= velmor_sky::body::kBodyCount) {
        return std::unexpected(
            AstrologyError::body_unavailable(fmt::format("body index {} required by Lot is not a body", point.index)));
      }
      const Body body = static_cast<Body>(point.index);
      const placement::BodyPlacement* p = chart.placement(body);
      if (p == nullptr) {
        return std::unexpected(AstrologyError::body_unavailable(
            fmt::format("{} required by Lot is not in chart", velmor_sky::body::display_name(body))));
      }
      return p->longitude;
    }
    case LotPointKind::Lot:
      // The range is checked before the cast because resolve_lot uses the name as a table index
      // without a test of its own.
      if (point.index > static_cast<std::uint8_t>(LotName::Custom)) {
        return std::unexpected(
            AstrologyError::body_unavailable(fmt::format("lot index {} required by Lot is not a lot", point.index)));
      }
      return resolve_lot(chart, sect, static_cast<LotName>(point.index), memo);
  }
  return chart.ascendant.longitude;
}

// Computes a + b − c and stops at the first term that fails. With the ascendant at 100°, Moon at
// 200° and Sun at 50°, Fortune by day is 250°; by night the exchange gives −50°, the same
// direction as 310°.
std::expected<double, AstrologyError> resolve_formula(const chart::NatalChart& chart, SectKind sect, LotPoint a,
                                                      LotPoint b, LotPoint c, Memo& memo) {
  auto va = resolve_point(chart, sect, a, memo);
  if (!va) return va;
  auto vb = resolve_point(chart, sect, b, memo);
  if (!vb) return vb;
  auto vc = resolve_point(chart, sect, c, memo);
  if (!vc) return vc;
  return detail::reduce(*va + *vb - *vc);
}

std::expected<double, AstrologyError> resolve_lot(const chart::NatalChart& chart, SectKind sect, LotName name,
                                                  Memo& memo) {
  // The memo is keyed by name alone, so one memo must serve a single chart and sect; reuse across
  // charts would return stale longitudes.
  if (const auto it = memo.find(name); it != memo.end()) return it->second;
  const LotRow& row = kRows[static_cast<std::size_t>(name)];
  const LotPoint added = sect == SectKind::Day ? row.added : row.subtracted;
  const LotPoint subtracted = sect == SectKind::Day ? row.subtracted : row.added;
  auto value = resolve_formula(chart, sect, LotPoint::ascendant(), added, subtracted, memo);
  // Only successes are remembered; a failed lot is tried again if asked for again.
  if (value) memo[name] = *value;
  return value;
}

// Asking for Custom here gives ascendant + ascendant − ascendant, which is the ascendant's own
// longitude.
std::expected<Lot, AstrologyError> compute_lot(const chart::NatalChart& chart, LotName name) {
  auto sect = Sect::of(chart);
  if (!sect) return std::unexpected(std::move(sect.error()));
  Memo memo;
  auto longitude = resolve_lot(chart, *sect, name, memo);
  if (!longitude) return std::unexpected(std::move(longitude.error()));
  return make_lot(chart, *longitude, name, *sect);
}

// The night formula is used as given and is not derived by exchanging terms of the day one.
// Built-in lots named inside either formula still follow their own day and night rows.
std::expected<Lot, AstrologyError> custom_lot(const chart::NatalChart& chart, const LotFormula& day,
                                              const LotFormula& night) {
  auto sect = Sect::of(chart);
  if (!sect) return std::unexpected(std::move(sect.error()));
  const LotFormula& f = *sect == SectKind::Night ? night : day;
  Memo memo;
  auto longitude = resolve_formula(chart, *sect, f.a, f.b, f.c, memo);
  if (!longitude) return std::unexpected(std::move(longitude.error()));
  return make_lot(chart, *longitude, LotName::Custom, *sect);
}

// All or nothing: one missing body, such as Mercury for Necessity, fails the whole list. Each lot
// starts with a fresh memo, so Fortune and Spirit are resolved anew where later lots need them.
std::expected<std::vector<Lot>, AstrologyError> all_lots(const chart::NatalChart& chart) {
  std::vector<Lot> out;
  out.reserve(kBuiltIn.size());
  for (LotName name : kBuiltIn) {
    auto lot = compute_lot(chart, name);
    if (!lot) return std::unexpected(std::move(lot.error()));
    out.push_back(*lot);
  }
  return out;
}

}  // namespace velmor_astrology::lots
