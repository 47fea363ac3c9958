// Earth rotation angle and sidereal times. Oracles: ERFA eraEra00,
// eraGmst06, eraGst06a, eraEe06a (values quoted with the SOFA tests among them).

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "time_printers.hpp"
#include "velmor_core/location/core.hpp"
#include "velmor_time/sidereal/angle.hpp"
#include "velmor_time/sidereal/gast.hpp"
#include "velmor_time/sidereal/gmst.hpp"
#include "velmor_time/sidereal/last.hpp"
#include "velmor_time/sidereal/lmst.hpp"
#include "velmor_time/sidereal/observatory.hpp"
#include "velmor_time/transforms/rotation.hpp"

namespace {

using velmor_core::location::core::Location;
using velmor_time::scales::tt::TT;
using velmor_time::scales::ut1::UT1;
using velmor_time::sidereal::angle::SiderealAngle;
using velmor_time::sidereal::gast::GAST;
using velmor_time::sidereal::gmst::GMST;
using velmor_time::sidereal::last::LAST;
using velmor_time::sidereal::lmst::LMST;
using velmor_time::sidereal::observatory::ObservatoryContext;
using velmor_time::transforms::rotation::earth_rotation_angle;

constexpr double kPi = 3.141592653589793;

TEST(EarthRotationAngle, QuotedValuesAndSplits) {
  // The SOFA era00 test value: UT1 (2400000.5, 54388.0) → 0.4022837240028 rad.
  const double era = *earth_rotation_angle(UT1(2400000.5, 54388.0));
  EXPECT_NEAR(era, 0.4022837240028, 5e-14);
  EXPECT_NEAR(*earth_rotation_angle(UT1(2454388.0, 0.5)), era, 1e-14);
  EXPECT_EQ(*earth_rotation_angle(UT1(54388.0, 2400000.5)), era);  // parts ordered by value
}

TEST(Gmst, QuotedValues) {
  // UT1 = TT = (2453736.0, 0.5) → 1.75417497187 rad (11 decimals);
  // eraGmst06 of the same gives 1.7541749718700876.
  const auto g = GMST::from_ut1_and_tt(UT1(2453736.0, 0.5), TT(2453736.0, 0.5));
  ASSERT_TRUE(g);
  EXPECT_NEAR(g->radians(), 1.75417497187, 5e-12);
  EXPECT_NEAR(g->radians(), 1.7541749718700876, 1e-15);
  // J2000.0: 4.894961283150829 rad as quoted (eraGmst06: 4.8949612831508285).
  const GMST j = GMST::j2000();
  EXPECT_NEAR(j.radians(), 4.894961283150829, 1e-15);
  EXPECT_NEAR(j.hours(), 18.697374826966, 1e-12);
  EXPECT_EQ(display(j), "GMST 18.697375h");
  EXPECT_TRUE(j.angle().exact_radians().has_value());
}

// Random epochs 1800–2200 with UT1 and TT 69 s apart, both splits. ERFA runs
// the same expressions: ERA and GMST agree to the bit (tolerance 1e-15 rad,
// measured 0); GAST through the nutation series and CIO to 1e-15 rad.
TEST(SiderealSweep, EqualsEraEra00Gmst06Gst06a) {
  std::mt19937_64 rng(1800);
  std::uniform_real_distribution<double> day(2378496.5, 2524593.5), unit(0.0, 1.0);
  for (int i = 0; i < 1000; ++i) {
    const double a = std::floor(day(rng)) + 0.5;
    const double b = unit(rng);
    const double tb = b + 69.184 / 86400.0;
    const UT1 ut1 = i % 2 ? UT1(a, b) : UT1(b, a);
    const TT tt = i % 2 ? TT(a, tb) : TT(tb, a);
    EXPECT_NEAR(*earth_rotation_angle(ut1), eraEra00(ut1.jd1(), ut1.jd2()), 1e-15);
    const auto g = GMST::from_ut1_and_tt(ut1, tt);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->radians(), eraGmst06(ut1.jd1(), ut1.jd2(), tt.jd1(), tt.jd2()), 1e-15) << a << " " << b;
    const auto ga = GAST::from_ut1_and_tt(ut1, tt);
    ASSERT_TRUE(ga);
    const double expected = eraGst06a(ut1.jd1(), ut1.jd2(), tt.jd1(), tt.jd2());
    // Compare across the 0/2π seam as an angle difference.
    EXPECT_NEAR(std::remainder(ga->radians() - expected, 2 * kPi), 0.0, 1e-15) << a << " " << b;
  }
}

// The forms that take the instant's NPB matrix: from_ut1_tt_and_npb is
// eraGst06 on eraPnm06a's matrix, from_ut1_npb_and_locator with eraS06's s
// the same again (1e-15 rad); beyond 20 centuries the matrix form refuses
// the epoch as from_ut1_and_tt does.
TEST(SiderealSweep, FromNpbEqualsEraGst06) {
  std::mt19937_64 rng(1801);
  std::uniform_real_distribution<double> day(2378496.5, 2524593.5), unit(0.0, 1.0);
  for (int i = 0; i < 500; ++i) {
    const double a = std::floor(day(rng)) + 0.5;
    const double b = unit(rng);
    const UT1 ut1(a, b);
    const TT tt(a, b + 69.184 / 86400.0);
    double rnpb[3][3];
    eraPnm06a(tt.jd1(), tt.jd2(), rnpb);
    velmor_core::matrix::rotation_matrix::RotationMatrix3 npb{};
    for (std::size_t r = 0; r < 3; ++r)
      for (std::size_t c = 0; c < 3; ++c) npb.elements[r][c] = rnpb[r][c];
    const double expected = eraGst06(ut1.jd1(), ut1.jd2(), tt.jd1(), tt.jd2(), rnpb);
    const auto g = GAST::from_ut1_tt_and_npb(ut1, tt, npb);
    ASSERT_TRUE(g);
    EXPECT_NEAR(std::remainder(g->radians() - expected, 2 * kPi), 0.0, 1e-15) << a << " " << b;
    const double s = eraS06(tt.jd1(), tt.jd2(), rnpb[2][0], rnpb[2][1]);
    const GAST given = GAST::from_ut1_npb_and_locator(ut1, npb, s);
    EXPECT_NEAR(std::remainder(given.radians() - expected, 2 * kPi), 0.0, 1e-15) << a << " " << b;
    EXPECT_TRUE(given.angle().exact_radians().has_value());
  }
  const TT far(2451545.0 + 20.5 * 36525.0, 0.0);
  const auto refused = GAST::from_ut1_tt_and_npb(UT1(far.jd1(), 0.0), far,
                                                 velmor_core::matrix::rotation_matrix::RotationMatrix3::identity());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), GAST::from_ut1_and_tt(UT1(far.jd1(), 0.0), far).error());
}

TEST(SiderealAngle, Reduction) {
  struct Case {
    SiderealAngle angle;
    double hours;
  };
  const Case cases[] = {
      {SiderealAngle::from_hours(-1.0), 23.0},      {SiderealAngle::from_hours(24.0), 0.0},
      {SiderealAngle::from_hours(49.5), 1.5},       {SiderealAngle::from_degrees(370.0), 10.0 / 15.0},
      {SiderealAngle::from_radians(-kPi / 2), 18.0}, {SiderealAngle::from_radians_exact(kPi), 12.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.angle.hours(), c.hours, 1e-14);
  EXPECT_EQ(display(SiderealAngle::from_degrees(370.0)), "0.666667h");
  // Without exact radians, radians are hours · π / 12; with them, as given.
  EXPECT_FALSE(SiderealAngle::from_radians(1.0).exact_radians());
  EXPECT_EQ(SiderealAngle::from_hours(6.0).radians(), 6.0 * kPi / 12.0);
  EXPECT_EQ(SiderealAngle::from_radians_exact(7.0).radians(), 7.0);  // kept, not reduced
  EXPECT_NEAR(SiderealAngle::from_radians_exact(7.0).hours(), 12.0 * (7.0 - 2 * kPi) / kPi, 1e-14);
}

TEST(LocalTimes, GreenwichToLocalAndBack) {
  const Location east90 = *Location::from_degrees(0.0, 90.0, 0.0);
  const LAST l = GAST::from_hours(20.0).to_last(east90);
  EXPECT_NEAR(l.hours(), 2.0, 1e-13);  // +6 h, wrapping at 24
  EXPECT_FALSE(l.angle().exact_radians());
  EXPECT_EQ(l.radians(), l.hours() * kPi / 12.0);
  EXPECT_EQ(display(l), "LAST 2.000000h at (0.0000°, 90.0000°)");
  EXPECT_NEAR(l.to_gast().hours(), 20.0, 1e-13);
  EXPECT_EQ(GAST(l), l.to_gast());

  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> hours(0.0, 24.0), lon(-180.0, 180.0);
  for (int i = 0; i < 200; ++i) {
    const GMST g = GMST::from_hours(hours(rng));
    const Location where = *Location::from_degrees(10.0, lon(rng), 0.0);
    const double back = g.to_lmst(where).to_gmst().hours();
    EXPECT_NEAR(std::remainder(back - g.hours(), 24.0), 0.0, 1e-13);  // rounding only
    EXPECT_EQ(GMST(g.to_lmst(where)), g.to_lmst(where).to_gmst());
  }
}

TEST(LocalTimes, FromUt1AndTt) {
  const Location where = *Location::from_degrees(-24.6275, -70.4044, 2635.0);
  const UT1 ut1(2460000.5, 0.3);
  const TT tt(2460000.5, 0.3 + 69.184 / 86400.0);
  const auto lm = LMST::from_ut1_tt_and_location(ut1, tt, where);
  const auto la = LAST::from_ut1_tt_and_location(ut1, tt, where);
  ASSERT_TRUE(lm && la);
  const double lon = where.longitude;
  double expected_lm = std::fmod(eraGmst06(ut1.jd1(), ut1.jd2(), tt.jd1(), tt.jd2()) + lon, 2 * kPi);
  if (expected_lm < 0) expected_lm += 2 * kPi;
  EXPECT_NEAR(lm->radians(), expected_lm, 1e-15);
  EXPECT_TRUE(la->angle().exact_radians());
  EXPECT_EQ(*LAST::from_lmst_and_equation_of_equinoxes(ut1, tt, where), *la);
  EXPECT_EQ(lm->location(), where);
  // LAST − LMST is the equation of the equinoxes of the CIO-based chain:
  // eraEe06a within 1e-9 rad (the two routes differ by the truncation of the
  // series of s and of the complementary terms).
  const double ee = eraEe06a(tt.jd1(), tt.jd2());
  EXPECT_NEAR(std::remainder(la->radians() - lm->radians() - ee, 2 * kPi), 0.0, 1e-9);
  // LAST::to_lmst removes the classical Δψ cos εA, which lacks the
  // complementary terms of the equation of the equinoxes (0.00264″ sin Ω + …,
  // at most ~1.4e-8 rad): back to LMST within 2e-8 rad (measured 8.0e-9).
  const auto lm_back = la->to_lmst(tt);
  ASSERT_TRUE(lm_back);
  EXPECT_NEAR(std::remainder(lm_back->radians() - lm->radians(), 2 * kPi), 0.0, 2e-8);
  const auto g_back = la->to_gmst(tt);
  ASSERT_TRUE(g_back);
  EXPECT_NEAR(std::remainder(g_back->radians() - GMST::from_ut1_and_tt(ut1, tt)->radians(), 2 * kPi), 0.0, 2e-8);
  EXPECT_EQ(LMST::j2000(where).radians(), LMST::from_ut1_tt_and_location(UT1(2451545.0, 0.0), TT(2451545.0, 0.0), where)->radians());
  EXPECT_EQ(LAST::j2000(where).radians(), LAST::from_ut1_tt_and_location(UT1(2451545.0, 0.0), TT(2451545.0, 0.0), where)->radians());
  EXPECT_EQ(GAST::j2000().radians(), GAST::from_ut1_and_tt(UT1(2451545.0, 0.0), TT(2451545.0, 0.0))->radians());
}

TEST(Sidereal, RangeFailures) {
  // TT 20.5 centuries from J2000.0: GAST refuses, GMST does not.
  const TT far(2451545.0 + 20.5 * 36525.0, 0.0);
  const UT1 ut1(2451545.0, 0.0);
  const auto gast = GAST::from_ut1_and_tt(ut1, far);
  ASSERT_FALSE(gast);
  EXPECT_EQ(gast.error(), velmor_time::TimeError::invalid_epoch(
                              "Epoch too far from J2000.0 for nutation model: 20.5 centuries"));
  EXPECT_TRUE(GMST::from_ut1_and_tt(ut1, far));
  EXPECT_FALSE(LAST::from_ut1_tt_and_location(ut1, far, Location::greenwich()));
  EXPECT_FALSE(LAST::from_hours(1.0, Location::greenwich()).to_lmst(far));
  // A UT1 part of 1e13: GMST refuses, GAST with a TT near J2000 does not.
  const UT1 huge(1e13, 0.0);
  const auto gmst = GMST::from_ut1_and_tt(huge, TT(2451545.0, 0.0));
  ASSERT_FALSE(gmst);
  EXPECT_EQ(gmst.error(), velmor_time::TimeError::calculation_error(
                              "Time value out of valid range: 9999997548455 days from J2000"));
  EXPECT_TRUE(GAST::from_ut1_and_tt(huge, TT(2451545.0, 0.0)));
  EXPECT_FALSE(GMST::from_ut1_and_tt(UT1(std::nan(""), 0.0), TT(2451545.0, 0.0)));
}

TEST(Observatory, SitesAndContext) {
  using Ctx = ObservatoryContext;
  EXPECT_EQ(*Ctx::observatory_location("greenwich"), Location::greenwich());
  EXPECT_EQ(*Ctx::observatory_location("keck"), *Ctx::observatory_location("mauna_kea"));
  EXPECT_EQ(*Ctx::observatory_location("palomar"), *Location::from_degrees(33.3563, -116.865, 1712.0));
  EXPECT_EQ(*Ctx::observatory_location("vlt"), *Location::from_degrees(-24.6275, -70.4044, 2635.0));
  const auto keck = Ctx::observatory_location("Keck");
  ASSERT_FALSE(keck);
  EXPECT_EQ(display(keck.error()), "Calculation error: Unknown observatory: Keck");

  const UT1 ut1(2451545.0, 0.25);
  const TT tt(2451545.0, 0.25);
  const Location where = *Ctx::observatory_location("palomar");
  const Ctx ctx(ut1, tt, where);
  const auto all = ctx.all_sidereal_times();
  ASSERT_TRUE(all);
  EXPECT_EQ(all->gmst, *GMST::from_ut1_and_tt(ut1, tt));
  EXPECT_EQ(all->gast, *GAST::from_ut1_and_tt(ut1, tt));
  EXPECT_EQ(all->lmst, *LMST::from_ut1_tt_and_location(ut1, tt, where));
  EXPECT_EQ(all->last, *LAST::from_ut1_tt_and_location(ut1, tt, where));
  EXPECT_EQ(*ctx.hour_angle_to_target(3.0), all->last.hours() - 3.0);
  EXPECT_EQ(ctx.info(), "Observatory at (33.3563°, -116.8650°, 1712m) - UT1: 2451545.25, TT: 2451545.25");
  EXPECT_EQ(display(ctx), ctx.info());

  // The hour angle is not reduced: LAST 1 h, RA 23 h → −22 h. The UT1 where
  // the LAST at Greenwich is 1 h is found by one step from the J2000 value at
  // the ERA rate, which ignores the precession rate: 1e-5 h (measured 1.7e-6).
  const double shift_days = (1.0 - GAST::j2000().hours()) / 24.0 / 1.00273781191135448;
  const UT1 u1(2451545.0, shift_days);
  const TT t1(2451545.0, shift_days);
  const Location g = Location::greenwich();
  const Ctx at_one(u1, t1, g);
  EXPECT_NEAR(*at_one.hour_angle_to_target(23.0), -22.0, 1e-5);
}

TEST(Sidereal, TextForms) {
  EXPECT_EQ(display(GAST::from_hours(18.5)), "GAST 18.500000h");
  EXPECT_EQ(display(LMST::from_hours(6.0, *Location::from_degrees(51.5, -0.25, 0.0))),
            "LMST 6.000000h at (51.5000°, -0.2500°)");
}

}  // namespace
