// Focus: the sky session on an SPK planet kernel (a DE431 test kernel from the
// ephemeris test kit): the oracle's apparent chain, the true lunar points, and
// the refusals that depend on which kernels are attached.
#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "velmor_ephemeris_testkit/de431_kernel.hpp"
#include "velmor_ephemeris_testkit/spk_writer.hpp"
#include "velmor_ephemeris_testkit/temporary_kernel.hpp"
#include "velmor_validation/asteroids.hpp"
#include "velmor_sky/session.hpp"

namespace {

using velmor_sky::body::Body;
using velmor_sky::instant::Instant;
using velmor_sky::session::EphemerisSession;
using velmor_sky::session::PlanetKernel;
using velmor_sky::session::SessionConfig;

constexpr double kRadToArcsecKernelSession = 206264.80624709636;
constexpr double kRadToDegKernelSession = 57.29577951308232;
constexpr double kStart = 2460310.5;  // 2024-01-01

// Written once for the test program, removed when it ends.
const std::filesystem::path& kernel_path() {
  static const velmor_ephemeris_testkit::TemporaryKernel kernel("velmor-sky-de431", kStart - 2.0, kStart + 40.0);
  if (!kernel.written()) ADD_FAILURE() << kernel.written().error();
  return kernel.path();
}

// Apparent places on the kernel backend against Swiss Ephemeris on the same
// DE431 (the kernel reproduces Swiss Ephemeris to below 1 km).
TEST(KernelSession, ApparentPlacesAndTrueLunarPoints) {
  SessionConfig config;
  config.planet_kernel = PlanetKernel{kernel_path(), 0};
  auto session = EphemerisSession::open(config);
  ASSERT_TRUE(session.has_value()) << velmor_sky::error::display(session.error());
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const Instant t(kStart + 10.0, 0.25);
  auto tt = t.tt();
  for (int b = 0; b <= 9; ++b) {
    auto p = session->body_apparent(static_cast<Body>(b), t, std::nullopt);
    ASSERT_TRUE(p.has_value()) << velmor_sky::error::display(p.error());
    double xx[6];
    char serr[256];
    ASSERT_GE(swe_calc(tt->jd1() + tt->jd2(), b, SEFLG_SWIEPH | SEFLG_SPEED, xx, serr), 0) << serr;
    const double dlon = std::remainder(p->longitude - xx[0] / kRadToDegKernelSession, 2 * M_PI) * kRadToArcsecKernelSession;
    const double dlat = (p->latitude - xx[1] / kRadToDegKernelSession) * kRadToArcsecKernelSession;
    const double tol = b == 1 ? 0.1 : 0.03;  // measured: Moon 0.065″, others ≤ 0.017″
    EXPECT_NEAR(dlon, 0.0, tol) << b;
    EXPECT_NEAR(dlat, 0.0, tol) << b;
  }
  // True node and osculating apogee (Swiss Ephemeris SE_TRUE_NODE and
  // SE_OSCU_APOG): measured 0.011″ and 0.17″, held to 0.5″.
  for (auto [body, ipl] : {std::pair{Body::TrueNode, SE_TRUE_NODE}, std::pair{Body::TrueLilith, SE_OSCU_APOG}}) {
    auto p = session->body_apparent(body, t, std::nullopt);
    ASSERT_TRUE(p.has_value()) << velmor_sky::error::display(p.error());
    double xx[6];
    char serr[256];
    ASSERT_GE(swe_calc(tt->jd1() + tt->jd2(), ipl, SEFLG_SWIEPH, xx, serr), 0) << serr;
    const double d = std::remainder(p->longitude - xx[0] / kRadToDegKernelSession, 2 * M_PI) * kRadToArcsecKernelSession;
    EXPECT_NEAR(d, 0.0, 0.5) << velmor_sky::body::debug_name(body);
    EXPECT_EQ(p->distance_km, 0.0);
  }
  EXPECT_TRUE(session->require_spk().has_value());
}

TEST(KernelSession, AsteroidKernelWithoutAPlanetKernel) {
  auto session = EphemerisSession::open(SessionConfig{}.with_asteroid_kernel(kernel_path()));
  ASSERT_TRUE(session.has_value());
  auto p = session->body_apparent(Body::Ceres, Instant(kStart, 0.5), std::nullopt);
  ASSERT_FALSE(p.has_value());
  EXPECT_EQ(velmor_sky::error::display(p.error()),
            "body Ceres is not supported by the active backend: asteroid computation requires the planet kernel "
            "(Earth + Sun positions); switch to an SPK backend");
}

// Ceres from an asteroid kernel of its own: a synthetic body 2.7 AU from the
// Sun moving 20 km/s (the place itself is the reference computations'; the
// session adds the distance in km, the equatorial place and the horizon).
TEST(KernelSession, AsteroidFromBothKernels) {
  namespace w = velmor_ephemeris_testkit::spk_writer;
  const double jd = kStart + 10.0;
  const double et0 = (jd - 2451545.0) * 86400.0;
  const auto path = [et0](double et) {
    return std::array<double, 3>{2.7 * 149597870.7, 20.0 * (et - et0), 0.3 * 149597870.7};
  };
  const std::vector<w::RawSegment> body{
      w::to_raw(w::fit_type2(2000001, 10, et0 - 2 * 86400.0, et0 + 2 * 86400.0, 4 * 86400.0, 4, path))};
  const velmor_ephemeris_testkit::TemporaryKernel ak("velmor-sky-ceres", body);
  ASSERT_TRUE(ak.written().has_value()) << ak.written().error();
  SessionConfig config = SessionConfig{}.with_asteroid_kernel(ak.path());
  config.planet_kernel = PlanetKernel{kernel_path(), 0};
  auto session = EphemerisSession::open(config);
  ASSERT_TRUE(session.has_value()) << velmor_sky::error::display(session.error());
  auto t = Instant::from_jd_tdb(jd);
  const velmor_sky::session::Observer lima{-12.05 / kRadToDegKernelSession, -77.04 / kRadToDegKernelSession, 0.0};
  auto p = session->body_apparent(Body::Ceres, *t, lima);
  ASSERT_TRUE(p.has_value()) << velmor_sky::error::display(p.error());
  auto tt = t->tt();
  EXPECT_EQ(p->longitude_speed, 0.0);
  EXPECT_TRUE(p->horizon.has_value());
  EXPECT_GT(p->distance_km, 1.5 * 149597870.7);
  EXPECT_EQ(p->distance_km, p->equatorial_distance_km);
  // The equatorial place is the ecliptic one turned by the true obliquity:
  // swe_cotrans with ε from SE_ECL_NUT, to 1e-6°
  // (swe_cotrans works in single formulas of its own; measured far below).
  double nut[6];
  char serr[256];
  ASSERT_GE(swe_calc(tt->jd1() + tt->jd2(), SE_ECL_NUT, 0, nut, serr), 0);
  double ecl[3] = {p->longitude * kRadToDegKernelSession, p->latitude * kRadToDegKernelSession, 1.0};
  double equ[3];
  swe_cotrans(ecl, equ, -nut[0]);
  EXPECT_NEAR(std::remainder(p->right_ascension * kRadToDegKernelSession - equ[0], 360.0), 0.0, 1e-6);
  EXPECT_NEAR(p->declination * kRadToDegKernelSession, equ[1], 1e-6);
}

}  // namespace
