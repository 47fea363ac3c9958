// The fast sine-cosine pair against the C library: the error in units of
// 2⁻⁵³ (half an ulp of 1, the scale of the series' terms), over the ranges
// the series meet, and its exact quadrants.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "velmor_core/fast_trig.hpp"

namespace {

using velmor_core::fast_trig::sincos;

TEST(FastTrig, WithinTwoUnitsOfTheCLibrary) {
  std::mt19937_64 rng(20240408);
  const double ranges[] = {0.8, 10.0, 1e3, 1e5, 3e6};
  const double unit = std::ldexp(1.0, -53);
  for (double range : ranges) {
    std::uniform_real_distribution<double> u(-range, range);
    double worst = 0.0;
    for (int i = 0; i < 200000; ++i) {
      const double x = u(rng);
      const auto [s, c] = sincos(x);
      worst = std::max({worst, std::fabs(s - std::sin(x)) / unit, std::fabs(c - std::cos(x)) / unit});
    }
    // Measured 1.0 (|x| < 1e3) to 1.5 (3e6) units of 2⁻⁵³.
    EXPECT_LE(worst, 2.0) << range;
  }
}

TEST(FastTrig, QuadrantsAndEdges) {
  const double q = 1.5707963267948966;
  for (int n = -8; n <= 8; ++n) {
    const auto [s, c] = sincos(n * q);
    EXPECT_NEAR(s, std::sin(n * q), 1e-15) << n;
    EXPECT_NEAR(c, std::cos(n * q), 1e-15) << n;
  }
  EXPECT_EQ(sincos(0.0).first, 0.0);
  EXPECT_EQ(sincos(0.0).second, 1.0);
  // Beyond the exact range the C library answers.
  EXPECT_EQ(sincos(1e9).first, std::sin(1e9));
  EXPECT_TRUE(std::isnan(sincos(NAN).first));
}

}  // namespace
