#pragma once
// velmor_astrology::returns — when a body next comes back to a longitude.
//
//   mean_period_days(body)              the body's mean period [d]
//   return_search_config(body)          step P·86400/60 s (≥ 60 s), tolerance 1 s, 80 iterations
//   next_return(session, body, target, after, window)
//
// The search runs over [after, after + W] (W the window in days, or 1.5 P)
// on the apparent longitude minus the target, folded into [−π, π]. Only true
// crossings are returned: where the folded difference jumps from +π to −π
// (the body opposite the target) the scan moves on. No crossing gives
// BodyUnavailable "no return of Sun to 123.4567° in 10.0 days after <start>";
// a session error, or a window ≤ 0, comes back as Sky.
//
// Accuracy: against Swiss Ephemeris crossings, 1987–2051: Sun within 60 s (measured 0.25 s), Moon 10 s (0.34 s).
#include <expected>
#include <optional>

#include "velmor_astrology/error.hpp"
#include "velmor_sky/body.hpp"
#include "velmor_sky/event_search.hpp"
#include "velmor_sky/instant.hpp"
#include "velmor_sky/session.hpp"

namespace velmor_astrology::returns {

// Sidereal periods [d]; Chiron, Pholus, Eris and Sedna 100000 d.
double mean_period_days(velmor_sky::body::Body body);
velmor_sky::event_search::SearchConfig return_search_config(velmor_sky::body::Body body);

// target: longitude [rad] on the session's apparent ecliptic of date.
std::expected<velmor_sky::instant::Instant, AstrologyError> next_return(
    const velmor_sky::session::EphemerisSession& session, velmor_sky::body::Body body, double target,
    const velmor_sky::instant::Instant& after, std::optional<double> window_days);

}  // namespace velmor_astrology::returns
