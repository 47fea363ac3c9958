/*
 * Compares moving bodies with fixed natal points. One search takes a single instant and lists the
 * aspects within orb, closest first; the other looks ahead in time for the next moment an aspect
 * is exact. The first works in degrees, while the second takes its target in radians and reads the
 * aspect angle from a table in radians.
 */
#include "velmor_astrology/transits.hpp"

#include <algorithm>
#include <cmath>

#include "detail/sign_parts.hpp"
#include "detail/true_crossing.hpp"

namespace velmor_astrology::transits {

namespace {

using velmor_sky::SkyError;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;

// Exact angles [rad] in AspectKind order.
constexpr double kExactRad[aspect::kAspectKindCount] = {
    0.0,
    detail::kPi,
    2.0 * detail::kPi / 3.0,
    detail::kPi / 2.0,
    detail::kPi / 3.0,
    5.0 * detail::kPi / 6.0,
    detail::kPi / 6.0,
    detail::kPi / 4.0,
    3.0 * detail::kPi / 4.0,
    2.0 * detail::kPi / 5.0,
    4.0 * detail::kPi / 5.0,
    2.0 * detail::kPi / 7.0,
};

double fold_180(double x) {
  while (x > 180.0) x -= 360.0;
  while (x < -180.0) x += 360.0;
  return x;
}

}  // namespace

// Bodies come in chart order, each once even if the chart lists it twice, followed by the four
// angles.
std::vector<Significator> default_natal_targets(const chart::NatalChart& chart) {
  std::vector<Significator> out;
  for (const auto& p : chart.placements) {
    const Significator s = Significator::of(p.body);
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  }
  out.insert(out.end(), {Significator::Ascendant, Significator::Midheaven, Significator::Descendant,
                         Significator::ImumCoeli});
  return out;
}

std::expected<std::vector<TransitAspect>, AstrologyError> find_current_transits(
    const chart::NatalChart& natal, const velmor_sky::session::EphemerisSession& session, const Instant& at,
    std::span<const Body> bodies, std::span<const Significator> targets, const aspect::OrbTable& orbs,
    std::span<const aspect::AspectKind> kinds) {
  // Taken once, so every pair in this call is judged by the same orbs.
  const aspect::OrbSnapshot snap = orbs.snapshot();
  std::vector<TransitAspect> out;
  // Each body, target and kind adds at most one entry, so the list does not need to grow again.
  out.reserve(bodies.size() * targets.size() * kinds.size());
  for (Body body : bodies) {
    auto p = session.body_apparent(body, at, std::nullopt);
    // One body the session cannot place ends the whole call with an error.
    if (!p) return std::unexpected(AstrologyError::sky(std::move(p.error())));
    const double t_deg = p->longitude * detail::kDegreesPerRadian;
    const double s_deg = p->longitude_speed * detail::kDegreesPerRadian;
    const double body_multiplier = snap.multiplier(body);
    for (const Significator& target : targets) {
      const std::optional<double> g_deg = target.longitude_deg(natal);
      // A target that has no longitude in this chart is passed over without an error.
      if (!g_deg) continue;
      const std::optional<Body> target_body = target.body();
      // A target that is not a body has no multiplier of its own; taking the moving body's leaves
      // the maximum below unchanged.
      const double target_multiplier = target_body ? snap.multiplier(*target_body) : body_multiplier;
      const double multiplier = std::fmax(body_multiplier, target_multiplier);  // a NaN operand is ignored
      for (aspect::AspectKind kind : kinds) {
        const double allowed = snap.orbs[static_cast<std::size_t>(kind)] * multiplier;
        // Written as a negation so that NaN is skipped too, along with zero and negative orbs.
        if (!(allowed > 0.0)) continue;
        const double n = fold_180(t_deg - *g_deg);
        // Signed: for a square, a separation of 93° gives +3° and one of 88° gives −2°.
        const double orb = std::fabs(n) - aspect::exact_angle(kind);
        if (std::fabs(orb) > allowed) continue;
        // The natal point stands still, so only the body's speed counts, and it is reversed when
        // the body is behind the target. With n = −93° and +1° a day, the separation shrinks by 1°
        // a day, so a square at +3° is applying.
        const double v = n >= 0.0 ? s_deg : -s_deg;  // rate of change of |N|
        // An orb of exactly zero counts as not applying.
        const bool applying = orb > 0.0 ? v < 0.0 : (orb < 0.0 ? v > 0.0 : false);
        out.push_back(TransitAspect{at, orb, allowed, target, body, kind, applying});
      }
    }
  }
  // Equal orbs keep the order in which the loops found them.
  std::stable_sort(out.begin(), out.end(),
                   [](const TransitAspect& a, const TransitAspect& b) { return std::fabs(a.orb) < std::fabs(b.orb); });
  return out;
}

// The step in seconds follows the body's pace, from one hour for the Moon to five days for Uranus,
// Neptune and Pluto. Bodies not listed, such as Jupiter and Saturn, use one day.
velmor_sky::event_search::SearchConfig exact_transit_search_config(Body body) {
  double step = 86400.0;
  switch (body) {
    case Body::Moon: step = 3600.0; break;
    case Body::Sun:
    case Body::Mercury:
    case Body::Venus: step = 21600.0; break;
    case Body::Mars: step = 43200.0; break;
    case Body::Uranus:
    case Body::Neptune:
    case Body::Pluto: step = 432000.0; break;
    default: break;
  }
  return {step, 1.0, 80};
}

std::expected<std::optional<Instant>, AstrologyError> find_next_exact_transit(
    const velmor_sky::session::EphemerisSession& session, Body body, double target, aspect::AspectKind kind,
    const Instant& after, double window_days) {
  // The table is indexed by the enumerator's value, so its order must stay that of AspectKind.
  const double a = kExactRad[static_cast<std::size_t>(kind)];
  auto f = [&](const Instant& t) -> std::expected<double, SkyError> {
    auto p = session.body_apparent(body, t, std::nullopt);
    if (!p) return std::unexpected(std::move(p.error()));
    // d in (−π, π]
    double d = std::fmod(p->longitude - target, detail::kTwoPi);
    if (d < 0.0) d += detail::kTwoPi;
    if (d > detail::kPi) d -= detail::kTwoPi;
    // An aspect is exact on either side of the target, at +a or −a, and the distance to the nearer
    // one is returned. For a square, d = 85° and d = −95° both give −5°. The value also jumps from
    // about +90° to −90° as d passes 0, where no square exists, so a sign change alone does not
    // prove an aspect.
    return std::fabs(d + a) >= std::fabs(d - a) ? d - a : d + a;
  };
  auto root = detail::find_true_crossing(after, Instant(after.jd1(), after.jd2() + window_days),
                                         exact_transit_search_config(body), f);
  if (!root) return std::unexpected(AstrologyError::sky(std::move(root.error())));
  // Empty when no exact moment was found in the window.
  return *root;
}

}  // namespace velmor_astrology::transits
