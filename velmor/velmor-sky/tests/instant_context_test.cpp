// The instant's shared context against the series it replaces, at random
// instants over the tables' span: the sidereal time within 10 µas of
// GAST::from_ut1_and_tt (ERFA gst06a's own method), the true obliquity within
// 1 µas of the series', the CIO locator within 0.01 µas of SOFA s06's series
// on the same matrix. Outside the span the context is the series' to the bit;
// beyond 20 centuries it has no nutation and no sidereal time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "velmor_core/cio/locator.hpp"
#include "velmor_core/nutation/iau2000a.hpp"
#include "velmor_sky/fitted.hpp"
#include "velmor_sky/instant_context.hpp"
#include "velmor_sky/session.hpp"
#include "velmor_time/sidereal/gast.hpp"
#include "velmor_validation/sidereal.hpp"

namespace {

using velmor_sky::instant::Instant;
using velmor_sky::instant_context::InstantContext;
using velmor_time::sidereal::gast::GAST;

constexpr double kMicroArcsec = 4.84813681109536e-12;
constexpr double kTwoPiRad = 6.283185307179586;

double centuries(const velmor_time::scales::tt::TT& tt) { return ((tt.jd1() - 2451545.0) + tt.jd2()) / 36525.0; }

TEST(InstantContext, FollowsTheSeriesOverTheTablesSpan) {
  std::mt19937_64 rng(179);
  std::uniform_real_distribution<double> day(velmor_sky::fitted::kFirstJd + 1.0, velmor_sky::fitted::kLastJd - 2.0),
      fraction(0.0, 1.0);
  double worst_gast = 0.0, worst_obliquity = 0.0, worst_s = 0.0;
  for (int i = 0; i < 2000; ++i) {
    const Instant at(std::floor(day(rng)), fraction(rng));
    const auto c = InstantContext::at_instant(at);
    ASSERT_TRUE(c) << at.jd();
    ASSERT_TRUE(c->from_tables && c->has_nutation && c->gast);
    const auto series = GAST::from_ut1_and_tt(c->ut1, c->tt);
    ASSERT_TRUE(series);
    worst_gast = std::max(worst_gast, std::fabs(std::remainder(c->gast->radians() - series->radians(), kTwoPiRad)));
    worst_obliquity = std::max(
        worst_obliquity, std::fabs(c->true_obliquity - *velmor_validation::sidereal::true_obliquity_iau2006a(c->tt)));
    const double s = *velmor_core::cio::locator::CioLocator{centuries(c->tt)}.calculate(c->npb.get(2, 0), c->npb.get(2, 1));
    worst_s = std::max(worst_s, std::fabs(c->cio_locator - s));
  }
  EXPECT_LT(worst_gast, 10.0 * kMicroArcsec);
  EXPECT_LT(worst_obliquity, 1.0 * kMicroArcsec);
  EXPECT_LT(worst_s, 0.01 * kMicroArcsec);
  std::printf("sidereal time %.4f uas, obliquity %.4f uas, CIO locator %.5f uas from the series\n",
              worst_gast / kMicroArcsec, worst_obliquity / kMicroArcsec, worst_s / kMicroArcsec);
}

TEST(InstantContext, OutsideTheTablesTheSeriesOnceAndBeyondTheirSpanNone) {
  // 1700 and 2400: the series, summed once for the instant.
  for (const double jd : {2341972.5, 2597640.5}) {
    const Instant at(jd, 0.3);
    const auto before = velmor_core::nutation::iau2000a::NutationIAU2000A::series_evaluations();
    const auto c = InstantContext::at_instant(at);
    ASSERT_TRUE(c && c->gast);
    EXPECT_FALSE(c->from_tables);
    EXPECT_EQ(velmor_core::nutation::iau2000a::NutationIAU2000A::series_evaluations() - before, 1u);
    const auto series = GAST::from_ut1_and_tt(c->ut1, c->tt);
    EXPECT_NEAR(std::remainder(c->gast->radians() - series->radians(), kTwoPiRad), 0.0, 1e-15);
    EXPECT_EQ(c->true_obliquity, *velmor_validation::sidereal::true_obliquity_iau2006a(c->tt));
  }
  // 21 centuries after J2000.0: precession alone, no sidereal time.
  const auto far = InstantContext::at_instant(Instant(2451545.0 + 21.0 * 36525.0, 0.0));
  ASSERT_TRUE(far);
  EXPECT_FALSE(far->has_nutation || far->from_tables || far->gast);
  EXPECT_EQ(far->nutation.dpsi, 0.0);
}

TEST(InstantContext, TheSessionKeepsTheInstantsContext) {
  const auto session = *velmor_sky::session::EphemerisSession::open({});
  const Instant at(2448000.5, 0.123456);
  const auto direct = InstantContext::at_instant(at);
  const auto before = velmor_core::nutation::iau2000a::NutationIAU2000A::series_evaluations();
  const auto kept = session.instant_context(at);
  ASSERT_TRUE(direct && kept);
  EXPECT_EQ(kept->gast->radians(), direct->gast->radians());
  EXPECT_EQ(kept->npb, direct->npb);
  // Apparent places and horizon at the instant: still no series.
  const velmor_sky::session::Observer lima{-0.21031, -1.34460, 150.0};
  for (const auto body : {velmor_sky::body::Body::Sun, velmor_sky::body::Body::Moon, velmor_sky::body::Body::MeanNode}) {
    ASSERT_TRUE(session.body_apparent(body, at, lima));
  }
  EXPECT_EQ(velmor_core::nutation::iau2000a::NutationIAU2000A::series_evaluations(), before);
}

}  // namespace
