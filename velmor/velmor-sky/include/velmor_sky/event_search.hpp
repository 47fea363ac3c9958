#pragma once
// velmor_sky::event_search — zeros of a function of time inside a window.
//
//   SearchConfig{step_seconds, tolerance_seconds, max_iterations}
//   find_root(t0, t1, config, f)        the first crossing, or none
//   find_all_roots(t0, t1, config, f)   every crossing, in increasing time
//
// f takes an Instant and returns std::expected<double, SkyError>; an error of
// f ends the search at once and is returned unchanged.
//
// Method: a coarse scan at a fixed step brackets a change of sign, then the
// bracket is halved down to tolerance_seconds or max_iterations evaluations.
//
// Facts:
//  1. Samples lie at jd0 + k·step (k = 1, 2, …, t accumulated, never clamped);
//     a sample past jd1 is taken at jd1 while it lies at most half a step past
//     it, so a window of 10.3 steps ends its scan at jd0 + 10·step and one of
//     10.6 steps takes a last sample at jd1.
//  2. f is called with increasing sample times during the scan and never
//     outside [t0, t1].
//  3. Every instant built keeps t0.jd1() as its first part: the instant at
//     Julian date x is (t0.jd1(), x − jd0 + t0.jd2()). No time scale changes.
//  4. The sign of a value is its sign bit (−0.0 negative); two signs differ
//     whenever either value is NaN. A value is zero when it equals 0.0.
//  5. step_seconds must be finite, positive and large enough to move the
//     Julian dates of the window (more than half their last bit); otherwise
//     the scan would never end, and the search is refused before f is called.
//  6. find_root refuses a window with jd0 ≥ jd1 before f is called;
//     find_all_roots evaluates f(t0) and returns an empty list.
//  7. find_all_roots records a bracket only when the previous value is not
//     zero, and yields at most one instant per step interval.
//
// No state, no allocation apart from the list of find_all_roots.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "velmor_sky/error.hpp"
#include "velmor_sky/instant.hpp"

namespace velmor_sky::event_search {

using velmor_sky::instant::Instant;

struct SearchConfig {
  double step_seconds = 0.0;          // scan step [s]; finite and > 0
  double tolerance_seconds = 0.0;     // bisection stops below this bracket width [s]
  std::uint64_t max_iterations = 0;   // evaluations allowed in the bisection of one bracket
};

template <class F>
concept SearchedFunction = std::invocable<F&, const Instant&> &&
                           std::same_as<std::invoke_result_t<F&, const Instant&>, std::expected<double, SkyError>>;

namespace detail {

inline constexpr double kSecondsPerDay = 86400.0;

// InvalidCivilTime "find_root window [t0, t1] must be ordered; got jd=<jd0>..<jd1>".
SkyError unordered_window(double jd0, double jd1);
// InvalidCivilTime "<operation> step must be a finite number of seconds that
// moves the window's Julian dates; got step_seconds=<s>", or none when fine.
std::optional<SkyError> refuse_step(const char* operation, double jd0, double jd1, double step_seconds);

inline bool is_zero(double x) { return x == 0.0; }
inline bool signs_differ(double a, double b) {
  return std::isnan(a) || std::isnan(b) || std::signbit(a) != std::signbit(b);
}
inline Instant at(const Instant& t0, double jd0, double x) { return Instant(t0.jd1(), x - jd0 + t0.jd2()); }

// Halves [lo, hi] whose value at lo is p_lo; the result's Julian date.
template <SearchedFunction F>
std::expected<double, SkyError> bisect(const Instant& t0, double jd0, double lo, double hi, double p_lo,
                                       const SearchConfig& config, F& f) {
  if (config.max_iterations == 0) return (lo + hi) / 2.0;
  const double tolerance_days = config.tolerance_seconds / kSecondsPerDay;
  for (std::uint64_t n = 0;;) {
    const double w = hi - lo;
    const double m = lo + w / 2.0;
    if (w < tolerance_days) return m;
    std::expected<double, SkyError> r = f(at(t0, jd0, m));
    if (!r) return std::unexpected(std::move(r.error()));
    if (is_zero(*r)) return m;
    if (signs_differ(*r, p_lo)) {
      hi = m;
    } else {
      lo = m;
      p_lo = *r;
    }
    if (++n == config.max_iterations) return (lo + hi) / 2.0;
  }
}

}  // namespace detail

template <SearchedFunction F>
std::expected<std::optional<Instant>, SkyError> find_root(const Instant& t0, const Instant& t1,
                                                          const SearchConfig& config, F&& f) {
  const double jd0 = t0.jd1() + t0.jd2();
  const double jd1 = t1.jd1() + t1.jd2();
  if (jd0 >= jd1) return std::unexpected(detail::unordered_window(jd0, jd1));
  if (auto refused = detail::refuse_step("find_root", jd0, jd1, config.step_seconds)) {
    return std::unexpected(std::move(*refused));
  }
  std::expected<double, SkyError> first = f(t0);
  if (!first) return std::unexpected(std::move(first.error()));
  double p = *first;
  double u = jd0;
  const double step = config.step_seconds / detail::kSecondsPerDay;
  double t = jd0;
  for (;;) {
    t = t + step;
    if (!(t <= jd1 + step / 2.0)) return std::optional<Instant>{};
    const double v = t < jd1 ? t : jd1;
    std::expected<double, SkyError> q = f(detail::at(t0, jd0, v));
    if (!q) return std::unexpected(std::move(q.error()));
    if (detail::is_zero(p)) return std::optional<Instant>{detail::at(t0, jd0, u)};
    if (detail::signs_differ(*q, p)) {
      std::expected<double, SkyError> x = detail::bisect(t0, jd0, u, v, p, config, f);
      if (!x) return std::unexpected(std::move(x.error()));
      return std::optional<Instant>{detail::at(t0, jd0, *x)};
    }
    p = *q;
    u = v;
  }
}

template <SearchedFunction F>
std::expected<std::vector<Instant>, SkyError> find_all_roots(const Instant& t0, const Instant& t1,
                                                             const SearchConfig& config, F&& f) {
  const double jd0 = t0.jd1() + t0.jd2();
  const double jd1 = t1.jd1() + t1.jd2();
  if (auto refused = detail::refuse_step("find_all_roots", jd0, jd1, config.step_seconds)) {
    return std::unexpected(std::move(*refused));
  }
  std::vector<Instant> roots;
  std::expected<double, SkyError> first = f(t0);
  if (!first) return std::unexpected(std::move(first.error()));
  double p = *first;
  double u = jd0;
  const double step = config.step_seconds / detail::kSecondsPerDay;
  double t = jd0;
  for (;;) {
    t = t + step;
    if (!(t <= jd1 + step / 2.0)) return roots;
    const double v = t < jd1 ? t : jd1;
    std::expected<double, SkyError> q = f(detail::at(t0, jd0, v));
    if (!q) return std::unexpected(std::move(q.error()));
    if (!detail::is_zero(p) && detail::signs_differ(*q, p)) {
      std::expected<double, SkyError> x = detail::bisect(t0, jd0, u, v, p, config, f);
      if (!x) return std::unexpected(std::move(x.error()));
      roots.push_back(detail::at(t0, jd0, *x));
    }
    p = *q;
    u = v;
  }
}

}  // namespace velmor_sky::event_search
