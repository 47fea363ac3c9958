// Ecliptic of date against eraEcm06/eraEqec06, galactic against eraIcrs2g/eraG2icrs.
#include <gtest/gtest.h>

#include <cmath>

#include <erfa.h>

#include "velmor_coords/frames/ecliptic.hpp"
#include "velmor_coords/frames/galactic.hpp"
#include "velmor_coords/transforms.hpp"
#include "velmor_time/transforms/nutation.hpp"

namespace {

using velmor_coords::distance::Distance;
using velmor_coords::errors::CoordErrorKind;
using velmor_coords::frames::ecliptic::ecm06_matrix;
using velmor_coords::frames::ecliptic::EclipticPosition;
using velmor_coords::frames::galactic::GalacticPosition;
using velmor_coords::frames::galactic::kIcrsToGalactic;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_time::scales::tt::TT;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kArcsecEclipticGalactic = 4.84813681109536e-6;
const TT kJ2000(2451545.0, 0.0);

// Checked by the compiler: if either type stops meeting the frame concept, this file no longer
// builds, and the convert<> call in test 8 is never reached.
static_assert(velmor_coords::transforms::CoordinateFrame<EclipticPosition>);
static_assert(velmor_coords::transforms::CoordinateFrame<GalacticPosition>);

// Two-part dates, some split at the MJD origin 2400000.5 and some given as a nearly whole JD, from
// about the year 1600 to 2500. The wide span lets the long-period terms of the precession show.
const double kDates[][2] = {{2451545.0, 0.0}, {2400000.5, 50123.9999}, {2415020.5, 0.25},
                            {2488069.5, 0.0}, {2305447.5, 0.0},        {2634167.0, 0.5}};

// 1. The matrix equals eraEcm06 (measured: identical; the tolerance leaves
// one rounding of room).
TEST(Ecliptic, Ecm06MatchesErfa) {
  for (const auto& d : kDates) {
    auto m = ecm06_matrix(TT(d[0], d[1]));
    ASSERT_TRUE(m.has_value());
    double rm[3][3];
    // ERFA fills rm row by row with the rotation from ICRS to the mean ecliptic and equinox of
    // date, so get(i, j) must mean row i, column j.
    eraEcm06(d[0], d[1], rm);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(m->get(i, j), rm[i][j], 2e-16) << d[0] + d[1];
  }
}

// 2. from_icrs equals eraEqec06, to_icrs equals eraEceq06 (measured: identical).
TEST(Ecliptic, ConversionsMatchErfa) {
  const double sky[][2] = {{0.0, 0.0}, {1.2, 0.4}, {3.9, -1.1}, {5.5, 1.4}, {2.2, -0.2}};
  for (const auto& d : kDates) {
    const TT tt(d[0], d[1]);
    for (const auto& s : sky) {
      double l, b;
      eraEqec06(d[0], d[1], s[0], s[1], &l, &b);
      auto e = ICRSPosition::create(s[0], s[1])->to_ecliptic(tt);
      ASSERT_TRUE(e.has_value());
      // The remainder folds the difference into [−π, π], so a longitude just under 2π and one just
      // over 0 count as close. Doubles in [1, 2) lie 2.2e-16 apart and those above 4 lie 8.9e-16
      // apart, so for such values the 2e-16 tolerance asks for the same double.
      EXPECT_NEAR(std::remainder(e->lon() - l, kTwoPi), 0.0, 2e-16);
      EXPECT_NEAR(e->lat(), b, 2e-16);
      EXPECT_EQ(e->epoch(), tt);
      double ra, dec;
      eraEceq06(d[0], d[1], s[0], s[1], &ra, &dec);
      // Not a round trip: the same pair of numbers is now read as ecliptic longitude and latitude.
      // The position is stored with J2000.0 but converted at tt, so a conversion that used the
      // stored epoch would miss eraEceq06 at the other dates.
      auto back = EclipticPosition::create(s[0], s[1], kJ2000)->to_icrs(tt);
      ASSERT_TRUE(back.has_value());
      EXPECT_NEAR(std::remainder(back->ra() - ra, kTwoPi), 0.0, 2e-16);
      EXPECT_NEAR(back->dec(), dec, 2e-16);
    }
  }
}

// 3. The frame bias at J2000.0 and the pole.
TEST(Ecliptic, FrameBiasAndPole) {
  auto e = ICRSPosition::create(0.0, 0.0)->to_ecliptic(kJ2000);
  ASSERT_TRUE(e.has_value());
  // about 0.007″ and −0.021″ (the ICRS origin sits off the J2000 equinox)
  EXPECT_NEAR(std::remainder(e->lon(), kTwoPi) / kArcsecEclipticGalactic, 0.007, 0.001);
  EXPECT_NEAR(e->lat() / kArcsecEclipticGalactic, -0.021, 0.001);
  auto pole = ICRSPosition::create(0.0, kPi / 2)->to_ecliptic(kJ2000);
  // The celestial pole lies one obliquity away from the ecliptic pole: 84381.406″ is 23.4393°, so
  // its ecliptic latitude is about 66.5607°. The 0.01″ of tolerance leaves room for the frame bias
  // of some milliarcseconds.
  EXPECT_NEAR(pole->lat(), kPi / 2 - 84381.406 * kArcsecEclipticGalactic, 0.01 * kArcsecEclipticGalactic);
}

// 4. Round trips keep angles (measured 2.2e-16 rad) and the distance; to_icrs reads only its argument.
TEST(Ecliptic, RoundTripAndStoredEpochIgnored) {
  const TT tt(2460000.5, 0.25);
  const Distance d = *Distance::from_parsecs(12.5);
  // a and b differ in nothing but the stored epoch, so the exact equality of ia and ib below shows
  // that to_icrs takes its date from the argument.
  auto a = EclipticPosition::with_distance(2.0, -0.7, kJ2000, d);
  auto b = EclipticPosition::with_distance(2.0, -0.7, TT(2400000.5, 0.0), d);
  auto ia = a->to_icrs(tt);
  auto ib = b->to_icrs(tt);
  ASSERT_TRUE(ia && ib);
  EXPECT_EQ(*ia, *ib);
  EXPECT_EQ(ia->distance(), d);
  auto back = EclipticPosition::from_icrs(*ia, tt);
  EXPECT_NEAR(back->lon(), 2.0, 5e-16);
  EXPECT_NEAR(back->lat(), -0.7, 5e-16);
  EXPECT_EQ(back->distance(), d);
}

// 5. Constructors, the true obliquity and the text form.
TEST(Ecliptic, ConstructorsObliquityText) {
  // Longitude is wrapped into one turn, −π/2 becoming 3π/2, while latitude is not wrapped: the 1.6
  // rad below exceeds π/2 ≈ 1.5708 and is an error.
  EXPECT_DOUBLE_EQ(EclipticPosition::create(-kPi / 2, 0.0, kJ2000)->lon(), 3 * kPi / 2);
  auto bad = EclipticPosition::create(0.0, 1.6, kJ2000);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().kind, CoordErrorKind::CoreCalculation);

  auto nut = velmor_time::transforms::nutation::iau2006a::calculate(kJ2000);
  auto eps = EclipticPosition::create(0.0, 0.0, kJ2000)->true_obliquity();
  ASSERT_TRUE(eps.has_value());
  // The number is 84381.406″ in radians, the mean obliquity at J2000.0. Exact equality holds
  // because the method adds the same Δε to the same mean value in one double addition.
  EXPECT_EQ(*eps, 0.4090926006005829 + nut->deps);
  // eraObl06 + eraNut06a's Δε at another date.
  double dpsi, deps;
  eraNut06a(2460000.5, 0.0, &dpsi, &deps);
  EXPECT_NEAR(*EclipticPosition::create(0, 0, TT(2460000.5, 0.0))->true_obliquity(),
              eraObl06(2460000.5, 0.0) + deps, 1e-15);

  // 25 Julian centuries from J2000.0 is too far for the nutation model, and the failure must come
  // back as an error instead of a mean obliquity passed off as the true one.
  auto far = EclipticPosition::create(0.0, 0.0, TT(2451545.0, 25 * 36525.0))->true_obliquity();
  ASSERT_FALSE(far.has_value());
  EXPECT_EQ(far.error().kind, CoordErrorKind::CoreCalculation);
  // rfind with start 0 can match at the front alone, so this is a prefix test; the wording that
  // the nutation code supplies after the prefix is left free.
  EXPECT_EQ(far.error().message.rfind("Nutation calculation failed: ", 0), 0u) << far.error().message;

  EXPECT_EQ(display(*EclipticPosition::from_degrees(90.0, -10.0, kJ2000)), "Ecliptic(λ=90.000000°, β=-10.000000°, epoch=J2000.0)");
  // 365.25 · 24 = 8766 days after J2000.0 is 24 Julian years, hence J2024.0. The distance is added
  // to the text when the position has one.
  EXPECT_EQ(display(*EclipticPosition::with_distance(0.0, 0.0, TT(2451545.0, 365.25 * 24.0), *Distance::from_parsecs(5.0))),
            "Ecliptic(λ=0.000000°, β=0.000000°, epoch=J2024.0, d=5.000 pc)");
}

// 6. The galactic matrix is SOFA's, and conversions equal eraIcrs2g/eraG2icrs
// (measured: identical).
TEST(Galactic, MatchesErfa) {
  // The third direction lies close to the galactic centre and the fourth close to the north
  // galactic pole, where longitude changes fastest and a small difference in the matrix would show
  // most.
  const double sky[][2] = {{0.0, 0.0}, {1.0, 0.3}, {4.6497, -0.505}, {3.366, 0.4734}, {6.0, -1.3}, {2.5, 1.0}};
  for (const auto& s : sky) {
    double l, b;
    eraIcrs2g(s[0], s[1], &l, &b);
    auto g = ICRSPosition::create(s[0], s[1])->to_galactic();
    ASSERT_TRUE(g.has_value());
    EXPECT_NEAR(std::remainder(g->l() - l, kTwoPi), 0.0, 2e-16);
    EXPECT_NEAR(g->b(), b, 2e-16);
    double ra, dec;
    eraG2icrs(s[0], s[1], &ra, &dec);
    auto i = GalacticPosition::create(s[0], s[1])->to_icrs(kJ2000);
    EXPECT_NEAR(std::remainder(i->ra() - ra, kTwoPi), 0.0, 2e-16);
    EXPECT_NEAR(i->dec(), dec, 2e-16);
    // the epoch plays no part
    EXPECT_EQ(*i, *GalacticPosition::create(s[0], s[1])->to_icrs(TT(2400000.5, 0.0)));
  }
}

// 7. The galactic centre and pole of the definition.
TEST(Galactic, CentreAndPole) {
  const auto& r = kIcrsToGalactic;
  // Row 0 of a rotation is the ICRS direction that it carries to (1, 0, 0), which is l = 0, b = 0.
  // Row 2 below is likewise carried to (0, 0, 1), the pole.
  auto centre = ICRSPosition::from_unit_vector({r.get(0, 0), r.get(0, 1), r.get(0, 2)})->to_galactic();
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(std::remainder(centre->l(), kTwoPi), 0.0, 1e-15);
  EXPECT_NEAR(centre->b(), 0.0, 1e-15);
  EXPECT_LT(centre->angular_distance_from_gc(), 1e-15);
  // Rounded to the published 7 decimals of a degree: within 1e-7°.
  auto centre_deg = ICRSPosition::from_degrees(266.4049948, -28.9361740)->to_galactic();
  // 1e-7° is 1.75e-9 rad, just inside the limit of 2e-9.
  EXPECT_LT(centre_deg->angular_distance_from_gc(), 2e-9);
  auto pole = ICRSPosition::from_unit_vector({r.get(2, 0), r.get(2, 1), r.get(2, 2)})->to_galactic();
  EXPECT_NEAR(pole->b(), kPi / 2, 2e-8);  // asin-free atan2 form: exact to ~1e-8 at the pole
  auto pole_deg = ICRSPosition::from_degrees(192.85948, 27.12825)->to_galactic();
  // Five decimals of a degree round by up to 5e-6°, or 8.7e-8 rad, in a coordinate, so the limit
  // is looser than for the centre.
  EXPECT_NEAR(pole_deg->b(), kPi / 2, 1e-7);
}

// 8. Constructors, separations, text form, and a conversion through convert<>.
TEST(Galactic, ConstructorsAndText) {
  EXPECT_DOUBLE_EQ(GalacticPosition::create(-0.5, 0.0)->l(), kTwoPi - 0.5);
  EXPECT_EQ(GalacticPosition::create(0.0, -1.6).error().kind, CoordErrorKind::CoreCalculation);
  EXPECT_NEAR(GalacticPosition::from_degrees(90.0, 0.0)->angular_distance_from_gc(), kPi / 2, 1e-15);
  // The points face each other across the pole, so the short way runs over it: 2 · (π/2 − 0.5) = π
  // − 1, not the π by which their longitudes differ.
  EXPECT_NEAR(GalacticPosition::create(0.0, 0.5)->angular_separation(*GalacticPosition::create(kPi, 0.5)), kPi - 1.0, 1e-15);
  EXPECT_EQ(display(*GalacticPosition::from_degrees(45.0, 30.0)), "Galactic(l=45.000000°, b=30.000000°)");
  // 8178 pc is shown in kiloparsecs, whereas the 5 pc of the ecliptic text above stays in parsecs.
  EXPECT_EQ(display(*GalacticPosition::with_distance(0.0, 0.0, *Distance::from_parsecs(8178.0))),
            "Galactic(l=0.000000°, b=0.000000°, d=8.178 kpc)");
  auto ecl = velmor_coords::transforms::convert<EclipticPosition>(*GalacticPosition::create(0.0, 0.0), kJ2000);
  ASSERT_TRUE(ecl.has_value());
  double l, b;
  double ra, dec;
  // The expected value takes the same path through ICRS: galactic to ICRS, then ICRS to the
  // ecliptic of the date given to convert<>.
  eraG2icrs(0.0, 0.0, &ra, &dec);
  eraEqec06(2451545.0, 0.0, ra, dec, &l, &b);
  EXPECT_NEAR(ecl->lon(), l, 2e-16);
  EXPECT_NEAR(ecl->lat(), b, 2e-16);
}

}  // namespace
