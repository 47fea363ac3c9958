// ΔT: the observed table's values, the spline's published check values, no
// step at any join, and agreement with Swiss Ephemeris swe_deltat_ex era by
// era.

#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <string>

#include "delta_t/spline.hpp"
#include "velmor_validation/delta_t.hpp"

namespace {

using velmor_validation::delta_t::delta_t_seconds;

double jd_of_year(double y) { return 2451545.0 + (y - 2000.0) * 365.25; }
double at(double y) { return delta_t_seconds(jd_of_year(y)); }

// (year, ΔT [s], tolerance, source)
struct Value {
  double year, seconds, tolerance;
  const char* source;
};
const Value kValues[] = {
    {1968.0, 38.6, 0.0, "observed table"},
    {2000.0, 63.83, 0.0, "observed table (J2000.0 on a table year)"},
    {2029.5, 68.525, 1e-12, "observed table, midpoint of the last interval"},
    {2030.0, 68.5, 1e-12, "observed table"},
    {1800.0, 18.367, 1e-9, "S15.2020 check value"},
    {1900.0, -1.977, 1e-9, "S15.2020 check value"},
    {1950.0, 28.932, 1e-9, "S15.2020 check value"},
};

TEST(DeltaT, TableAndSplineValues) {
  for (const Value& v : kValues) EXPECT_NEAR(at(v.year), v.seconds, v.tolerance) << v.year << " " << v.source;
}

// No step above 1 ms at any join: the published segments meet to within
// the table's rounding of 0.001 s (one segment's value at its end against
// the next one's a0), and the joins of this model's own making (the
// parabola at −720, the start of the 1961–1968 hand-over, the observed table
// at 1968 and at 2030) are continuous: the values 1e-7 year (3 s) either side
// differ by the slope (below 10 s per year) times 2e-7.
TEST(DeltaT, ContinuousAtEveryJoin) {
  const auto& spline = velmor_validation::delta_t::detail::kSpline;
  for (std::size_t k = 0; k + 1 < spline.size(); ++k) {
    const auto& a = spline[k].a;
    EXPECT_LE(std::fabs(a[0] + a[1] + a[2] + a[3] - spline[k + 1].a[0]), 0.001 + 1e-9) << spline[k].to;
  }
  for (double y : {-720.0, 1961.0, 1968.0, 2030.0}) {
    EXPECT_NEAR(at(y - 1e-7), at(y + 1e-7), 1e-5) << "join at " << y;
  }
}

// Against swe_deltat_ex with its default (the Stephenson-Morrison-Hohenkerk
// 2016 reconstruction, adjusted to DE431's tidal acceleration; IERS values
// after 1955), every 0.25 year. The 2020 table revises the 2016 one, before
// 1700 by minutes; the worst differences, measured, set each era's
// tolerance (just above). Within 1 s from 1750 on; 1.77 s over 1700–1750
// (the 2020 revision of 1700–1745, 1.6 s at 1720). After 2030 the two
// extrapolations part: 84.5 s by 2100.
TEST(DeltaT, AgreesWithSwissEphemerisEraByEra) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const struct {
    double from, to, tolerance_s;  // measured worst in the comment
  } eras[] = {
      {-720.0, 0.0, 176.0},    // 175.2 s
      {0.0, 500.0, 137.0},     // 136.4 s
      {500.0, 1000.0, 190.0},  // 189.3 s
      {1000.0, 1300.0, 187.0}, // 186.8 s
      {1300.0, 1500.0, 57.0},  // 56.5 s
      {1500.0, 1700.0, 22.5},  // 22.19 s
      {1700.0, 1750.0, 1.8},   // 1.77 s
      {1750.0, 2016.0, 1.0},   // 0.92 s (1750–1800), 0.67 s (1900–1961), 0.33 s (1961–1968, the hand-over)
      {2016.0, 2030.0, 0.8},   // 0.78 s, the predictions
  };
  for (const auto& era : eras) {
    for (double y = era.from; y <= era.to; y += 0.25) {
      char err[AS_MAXCH] = {};
      const double swe = swe_deltat_ex(jd_of_year(y), SEFLG_SWIEPH, err) * 86400.0;
      EXPECT_NEAR(at(y), swe, era.tolerance_s) << "year " << y;
    }
  }
}

TEST(DeltaT, FarYearsNeverFail) {
  EXPECT_TRUE(std::isfinite(at(-100000.0)));
  EXPECT_GT(at(-100000.0), 3e7);
  EXPECT_GT(at(100000.0), 3e7);
  // Beyond 2030 the parabola carries the table's last value: its rise from
  // 2030 to 3000 is 32.5 (11.75² − 2.05²) s.
  EXPECT_NEAR(at(3000.0) - at(2030.0), 32.5 * (11.75 * 11.75 - 2.05 * 2.05), 1e-9);
}

}  // namespace
