// Focus: the sky session: apparent places of date against Swiss Ephemeris
// (DE431 files, its default apparent mode: light time, aberration, deflection,
// true equator and equinox of date), lunar points, refusals and the horizon.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "velmor_sky/session.hpp"

namespace {

using velmor_sky::body::Body;
using velmor_sky::instant::Instant;
using velmor_sky::session::EphemerisSession;
using velmor_sky::session::Observer;
using velmor_sky::session::SessionConfig;

constexpr double kRadToArcsecSession = 206264.80624709636;
constexpr double kRadToDegSession = 57.29577951308232;

const EphemerisSession& session() {
  static const EphemerisSession s = *EphemerisSession::open(SessionConfig{});
  return s;
}

struct SweSetup {
  SweSetup() { swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH)); }
};

double wrap_arcsec(double rad_diff) { return std::remainder(rad_diff, 2.0 * M_PI) * kRadToArcsecSession; }

// Measured over the 200 dates (worst case in the comment), then set just
// above: the analytic theories against DE431 (VSOP2013 and ELP/MPP02
// truncation; Uranus's worst, 1.04″ in 2092, is the geometric route's own
// 1.045″ from DE431 there, Pluto's theory is the weakest). Speeds: relative to
// max(|speed|, 0.001°/day), since they pass through zero at stations; the
// distance ratio shows the same theory errors.
struct BodyTolerance {
  Body body;
  double lon_arcsec;
  double lat_arcsec;
  double speed_relative;
  double distance_relative;
};
const BodyTolerance kTolerances[] = {
    {Body::Sun, 1.0, 1.0, 0.005, 1e-7},      // 0.003″ 0.001″ 0.0015 %, 1e-8
    {Body::Moon, 1.0, 1.0, 0.005, 3e-7},     // 0.088″ 0.18″ 0.0010 %, 1.6e-7
    {Body::Mercury, 1.0, 1.0, 0.005, 1e-6},  // 0.13″ 0.079″ 0.051 %, 5.7e-7
    {Body::Venus, 1.0, 1.0, 0.005, 3e-6},    // 0.44″ 0.51″ 0.027 %, 2.5e-6
    {Body::Mars, 1.0, 1.0, 0.005, 3e-6},     // 0.62″ 0.26″ 0.12 %, 2.4e-6
    {Body::Jupiter, 1.0, 1.0, 0.005, 2e-6},  // 0.37″ 0.26″ 0.012 %, 1.5e-6
    {Body::Saturn, 1.0, 1.0, 0.005, 3e-6},   // 0.66″ 0.28″ 0.080 %, 2.1e-6
    {Body::Uranus, 1.1, 1.0, 0.005, 3e-6},   // 1.04″ 0.30″ 0.098 %, 2.0e-6
    {Body::Neptune, 1.0, 1.0, 0.005, 3e-6},  // 0.58″ 0.24″ 0.20 %, 1.8e-6
    {Body::Pluto, 8.0, 2.0, 0.01, 2e-5},     // 7.4″ 1.1″ 0.56 %, 1.8e-5
};

TEST(Session, ApparentPlacesAgreeWithSwissEphemeris) {
  static SweSetup setup;
  double worst_lon[10] = {};
  double worst_lat[10] = {};
  double worst_speed[10] = {};
  double worst_distance[10] = {};
  // 200 dates from 1900 to 2100, 365.25 days and a little apart so the phases
  // of the Moon and the planets vary.
  for (int k = 0; k < 200; ++k) {
    const Instant t(2415020.5 + k * 365.6871, 0.37);
    auto tt = t.tt();
    ASSERT_TRUE(tt.has_value());
    for (const BodyTolerance& tol : kTolerances) {
      const int i = static_cast<int>(tol.body);
      auto ours = session().body_apparent(tol.body, t, std::nullopt);
      ASSERT_TRUE(ours.has_value()) << velmor_sky::error::display(ours.error());
      double xx[6];
      char serr[256];
      ASSERT_GE(swe_calc(tt->jd1() + tt->jd2(), i, SEFLG_SWIEPH | SEFLG_SPEED, xx, serr), 0) << serr;
      const double dlon = wrap_arcsec(ours->longitude - xx[0] / kRadToDegSession);
      const double dlat = (ours->latitude - xx[1] / kRadToDegSession) * kRadToArcsecSession;
      const double speed = ours->longitude_speed * kRadToDegSession;
      // Relative speed error, with a floor of 0.5 % of the body's mean motion
      // near stations where the speed itself passes through zero.
      const double dspeed = std::fabs(speed - xx[3]);
      worst_lon[i] = std::fmax(worst_lon[i], std::fabs(dlon));
      worst_lat[i] = std::fmax(worst_lat[i], std::fabs(dlat));
      worst_speed[i] = std::fmax(worst_speed[i], dspeed / std::fmax(std::fabs(xx[3]), 1e-3));
      EXPECT_LE(std::fabs(dlon), tol.lon_arcsec) << velmor_sky::body::debug_name(tol.body) << " JD " << t.jd();
      EXPECT_LE(std::fabs(dlat), tol.lat_arcsec) << velmor_sky::body::debug_name(tol.body) << " JD " << t.jd();
      EXPECT_LE(dspeed, tol.speed_relative * std::fmax(std::fabs(xx[3]), 1e-3))
          << velmor_sky::body::debug_name(tol.body) << " JD " << t.jd() << " ours " << speed << " swe " << xx[3];
      const double ratio = ours->distance_km / (xx[2] * 149597870.7);
      worst_distance[i] = std::fmax(worst_distance[i], std::fabs(ratio - 1.0));
      EXPECT_NEAR(ratio, 1.0, tol.distance_relative) << velmor_sky::body::debug_name(tol.body);
    }
  }
  for (int i = 0; i < 10; ++i) {
    std::printf("%-8s lon %.3f\" lat %.3f\" speed %.4f%% distance %.2e\n",
                velmor_sky::body::debug_name(static_cast<Body>(i)).data(), worst_lon[i], worst_lat[i],
                worst_speed[i] * 100.0, worst_distance[i]);
  }
}

TEST(Session, RetrogradeMercuryHasNegativeSpeed) {
  // Mercury stood retrograde from 2024-04-01 to 2024-04-25.
  auto t = Instant::from_civil_utc(2024, 4, 12, 0, 0, 0.0);
  auto p = session().body_apparent(Body::Mercury, *t, std::nullopt);
  ASSERT_TRUE(p.has_value());
  EXPECT_LT(p->longitude_speed, 0.0);
}

TEST(Session, MeanPointsAndRefusals) {
  auto t = Instant::from_civil_utc(2000, 1, 1, 12, 0, 0.0);
  auto node = session().body_apparent(Body::MeanNode, *t, std::nullopt);
  ASSERT_TRUE(node.has_value());
  EXPECT_EQ(node->latitude, 0.0);
  EXPECT_EQ(node->distance_km, 0.0);
  EXPECT_EQ(node->longitude_speed, 0.0);
  EXPECT_EQ(node->latitude_speed, 0.0);
  EXPECT_EQ(node->distance_speed, 0.0);
  EXPECT_FALSE(node->horizon.has_value());
  // Right ascension and declination of the ecliptic point, through the true obliquity.
  auto tt = t->tt();
  auto dir = velmor_sky::session::tet_from_ecliptic(node->longitude, 0.0, 1.0, *tt);
  EXPECT_NEAR(node->right_ascension, std::atan2(dir->y, dir->x) + (dir->y < 0 ? 2 * M_PI : 0), 1e-15);
  EXPECT_NEAR(node->declination, std::asin(dir->z), 1e-15);

  struct Refusal {
    Body body;
    const char* text;
  };
  const Refusal rows[] = {
      {Body::TrueNode,
       "body TrueNode is not supported by the active backend: true (osculating) lunar points require an SPK backend"},
      {Body::TrueLilith,
       "body TrueLilith is not supported by the active backend: true (osculating) lunar points require an SPK "
       "backend"},
      {Body::Ceres,
       "body Ceres is not supported by the active backend: no asteroid SPK kernel was attached — use "
       "SessionConfig::with_asteroid_kernel(path)"},
  };
  for (const Refusal& r : rows) {
    auto p = session().body_apparent(r.body, *t, std::nullopt);
    ASSERT_FALSE(p.has_value());
    EXPECT_EQ(velmor_sky::error::display(p.error()), r.text);
  }
  EXPECT_EQ(velmor_sky::error::display(session().require_spk().error()),
            "this operation requires an SPK planetary kernel; session was opened without one");
  auto geo = session().body_geometric(Body::MeanNode, Body::Sun, *t);
  EXPECT_EQ(velmor_sky::error::display(geo.error()),
            "body MeanNode is not supported by the active backend: this body has no SPK representation; only "
            "analytical ecliptic longitude is defined");
  auto centre = session().body_geometric(Body::Sun, Body::MeanLilith, *t);
  EXPECT_EQ(velmor_sky::error::display(centre.error()),
            "body MeanLilith is not supported by the active backend: center body must have an SPK representation");
}

TEST(Session, KernelPathsThatFail) {
  auto missing = EphemerisSession::open(SessionConfig{}.with_asteroid_kernel("/nonexistent/ast.bsp"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(velmor_sky::error::display(missing.error())
                .rfind("ephemeris backend failed: Failed to load kernel: /nonexistent/ast.bsp: ", 0),
            0u)
      << velmor_sky::error::display(missing.error());
}

TEST(Session, HorizonPresentExactlyWithAnObserver) {
  auto t = Instant::from_civil_utc(2024, 6, 21, 17, 0, 0.0);
  const Observer lima{-12.05 / kRadToDegSession, -77.04 / kRadToDegSession, 150.0};
  for (Body b : {Body::Sun, Body::Moon, Body::MeanNode, Body::MeanLilith}) {
    auto with = session().body_apparent(b, *t, lima);
    auto without = session().body_apparent(b, *t, std::nullopt);
    ASSERT_TRUE(with.has_value() && without.has_value());
    EXPECT_TRUE(with->horizon.has_value());
    EXPECT_FALSE(without->horizon.has_value());
    EXPECT_GE(with->horizon->azimuth, 0.0);
    EXPECT_LT(with->horizon->azimuth, 2 * M_PI);
  }
  // Against Swiss Ephemeris swe_azalt (true altitude, no refraction; its
  // azimuth counts from the south): the Sun at noon in Lima, 0.01° for the
  // ΔT difference of the two libraries.
  static SweSetup setup;
  auto sun = session().body_apparent(Body::Sun, *t, lima);
  double geopos[3] = {-77.04, -12.05, 150.0};
  double xin[3] = {sun->right_ascension * kRadToDegSession, sun->declination * kRadToDegSession, 1.0};
  double xaz[3];
  swe_azalt(t->jd(), SE_EQU2HOR, geopos, 0, 0, xin, xaz);
  EXPECT_NEAR(sun->horizon->altitude * kRadToDegSession, xaz[1], 0.01);
  EXPECT_NEAR(std::remainder(sun->horizon->azimuth * kRadToDegSession - (xaz[0] + 180.0), 360.0), 0.0, 0.01);
}

}  // namespace
