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
// The Sun and the Moon, whose longitudes never turn back, have one crossing
// a revolution: Newton's method on their speeds from the mean motion's guess
// finds the same first crossing as the scan (within its 1 s bracket; on the
// target within 2e-5″ and 1.2e-4″) in 3.0 and 3.5 instants on average,
// where the scan takes 64 (src/returns/return_search.hpp). What it cannot
// settle goes to the scan.
//
// Cost (one core, cold: a new start and target each call over 1800–2300,
// bench/returns_bench.cpp, median thread CPU time): solar return 11 µs
// (0.11× swe_solcross_ut's 98 µs), lunar 11 µs (0.13× swe_mooncross_ut's
// 85 µs); any other body 60–90 instants of about 1.5 µs.
//
// Accuracy: against Swiss Ephemeris crossings, 1987–2051: Sun within 60 s (measured 0.32 s), Moon 10 s (0.10 s).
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
