#pragma once
// The searched functions of returns and exact transits are angles brought into
// a range of width 2π: besides the true crossing they change sign where they
// jump from one end of the range to the other (the body opposite the target;
// for an aspect, also where the nearer of ±A switches). A bracket around such
// a jump bisects to the jump, where |f| is still min(A, π − A) ≥ 30° (π for a
// conjunction), while a true crossing leaves |f| within one second of motion.
// So a root whose |f| exceeds kTrueCrossingLimit is a jump: the scan starts
// again one tolerance past it (the jump lies within half a tolerance of the
// root), over the rest of the window.
#include <cmath>
#include <expected>
#include <optional>

#include "velmor_sky/event_search.hpp"

namespace velmor_astrology::detail {

inline constexpr double kTrueCrossingLimit = 0.2617993877991494;  // π/12 [rad], 15°

template <class F>
std::expected<std::optional<velmor_sky::instant::Instant>, velmor_sky::SkyError> find_true_crossing(
    velmor_sky::instant::Instant t0, const velmor_sky::instant::Instant& t1,
    const velmor_sky::event_search::SearchConfig& config, F& f) {
  for (;;) {
    auto root = velmor_sky::event_search::find_root(t0, t1, config, f);
    if (!root || !root->has_value()) return root;
    std::expected<double, velmor_sky::SkyError> at_root = f(**root);
    if (!at_root) return std::unexpected(std::move(at_root.error()));
    if (std::fabs(*at_root) < kTrueCrossingLimit) return root;
    const velmor_sky::instant::Instant next((*root)->jd1(), (*root)->jd2() + config.tolerance_seconds / 86400.0);
    if (!(next.jd() < t1.jd())) return std::optional<velmor_sky::instant::Instant>{};
    t0 = next;
  }
}

}  // namespace velmor_astrology::detail
