#pragma once
// next_return over any source of apparent longitudes (the scan) or of
// longitudes with their speeds (the Sun's and the Moon's Newton search), so
// the tests can count the evaluations of either.
#include <algorithm>
#include <cmath>
#include <expected>
#include <optional>

#include <fmt/format.h>

#include "detail/sign_parts.hpp"
#include "detail/true_crossing.hpp"
#include "velmor_astrology/returns.hpp"

namespace velmor_astrology::returns::detail {

inline double fold_pi(double x) {
  while (x > velmor_astrology::detail::kPi) x -= velmor_astrology::detail::kTwoPi;
  while (x < -velmor_astrology::detail::kPi) x += velmor_astrology::detail::kTwoPi;
  return x;
}

// BodyUnavailable "no return of Sun to 123.4567° in 10.0 days after …".
inline AstrologyError no_return(velmor_sky::body::Body body, double target, double window_days,
                                const velmor_sky::instant::Instant& after) {
  return AstrologyError::body_unavailable(fmt::format("no return of {} to {:.4f}° in {:.1f} days after {}",
                                                      velmor_sky::body::display_name(body),
                                                      target * velmor_astrology::detail::kDegreesPerRadian,
                                                      window_days, velmor_sky::instant::display(after)));
}

// longitude_at(instant) → std::expected<double, SkyError>, radians.
template <class Longitude>
std::expected<velmor_sky::instant::Instant, AstrologyError> next_return_with(Longitude&& longitude_at,
                                                                           velmor_sky::body::Body body, double target,
                                                                           const velmor_sky::instant::Instant& after,
                                                                           std::optional<double> window_days) {
  const double window = window_days ? *window_days : 1.5 * mean_period_days(body);
  const velmor_sky::instant::Instant end(after.jd1(), after.jd2() + window);
  const auto config = return_search_config(body);
  auto f = [&](const velmor_sky::instant::Instant& t) -> std::expected<double, velmor_sky::SkyError> {
    auto lon = longitude_at(t);
    if (!lon) return std::unexpected(std::move(lon.error()));
    return fold_pi(*lon - target);
  };
  auto root = velmor_astrology::detail::find_true_crossing(after, end, config, f);
  if (!root) return std::unexpected(AstrologyError::sky(std::move(root.error())));
  if (!root->has_value()) return std::unexpected(no_return(body, target, window, after));
  return **root;
}

// The Sun's and the Moon's apparent longitudes never turn back (their speeds
// stay within 0.95–1.02°/day and 11.7–15.4°/day), so the return is the one
// root of λ(t) − target within a revolution after `after`. Newton's method
// with the body's own speed, started from the mean motion's guess (within 2
// days for the Sun and 0.6 for the Moon), reaches it in two or three steps,
// where the scan and bisection take 60 to 90 instants.
inline bool always_direct(velmor_sky::body::Body body) {
  return body == velmor_sky::body::Body::Sun || body == velmor_sky::body::Body::Moon;
}

// A bound of |λ''| / (2 λ') [1/day]: a Newton step of dx days leaves the
// root at most this × dx² away. Measured at 2,000 instants of 1800–2300
// (tests): Sun 3.5e-4, Moon 0.022.
inline double direct_curvature(velmor_sky::body::Body body) {
  return body == velmor_sky::body::Body::Moon ? 0.05 : 1e-3;
}

// The search stops when the last step leaves at most this much [s].
inline constexpr double kDirectToleranceSeconds = 1e-3;
inline constexpr int kDirectSteps = 12;

struct Motion {
  double longitude = 0.0;  // rad
  double speed = 0.0;      // rad/day
};

// place_at(instant) → std::expected<Motion, SkyError>. Whatever the Newton
// search cannot settle (a window ≤ 0, a target that is not finite, a failed
// step, no convergence, a root before `after`) goes to the scan, whose answer
// stands.
template <class Place>
std::expected<velmor_sky::instant::Instant, AstrologyError> next_direct_return_with(
    Place&& place_at, velmor_sky::body::Body body, double target, const velmor_sky::instant::Instant& after,
    std::optional<double> window_days) {
  using velmor_sky::instant::Instant;
  auto longitude_at = [&](const Instant& t) -> std::expected<double, velmor_sky::SkyError> {
    auto m = place_at(t);
    if (!m) return std::unexpected(std::move(m.error()));
    return m->longitude;
  };
  auto scan = [&] { return next_return_with(longitude_at, body, target, after, window_days); };
  const double period = mean_period_days(body);
  const double window = window_days ? *window_days : 1.5 * period;
  if (!(window > 0.0)) return scan();
  const auto start = place_at(after);
  if (!start) return std::unexpected(AstrologyError::sky(start.error()));
  double ahead = std::fmod(target - start->longitude, velmor_astrology::detail::kTwoPi);
  if (!std::isfinite(ahead)) return scan();
  if (ahead < 0.0) ahead += velmor_astrology::detail::kTwoPi;
  if (ahead == 0.0) return after;
  const double tolerance_days = kDirectToleranceSeconds / 86400.0;
  const double curvature = direct_curvature(body);
  const double longest_step = period / 8.0;
  double x = ahead / velmor_astrology::detail::kTwoPi * period;  // days after `after`
  for (int n = 0; n < kDirectSteps; ++n) {
    const auto m = place_at(Instant(after.jd1(), after.jd2() + x));
    if (!m || !(m->speed > 0.0)) return scan();
    const double dx = std::clamp(-fold_pi(m->longitude - target) / m->speed, -longest_step, longest_step);
    x += dx;
    if (!(curvature * dx * dx < tolerance_days)) continue;
    if (x > window) return std::unexpected(no_return(body, target, window, after));
    if (x >= 0.0) return Instant(after.jd1(), after.jd2() + x);
    if (x > -tolerance_days) return after;
    return scan();
  }
  return scan();
}

}  // namespace velmor_astrology::returns::detail
