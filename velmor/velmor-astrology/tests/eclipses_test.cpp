// Focus: the eclipse operations on a session without a planet kernel, and the
// separation of an eclipse from a natal point.
//
//  1. eclipses_on_natal / next_eclipse without a kernel → Sky(SpkRequired)
//  2. separation: 179° → 179°; 350° against 5° → 15°; 10° against 190° → 180°
#include <gtest/gtest.h>

#include "chart_fixture.hpp"
#include "sky_oracle.hpp"
#include "velmor_astrology/eclipses.hpp"

namespace {

using sky_oracle::kDeg;
using velmor_astrology::error::AstrologyErrorKind;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;
namespace eclipses = velmor_astrology::eclipses;

TEST(Eclipse, WithoutAPlanetKernelEveryOperationFails) {
  const Instant start = *Instant::from_civil_utc(2024, 1, 1, 0, 0, 0.0);
  const auto natal = chart_fixture::make_chart({{Body::Sun, 10.0}});
  auto on = eclipses::eclipses_on_natal(natal, sky_oracle::session(), start, 12, 5.0, std::nullopt);
  ASSERT_FALSE(on.has_value());
  EXPECT_EQ(on.error().kind, AstrologyErrorKind::Sky);
  ASSERT_TRUE(on.error().sky_error.has_value());
  EXPECT_EQ(on.error().sky_error->kind, velmor_sky::error::SkyErrorKind::SpkRequired);
  EXPECT_EQ(display(on.error()), "sky-layer error: " + display(velmor_sky::SkyError::spk_required()));
  for (bool lunar : {false, true}) {
    auto e = eclipses::next_eclipse(sky_oracle::session(), start, 6, lunar);
    ASSERT_FALSE(e.has_value());
    EXPECT_EQ(e.error().sky_error->kind, velmor_sky::error::SkyErrorKind::SpkRequired);
  }
  std::vector<eclipses::Eclipse> out;
  EXPECT_FALSE(eclipses::sweep_eclipses(sky_oracle::session(), start, 6, true, out).has_value());
  EXPECT_TRUE(out.empty());
}

TEST(Eclipse, SeparationFromANatalPoint) {
  struct Case {
    double eclipse_deg, target_deg, expected_deg;
  };
  const Case cases[] = {
      {179.0, 0.0, 179.0}, {350.0, 5.0, 15.0}, {5.0, 350.0, 15.0}, {10.0, 190.0, 180.0}, {42.0, 42.0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(eclipses::separation_deg(c.eclipse_deg * kDeg, c.target_deg * kDeg), c.expected_deg, 1e-9)
        << c.eclipse_deg << " " << c.target_deg;
  }
}

}  // namespace
