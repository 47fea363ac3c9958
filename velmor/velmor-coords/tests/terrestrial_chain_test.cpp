// The CIO-based chain GCRS → CIRS → TIRS → ITRS against ERFA: eraC2i06a for
// the celestial-to-intermediate matrix, eraAtci13/eraAtic13 for the apparent
// place, eraC2tcio(eraEra00, eraPom00) for the terrestrial steps, eraGd2gc /
// eraGc2gd for WGS84.
#include <gtest/gtest.h>

#include <cmath>

#include <erfa.h>

#include "velmor_coords/frames/gcrs.hpp"
#include "velmor_time/sidereal/gast.hpp"

namespace {

using velmor_coords::eop::record::EopParameters;
using velmor_coords::errors::CoordErrorKind;
using velmor_coords::frames::cirs::CIRSPosition;
using velmor_coords::frames::gcrs::GCRSPosition;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_coords::frames::itrs::ITRSPosition;
using velmor_coords::frames::tirs::TIRSPosition;
using velmor_core::location::core::Location;
using velmor_core::matrix::vector3::Vector3;
using velmor_time::scales::tt::TT;

// Same literal as velmor_core::constants::kTwoPi. The constructor checks below compare with exact
// equality, so a differently rounded value could break them.
constexpr double kTwoPiTerrestrialChain = 6.283185307179586;

// Builds one day's Earth orientation record: mjd as a UTC day, xp and yp in arcseconds, ut1_utc in
// seconds. s′ is derived from the same mjd so it cannot drift from the day; fields not set here
// keep their defaults.
EopParameters eop_at(double mjd, double xp, double yp, double ut1_utc) {
  EopParameters p;
  p.mjd = mjd;
  p.xp = xp;
  p.yp = yp;
  p.ut1_utc = ut1_utc;
  p.s_prime = velmor_coords::eop::record::s_prime_for_mjd(mjd);
  return p;
}

// TT epochs 1900–2100 in both splits.
const TT kEpochs[] = {TT(2400000.5, 53736.0), TT(2451545.0, 0.0),     TT(2415020.5, 0.25),
                      TT(2488069.5, -0.7),    TT(2460000.5, 0.123456), TT(0.3, 2455197.5)};

// Right ascension wraps rather than being refused: −0.5 becomes 2π − 0.5, and 7.0 becomes 7.0 − 2π
// ≈ 0.7168. Declination does not wrap, so 91° is an error, as is a zero vector, which has no
// direction.
TEST(CelestialChain, ConstructorsCheckLikeIcrs) {
  const TT epoch(2451545.0, 0.0);
  EXPECT_EQ(GCRSPosition::create(-0.5, 0.0, epoch)->ra(), kTwoPiTerrestrialChain - 0.5);
  EXPECT_EQ(CIRSPosition::create(7.0, 0.0, epoch)->ra(), 7.0 - kTwoPiTerrestrialChain);
  const auto bad = GCRSPosition::from_degrees(10.0, 91.0, epoch);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, CoordErrorKind::CoreCalculation);
  EXPECT_EQ(display(CIRSPosition::from_unit_vector({0, 0, 0}, epoch).error()), "Invalid coordinate: Zero vector");
}

// Two checks: fixed numbers at a single epoch, which do not depend on the linked ERFA, then all
// nine elements against eraC2i06a at each of kEpochs. The last literal is about ten times smaller
// than the other off-diagonal ones, hence its tighter bound.
TEST(CelestialChain, GcrsToCirsMatrixMatchesErfa) {
  const auto m = GCRSPosition::gcrs_to_cirs_matrix(TT(2400000.5, 53736.0));
  ASSERT_TRUE(m);
  EXPECT_NEAR(m->get(0, 0), 0.99999983230372, 5e-15);
  EXPECT_NEAR(m->get(0, 2), -5.7913084877e-4, 5e-15);
  EXPECT_NEAR(m->get(2, 0), 5.7913084828e-4, 5e-15);
  EXPECT_NEAR(m->get(2, 1), 4.0205800995e-5, 5e-16);
  for (const TT& t : kEpochs) {
    double r[3][3];
    eraC2i06a(t.jd1(), t.jd2(), r);
    const auto ours = CIRSPosition::icrs_to_cirs_matrix(t);
    ASSERT_TRUE(ours);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(ours->get(i, j), r[i][j], 1e-15) << t.jd1() + t.jd2();
  }
}

// GCRS ↔ CIRS must return the angles to 1e-15 and the distance exactly. The ICRS trips get a wider
// bound of 1e-12 rad, about 2e-7 arcseconds; frame 0 goes through GCRS, frame 1 through CIRS.
TEST(CelestialChain, RoundTrips) {
  const auto d = velmor_coords::distance::Distance::from_parsecs(12.5);
  for (const TT& t : kEpochs) {
    const auto g = GCRSPosition::with_distance(1.234, -0.567, t, *d);
    const auto c = g->to_cirs();
    ASSERT_TRUE(c);
    const auto back = GCRSPosition::from_cirs(*c);
    EXPECT_NEAR(back->ra(), 1.234, 1e-15);
    EXPECT_NEAR(back->dec(), -0.567, 1e-15);
    EXPECT_EQ(back->distance(), d);
    const auto icrs = ICRSPosition::from_degrees(283.4, 61.2);
    for (int frame = 0; frame < 2; ++frame) {
      const auto there = frame == 0 ? GCRSPosition::from_icrs(*icrs, t)->to_icrs(t)
                                    : CIRSPosition::from_icrs(*icrs, t)->to_icrs(t);
      ASSERT_TRUE(there);
      EXPECT_LT(there->angular_separation(*icrs), 1e-12) << frame;
    }
  }
}

// eraAtci13 for a source at infinity without proper motion is ld + ab + c2i,
// with the Earth from eraEpv00, the same series; ERFA takes TDB where the
// frames take TT (a few µs of time, far below 1e-12 rad here).
TEST(CelestialChain, ApparentPlaceMatchesErfaAtci13) {
  const double sources[][2] = {{0.1, 0.2}, {3.0, -1.2}, {5.9, 1.45}, {1.7, 0.0}};
  for (const TT& t : kEpochs) {
    for (const auto& s : sources) {
      double ri = 0.0, di = 0.0, eo = 0.0;
      // The four zeros are the proper motion in both coordinates, the parallax and the radial
      // velocity. eo is a required output that the comparison does not use.
      eraAtci13(s[0], s[1], 0.0, 0.0, 0.0, 0.0, t.jd1(), t.jd2(), &ri, &di, &eo);
      const auto c = CIRSPosition::from_icrs(*ICRSPosition::create(s[0], s[1]), t);
      ASSERT_TRUE(c);
      // Compared as an angle on the sky, not coordinate by coordinate: at declination 1.45 a right
      // ascension difference is stretched by 1/cos(1.45) ≈ 8.3, and near 0 it could jump by 2π.
      const double sep = eraSeps(c->ra(), c->dec(), ri, di);
      EXPECT_LT(sep, 5e-12) << t.jd1() + t.jd2();
    }
  }
}

// The constructor accepts an epoch 25 centuries after J2000.0; the refusal comes only when to_cirs
// needs the nutation, with its error wrapped behind a prefix. rfind(…, 0) == 0 is a starts-with
// test.
TEST(CelestialChain, FarEpochsFailInTheNutation) {
  const TT far(2451545.0 + 25.0 * 36525.0, 0.0);
  const auto g = GCRSPosition::create(1.0, 0.5, far);
  const auto c = g->to_cirs();
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error().kind, CoordErrorKind::CoreCalculation);
  EXPECT_EQ(c.error().message.rfind("Nutation calculation failed: ", 0), 0u);
  EXPECT_NE(c.error().message.find("25.0"), std::string::npos);
  // From ICRS a narrower limit applies: 36526.5 days past J2000.0 is just beyond 2100 and is
  // already refused, with a different message.
  EXPECT_EQ(display(CIRSPosition::from_icrs(*ICRSPosition::create(1, 0), TT(2451545.0 + 36525.5 + 1.0, 0.0)).error()),
            "Invalid coordinate: Epoch outside 1900-2100");
}

TEST(CelestialChain, HourAngle) {
  const TT t(2460000.5, 0.3);
  const Location where = *Location::from_degrees(-12.05, -77.04, 154.0);
  const double delta_t = 69.2;
  const auto ut1 = velmor_time::scales::ut1::UT1(2460000.5, 0.3 - delta_t / 86400.0);
  const double last = velmor_time::sidereal::gast::GAST::from_ut1_and_tt(ut1, t)->to_last(where).radians();
  const auto on_meridian = CIRSPosition::create(last, 0.2, t)->to_hour_angle(where, delta_t);
  ASSERT_TRUE(on_meridian);
  EXPECT_NEAR(on_meridian->hour_angle, 0.0, 1e-15);
  for (double ra = 0.0; ra < kTwoPiTerrestrialChain; ra += 0.37) {
    const auto h = CIRSPosition::create(ra, -0.3, t)->to_hour_angle(where, delta_t);
    ASSERT_TRUE(h);
    EXPECT_LE(std::fabs(h->hour_angle), 3.141592653589793);
    // The result is folded into [−π, π] while last − ra is not, so whole turns are removed before
    // comparing: last − ra = −4 matches an hour angle of 2.2832.
    EXPECT_NEAR(std::remainder(h->hour_angle - (last - ra), kTwoPiTerrestrialChain), 0.0, 1e-14);
  }
}

// ΔT = TT − UT1 from ERFA's own route: TT → TAI → UTC, UT1 = UTC + DUT1.
TEST(TerrestrialChain, DeltaTMatchesErfa) {
  // 57754.0 is 2017 January 1, chosen at a leap second: TT 69 s past midnight is TAI 36.816 s
  // past, and with TAI − UTC still 36 s that reads 23:59:60.816 UTC. 57753.6 lies before it.
  const double mjds[] = {57753.6, 57754.0, 60310.25, 45000.9};
  for (double mjd : mjds) {
    const EopParameters eop = eop_at(mjd, 0.1, 0.3, 0.2345);
    const TT t(2400000.5, mjd + 69.0 / 86400.0);
    double a1, a2, u1, u2;
    eraTttai(t.jd1(), t.jd2(), &a1, &a2);
    eraTaiutc(a1, a2, &u1, &u2);
    // For mjd 60310.25, TAI − UTC is 37 s, so ΔT is 32.184 + 37 − 0.2345 = 68.9495 s.
    const double want = ((t.jd1() + t.jd2()) - (0.2345 / 86400.0 + (u1 + u2))) * 86400.0;
    const auto got = TIRSPosition::compute_delta_t(t, eop);
    ASSERT_TRUE(got);
    EXPECT_NEAR(*got, want, 1e-6) << mjd;  // sums near 2.4e6 days: ~40 µs of rounding
  }
  // The gap here is 1.5 days and is refused; exactly 1 day, checked last, still passes, so the
  // limit itself is allowed.
  const auto far = TIRSPosition::compute_delta_t(TT(2400000.5, 60001.5), eop_at(60000.0, 0, 0, 0));
  ASSERT_FALSE(far);
  EXPECT_EQ(display(far.error()),
            "Data not available: EOP data is more than 1 day from epoch - Delta-T computation may be inaccurate");
  EXPECT_TRUE(TIRSPosition::compute_delta_t(TT(2400000.5, 60001.0), eop_at(60000.0, 0, 0, 0)).has_value());
}

// GCRS → ITRS through our chain against eraC2tcio(eraC2i06a, eraEra00(UT1),
// eraPom00(xp, yp, eraSp00)) applied to the same vector.
TEST(TerrestrialChain, MatchesErfaC2tcio) {
  const double mjd = 60310.25;
  const EopParameters eop = eop_at(mjd, 0.123, 0.345, -0.0567);
  // TT is UTC plus 32.184 + 37 s; adding 0.0567 s cancels the negative UT1 − UTC, so UT1 falls on
  // MJD 60310.25 and ΔT is 69.2407 s.
  const TT t(2400000.5, mjd + 69.184 / 86400.0 + 0.0567 / 86400.0);
  const double delta_t = *TIRSPosition::compute_delta_t(t, eop);
  double c2i[3][3], pom[3][3], c2t[3][3];
  eraC2i06a(t.jd1(), t.jd2(), c2i);
  const double era = eraEra00(t.jd1(), t.jd2() - delta_t / 86400.0);
  constexpr double kAs2r = 4.84813681109536e-6;
  eraPom00(0.123 * kAs2r, 0.345 * kAs2r, eraSp00(t.jd1(), t.jd2()), pom);
  eraC2tcio(c2i, era, pom, c2t);
  const auto g = GCRSPosition::create(2.5, 0.4, t);
  // g carries no distance, so the chain yields a vector of unit length that can be compared
  // directly with c2t times g's unit vector.
  const auto itrs = g->to_cirs()->to_tirs(eop)->to_itrs(t, eop);
  ASSERT_TRUE(itrs);
  const Vector3 v = g->unit_vector();
  const double want[3] = {c2t[0][0] * v.x + c2t[0][1] * v.y + c2t[0][2] * v.z,
                          c2t[1][0] * v.x + c2t[1][1] * v.y + c2t[1][2] * v.z,
                          c2t[2][0] * v.x + c2t[2][1] * v.y + c2t[2][2] * v.z};
  // s′ comes from the EOP day, ERFA's from the TT date: 1e-19 rad apart.
  EXPECT_NEAR(itrs->x(), want[0], 2e-15);
  EXPECT_NEAR(itrs->y(), want[1], 2e-15);
  EXPECT_NEAR(itrs->z(), want[2], 2e-15);
  const auto back = TIRSPosition::from_itrs(*itrs, t, eop)->to_cirs(eop);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->ra(), g->to_cirs()->ra(), 1e-14);

  // With no polar motion and s′ = 0 the ITRS step is the identity.
  EopParameters still = eop;
  // Exact equality is meant here: an identity step must not disturb a single bit, in either
  // direction.
  still.xp = still.yp = still.s_prime = 0.0;
  const TIRSPosition p(t, 1.5, -2.5, 3.5);
  EXPECT_EQ(p.to_itrs(t, still)->x(), 1.5);
  EXPECT_EQ(TIRSPosition::from_itrs(*p.to_itrs(t, still), t, still)->z(), 3.5);

  // A direction at the ERA lies on the TIRS x axis.
  const auto on_axis = TIRSPosition::from_cirs({std::cos(era), std::sin(era), 0.0}, t, eop);
  // A rotation of the wrong sign would land at twice the ERA instead of on the axis.
  EXPECT_NEAR(on_axis->x(), 1.0, 1e-15);
  EXPECT_NEAR(on_axis->y(), 0.0, 1e-15);
}

// Arguments are longitude, latitude, height, in radians and metres. The first two checks pin the
// equatorial and polar radii.
TEST(TerrestrialChain, GeodeticAgainstErfa) {
  const TT t(2451545.0, 0.0);
  EXPECT_EQ(ITRSPosition::from_geodetic(0, 0, 0, t).x(), 6378137.0);
  EXPECT_NEAR(ITRSPosition::from_geodetic(0, 1.5707963267948966, 0, t).z(), 6356752.314245, 1e-6);
  // Covers both hemispheres, negative longitudes, latitudes close to the equator and to the pole
  // (1.5707 is about 1e-4 short of π/2), and heights from −400 m to 5000 km.
  const double cases[][3] = {{0.3, 0.7, 0.0},      {-2.0, -1.2, 5000e3}, {3.1, 0.0001, 120.0},
                             {1.0, 1.5707, 10.0},  {-0.5, -0.9, -400.0}, {2.2, 0.7, 1500e3}};
  for (const auto& c : cases) {
    const ITRSPosition p = ITRSPosition::from_geodetic(c[0], c[1], c[2], t);
    double xyz[3];
    // Ellipsoid 1 is WGS84 in ERFA; a status of 0 means the conversion succeeded.
    ASSERT_EQ(eraGd2gc(1, c[0], c[1], c[2], xyz), 0);
    EXPECT_NEAR(p.x(), xyz[0], 1e-8);
    EXPECT_NEAR(p.z(), xyz[2], 1e-8);
    const auto geo = p.to_geodetic();
    ASSERT_TRUE(geo);
    double elong, phi, height;
    ASSERT_EQ(eraGc2gd(1, xyz, &elong, &phi, &height), 0);
    EXPECT_NEAR(std::get<0>(*geo), elong, 1e-15);
    // The round trip returns the input latitude and height. eraGc2gd agrees
    // to 1 µm on the ground (1.6e-13 rad is 1 µm); for points 1500 km and
    // more up ERFA itself drifts (6e-12 rad at 5000 km), so there it is held
    // to the truth only.
    EXPECT_NEAR(std::get<1>(*geo), c[1], 1e-15);
    EXPECT_NEAR(std::get<2>(*geo), c[2], 1e-6);
    if (c[2] < 1e6) {
      EXPECT_NEAR(std::get<1>(*geo), phi, 1.6e-13);
      EXPECT_NEAR(std::get<2>(*geo), height, 1e-6);
    }
  }
  // On the polar axis the distance from the axis is zero, so a height formula dividing by
  // cos(latitude) breaks down. The latitude must be exactly −π/2 and the height 9.6858 m.
  const auto pole = ITRSPosition(t, 0.0, 0.0, -6356762.0).to_geodetic();
  EXPECT_EQ(std::get<1>(*pole), -1.5707963267948966);
  EXPECT_NEAR(std::get<2>(*pole), 6356762.0 - 6356752.314245179, 1e-9);
}

// Metres take three decimals and degrees six; the distance is appended only when the position has
// one.
TEST(TerrestrialChain, TextForms) {
  const TT j2000(2451545.0, 0.0);
  EXPECT_EQ(display(ITRSPosition(j2000, 1, 2, 3)), "ITRS(X=1.000m, Y=2.000m, Z=3.000m, epoch=J2000.0)");
  EXPECT_EQ(display(TIRSPosition(j2000, -1, 2.5, 3)), "TIRS(X=-1.000m, Y=2.500m, Z=3.000m, epoch=J2000.0)");
  EXPECT_EQ(display(*GCRSPosition::from_degrees(10, -20, j2000)), "GCRS(RA=10.000000°, Dec=-20.000000°, epoch=J2000.0)");
  EXPECT_EQ(display(*CIRSPosition::with_distance(0, 0, j2000, *velmor_coords::distance::Distance::from_parsecs(1))),
            "CIRS(RA=0.000000°, Dec=0.000000°, epoch=J2000.0, d=1.000 pc)");
}

}  // namespace
