#pragma once
// The rise, transit and set search over any altitude function of time, so
// that tests can drive it with made-up curves. Times are Julian dates (one
// double); altitudes and the threshold degrees.
//
// Invariants:
// 1. At least one sample is taken, at the start; then every 10 minutes while
//    t ≤ start + window + 5 minutes (so a day gives 145).
// 2. A pair of samples is a crossing when the sign bits of (altitude −
//    threshold) differ and the two are not both exactly zero; only the first
//    upward and the first downward crossing are kept, and the scan stops once
//    both are.
// 3. A crossing is bisected until its bracket is below one second (eleven
//    halvings of a 10-minute bracket), at most 40 times.
// 4. The transit is the earliest highest sample, moved to the vertex of the
//    parabola through it and its neighbours when that vertex is a maximum
//    lying between them.

#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace velmor_rise_set::detail {

inline constexpr double kStepDays = 1.0 / 144.0;      // 10 minutes
inline constexpr double kHalfStepDays = 1.0 / 288.0;  // 5 minutes

struct Sample {
  double t;
  double alt;
};

struct SearchResult {
  std::optional<double> rise;
  std::optional<double> set;
  double transit = 0.0;
  double transit_alt = 0.0;
  bool always_below = false;
  bool always_above = false;
};

template <class Altitude>
std::vector<Sample> sample(Altitude&& altitude, double start, double window_days) {
  const double end = start + window_days + kHalfStepDays;
  std::vector<Sample> samples;
  // Room for window/step + 2 samples; a window of zero or less (or not a
  // number) still gets the start sample, never an empty list.
  const double room = window_days > 0.0 ? window_days / kStepDays + 2.0 : 2.0;
  samples.reserve(static_cast<std::size_t>(room));
  double t = start;
  do {
    samples.push_back({t, altitude(t)});
    t += kStepDays;
  } while (t <= end);
  return samples;
}

template <class Altitude>
double bisect(Altitude&& altitude, double lo, double hi, double h0) {
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2.0;
    const double d_mid = altitude(mid) - h0;
    const double d_lo = altitude(lo) - h0;
    if (std::abs(hi - lo) * 86400.0 < 1.0) return mid;
    if (std::signbit(d_lo) != std::signbit(d_mid) || std::isnan(d_lo) || std::isnan(d_mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return (lo + hi) / 2.0;
}

inline std::pair<double, double> transit_of(const std::vector<Sample>& s) {
  std::size_t h = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i].alt > s[h].alt) h = i;
  }
  if (h == 0 || h + 1 == s.size()) return {s[h].t, s[h].alt};
  const double dl = s[h - 1].t - s[h].t;
  const double dr = s[h + 1].t - s[h].t;
  const double yl = s[h - 1].alt - s[h].alt;
  const double yr = s[h + 1].alt - s[h].alt;
  const double d = (dl - dr) * dl * dr;
  if (std::abs(d) >= 1e-30) {
    const double a = (dr * yl - dl * yr) / d;
    const double b = (dl * dl * yr - dr * dr * yl) / d;
    if (a < 0.0 && std::abs(a) >= 1e-30) {
      const double x = -b / (2.0 * a);
      if (dl <= x && x <= dr) return {s[h].t + x, s[h].alt + a * x * x + b * x};
    }
  }
  return {s[h].t, s[h].alt};
}

template <class Altitude>
SearchResult search(Altitude&& altitude, double start, double window_days, double h0) {
  const std::vector<Sample> s = sample(altitude, start, window_days);
  SearchResult r;
  for (std::size_t i = 0; i + 1 < s.size() && !(r.rise && r.set); ++i) {
    const double d0 = s[i].alt - h0;
    const double d1 = s[i + 1].alt - h0;
    if ((d0 == 0.0 && d1 == 0.0) || std::signbit(d0) == std::signbit(d1)) continue;
    const double t = bisect(altitude, s[i].t, s[i + 1].t, h0);
    if (d0 < 0.0 && d1 > 0.0) {
      if (!r.rise) r.rise = t;
    } else if (d0 > 0.0 && d1 < 0.0) {
      if (!r.set) r.set = t;
    }
  }
  const auto [t, alt] = transit_of(s);
  r.transit = t;
  r.transit_alt = alt;
  r.always_below = h0 > alt;
  r.always_above = !r.rise && !r.set && alt >= h0;
  return r;
}

}  // namespace velmor_rise_set::detail
