// ΔT: observed table 1968–2030, the S15.2020 spline before it, the long-term
// parabola outside both.

#include "velmor_validation/delta_t.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "delta_t/spline.hpp"

namespace velmor_validation::delta_t {

namespace {

// (year, ΔT [s]): IERS values, biennial 1968–2016, then yearly to 2030
// (2024 on: predictions).
constexpr std::array<std::pair<double, double>, 39> kTable = {{
    {1968, 38.6},  {1970, 40.18}, {1972, 42.23}, {1974, 44.49}, {1976, 46.46}, {1978, 48.59}, {1980, 50.54},
    {1982, 52.17}, {1984, 53.79}, {1986, 54.87}, {1988, 55.82}, {1990, 56.86}, {1992, 58.31}, {1994, 59.98},
    {1996, 61.63}, {1998, 62.97}, {2000, 63.83}, {2002, 64.3},  {2004, 64.66}, {2006, 65.0},  {2008, 65.46},
    {2010, 66.07}, {2012, 66.74}, {2014, 67.28}, {2016, 68.1},  {2017, 68.59}, {2018, 68.97}, {2019, 69.22},
    {2020, 69.36}, {2021, 69.36}, {2022, 69.29}, {2023, 69.18}, {2024, 69.1},  {2025, 68.94}, {2026, 68.82},
    {2027, 68.71}, {2028, 68.62}, {2029, 68.55}, {2030, 68.5},
}};

constexpr double kFirstYear = 1968.0;
constexpr double kLastYear = 2030.0;
constexpr double kBlendStart = 1961.0;  // the spline's offset from the table fades in from here

double table(double y) {
  for (std::size_t k = 0; k + 1 < kTable.size(); ++k) {
    const auto [y0, d0] = kTable[k];
    const auto [y1, d1] = kTable[k + 1];
    if (y0 <= y && y <= y1) return d0 + (d1 - d0) * (y - y0) / (y1 - y0);
  }
  return kTable.back().second;
}

}  // namespace

namespace detail {

double spline(double y) {
  // The segment holding y: the last whose start is not after it.
  const auto it = std::upper_bound(kSpline.begin(), kSpline.end(), y,
                                   [](double v, const SplineSegment& s) { return v < s.from; });
  const SplineSegment& s = it == kSpline.begin() ? kSpline.front() : *(it - 1);
  const double t = (y - s.from) / (s.to - s.from);
  return s.a[0] + t * (s.a[1] + t * (s.a[2] + t * s.a[3]));
}

double long_term(double y) {
  const double u = (y - 1825.0) / 100.0;
  return -320.0 + 32.5 * u * u;
}

}  // namespace detail

double delta_t_seconds(double jd) {
  const double y = (jd - 2451545.0) / 365.25 + 2000.0;
  if (kFirstYear <= y && y <= kLastYear) return table(y);
  if (y > kLastYear) return detail::long_term(y) + (kTable.back().second - detail::long_term(kLastYear));
  const double first = detail::kSpline.front().from;
  if (y < first) return detail::long_term(y) + (detail::spline(first) - detail::long_term(first));
  const double value = detail::spline(y);
  if (y < kBlendStart) return value;
  const double offset = kTable.front().second - detail::spline(kFirstYear);
  return value + offset * (y - kBlendStart) / (kFirstYear - kBlendStart);
}

}  // namespace velmor_validation::delta_t
