// Topocentric places: the observer against ERFA's geodetic conversion
// (eraGd2gc, WGS84) turned by eraGst06a, altitude and azimuth against
// eraHd2ae, the apparent topocentric state on a DE431 test kernel, and the
// error paths.

#include <erfa.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "velmor_ephemeris_testkit/de431_kernel.hpp"
#include "velmor_ephemeris_testkit/temporary_kernel.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_validation/topocentric.hpp"

namespace {

namespace tp = velmor_validation::topocentric;
using tp::Location;
using tp::TT;
using tp::UT1;

constexpr double kDegTopocentric = 0.017453292519943295;

double norm_topocentric(const std::array<double, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// ERFA: WGS84 geodetic to Earth-fixed metres, then about z by GAST (gst06a).
std::array<double, 3> erfa_observer_km(const Location& loc, const UT1& ut1, const TT& tt) {
  double xyz[3];
  EXPECT_EQ(eraGd2gc(1, loc.longitude, loc.latitude, loc.height, xyz), 0);
  const double g = eraGst06a(ut1.jd1(), ut1.jd2(), tt.jd1(), tt.jd2());
  const double c = std::cos(g), s = std::sin(g);
  return {(xyz[0] * c - xyz[1] * s) / 1000.0, (xyz[0] * s + xyz[1] * c) / 1000.0, xyz[2] / 1000.0};
}

struct ObserverCase {
  double lat_deg, lon_deg, height_m;
  double tt_jd1, tt_jd2, delta_t_s;
};
// Places from pole to pole and both hemispheres of longitude, heights from
// the Dead Sea to a mountain top, epochs 1900–2100.
constexpr ObserverCase kObservers[] = {
    {0.0, 0.0, 0.0, 2451545.0, 0.0, 63.8},
    {51.4778, -0.0015, 46.0, 2460000.5, 0.25, 69.2},
    {-33.8688, 151.2093, 58.0, 2415020.5, 0.731, -2.7},
    {19.8207, -155.468, 4205.0, 2488069.5, 0.5, 200.0},
    {31.5590, 35.4732, -430.0, 2440000.5, 0.1, 42.2},
    {89.9999, 120.0, 10.0, 2455197.5, 0.9, 66.1},
    {-77.85, 166.67, 24.0, 2451000.5, 0.33, 63.0},
};

// Same geodetic formula and the same sidereal time: agreement to rounding,
// measured below 3e-12 km; tolerance 1e-9 km.
TEST(TopocentricObserver, AgainstErfaGeodeticAndGst06a) {
  for (const auto& c : kObservers) {
    const auto loc = Location::from_degrees(c.lat_deg, c.lon_deg, c.height_m);
    ASSERT_TRUE(loc.has_value());
    const TT tt(c.tt_jd1, c.tt_jd2);
    const UT1 ut1(c.tt_jd1, c.tt_jd2 - c.delta_t_s / 86400.0);
    const auto got = tp::observer_position_tet_km(*loc, ut1, tt);
    ASSERT_TRUE(got.has_value());
    const auto want = erfa_observer_km(*loc, ut1, tt);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((*got)[i], want[i], 1e-9) << "lat " << c.lat_deg << " axis " << i;
  }
}

TEST(TopocentricObserver, EllipsoidEdges) {
  const TT tt(2451545.0, 0.3);
  const UT1 ut1(2451545.0, 0.3 - 64.0 / 86400.0);
  // Equator, height 0: a from the centre in the equatorial plane.
  for (double lon : {0.0, 1.0, -2.5}) {
    const auto p = tp::observer_position_tet_km(Location{0.0, lon, 0.0}, ut1, tt);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(norm_topocentric(*p), 6378.137, 1e-12);
    EXPECT_EQ((*p)[2], 0.0);
  }
  // Poles, height 0: z = ±a·sqrt(1 − e²) = ±6356.752314 km (WGS84 b).
  for (double sign : {1.0, -1.0}) {
    const auto p = tp::observer_position_tet_km(Location{sign * M_PI / 2.0, 0.3, 0.0}, ut1, tt);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR((*p)[2], sign * 6356.752314, 5e-7);
    EXPECT_LT(std::hypot((*p)[0], (*p)[1]), 1e-9);
  }
  // 1000 m of height moves the observer 1 km along the ellipsoid normal.
  const Location low{0.7, -1.2, 0.0}, high{0.7, -1.2, 1000.0};
  const auto a = tp::observer_position_tet_km(low, ut1, tt), b = tp::observer_position_tet_km(high, ut1, tt);
  ASSERT_TRUE(a && b);
  const std::array<double, 3> d{(*b)[0] - (*a)[0], (*b)[1] - (*a)[1], (*b)[2] - (*a)[2]};
  EXPECT_NEAR(norm_topocentric(d), 1.0, 1e-12);
  EXPECT_NEAR(d[2], std::sin(0.7), 1e-12);
  // Its right ascension is GAST plus the east longitude.
  const double ra = std::atan2((*a)[1], (*a)[0]);
  const double gast = eraGst06a(ut1.jd1(), ut1.jd2(), tt.jd1(), tt.jd2());
  EXPECT_NEAR(std::remainder(ra - (gast - 1.2), 2.0 * M_PI), 0.0, 1e-14);
}

TEST(TopocentricObserver, SiderealTimeRefusesTheEpoch) {
  const TT tt(2451545.0 + 21.0 * 36525.0, 0.0);
  const auto p = tp::observer_position_tet_km(Location{}, UT1(tt.jd1(), 0.0), tt);
  ASSERT_FALSE(p.has_value());
  EXPECT_EQ(display(p.error()).rfind("GAST: InvalidEpoch(", 0), 0u) << display(p.error());
}

struct AltAzCase {
  double ha_deg, dec_deg, lat_deg;
};
// eraHd2ae takes the hour angle and declination; the vector is built from the
// right ascension last − ha. Measured agreement 2e-16 rad; tolerance 1e-14.
constexpr AltAzCase kAltAz[] = {
    {-90.0, 0.0, 40.0},   {0.0, -10.0, 40.0},  {0.0, 60.0, 40.0},   {35.0, 20.0, -33.0},
    {170.0, -80.0, -60.0}, {-150.0, 89.0, 10.0}, {1e-7, -30.0, 52.0}, {-1e-7, 45.0, 40.0},
    {300.0, 5.0, 0.0},    {12.0, -50.0, -89.0},
};

TEST(TopocentricAltAz, AgainstErfaHd2ae) {
  const double last = 1.234;
  for (const auto& c : kAltAz) {
    const double ra = last - c.ha_deg * kDegTopocentric, dec = c.dec_deg * kDegTopocentric;
    const std::array<double, 3> v{2.5 * std::cos(dec) * std::cos(ra), 2.5 * std::cos(dec) * std::sin(ra),
                                  2.5 * std::sin(dec)};
    const auto [alt, az] = tp::alt_az_from_topocentric(v, c.lat_deg * kDegTopocentric, last);
    double e_az, e_el;
    eraHd2ae(c.ha_deg * kDegTopocentric, dec, c.lat_deg * kDegTopocentric, &e_az, &e_el);
    EXPECT_NEAR(alt, e_el, 1e-14) << "ha " << c.ha_deg << " dec " << c.dec_deg;
    EXPECT_NEAR(std::remainder(az - e_az, 2.0 * M_PI), 0.0, 1e-14) << "ha " << c.ha_deg << " dec " << c.dec_deg;
    EXPECT_TRUE(az >= 0.0 && az < 2.0 * M_PI);
  }
}

TEST(TopocentricAltAz, CardinalPoints) {
  const double lat = 0.6;
  // Due east on the equator at hour angle −π/2.
  EXPECT_NEAR(tp::alt_az_from_topocentric({0.0, 1.0, 0.0}, lat, 0.0).second, M_PI / 2.0, 1e-15);
  // On the meridian south of the zenith.
  const auto south = tp::alt_az_from_topocentric({1.0, 0.0, 0.1}, lat, 0.0);
  EXPECT_NEAR(south.second, M_PI, 1e-15);
  EXPECT_NEAR(south.first, M_PI / 2.0 - lat + std::atan(0.1), 1e-15);
  // North of the zenith just west of the meridian: a tiny negative
  // azimuth, returned just below 2π.
  const double az = tp::alt_az_from_topocentric({-1.0, 1e-9, 2.0}, lat, M_PI).second;
  EXPECT_GT(az, 6.0);
  EXPECT_LT(az, 2.0 * M_PI);
}

// A DE431 kernel over two days of 2024 for the kernel path.
class TopocentricKernel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kernel_file_ = new velmor_ephemeris_testkit::TemporaryKernel("velmor_topo_de431", kStart - 1.0, kStart + 3.0);
    ASSERT_TRUE(kernel_file_->written().has_value()) << kernel_file_->written().error();
    auto o = tp::Oracle::create(kernel_file_->path());
    ASSERT_TRUE(o.has_value());
    oracle_ = new tp::Oracle(std::move(*o));
  }
  static void TearDownTestSuite() {
    delete oracle_;
    delete kernel_file_;
  }
  static constexpr double kStart = 2460400.5;  // 2024-03-30
  static velmor_ephemeris_testkit::TemporaryKernel* kernel_file_;
  static tp::Oracle* oracle_;
};
velmor_ephemeris_testkit::TemporaryKernel* TopocentricKernel::kernel_file_ = nullptr;
tp::Oracle* TopocentricKernel::oracle_ = nullptr;

TEST_F(TopocentricKernel, StateIsApparentGeocentricLessTheObserver) {
  const auto loc = Location::from_degrees(-12.0464, -77.0428, 154.0);
  ASSERT_TRUE(loc.has_value());
  const double jd = kStart + 0.4, dt = 69.2;
  for (int body : {10, 301, 5}) {
    const auto topo = tp::apparent_topocentric_state(*oracle_, body, jd, *loc, dt);
    const auto geo = oracle_->corrected_state(body, 399, jd, velmor_validation::oracle::Frame::TrueEquatorEquinoxOfDate,
                                              velmor_validation::oracle::Corrections{true, true, true});
    ASSERT_TRUE(topo && geo);
    const auto tt = velmor_time::scales::tdb::TDB(jd, 0.0).to_tt_greenwich();
    ASSERT_TRUE(tt.has_value());
    const auto obs = tp::observer_position_tet_km(*loc, UT1(tt->jd1(), tt->jd2() - dt / 86400.0), *tt);
    ASSERT_TRUE(obs.has_value());
    for (int i = 0; i < 3; ++i) EXPECT_EQ((*topo)[i], (*geo)[i] - (*obs)[i]);
    for (int i = 3; i < 6; ++i) EXPECT_EQ((*topo)[i], (*geo)[i]);  // geocentric velocity kept
    const auto same = tp::apparent_topocentric_with_kernel(kernel_file_->path(), body, jd, *loc, dt);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(*same, *topo);
  }
}

TEST_F(TopocentricKernel, LatitudeBeyondThePoleFailsOnlyTheAltAz) {
  const Location bad{2.0, 0.0, 0.0};
  EXPECT_TRUE(tp::apparent_topocentric_state(*oracle_, 10, kStart, bad, 69.0).has_value());
  const auto aa = tp::apparent_alt_az(*oracle_, 10, kStart, bad, 69.0);
  ASSERT_FALSE(aa.has_value());
  EXPECT_EQ(display(aa.error()).rfind("Location: MathError", 0), 0u) << display(aa.error());
}

TEST(TopocentricErrors, AnalyticOracleAndMissingKernel) {
  const auto analytic = tp::Oracle::create(std::nullopt);
  ASSERT_TRUE(analytic.has_value());
  const auto s = tp::apparent_topocentric_state(*analytic, 10, 2451545.0, Location{}, 64.0);
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(display(s.error()), "VSOP2013 backend does not yet support light-time correction");
  const auto aa = tp::apparent_alt_az(*analytic, 301, 2451545.0, Location{}, 64.0);
  ASSERT_FALSE(aa.has_value());
  EXPECT_EQ(aa.error(), s.error());
  const auto missing = tp::apparent_topocentric_with_kernel(std::filesystem::path("/nonexistent/de.bsp"), 10,
                                                            2451545.0, Location{}, 64.0);
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().as<velmor_validation::oracle::oracle_error::KernelLoad>(), nullptr);
}

}  // namespace
