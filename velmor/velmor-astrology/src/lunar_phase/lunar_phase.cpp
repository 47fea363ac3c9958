/*
 * Finds when the Moon next reaches a given phase. The phase is measured as the Moon's apparent
 * longitude minus the Sun's; next_lunar_phase estimates the date from the mean synodic month and
 * refines it with a root search, and next_canonical_phase first picks the coming quarter from the
 * present angle.
 */
#include "velmor_astrology/lunar_phase.hpp"

#include <cmath>

#include "detail/sign_parts.hpp"
#include "returns/return_search.hpp"
#include "velmor_sky/event_search.hpp"

namespace velmor_astrology::lunar_phase {

namespace {

using velmor_sky::SkyError;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;

constexpr double kSynodicMonthDays = 29.53058885;  // mean synodic month
constexpr velmor_sky::event_search::SearchConfig kPhaseSearch{10800.0, 30.0, 80};

}  // namespace

// Relies on the enumerators being numbered by quarter turns, so value 2 gives π.
double phase_elongation(LunarPhase phase) { return static_cast<double>(static_cast<std::uint8_t>(phase)) * detail::kPi / 2.0; }

// The result is the Moon's lead over the Sun, made non-negative. With the Sun at 350° and the Moon
// at 20°, −330° becomes 30°.
std::expected<double, SkyError> phase_angle_at(const velmor_sky::session::EphemerisSession& session, const Instant& t) {
  auto sun = session.body_apparent(Body::Sun, t, std::nullopt);
  if (!sun) return std::unexpected(std::move(sun.error()));
  auto moon = session.body_apparent(Body::Moon, t, std::nullopt);
  if (!moon) return std::unexpected(std::move(moon.error()));
  const double r = std::fmod(moon->longitude - sun->longitude, detail::kTwoPi);
  return r < 0.0 ? r + detail::kTwoPi : r;
}

std::expected<double, SkyError> phase_angle_at_deg(const velmor_sky::session::EphemerisSession& session,
                                                   const Instant& t) {
  auto a = phase_angle_at(session, t);
  if (!a) return a;
  return *a * detail::kDegreesPerRadian;
}

// From an angle of 90° to a target of 180° is a quarter of a cycle, about 7.38 days, so the search
// runs from 5.38 to 9.38 days after the start. The limit max_days is compared with this estimate,
// not with the refined instant.
std::expected<std::optional<Instant>, AstrologyError> next_lunar_phase(
    const velmor_sky::session::EphemerisSession& session, LunarPhase phase, const Instant& after, double max_days) {
  auto a = phase_angle_at(session, after);
  if (!a) return std::unexpected(AstrologyError::sky(std::move(a.error())));
  const double target = phase_elongation(phase);
  const double estimate = detail::reduce(target - *a) / detail::kTwoPi * kSynodicMonthDays;
  if (estimate > max_days) return std::optional<Instant>{};
  auto f = [&](const Instant& t) -> std::expected<double, SkyError> {
    auto e = phase_angle_at(session, t);
    if (!e) return e;
    // Folding makes the function pass through zero at the target. For a target of 0 the raw angle
    // would instead jump from near 2π down to 0.
    return returns::detail::fold_pi(*e - target);
  };
  auto root = velmor_sky::event_search::find_root(Instant(after.jd1(), after.jd2() + estimate - 2.0),
                                                  Instant(after.jd1(), after.jd2() + estimate + 2.0), kPhaseSearch, f);
  if (!root) return std::unexpected(AstrologyError::sky(std::move(root.error())));
  return *root;
}

// The next quarter is strictly later: 90° gives index 2, not 1, and 359° gives 4, which wraps to
// 0. Adding 4 before the last remainder keeps negative angles in range, so −100° gives 3. NaN is
// answered first because it cannot be converted to an integer.
LunarPhase next_phase_after_deg(double d) {
  if (std::isnan(d)) return LunarPhase::FirstQuarter;
  const double quarter = std::floor(d / 90.0) + 1.0;
  const auto index = static_cast<std::uint8_t>(static_cast<std::int64_t>(std::fmod(quarter, 4.0) + 4.0) % 4);
  return static_cast<LunarPhase>(index);
}

std::expected<std::optional<std::pair<LunarPhase, Instant>>, AstrologyError> next_canonical_phase(
    const velmor_sky::session::EphemerisSession& session, const Instant& after, double max_days) {
  auto d = phase_angle_at_deg(session, after);
  if (!d) return std::unexpected(AstrologyError::sky(std::move(d.error())));
  const LunarPhase next = next_phase_after_deg(*d);
  auto t = next_lunar_phase(session, next, after, max_days);
  if (!t) return std::unexpected(std::move(t.error()));
  // An empty result means the chosen phase lies beyond max_days; no other phase is tried.
  if (!t->has_value()) return std::optional<std::pair<LunarPhase, Instant>>{};
  return std::optional<std::pair<LunarPhase, Instant>>{std::pair{next, **t}};
}

}  // namespace velmor_astrology::lunar_phase
