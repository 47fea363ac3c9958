// ΔT: the table's own values, continuity where the table meets the
// Espenak-Meeus expressions, and agreement with Swiss Ephemeris swe_deltat_ex
// era by era.

#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <string>

#include "velmor_validation/delta_t.hpp"

namespace {

using velmor_validation::delta_t::delta_t_seconds;

double jd_of_year(double y) { return 2451545.0 + (y - 2000.0) * 365.25; }

TEST(DeltaT, TableValues) {
  EXPECT_EQ(delta_t_seconds(jd_of_year(1968.0)), 38.6);
  EXPECT_EQ(delta_t_seconds(2451545.0), 63.83);
  EXPECT_NEAR(delta_t_seconds(jd_of_year(2029.5)), 68.525, 1e-12);
  EXPECT_NEAR(delta_t_seconds(jd_of_year(2030.0)), 68.5, 1e-12);
}

// No step where the table ends: the value 1e-6 year outside each end is
// within 1e-4 s of the end value (slopes are below 1 s per year).
TEST(DeltaT, ContinuousAtBothEndsOfTheTable) {
  EXPECT_NEAR(delta_t_seconds(jd_of_year(1968.0 - 1e-6)), 38.6, 1e-4);
  EXPECT_NEAR(delta_t_seconds(jd_of_year(2030.0 + 1e-6)), 68.5, 1e-4);
  // And at the far end of the hand-over, on the Espenak-Meeus expressions.
  EXPECT_NEAR(delta_t_seconds(jd_of_year(2130.0 - 1e-6)), delta_t_seconds(jd_of_year(2130.0)), 1e-4);
}

// Against swe_deltat_ex (its ΔT from the Stephenson-Morrison-Hohenkerk 2016
// reconstruction before 1955, IERS values after, its own extrapolation in the
// future), every 0.25 year. The Espenak-Meeus expressions are an older
// reconstruction: measured worst 4.89 s over 1800–1860, 2.27 s over
// 1860–1908, 0.99 s over 1908–1968, 0.78 s over the table's span, 1.70 s
// over 2030–2050. The tolerances sit just above.
TEST(DeltaT, AgreesWithSwissEphemerisEraByEra) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const struct {
    double from, to, tolerance_s;
  } eras[] = {{1800.0, 1860.0, 5.0}, {1860.0, 1908.0, 2.4}, {1908.0, 1968.0, 1.0}, {1968.0, 2030.0, 1.1},
              {2030.0, 2050.0, 2.0}};
  for (const auto& era : eras) {
    double worst = 0.0;
    for (double y = era.from; y <= era.to; y += 0.25) {
      char err[AS_MAXCH] = {};
      const double swe = swe_deltat_ex(jd_of_year(y), SEFLG_SWIEPH, err) * 86400.0;
      const double ours = delta_t_seconds(jd_of_year(y));
      worst = std::max(worst, std::fabs(ours - swe));
      EXPECT_NEAR(ours, swe, era.tolerance_s) << "year " << y;
    }
    RecordProperty("worst_" + std::to_string(static_cast<int>(era.from)), std::to_string(worst));
  }
}

TEST(DeltaT, FarYearsNeverFail) {
  EXPECT_TRUE(std::isfinite(delta_t_seconds(jd_of_year(-100000.0))));
  EXPECT_GT(delta_t_seconds(jd_of_year(-100000.0)), 3e7);
  EXPECT_GT(delta_t_seconds(jd_of_year(100000.0)), 3e7);
  // −500 and 2150: the long-term parabola on both sides.
  EXPECT_NEAR(delta_t_seconds(jd_of_year(3000.0)), -20.0 + 32.0 * 11.8 * 11.8, 1e-9);
}

}  // namespace
