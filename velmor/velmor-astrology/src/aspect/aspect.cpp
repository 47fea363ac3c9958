/*
 * Finds pairs of placements whose separation in longitude lies near an aspect's exact angle. An
 * OrbTable holds the tolerances: one orb per kind, scaled by the larger of the two bodies'
 * multipliers. The search within one chart first flattens the table into an OrbSnapshot and also
 * tells whether an aspect is applying; the search across two charts asks the table itself for each
 * pair and kind. Both fold the difference to at most half a turn either way, drop what exceeds the
 * allowed orb and sort the rest by closeness.
 */
#include "velmor_astrology/aspect.hpp"
#include "velmor_astrology/synastry.hpp"

#include <algorithm>
#include <cmath>

#include "detail/sign_parts.hpp"

namespace velmor_astrology {

namespace aspect {

namespace {

// Looked up with the enumerator's value as index, so a new or moved AspectKind needs its row at
// the same position.
struct KindRow {
  double exact;        // degrees
  double default_orb;  // degrees, modern western
};

// One row per enumerator, in value order.
constexpr std::array<KindRow, kAspectKindCount> kKinds = {{
    {0.0, 8.0},
    {180.0, 8.0},
    {120.0, 7.0},
    {90.0, 7.0},
    {60.0, 5.0},
    {150.0, 2.5},
    {30.0, 2.0},
    {45.0, 2.0},
    {135.0, 2.0},
    {72.0, 1.5},
    {144.0, 1.5},
    {360.0 / 7.0, 1.5},  // 51.42857142857143
}};

constexpr std::array<AspectKind, kAspectKindCount> make_all() {
  std::array<AspectKind, kAspectKindCount> out{};
  for (std::size_t i = 0; i < kAspectKindCount; ++i) out[i] = static_cast<AspectKind>(i);
  return out;
}
constexpr std::array<AspectKind, kAspectKindCount> kAllKinds = make_all();

// The Sun and the Moon carry wider orbs in the modern western table.
constexpr double kLuminaryMultiplier = 1.25;

// fmax ignores a NaN operand, as the table's maximum must.
double larger(double a, double b) { return std::fmax(a, b); }

}  // namespace

const std::array<AspectKind, kAspectKindCount>& all_kinds() { return kAllKinds; }
double exact_angle(AspectKind kind) { return kKinds[static_cast<std::size_t>(kind)].exact; }
double default_orb(AspectKind kind) { return kKinds[static_cast<std::size_t>(kind)].default_orb; }

// Linear scan, first match; a body without an entry gets default_multiplier, as in
// OrbTable::orb_for.
double OrbSnapshot::multiplier(Body body) const {
  for (const auto& [b, factor] : multipliers) {
    if (b == body) return factor;
  }
  return default_multiplier;
}

OrbTable OrbTable::modern_western() {
  OrbTable table;
  return table;
}

OrbTable::OrbTable() {
  for (AspectKind kind : kAllKinds) orbs[kind] = default_orb(kind);
  body_multipliers[Body::Sun] = kLuminaryMultiplier;
  body_multipliers[Body::Moon] = kLuminaryMultiplier;
}

// Halves the orbs per kind but leaves the multipliers, so Sun conjunct Moon is allowed 8 / 2 ·
// 1.25 = 5° instead of 10°.
OrbTable OrbTable::tight() {
  OrbTable table;
  for (auto& [kind, orb] : table.orbs) orb = default_orb(kind) / 2.0;
  return table;
}

void OrbTable::set_orb(AspectKind kind, double degrees) { orbs[kind] = degrees; }
void OrbTable::set_body_multiplier(Body body, double factor) { body_multipliers[body] = factor; }

// A kind missing from the table counts as orb 0, which find_synastry_aspects then skips.
double OrbTable::orb_for(Body a, Body b, AspectKind kind) const {
  const auto orb_it = orbs.find(kind);
  const double orb = orb_it == orbs.end() ? 0.0 : orb_it->second;
  const auto factor = [this](Body body) {
    const auto it = body_multipliers.find(body);
    return it == body_multipliers.end() ? default_multiplier : it->second;
  };
  return orb * larger(factor(a), factor(b));
}

OrbSnapshot OrbTable::snapshot() const {
  OrbSnapshot s;
  s.multipliers.assign(body_multipliers.begin(), body_multipliers.end());
  for (const auto& [kind, orb] : orbs) s.orbs[static_cast<std::size_t>(kind)] = orb;
  s.default_multiplier = default_multiplier;
  return s;
}

std::vector<Aspect> find_aspects(const chart::NatalChart& chart, const OrbTable& table) {
  return find_aspects_filtered(chart, table, kAllKinds);
}

namespace detail_fold {
// w brought into [−180, 180] by whole turns.
double fold(double w) {
  while (w > 180.0) w -= 360.0;
  while (w < -180.0) w += 360.0;
  // Two longitudes in [0°, 360°) differ by less than a turn, so one step is enough: 350° becomes
  // −10°. Both ends, ±180°, stay as they are.
  return w;
}
}  // namespace detail_fold

std::vector<Aspect> find_aspects_filtered(const chart::NatalChart& chart, const OrbTable& table,
                                          std::span<const AspectKind> kinds) {
  const OrbSnapshot snap = table.snapshot();
  const auto& ps = chart.placements;
  const std::size_t n = ps.size();
  std::vector<Aspect> out;
  // Room for the worst case, each pair matching each kind: 12 placements and 5 kinds need 5 · 66 =
  // 330. The guard keeps n − 1 from wrapping at n = 0.
  if (n >= 2) out.reserve(kinds.size() * (n * (n - 1) / 2));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const auto& pi = ps[i];
      const auto& pj = ps[j];
      if (pi.body == pj.body) continue;  // a node and its own south node
      const double mi = snap.multiplier(pi.body);
      const double mj = snap.multiplier(pj.body);
      const double w = detail_fold::fold((pj.longitude - pi.longitude) * detail::kDegreesPerRadian);
      // H: the rate of change of |w| [°/day].
      double h = (pj.speed - pi.speed) * detail::kDegreesPerRadian;
      // For negative w, |w| = −w, so its rate has the opposite sign. With w = −118° and a relative
      // speed of +1°/day, |w| shrinks by 1° a day; against 120° the orb is −2° and growing, so the
      // aspect is not applying.
      if (w < 0.0) h = -h;
      // Decides only which body is reported as body_a. The orb and h do not depend on it, since
      // swapping the pair flips the signs of both w and the relative speed.
      const bool name_order = velmor_sky::body::display_name(pi.body) <= velmor_sky::body::display_name(pj.body);
      for (AspectKind kind : kinds) {
        const double allowed = larger(mi, mj) * snap.orbs[static_cast<std::size_t>(kind)];
        if (allowed <= 0.0) continue;
        // Signed: a separation of 123° against 120° gives +3°, one of 117° gives −3°. The sign
        // later tells which way |w| must move to become exact.
        const double orb = std::fabs(w) - exact_angle(kind);
        if (std::fabs(orb) > allowed) continue;
        bool applying = false;
        if (orb > 0.0) applying = h < 0.0;
        else if (orb < 0.0) applying = h > 0.0;
        Aspect a;
        a.orb = orb;
        a.allowed_orb = allowed;
        a.body_a = name_order ? pi.body : pj.body;
        a.body_b = name_order ? pj.body : pi.body;
        a.kind = kind;
        a.applying = applying;
        out.push_back(a);
      }
    }
  }
  // Stable, so equally close aspects keep the order of the placement pairs and then of kinds.
  std::stable_sort(out.begin(), out.end(),
                   [](const Aspect& x, const Aspect& y) { return std::fabs(x.orb) < std::fabs(y.orb); });
  return out;
}

}  // namespace aspect

namespace synastry {

std::vector<SynastryAspect> find_synastry_aspects(const chart::NatalChart& first, const chart::NatalChart& second,
                                                  const aspect::OrbTable& table,
                                                  std::span<const aspect::AspectKind> kinds) {
  std::vector<SynastryAspect> out;
  if (first.placements.empty() || second.placements.empty() || kinds.empty()) return out;
  for (const auto& p : first.placements) {
    for (const auto& q : second.placements) {
      // The sign of w is dropped below, so the order of subtraction does not matter; body_a still
      // belongs to the first chart.
      const double w = aspect::detail_fold::fold((p.longitude - q.longitude) * detail::kDegreesPerRadian);
      for (aspect::AspectKind kind : kinds) {
        const double allowed = table.orb_for(p.body, q.body, kind);
        if (allowed <= 0.0) continue;
        const double orb = std::fabs(w) - aspect::exact_angle(kind);
        if (std::fabs(orb) > allowed) continue;
        out.push_back({orb, allowed, p.body, q.body, kind});
      }
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const SynastryAspect& x, const SynastryAspect& y) {
    return std::fabs(x.orb) < std::fabs(y.orb);
  });
  return out;
}

}  // namespace synastry

}  // namespace velmor_astrology
