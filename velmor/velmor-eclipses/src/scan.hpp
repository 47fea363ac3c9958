#pragma once
// The eclipse scan over any reading function of time, so that tests can
// drive it with made-up readings.
//
// Invariants:
// 1. Samples are start, start + step′, … while t ≤ end, step′ = max(step, 1 min);
//    nothing is sampled when end < start or either bound is not finite.
// 2. A run of consecutive eclipsed samples (kind not none) is one event; its
//    maximum is the first sample of strictly greatest magnitude, its kind the
//    greatest kind seen, its duration from its first to its last eclipsed
//    sample (an event of one sample lasts 0 h).
// 3. An event still open after the last sample ends at the last sample.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "velmor_eclipses/eclipses.hpp"

namespace velmor_eclipses::detail {

inline constexpr double kMinStepDays = 1.0 / 1440.0;

// reading(t) gives (kind, magnitude); Kind is one of the two kind enums.
template <class Kind, class Reading>
std::vector<EclipseEvent> scan(Reading&& reading, double start, double end, double step, bool solar) {
  std::vector<EclipseEvent> events;
  if (!(end >= start) || !std::isfinite(start) || !std::isfinite(end)) return events;
  const double stride = std::max(step, kMinStepDays);
  // A step that is not a number would never advance: take the floor.
  const double dt = std::isnan(stride) ? kMinStepDays : stride;
  bool open = false;
  double first = 0.0, t_max = 0.0, best = 0.0, previous = start;
  Kind kind{};
  const auto close = [&](double last) {
    EclipseEvent e;
    e.jd_max = t_max;
    e.magnitude = best;
    e.duration_h = (last - first) * 24.0;
    if (solar) {
      e.solar_kind = static_cast<SolarEclipseKind>(kind);
    } else {
      e.lunar_kind = static_cast<LunarEclipseKind>(kind);
    }
    events.push_back(e);
    open = false;
  };
  for (double t = start; t <= end; t += dt) {
    const auto [k, magnitude] = reading(t);
    if (k != Kind{}) {
      if (!open) {
        open = true;
        first = t;
        t_max = t;
        best = magnitude;
        kind = k;
      } else {
        kind = std::max(kind, k);
        if (magnitude > best) {
          best = magnitude;
          t_max = t;
        }
      }
    } else if (open) {
      close(previous);
    }
    previous = t;
  }
  if (open) close(previous);
  return events;
}

}  // namespace velmor_eclipses::detail
