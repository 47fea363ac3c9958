// Focus: the equilibrium tide height at its textbook values and its sign
// change, and the reading's assembly from the sky-watch Moon and Sun.
#include <cmath>

#include <gtest/gtest.h>

#include "equilibrium.hpp"
#include "velmor_tides/tides.hpp"

namespace {

namespace detail = velmor_tides::detail;
constexpr double kAuKm = 149597870.7;

// Rows: zenith (°), distance (AU), GM → height (m). 0.358 m and 0.164 m are
// the usual amplitudes of the lunar and solar equilibrium tides (three digits:
// tolerance half a millimetre); underfoot equals overhead; at the magic angle
// acos(1/√3) = 54.7356° the height is 0; at the horizon it is −½ of overhead.
struct TideCase {
  const char* what;
  double zenith, dist_au, gm, height, tol;
};
const TideCase kTides[] = {
    {"Moon overhead, 384,400 km", 0.0, 384400.0 / kAuKm, detail::kGmMoon, 0.358, 5e-4},
    {"Moon underfoot", 180.0, 384400.0 / kAuKm, detail::kGmMoon, 0.358, 5e-4},
    {"Moon on the horizon", 90.0, 384400.0 / kAuKm, detail::kGmMoon, -0.179, 5e-4},
    {"Sun overhead, 1 AU", 0.0, 1.0, detail::kGmSun, 0.164, 5e-4},
    {"Sun at the magic angle", 54.735610317245346, 1.0, detail::kGmSun, 0.0, 1e-15},
};

TEST(Tides, HeightsAtTextbookPlaces) {
  for (const TideCase& c : kTides) {
    EXPECT_NEAR(detail::tide_height_m(c.zenith, c.dist_au, c.gm), c.height, c.tol) << c.what;
  }
  EXPECT_GT(detail::tide_height_m(54.7, 1.0, detail::kGmSun), 0.0);
  EXPECT_LT(detail::tide_height_m(54.8, 1.0, detail::kGmSun), 0.0);
}

TEST(Tides, ReadingAddsTheMoonAndTheSun) {
  const auto where = *velmor_tides::Location::from_degrees(-12.05, -77.04, 0.0);
  const velmor_tides::UTC t(2460000.5, 0.3);
  const auto r = velmor_tides::tide_reading(t, where);
  const auto moon = velmor_skywatch::sky_position(velmor_skywatch::Body::Moon, t, where);
  EXPECT_EQ(r.moon, moon);
  EXPECT_EQ(r.moon_zenith_deg, 90.0 - moon.alt_deg);
  EXPECT_EQ(r.total_m, r.moon_m + r.sun_m);
  EXPECT_EQ(r.sun_m, detail::tide_height_m(r.sun_zenith_deg, r.sun.dist_au, detail::kGmSun));
  EXPECT_LT(std::abs(r.moon_m), 0.4);
  EXPECT_LT(std::abs(r.sun_m), 0.17);
}

}  // namespace
