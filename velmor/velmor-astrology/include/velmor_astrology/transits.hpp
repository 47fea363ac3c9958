#pragma once
// velmor_astrology::transits — sky bodies aspecting natal points.
//
//   TransitAspect                         one aspect of a transiting body to a natal target
//   default_natal_targets(chart)          distinct placement bodies, then the four angles
//   find_current_transits(natal, session, at, bodies, targets, orbs, kinds)   tightest first
//   exact_transit_search_config(body)     step 1 h (Moon) … 5 d (Uranus–Pluto), 1 s, 80
//   find_next_exact_transit(session, body, target, kind, after, window)
//
// Orbs in degrees: orb = |N| − exact angle with N = T − G folded into
// [−180°, 180°]; the allowed orb is the kind's orb × max(multiplier of the
// transiting body, of the target body; for an angle target the transiting
// body's twice). The natal point is fixed; applying means |N| moves towards
// the exact angle. The exact-transit search follows the deviation from the
// nearer of ±A and returns only true crossings: where that deviation jumps
// (the body at the target or opposite it) the scan moves on.
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "velmor_astrology/aspect.hpp"
#include "velmor_astrology/chart.hpp"
#include "velmor_astrology/error.hpp"
#include "velmor_astrology/primary_direction.hpp"
#include "velmor_sky/body.hpp"
#include "velmor_sky/event_search.hpp"
#include "velmor_sky/instant.hpp"
#include "velmor_sky/session.hpp"

namespace velmor_astrology::transits {

using primary_direction::Significator;

struct TransitAspect {
  velmor_sky::instant::Instant at;
  double orb = 0.0;          // degrees, negative inside the exact angle
  double allowed_orb = 0.0;  // degrees
  Significator target = Significator::Ascendant;
  velmor_sky::body::Body body = velmor_sky::body::Body::Sun;
  aspect::AspectKind aspect = aspect::AspectKind::Conjunction;
  bool applying = false;
};

std::vector<Significator> default_natal_targets(const chart::NatalChart& chart);

std::expected<std::vector<TransitAspect>, AstrologyError> find_current_transits(
    const chart::NatalChart& natal, const velmor_sky::session::EphemerisSession& session,
    const velmor_sky::instant::Instant& at, std::span<const velmor_sky::body::Body> bodies,
    std::span<const Significator> targets, const aspect::OrbTable& orbs, std::span<const aspect::AspectKind> kinds);

velmor_sky::event_search::SearchConfig exact_transit_search_config(velmor_sky::body::Body body);

// target: longitude [rad] on the session's apparent ecliptic of date.
std::expected<std::optional<velmor_sky::instant::Instant>, AstrologyError> find_next_exact_transit(
    const velmor_sky::session::EphemerisSession& session, velmor_sky::body::Body body, double target,
    aspect::AspectKind kind, const velmor_sky::instant::Instant& after, double window_days);

}  // namespace velmor_astrology::transits
