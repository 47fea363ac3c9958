// ΔT: observed table 1968–2030, Espenak & Meeus (2006) outside it.

#include "velmor_validation/delta_t.hpp"

#include <array>
#include <utility>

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
constexpr double kPastBlendStart = 1961.0;   // start of the 1961–1986 expression
constexpr double kFutureBlendEnd = 2130.0;   // the hand-over takes a century

double table(double y) {
  for (std::size_t k = 0; k + 1 < kTable.size(); ++k) {
    const auto [y0, d0] = kTable[k];
    const auto [y1, d1] = kTable[k + 1];
    if (y0 <= y && y <= y1) return d0 + (d1 - d0) * (y - y0) / (y1 - y0);
  }
  return kTable.back().second;
}

// Espenak & Meeus (2006) eq. for each era, Horner in the era's variable.
double espenak_meeus(double y) {
  const double u = (y - 1820.0) / 100.0;
  if (y < -500.0) return -20.0 + 32.0 * u * u;
  if (y < 500.0) {
    const double v = y / 100.0;
    return 10583.6 +
           v * (-1014.41 + v * (33.78311 + v * (-5.952053 + v * (-0.1798452 + v * (0.022174192 + v * 0.0090316521)))));
  }
  if (y < 1600.0) {
    const double v = (y - 1000.0) / 100.0;
    return 1574.2 +
           v * (-556.01 + v * (71.23472 + v * (0.319781 + v * (-0.8503463 + v * (-0.005050998 + v * 0.0083572073)))));
  }
  if (y < 1700.0) {
    const double t = y - 1600.0;
    return 120.0 + t * (-0.9808 + t * (-0.01532 + t / 7129.0));
  }
  if (y < 1800.0) {
    const double t = y - 1700.0;
    return 8.83 + t * (0.1603 + t * (-0.0059285 + t * (0.00013336 - t / 1174000.0)));
  }
  if (y < 1860.0) {
    const double t = y - 1800.0;
    const double high = 0.0000121272 + t * (-0.0000001699 + t * 0.000000000875);  // t^5 to t^7
    return 13.72 + t * (-0.332447 + t * (0.0068612 + t * (0.0041116 + t * (-0.00037436 + t * high))));
  }
  if (y < 1900.0) {
    const double t = y - 1860.0;
    return 7.62 + t * (0.5737 + t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174.0))));
  }
  if (y < 1920.0) {
    const double t = y - 1900.0;
    return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
  }
  if (y < 1941.0) {
    const double t = y - 1920.0;
    return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
  }
  if (y < 1961.0) {
    const double t = y - 1950.0;
    return 29.07 + t * (0.407 + t * (-1.0 / 233.0 + t / 2547.0));
  }
  if (y < 1986.0) {
    const double t = y - 1975.0;
    return 45.45 + t * (1.067 + t * (-1.0 / 260.0 - t / 718.0));
  }
  if (y < 2005.0) {
    const double t = y - 2000.0;
    return 63.86 +
           t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
  }
  if (y < 2050.0) {
    const double t = y - 2000.0;
    return 62.92 + t * (0.32217 + t * 0.005589);
  }
  if (y < 2150.0) return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y);
  return -20.0 + 32.0 * u * u;
}

}  // namespace

double delta_t_seconds(double jd) {
  const double y = (jd - 2451545.0) / 365.25 + 2000.0;
  if (kFirstYear <= y && y <= kLastYear) return table(y);
  if (kPastBlendStart <= y && y < kFirstYear) {
    // The table's 1968 value sits 0.33 s above the expression; the offset
    // fades out towards 1961.
    const double offset = kTable.front().second - espenak_meeus(kFirstYear);
    return espenak_meeus(y) + offset * (y - kPastBlendStart) / (kFirstYear - kPastBlendStart);
  }
  if (kLastYear < y && y < kFutureBlendEnd) {
    // The Espenak-Meeus prediction for 2030 (77.6 s) lies 9 s above the
    // observed trend; weight it in linearly.
    const double w = (y - kLastYear) / (kFutureBlendEnd - kLastYear);
    return (1.0 - w) * kTable.back().second + w * espenak_meeus(y);
  }
  return espenak_meeus(y);
}

}  // namespace velmor_validation::delta_t
