// The precession and nutation wrappers on TT: model codes, the epoch limit
// of the IAU 2006A nutation and its texts, and agreement with ERFA.
#include <gtest/gtest.h>

#include <cmath>

#include <erfa.h>

#include "transforms/detail/core_failure.hpp"
#include "velmor_time/transforms/nutation.hpp"
#include "velmor_time/transforms/precession.hpp"

namespace {

using velmor_time::TimeError;
using velmor_time::TimeErrorKind;
using velmor_time::scales::tt::TT;
using velmor_time::transforms::nutation::NutationCalculator;
using velmor_time::transforms::nutation::NutationResult;
using velmor_time::transforms::precession::PrecessionCalculator;
namespace nut_utils = velmor_time::transforms::nutation::utils;

constexpr double kJ2000 = 2451545.0;

// Each wrapper against its ERFA routine at TT (2400000.5, 53736.0); the
// core matches ERFA to 3e-20 rad, so the bound is that, and the quoted
// model values (Δψ 2000A −9.630909107116e-6) are met through it.
TEST(NutationWrappers, ModelCodesAndValues) {
  struct Case {
    std::expected<NutationResult, TimeError> (*wrapper)(const TT&);
    void (*oracle)(double, double, double*, double*);
    std::uint8_t model;
  };
  const Case cases[] = {{NutationCalculator::nutation_iau2000a, eraNut00a, 0},
                        {NutationCalculator::nutation_iau2000b, eraNut00b, 1},
                        {NutationCalculator::nutation_iau2006a, eraNut06a, 2}};
  const TT tt(2400000.5, 53736.0);
  for (const auto& c : cases) {
    const auto r = c.wrapper(tt);
    ASSERT_TRUE(r.has_value()) << int(c.model);
    double dp, de;
    c.oracle(2400000.5, 53736.0, &dp, &de);
    EXPECT_EQ(r->model, c.model);
    EXPECT_NEAR(r->dpsi, dp, 1e-19) << int(c.model);
    EXPECT_NEAR(r->deps, de, 1e-19) << int(c.model);
  }
  EXPECT_NEAR(NutationCalculator::nutation_iau2000a(tt)->dpsi, -9.630909107116e-6, 5e-18);
}

// 20 centuries are accepted, 25 refused with the value in the text; the
// IAU 2000A and 2000B wrappers take any epoch; NaN passes the test.
TEST(NutationWrappers, EpochLimit) {
  const TT far(kJ2000 + 913125.0, 0.0);
  const TT limit(kJ2000 + 730500.0, 0.0);
  const TT before(kJ2000 - 913125.0, 0.0);

  const auto refused = NutationCalculator::nutation_iau2006a(far);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, TimeErrorKind::InvalidEpoch);
  EXPECT_EQ(display(refused.error()), "Invalid epoch: Epoch too far from J2000.0 for nutation model: 25.0 centuries");
  EXPECT_EQ(NutationCalculator::nutation_iau2006a(before).error().message,
            "Epoch too far from J2000.0 for nutation model: -25.0 centuries");
  EXPECT_EQ(nut_utils::tt_to_centuries(far).error(), refused.error());
  EXPECT_EQ(NutationCalculator::nutation_iau2006a(TT(kJ2000, 20.5 * 36525.0)).error().message,
            "Epoch too far from J2000.0 for nutation model: 20.5 centuries");

  EXPECT_TRUE(NutationCalculator::nutation_iau2006a(limit).has_value());
  EXPECT_EQ(*nut_utils::tt_to_centuries(limit), 20.0);
  EXPECT_TRUE(NutationCalculator::nutation_iau2000a(far).has_value());
  EXPECT_TRUE(NutationCalculator::nutation_iau2000b(far).has_value());

  const auto nan = NutationCalculator::nutation_iau2006a(TT(std::nan(""), 0.0));
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(nan->dpsi));
}

// A core failure reaches the caller as a CalculationError with the fixed
// text; no real input produces one, so it is injected here.
TEST(Wrappers, CoreFailureBecomesFixedCalculationError) {
  const std::expected<int, velmor_core::errors::AstroError> failed =
      std::unexpected(velmor_core::errors::AstroError::calculation_error("core", "boom"));
  const auto r = velmor_time::transforms::detail::with_core_failure(failed, "IAU 2006A nutation calculation failed",
                                                                    [](int v) { return v; });
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), TimeError::calculation_error("IAU 2006A nutation calculation failed"));
  EXPECT_EQ(display(r.error()), "Calculation error: IAU 2006A nutation calculation failed");
}

double max_abs_diff(const velmor_core::matrix::rotation_matrix::RotationMatrix3& m, const double r[3][3]) {
  double worst = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) worst = std::max(worst, std::fabs(m.get(i, j) - r[i][j]));
  return worst;
}

// Model codes, and the matrices against eraBp00 / eraBp06. IAU 2000 adds the
// parts before subtracting J2000.0, ERFA after: at (2453736.0, 0.123456789)
// t differs by 5e-15 and P by 1.1e-16, hence 2e-16; IAU 2006 is the same
// computation as ERFA's.
TEST(PrecessionWrappers, ModelCodesAndErfa) {
  const TT tt(2453736.0, 0.123456789);
  double rb[3][3], rp[3][3], rbp[3][3];
  const auto p0 = PrecessionCalculator::precession_iau2000(tt);
  ASSERT_TRUE(p0.has_value());
  EXPECT_EQ(p0->model, 1);
  eraBp00(2453736.0, 0.123456789, rb, rp, rbp);
  EXPECT_LE(std::max({max_abs_diff(p0->bias, rb), max_abs_diff(p0->precession, rp),
                      max_abs_diff(p0->bias_precession, rbp)}),
            2e-16);
  const auto p6 = PrecessionCalculator::precession_iau2006(tt);
  ASSERT_TRUE(p6.has_value());
  EXPECT_EQ(p6->model, 2);
  eraBp06(2453736.0, 0.123456789, rb, rp, rbp);
  EXPECT_LE(std::max({max_abs_diff(p6->bias, rb), max_abs_diff(p6->precession, rp),
                      max_abs_diff(p6->bias_precession, rbp)}),
            1e-17);
}

// No epoch limit on precession: 30 centuries out it still answers, where
// the nutation refuses.
TEST(PrecessionWrappers, NoEpochLimit) {
  const TT far(kJ2000 + 30 * 36525.0, 0.0);
  EXPECT_TRUE(PrecessionCalculator::precession_iau2006(far).has_value());
  EXPECT_TRUE(PrecessionCalculator::precession_iau2000(far).has_value());
  EXPECT_FALSE(NutationCalculator::nutation_iau2006a(far).has_value());
}

}  // namespace
