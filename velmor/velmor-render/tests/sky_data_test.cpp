// Samples of the galactic equator against ERFA's ICRS-to-galactic rotation
// (eraIcrs2g) and the values quoted for them.

#include <gtest/gtest.h>

#include <erfa.h>

#include <cmath>
#include <numbers>

#include "velmor_render/sky_data.hpp"

namespace {

using velmor_render::sky_data::galactic_equator;

constexpr double kD2R = std::numbers::pi / 180.0;

TEST(GalacticEquator, QuotedSamples) {
  EXPECT_TRUE(galactic_equator(0).empty());
  // n = 4: (ra, dec, weight), quoted to two decimals.
  const double quoted[4][3] = {{102.86, 0, 0.08}, {192.86, -62.87, 0.77}, {282.86, 0, 0.92}, {12.86, 62.87, 0.23}};
  const auto four = galactic_equator(4);
  ASSERT_EQ(four.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(four[i].ra, quoted[i][0], 0.005) << i;
    EXPECT_NEAR(four[i].dec, quoted[i][1], 0.005) << i;
    EXPECT_NEAR(four[i].weight, quoted[i][2], 0.005) << i;
  }
  // Sample 147 of 360 lies next to the galactic centre (266.40, −28.94).
  const auto s = galactic_equator(360)[147];
  EXPECT_NEAR(s.ra, 266.36, 0.005);
  EXPECT_NEAR(s.dec, -28.99, 0.005);
  EXPECT_GT(s.weight, 0.999f);
}

// Every sample has galactic latitude below 0.001° (measured 5.1e-4°: the
// basis's plane and ERFA's Hipparcos galactic pole differ by about 9e-6 rad),
// consecutive samples are 1° apart in galactic longitude (measured 7e-6°,
// bound 1e-4°), and the weight is 0.5 + 0.5 cos l (measured 1.4e-6, from the
// same small difference in the centre's direction; bound 2e-6).
TEST(GalacticEquator, OnThePlaneByErfa) {
  const auto samples = galactic_equator(360);
  ASSERT_EQ(samples.size(), 360u);
  double l0 = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto& g = samples[i];
    EXPECT_GE(g.ra, 0.0f);
    EXPECT_LT(g.ra, 360.0f);
    double l = 0.0, b = 0.0;
    eraIcrs2g(g.ra * kD2R, g.dec * kD2R, &l, &b);
    EXPECT_LT(std::fabs(b) / kD2R, 0.001) << i;
    if (i == 0) l0 = l;
    const double step = std::remainder(l - l0, 2.0 * std::numbers::pi) / kD2R;
    EXPECT_NEAR(std::fabs(step), std::fabs(std::remainder(static_cast<double>(i), 360.0)), 1e-4) << i;
    EXPECT_NEAR(g.weight, 0.5 + 0.5 * std::cos(l), 2e-6) << i;
  }
}

}  // namespace
