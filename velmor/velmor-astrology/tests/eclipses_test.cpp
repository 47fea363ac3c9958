// Focus: the eclipse operations on a session without a planet kernel, and the
// separation of an eclipse from a natal point.
//
//  1. eclipses_on_natal / next_eclipse without a kernel → Sky(SpkRequired)
//  2. separation: 179° → 179°; 350° against 5° → 15°; 10° against 190° → 180°
//  3. on a DE431 test kernel, spring 2024: the penumbral lunar eclipse of
//     25 March and the total solar eclipse of 8 April against Swiss Ephemeris,
//     and the two that fall on a natal Sun and Moon
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "velmor_ephemeris_testkit/de431_kernel.hpp"
#include "velmor_ephemeris_testkit/temporary_kernel.hpp"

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

// 2024-02-28 … 2024-05-20 TDB: two lunations from 1 March, light time before
// it and the month each search may look ahead. Written once, removed at exit.
const velmor_sky::session::EphemerisSession& kernel_session() {
  static const velmor_ephemeris_testkit::TemporaryKernel kernel("velmor-astrology-eclipses", 2460368.5, 2460450.5);
  if (!kernel.written()) ADD_FAILURE() << kernel.written().error();
  static const auto s = [] {
    velmor_sky::session::SessionConfig config;
    config.planet_kernel = velmor_sky::session::PlanetKernel{kernel.path(), 0};
    return *velmor_sky::session::EphemerisSession::open(config);
  }();
  return s;
}

// Greatest eclipse from swe_sol_eclipse_when_glob / swe_lun_eclipse_when;
// the eclipse search itself is checked against them in its own library
// (measured there ≤ 43 s); here the moment must survive the TDB → UTC
// conversion (a slip of the 69 s of TT − UT would show). Measured: solar
// 0.03 s, lunar 42 s; tolerance 1 min.
TEST(Eclipse, Spring2024OnAKernelSession) {
  const Instant start = *Instant::from_civil_utc(2024, 3, 1, 0, 0, 0.0);
  const auto natal = chart_fixture::make_chart({{Body::Sun, 19.0}, {Body::Moon, 186.0}});
  const std::vector<eclipses::Significator> targets = {eclipses::Significator::of(Body::Sun),
                                                       eclipses::Significator::of(Body::Moon)};
  auto on = eclipses::eclipses_on_natal(natal, kernel_session(), start, 2, 3.0, targets);
  ASSERT_TRUE(on.has_value()) << display(on.error());
  ASSERT_EQ(on->size(), 2u);

  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const double jd_ut = sky_oracle::ut1_jd(start);
  double tret[10];
  char serr[AS_MAXCH];
  ASSERT_GT(swe_sol_eclipse_when_glob(jd_ut, SEFLG_SWIEPH, 0, tret, 0, serr), 0) << serr;
  const double solar_ut = tret[0];
  ASSERT_GT(swe_lun_eclipse_when(jd_ut, SEFLG_SWIEPH, 0, tret, 0, serr), 0) << serr;
  const double lunar_ut = tret[0];

  for (const auto& n : *on) {
    SCOPED_TRACE(velmor_sky::instant::display(n.eclipse.instant));
    EXPECT_NEAR(n.separation, eclipses::separation_deg(n.eclipse.longitude, n.target_longitude), 1e-12);
    EXPECT_LE(n.separation, 3.0);
    EXPECT_LT(sky_oracle::arcsec_apart(
                  n.eclipse.longitude,
                  kernel_session().body_apparent(n.eclipse.lunar ? Body::Moon : Body::Sun, n.eclipse.instant,
                                                 std::nullopt)->longitude),
              1e-6);
    if (n.eclipse.lunar) {
      EXPECT_EQ(n.target, eclipses::Significator::of(Body::Moon));
      EXPECT_EQ(n.eclipse.lunar_kind, velmor_validation::eclipses::LunarEclipseKind::Penumbral);
      EXPECT_FALSE(n.eclipse.solar_kind.has_value());
      EXPECT_LT(sky_oracle::seconds_apart(sky_oracle::ut1_jd(n.eclipse.instant), lunar_ut), 60.0);
    } else {
      EXPECT_EQ(n.target, eclipses::Significator::of(Body::Sun));
      EXPECT_EQ(n.eclipse.solar_kind, velmor_validation::eclipses::SolarEclipseKind::Total);
      EXPECT_FALSE(n.eclipse.lunar_kind.has_value());
      EXPECT_LT(sky_oracle::seconds_apart(sky_oracle::ut1_jd(n.eclipse.instant), solar_ut), 60.0);
    }
  }
  EXPECT_LE((*on)[0].separation, (*on)[1].separation);
  swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC);
}

}  // namespace
