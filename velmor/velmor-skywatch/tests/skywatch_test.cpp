// Focus: sky-watch positions: body order, the horizon conversion at its
// special places (meridian, pole, zenith), the IAU 1982 sidereal time against
// ERFA, and the theories' geometric J2000 places against Swiss Ephemeris.
#include <cmath>
#include <string>

#include <erfa.h>
#include <gtest/gtest.h>
#include <swephexp.h>

#include "velmor_skywatch/skywatch.hpp"

namespace {

using velmor_skywatch::Body;
using velmor_skywatch::Location;
using velmor_skywatch::UTC;

constexpr double kDeg = M_PI / 180.0;

Location at(double lat_deg, double lon_deg) { return *Location::from_degrees(lat_deg, lon_deg, 0.0); }

TEST(SkyWatch, AllBodiesComeInBodyOrder) {
  const auto all = velmor_skywatch::sky_positions_all(UTC(2460000.5, 0.25), at(-12.05, -77.04));
  const Body expected[] = {Body::Sun,     Body::Moon,   Body::Mercury, Body::Venus,
                           Body::Mars,    Body::Jupiter, Body::Saturn, Body::Uranus,
                           Body::Neptune, Body::Pluto};
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].first, expected[i]) << i;
    EXPECT_EQ(static_cast<int>(all[i].first), static_cast<int>(i));
    EXPECT_EQ(all[i].second, velmor_skywatch::sky_position(expected[i], UTC(2460000.5, 0.25), at(-12.05, -77.04)));
  }
}

// Rows: (ra, dec, lst, lat) → (alt, az), degrees. Expected values from the
// geometry: on the meridian the altitude is 90 − |lat − dec| and the azimuth
// 180 (south of the zenith) or 0 (north of it); the rest from ERFA's eraHd2ae.
struct HorizonCase {
  const char* what;
  double ra, dec, lst, lat;
  double alt, az;
};
const HorizonCase kHorizonCases[] = {
    {"all zero: the zenith", 0, 0, 0, 0, 90.0, -1},
    {"meridian, culminates south", 40, 10, 40, 45, 55.0, 180.0},
    {"meridian, culminates north", 200, 30, 200, -20, 40.0, 0.0},
    {"meridian below the pole, north sky", 10, 60, 190, 50, 20.0, 0.0},
};

TEST(SkyWatch, EquatorialToHorizonAtItsSpecialPlaces) {
  for (const HorizonCase& c : kHorizonCases) {
    const auto [alt, az] = velmor_skywatch::ecuatorial_a_horizontal(c.ra, c.dec, c.lst, c.lat);
    EXPECT_NEAR(alt, c.alt, 1e-12) << c.what;
    if (c.az >= 0) {
      EXPECT_NEAR(std::remainder(az - c.az, 360.0), 0.0, 1e-9) << c.what << " az " << az;
    }
  }
}

// Also pins the azimuth shortcut sin δ − sin a · sin φ, off by up to 38° at
// latitude 78°.
TEST(SkyWatch, EquatorialToHorizonAgreesWithErfa) {
  // eraHd2ae: hour angle, declination, latitude (radians) → azimuth (from
  // north through east) and elevation. Same spherical triangle, other
  // expressions: agreement to rounding (1e-10°).
  for (double lat : {-65.0, -33.0, 0.5, 12.0, 51.5, 78.0}) {
    for (double ha : {-170.0, -95.0, -30.0, 5.0, 60.0, 135.0}) {
      for (double dec : {-70.0, -20.0, 0.0, 23.4, 55.0}) {
        const double ra = 100.0;
        const auto [alt, az] = velmor_skywatch::ecuatorial_a_horizontal(ra, dec, ra + ha, lat);
        double e_az = 0, e_el = 0;
        eraHd2ae(ha * kDeg, dec * kDeg, lat * kDeg, &e_az, &e_el);
        EXPECT_NEAR(alt, e_el / kDeg, 1e-10) << lat << " " << ha << " " << dec;
        EXPECT_NEAR(std::remainder(az - e_az / kDeg, 360.0), 0.0, 1e-9) << lat << " " << ha << " " << dec;
      }
    }
  }
}

TEST(SkyWatch, AtThePoleAltitudeIsDeclination) {
  for (Body b : velmor_skywatch::kBodies) {
    for (double jd : {2451545.0, 2455000.3, 2462000.7}) {
      const auto p = velmor_skywatch::sky_position(b, UTC(jd, 0.0), at(90.0, 33.0));
      EXPECT_NEAR(p.alt_deg, p.dec_deg, 1e-9) << static_cast<int>(b) << " " << jd;
      EXPECT_EQ(p.above_horizon, p.alt_deg > 0.0);
    }
  }
}

TEST(SkyWatch, SiderealTimeAgreesWithEraGmst82) {
  // Same IAU 1982 expression; ERFA splits the date and uses the day fraction
  // to keep precision, so the two differ only by rounding of the summed date:
  // measured 4.4e-11 rad at most over 1900–2100; tolerance 1e-9 rad.
  for (double jd = 2415020.5; jd < 2488070.0; jd += 1234.5678) {
    const double ours = velmor_skywatch::greenwich_sidereal_deg(jd) * kDeg;
    EXPECT_NEAR(std::remainder(ours - eraGmst82(jd, 0.0), 2 * M_PI), 0.0, 1e-9) << jd;
    const double lst = velmor_skywatch::local_sidereal_deg(jd, -1.2);
    EXPECT_GE(lst, 0.0);
    EXPECT_LT(lst, 360.0);
    EXPECT_NEAR(std::remainder(lst * kDeg - (eraGmst82(jd, 0.0) - 1.2), 2 * M_PI), 0.0, 1e-9) << jd;
  }
}

TEST(SkyWatch, HourAngleFoldsIntoHalfOpenRange) {
  EXPECT_EQ(velmor_skywatch::hour_angle_deg(10.0, 190.0), 180.0);  // −180 taken as +180
  EXPECT_EQ(velmor_skywatch::hour_angle_deg(350.0, 10.0), -20.0);
  EXPECT_EQ(velmor_skywatch::hour_angle_deg(10.0, 350.0), 20.0);
}

// Geometric geocentric places on J2000 equatorial axes against Swiss
// Ephemeris (DE431 files; SEFLG_TRUEPOS | SEFLG_J2000 | SEFLG_NONUT |
// SEFLG_EQUATORIAL, i.e. no light time, aberration, deflection, precession or
// nutation). Tolerances just above the measured worst over the dates below:
// the theories' truncation (VSOP2013 ~0.6″, ELP/MPP02 ~0.2″, Pluto's theory
// several ″) plus the ICRS-to-J2000 frame bias of 0.02″.
struct PlaceTolerance {
  Body body;
  int swe_body;
  double arcsec;
  double relative_distance;
};
const PlaceTolerance kPlaces[] = {
    // body, Swiss body, ″ (measured worst), distance ratio (measured worst)
    {Body::Sun, SE_SUN, 0.02, 1e-8},           // 0.008″, 3.2e-9
    {Body::Moon, SE_MOON, 0.3, 1e-7},          // 0.17″, 6.9e-8
    {Body::Mercury, SE_MERCURY, 0.2, 5e-7},    // 0.06″, 3.8e-7
    {Body::Venus, SE_VENUS, 0.6, 2e-6},        // 0.44″, 1.5e-6
    {Body::Mars, SE_MARS, 0.2, 1e-6},          // 0.11″, 5.5e-7
    {Body::Jupiter, SE_JUPITER, 0.3, 1e-6},    // 0.17″, 4.6e-7
    {Body::Saturn, SE_SATURN, 0.6, 2e-6},      // 0.46″, 1.2e-6
    {Body::Uranus, SE_URANUS, 0.5, 2e-6},      // 0.33″, 9.5e-7
    {Body::Neptune, SE_NEPTUNE, 0.5, 2e-6},    // 0.29″, 1.6e-6
    {Body::Pluto, SE_PLUTO, 1.5, 1e-5},        // 1.2″, 8.3e-6
};

TEST(SkyWatch, PlacesAgreeWithSwissEphemeris) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const int flags = SEFLG_SWIEPH | SEFLG_TRUEPOS | SEFLG_J2000 | SEFLG_NONUT | SEFLG_EQUATORIAL;
  for (double jd : {2447892.5, 2451545.0, 2453371.2, 2456293.9, 2459215.1, 2462502.6}) {
    for (const PlaceTolerance& tol : kPlaces) {
      const auto p = velmor_skywatch::sky_position(tol.body, UTC(jd, 0.0), at(0.0, 0.0));
      double xx[6];
      char serr[256];
      ASSERT_GE(swe_calc(jd, tol.swe_body, flags, xx, serr), 0) << serr;
      const double dra = std::remainder(p.ra_deg - xx[0], 360.0) * std::cos(xx[1] * kDeg) * 3600.0;
      const double ddec = (p.dec_deg - xx[1]) * 3600.0;
      EXPECT_LT(std::hypot(dra, ddec), tol.arcsec) << static_cast<int>(tol.body) << " at JD " << jd;
      EXPECT_NEAR(p.dist_au / xx[2], 1.0, tol.relative_distance) << static_cast<int>(tol.body) << " at JD " << jd;
      EXPECT_GE(p.ra_deg, 0.0);
      EXPECT_LT(p.ra_deg, 360.0);
    }
  }
  swe_close();
}

}  // namespace
