#pragma once
// The ΔT reconstruction "Table S15.2020" as built in at build time by
// tools/delta_t_table from data/deltat/s15-2020.tsv (internal).

#include <array>

namespace velmor_validation::delta_t::detail {

// ΔT = a0 + t (a1 + t (a2 + t a3)) [s] with t = (y − from) / (to − from),
// y the decimal year, over [from, to).
struct SplineSegment {
  double from;
  double to;
  std::array<double, 4> a;
};

extern const std::array<SplineSegment, 59> kSpline;

// The spline at y, clamped to its first and last segment outside −720–2022.
double spline(double y);

// The long-term parabola of Stephenson, Morrison & Hohenkerk (2016),
// −320 + 32.5 u², u = (y − 1825) / 100 [s], unshifted.
double long_term(double y);

}  // namespace velmor_validation::delta_t::detail
