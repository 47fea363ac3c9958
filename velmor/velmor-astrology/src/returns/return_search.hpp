#pragma once
// next_return over any source of apparent longitudes, so the tests can count
// the evaluations of a scan.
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
  if (!root->has_value()) {
    return std::unexpected(AstrologyError::body_unavailable(
        fmt::format("no return of {} to {:.4f}° in {:.1f} days after {}", velmor_sky::body::display_name(body),
                    target * velmor_astrology::detail::kDegreesPerRadian, window,
                    velmor_sky::instant::display(after))));
  }
  return **root;
}

}  // namespace velmor_astrology::returns::detail
