#pragma once
// velmor_astrology::lunar_phase — the Moon–Sun elongation and the next phase.
//
//   LunarPhase                          NewMoon 0, FirstQuarter π/2, FullMoon π, LastQuarter 3π/2
//   phase_elongation(p)                 the phase's elongation [rad]
//   phase_angle_at(session, t)          Moon − Sun apparent longitude in [0, 2π)
//   phase_angle_at_deg(session, t)      the same in degrees
//   next_lunar_phase(session, p, after, max_days)   the moment of that phase, or none
//   next_phase_after_deg(d)             the quarter that follows elongation d [°]
//   next_canonical_phase(session, after, max_days)  the next quarter and its moment
//
// The wait is first estimated on the mean synodic month (29.53058885 d); an
// estimate beyond max_days gives none without a search, otherwise the search
// runs 2 days either side of it (step 3 h, tolerance 30 s).
#include <cstdint>
#include <expected>
#include <optional>
#include <utility>

#include "velmor_astrology/error.hpp"
#include "velmor_sky/error.hpp"
#include "velmor_sky/instant.hpp"
#include "velmor_sky/session.hpp"

namespace velmor_astrology::lunar_phase {

enum class LunarPhase : std::uint8_t { NewMoon = 0, FirstQuarter = 1, FullMoon = 2, LastQuarter = 3 };

double phase_elongation(LunarPhase phase);

std::expected<double, velmor_sky::SkyError> phase_angle_at(const velmor_sky::session::EphemerisSession& session,
                                                           const velmor_sky::instant::Instant& t);
std::expected<double, velmor_sky::SkyError> phase_angle_at_deg(const velmor_sky::session::EphemerisSession& session,
                                                               const velmor_sky::instant::Instant& t);
std::expected<std::optional<velmor_sky::instant::Instant>, AstrologyError> next_lunar_phase(
    const velmor_sky::session::EphemerisSession& session, LunarPhase phase, const velmor_sky::instant::Instant& after,
    double max_days);
// (⌊d / 90⌋ + 1) mod 4; NaN gives FirstQuarter.
LunarPhase next_phase_after_deg(double elongation_deg);
std::expected<std::optional<std::pair<LunarPhase, velmor_sky::instant::Instant>>, AstrologyError>
next_canonical_phase(const velmor_sky::session::EphemerisSession& session, const velmor_sky::instant::Instant& after,
                     double max_days);

}  // namespace velmor_astrology::lunar_phase
