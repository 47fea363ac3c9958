// Ephemeris oracle: the analytic routes against DE431 (Swiss Ephemeris files),
// the kernel backend's apparent place against the same chain built from ERFA
// (eraLdsun, eraAb, eraPnm06a) and against Swiss Ephemeris apparent places on
// DE431, the light-time loop, and every error text.

#include <erfa.h>
#include <erfam.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <swephexp.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "velmor_ephemeris_testkit/de431_kernel.hpp"
#include "velmor_ephemeris_testkit/spk_writer.hpp"
#include "velmor_ephemeris_testkit/temporary_kernel.hpp"
#include "velmor_validation/oracle.hpp"

namespace {

namespace o = velmor_validation::oracle;
using o::Corrections;
using o::Frame;
using o::Oracle;
using o::OracleError;
using o::StateVector;
using Vec = std::array<double, 3>;

constexpr double kAu = 149597870.7;
constexpr double kRadToMasOracle = 206264806.24709636;
constexpr Corrections kNone{};
constexpr Corrections kLightTime{true, false, false};
constexpr Corrections kAberration{true, true, false};
constexpr Corrections kApparent{true, true, true};

double norm(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec pos(const StateVector& s) { return {s[0], s[1], s[2]}; }
Vec vel(const StateVector& s) { return {s[3], s[4], s[5]}; }
double angle(const Vec& a, const Vec& b) {
  const Vec c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return std::atan2(norm(c), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

// Swiss Ephemeris state [km, km/s] at a TT (≈ TDB) Julian date.
StateVector swe_state(double jd, int body, int flags) {
  double xx[6] = {};
  char err[AS_MAXCH] = {};
  const int rc = swe_calc(jd, body, flags | SEFLG_SWIEPH | SEFLG_XYZ | SEFLG_SPEED, xx, err);
  EXPECT_GE(rc, 0) << err;
  EXPECT_EQ(rc & SEFLG_SWIEPH, SEFLG_SWIEPH) << "Swiss Ephemeris files not found: " << err;
  return {xx[0] * kAu, xx[1] * kAu, xx[2] * kAu, xx[3] * kAu / 86400.0, xx[4] * kAu / 86400.0, xx[5] * kAu / 86400.0};
}
constexpr int kGeometricIcrs =
    SEFLG_J2000 | SEFLG_ICRS | SEFLG_EQUATORIAL | SEFLG_TRUEPOS | SEFLG_NOABERR | SEFLG_NOGDEFL;

// ---------------------------------------------------------- analytic routes

// Every route against DE431, every 5 years 1900–2100 (TT taken for TDB,
// < 2 ms). Position bounds [″] are those measured for the theories
// themselves (VSOP2013 truncated at 1e-7, ELP/MPP02 at 0.001″; Pluto drifts
// outside its 1890–2000 fit); measured here at most 0.32, 0.08 | 0.29, 0.44 |
// 0.38, 0.36 | 0.30, 0.30 | 0.42, 0.45 | 0.94, 0.90 | 0.47, 0.48 | 7.26, 7.24
// (helio, geo, Mercury to Pluto), Sun and Earth 0.0024, Moon 0.20.
// Velocity error relative to the speed, set 20 % above the measured maximum
// of each route: the truncated series' rates, worst for the slow outer
// planets about the Sun (Pluto 1.04e-3, Neptune 5.1e-4). The rates are the
// series' analytic ones; Venus seen from the Earth near its 2030 inferior
// conjunction, where its geocentric speed is least, reaches 1.13e-5.
TEST(OracleAnalytic, RoutesAgainstDe431) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const auto oracle = Oracle::create(std::nullopt);
  ASSERT_TRUE(oracle.has_value());
  EXPECT_EQ(oracle->backend(), velmor_validation::fixture::BackendKind::Vsop2013);
  struct Route {
    std::int32_t body, center;
    int swe_body, swe_flags;
    double arcsec, rel_velocity;
  };
  const Route routes[] = {
      {301, 399, SE_MOON, 0, 0.25, 1.3e-6},            {10, 399, SE_SUN, 0, 0.004, 8e-6},
      {1, 399, SE_MERCURY, 0, 0.15, 1e-5},             {2, 399, SE_VENUS, 0, 0.75, 1.3e-5},
      {4, 399, SE_MARS, 0, 0.9, 1.7e-5},               {5, 399, SE_JUPITER, 0, 0.42, 1.4e-5},
      {6, 399, SE_SATURN, 0, 0.8, 3.8e-5},             {7, 399, SE_URANUS, 0, 1.0, 8.6e-5},
      {8, 399, SE_NEPTUNE, 0, 0.6, 1.1e-4},            {9, 399, SE_PLUTO, 0, 7.5, 2.3e-4},
      {1, 10, SE_MERCURY, SEFLG_HELCTR, 0.4, 1e-5},    {2, 10, SE_VENUS, SEFLG_HELCTR, 0.35, 1e-5},
      {4, 10, SE_MARS, SEFLG_HELCTR, 0.4, 1.3e-5},     {5, 10, SE_JUPITER, SEFLG_HELCTR, 0.4, 2.6e-5},
      {6, 10, SE_SATURN, SEFLG_HELCTR, 0.85, 9e-5},    {7, 10, SE_URANUS, SEFLG_HELCTR, 1.05, 2.8e-4},
      {8, 10, SE_NEPTUNE, SEFLG_HELCTR, 0.6, 6.2e-4},  {9, 10, SE_PLUTO, SEFLG_HELCTR, 7.6, 1.25e-3},
      {399, 10, SE_EARTH, SEFLG_HELCTR, 0.004, 8e-6},
  };
  for (double jd = 2415020.5; jd <= 2488070.5; jd += 1826.25) {
    for (const Route& r : routes) {
      const auto got = oracle->state(r.body, r.center, jd, Frame::Icrf);
      ASSERT_TRUE(got.has_value()) << display(got.error());
      const StateVector want = swe_state(jd, r.swe_body, kGeometricIcrs | r.swe_flags);
      EXPECT_LT(angle(pos(*got), pos(want)) * kRadToMasOracle / 1000.0, r.arcsec)
          << r.body << "/" << r.center << " JD " << jd;
      EXPECT_LT(norm(sub(vel(*got), vel(want))) / norm(vel(want)), r.rel_velocity)
          << r.body << "/" << r.center << " JD " << jd;
    }
    // The Earth-Moon barycentre about the Sun, from the test kernel's own pairs.
    const auto emb = oracle->state(3, 10, jd, Frame::Icrf);
    ASSERT_TRUE(emb.has_value());
    const auto b = velmor_ephemeris_testkit::de431_kernel::position_km(3, 0, jd);
    const auto s = velmor_ephemeris_testkit::de431_kernel::position_km(10, 0, jd);
    ASSERT_TRUE(b && s);
    EXPECT_LT(angle(pos(*emb), sub(*b, *s)) * kRadToMasOracle / 1000.0, 0.004) << "3/10 JD " << jd;
  }
}

TEST(OracleAnalytic, SunAboutTheSunIsZero) {
  const auto oracle = Oracle::create(std::nullopt);
  EXPECT_EQ(*oracle->state(10, 10, 2451545.0, Frame::Icrf), StateVector{});
}

TEST(OracleAnalytic, Refusals) {
  const auto oracle = Oracle::create(std::nullopt);
  struct Row {
    std::int32_t body, center;
    Frame frame;
    Corrections corrections;
    const char* display;
    const char* debug;
  };
  const Row rows[] = {
      {3, 399, Frame::Icrf, kNone, "VSOP backend has no route for (body=3, center=399)",
       "UnsupportedRoute { body: 3, center: 399 }"},
      {301, 10, Frame::Icrf, kNone, "VSOP backend has no route for (body=301, center=10)",
       "UnsupportedRoute { body: 301, center: 10 }"},
      {10, 0, Frame::Icrf, kNone, "VSOP backend has no route for (body=10, center=0)",
       "UnsupportedRoute { body: 10, center: 0 }"},
      {10, 399, Frame::EclipticJ2000, kNone,
       "Backend produces frame Icrf, fixture requests EclipticJ2000; frame conversion not yet implemented",
       "UnsupportedFrame { backend_frame: Icrf, requested: EclipticJ2000 }"},
      {10, 399, Frame::Icrf, {false, true, false},
       "stellar aberration without light-time correction is not a supported combination",
       "Inner(\"stellar aberration without light-time correction is not a supported combination\")"},
      {10, 399, Frame::Icrf, kLightTime, "VSOP2013 backend does not yet support light-time correction",
       "Inner(\"VSOP2013 backend does not yet support light-time correction\")"},
      {10, 399, Frame::TrueEquatorEquinoxOfDate, kApparent,
       "VSOP2013 backend does not yet support light-time correction",
       "Inner(\"VSOP2013 backend does not yet support light-time correction\")"},
      {10, 399, Frame::TrueEquatorEquinoxOfDate, kAberration,
       "Backend produces frame Icrf, fixture requests TrueEquatorEquinoxOfDate; frame conversion not yet "
       "implemented",
       "UnsupportedFrame { backend_frame: Icrf, requested: TrueEquatorEquinoxOfDate }"},
      {10, 399, Frame::EclipticJ2000, kLightTime,
       "Backend produces frame Icrf, fixture requests EclipticJ2000; frame conversion not yet implemented",
       "UnsupportedFrame { backend_frame: Icrf, requested: EclipticJ2000 }"},
  };
  for (const Row& r : rows) {
    const auto got = oracle->corrected_state(r.body, r.center, 2451545.0, r.frame, r.corrections);
    ASSERT_FALSE(got.has_value()) << r.display;
    EXPECT_EQ(display(got.error()), r.display);
    EXPECT_EQ(debug(got.error()), r.debug);
  }
  // Deflection alone is ignored without light time.
  EXPECT_EQ(*oracle->corrected_state(4, 399, 2451545.0, Frame::Icrf, {false, false, true}),
            *oracle->state(4, 399, 2451545.0, Frame::Icrf));
}

TEST(OracleAnalytic, KernelOnlyStepsStopWithoutAKernel) {
  const auto oracle = Oracle::create(std::nullopt);
  EXPECT_EXIT((void)oracle->spk_apparent_vector_state(399, 2451545.0, StateVector{1, 0, 0, 0, 0, 0}),
              ::testing::ExitedWithCode(101), "Spk backend must have spk loaded");
}

TEST(OracleKernelLoad, MissingFileIsKernelLoad) {
  const auto oracle = Oracle::create(std::filesystem::path("/nonexistent/velmor/none.bsp"));
  ASSERT_FALSE(oracle.has_value());
  ASSERT_NE(oracle.error().as<o::oracle_error::KernelLoad>(), nullptr);
  EXPECT_THAT(display(oracle.error()),
              ::testing::StartsWith("Failed to load kernel: /nonexistent/velmor/none.bsp: IO error: "));
  EXPECT_THAT(display(oracle.error()), ::testing::HasSubstr("No such file or directory"));
}

// ------------------------------------------------------------ kernel backend

// A DE431 kernel over the year 2020, written once for the suite.
class OracleKernel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
    kernel_file_ = new velmor_ephemeris_testkit::TemporaryKernel("velmor_oracle_de431", kStart, kStart + 366.0);
    ASSERT_TRUE(kernel_file_->written().has_value()) << kernel_file_->written().error();
  }
  static void TearDownTestSuite() {
    delete kernel_file_;
  }
  static constexpr double kStart = 2458849.5;
  static velmor_ephemeris_testkit::TemporaryKernel* kernel_file_;
};
velmor_ephemeris_testkit::TemporaryKernel* OracleKernel::kernel_file_ = nullptr;

// The apparent place rebuilt with ERFA from the kernel's own states.
Vec erfa_apparent_direction(const o::SpkFile& k, std::int32_t body, double jd) {
  const auto ssb = [&](std::int32_t b, double t) {
    const auto s = o::ssb_state(k, b, t);
    EXPECT_TRUE(s.has_value());
    return *s;
  };
  const StateVector e = ssb(399, jd), sun = ssb(10, jd);
  StateVector b = ssb(body, jd);
  // Light time [day] with ERFA's speed of light [m/s].
  const auto lt = [&](const StateVector& x) { return norm(sub(pos(x), pos(e))) * 1000.0 / ERFA_CMPS / 86400.0; };
  double tau = lt(b);
  for (int i = 0; i < 8; ++i) {
    b = ssb(body, jd - tau);
    const double next = lt(b);
    if (std::fabs(next - tau) < 1e-15) break;
    tau = next;
  }
  const Vec rel = sub(pos(b), pos(e));
  const Vec hel = sub(pos(b), pos(sun));
  double p[3], q[3], eh[3], p1[3], v[3], ppr[3], rnpb[3][3], d[3];
  const double r = norm(rel);
  const double hr = norm(hel);
  const Vec es = sub(pos(e), pos(sun));
  const double em = norm(es);
  for (int i = 0; i < 3; ++i) {
    p[i] = rel[static_cast<std::size_t>(i)] / r;
    q[i] = hel[static_cast<std::size_t>(i)] / hr;
    eh[i] = es[static_cast<std::size_t>(i)] / em;
    v[i] = vel(e)[static_cast<std::size_t>(i)] * 86400.0 / kAu / ERFA_DC;
  }
  // The Sun's deflection at the body's distance (the Sun itself is not
  // deflected: its light-time point is a few km from its centre).
  if (hr < 696000.0) {
    for (int i = 0; i < 3; ++i) p1[i] = p[i];
  } else {
    const double emau = em / kAu;
    eraLd(1.0, p, q, eh, emau, 1e-6 / std::max(1.0, emau * emau), p1);
  }
  eraAb(p1, v, em / kAu, std::sqrt(1.0 - eraPdp(v, v)), ppr);
  const double tt = jd - eraDtdb(jd, 0.0, 0.0, 0.0, 0.0, 0.0) / 86400.0;
  eraPnm06a(tt, 0.0, rnpb);
  eraRxp(rnpb, ppr, d);
  return {d[0], d[1], d[2]};
}

double elongation(const StateVector& body, const StateVector& sun) { return angle(pos(body), pos(sun)); }

// Against the ERFA chain, every 9.5 days through 2020: measured at most
// 0.17 µas (Jupiter; the two light-time loops use different values of c);
// tolerance 0.3 µas.
TEST_F(OracleKernel, ApparentPlaceAgainstErfa) {
  const auto oracle = Oracle::create(kernel_file_->path());
  ASSERT_TRUE(oracle.has_value()) << display(oracle.error());
  EXPECT_EQ(oracle->backend(), velmor_validation::fixture::BackendKind::Spk);
  for (double jd = kStart + 5.0; jd <= kStart + 360.0; jd += 9.5) {
    for (std::int32_t body : {10, 301, 1, 2, 4, 5, 6, 7, 8, 9}) {
      const auto got = oracle->corrected_state(body, 399, jd, Frame::TrueEquatorEquinoxOfDate, kApparent);
      ASSERT_TRUE(got.has_value()) << display(got.error());
      const Vec want = erfa_apparent_direction(*oracle->kernel(), body, jd);
      EXPECT_LT(angle(pos(*got), want) * kRadToMasOracle * 1000.0, 0.3) << body << " JD " << jd;
    }
  }
}

// Against Swiss Ephemeris apparent places (true equator and equinox of date)
// on the same DE431, every 9.5 days through 2020, at every elongation from
// the Sun beyond 1°: both deflect the light of a body at its own distance.
// Measured 1.33 mas for the Moon, 0.80–0.95 mas for the others (Swiss
// Ephemeris precesses with Vondrák 2011 and fits DE431 in pieces of its
// own); tolerance 1.5 mas.
TEST_F(OracleKernel, ApparentPlaceAgainstSwissEphemeris) {
  const auto oracle = Oracle::create(kernel_file_->path());
  ASSERT_TRUE(oracle.has_value());
  const struct {
    std::int32_t body;
    int swe_body;
  } bodies[] = {{10, SE_SUN},     {301, SE_MOON},   {1, SE_MERCURY}, {2, SE_VENUS},  {4, SE_MARS},
                {5, SE_JUPITER},  {6, SE_SATURN},   {7, SE_URANUS},  {8, SE_NEPTUNE}, {9, SE_PLUTO}};
  int compared = 0;
  for (double jd = kStart + 5.0; jd <= kStart + 360.0; jd += 9.5) {
    const auto sun = oracle->state(10, 0, jd, Frame::Icrf);
    const auto earth = o::ssb_state(*oracle->kernel(), 399, jd);
    ASSERT_TRUE(sun && earth);
    const StateVector sun_geo = {(*sun)[0] - (*earth)[0], (*sun)[1] - (*earth)[1], (*sun)[2] - (*earth)[2], 0, 0, 0};
    for (const auto& b : bodies) {
      const auto geometric = o::ssb_state(*oracle->kernel(), b.body, jd);
      ASSERT_TRUE(geometric.has_value());
      const StateVector geo = {(*geometric)[0] - (*earth)[0], (*geometric)[1] - (*earth)[1],
                               (*geometric)[2] - (*earth)[2], 0, 0, 0};
      if (b.body != 10 && elongation(geo, sun_geo) < M_PI / 180.0) continue;
      const auto got = oracle->corrected_state(b.body, 399, jd, Frame::TrueEquatorEquinoxOfDate, kApparent);
      ASSERT_TRUE(got.has_value()) << display(got.error());
      const StateVector swe = swe_state(jd, b.swe_body, SEFLG_EQUATORIAL);
      const double d = angle(pos(*got), pos(swe)) * kRadToMasOracle;
      EXPECT_LT(d, 1.5) << b.body << " JD " << jd;
      ++compared;
    }
  }
  EXPECT_GT(compared, 300);
}

// Light time alone (astrometric) and with aberration, both in Icrf, against
// Swiss Ephemeris (SEFLG_NOABERR|SEFLG_NOGDEFL, and SEFLG_NOGDEFL) on ICRS
// axes: measured 0.9 mas; tolerance 2 mas (its fit of DE431 and its own
// light-time iteration).
TEST_F(OracleKernel, AstrometricAndAberratedInIcrf) {
  const auto oracle = Oracle::create(kernel_file_->path());
  ASSERT_TRUE(oracle.has_value());
  const double jd = kStart + 20.25;
  for (const auto& [body, swe_body] : std::array<std::pair<int, int>, 4>{{{10, SE_SUN}, {301, SE_MOON},
                                                                           {4, SE_MARS}, {5, SE_JUPITER}}}) {
    const auto lt = oracle->corrected_state(body, 399, jd, Frame::Icrf, kLightTime);
    const auto ab = oracle->corrected_state(body, 399, jd, Frame::Icrf, kAberration);
    ASSERT_TRUE(lt && ab);
    const int base = SEFLG_J2000 | SEFLG_ICRS | SEFLG_EQUATORIAL | SEFLG_NOGDEFL;
    EXPECT_LT(angle(pos(*lt), pos(swe_state(jd, swe_body, base | SEFLG_NOABERR))) * kRadToMasOracle, 2.0) << body;
    EXPECT_LT(angle(pos(*ab), pos(swe_state(jd, swe_body, base))) * kRadToMasOracle, 2.0) << body;
    // Aberration turns the direction by about 20″ and keeps the distance.
    EXPECT_NEAR(norm(pos(*ab)), norm(pos(*lt)), 1e-6 * norm(pos(*lt)));
    EXPECT_EQ(vel(*ab), vel(*lt));
  }
}

TEST_F(OracleKernel, GeometricStatesAndTheBarycentreFallback) {
  const auto oracle = Oracle::create(kernel_file_->path());
  ASSERT_TRUE(oracle.has_value());
  const double jd = kStart + 10.0;
  const auto& k = *oracle->kernel();
  // state() is the kernel's own pair; the Earth relative to 0 is not in the
  // kernel, so ssb_state adds 399/3 and 3/0.
  const auto moon = oracle->state(301, 3, jd, Frame::Icrf);
  ASSERT_TRUE(moon.has_value());
  const auto raw = k.compute_state(301, 3, jd);
  EXPECT_EQ(pos(*moon), raw->position);
  const auto e = o::ssb_state(k, 399, jd);
  const auto a = k.compute_state(399, 3, jd), b = k.compute_state(3, 0, jd);
  ASSERT_TRUE(e && a && b);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ((*e)[i], a->position[i] + b->position[i]);
  // No segment: the first error of the fallback pair, as Spk.
  const auto none = o::ssb_state(k, 499, jd);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error(), OracleError::spk(velmor_ephemeris::jpl::SpkError::segment_not_found(499, 3, jd)));
  const auto no_pair = oracle->state(301, 399, jd, Frame::Icrf);
  ASSERT_FALSE(no_pair.has_value());
  EXPECT_THAT(display(no_pair.error()), ::testing::StartsWith("SPK error: "));
  // With a kernel, Icrf with all three corrections is refused.
  const auto all = oracle->corrected_state(10, 399, jd, Frame::Icrf, kApparent);
  ASSERT_FALSE(all.has_value());
  EXPECT_EQ(display(all.error()),
            "unsupported corrections+frame combination: Corrections { light_time: true, stellar_aberration: true, "
            "gravitational_deflection: true } in Icrf");
  // A zero distance skips aberration and deflection: the state comes back as given.
  const StateVector zero_distance{0, 0, 0, 1.0, 2.0, 3.0};
  EXPECT_EQ(*oracle->spk_apparent_vector_state(399, jd, zero_distance), zero_distance);
  EXPECT_EQ(*oracle->spk_apparent_observer_state(399, jd, zero_distance), zero_distance);
  // And EclipticJ2000 in state() with a kernel too.
  EXPECT_EQ(display(oracle->state(10, 0, jd, Frame::EclipticJ2000).error()),
            "Backend produces frame Icrf, fixture requests EclipticJ2000; frame conversion not yet implemented");
}

// A kernel 21 centuries after J2000.0 (fixed synthetic positions): the
// kernel covers the epoch, the nutation does not.
TEST(OracleKernelFar, ApparentPlaceBeyondTheNutationLimit) {
  namespace w = velmor_ephemeris_testkit::spk_writer;
  const double jd = 2451545.0 + 21.0 * 36525.0;
  const double et = (jd - 2451545.0) * 86400.0;
  const auto fixed = [](Vec p) { return [p](double) { return p; }; };
  std::vector<w::RawSegment> segs;
  segs.push_back(w::to_raw(w::fit_type2(10, 0, et - 86400.0, et + 86400.0, 2 * 86400.0, 3, fixed({0, 0, 0}))));
  segs.push_back(w::to_raw(w::fit_type2(399, 0, et - 86400.0, et + 86400.0, 2 * 86400.0, 3, fixed({kAu, 0, 0}))));
  segs.push_back(w::to_raw(w::fit_type2(5, 0, et - 86400.0, et + 86400.0, 2 * 86400.0, 3, fixed({0, 5 * kAu, 0}))));
  const velmor_ephemeris_testkit::TemporaryKernel file("velmor_oracle_far", segs);
  ASSERT_TRUE(file.written().has_value()) << file.written().error();
  const auto oracle = Oracle::create(file.path());
  ASSERT_TRUE(oracle.has_value());
  const auto got = oracle->corrected_state(5, 399, jd, Frame::TrueEquatorEquinoxOfDate, kApparent);
  ASSERT_FALSE(got.has_value());
  ASSERT_NE(got.error().as<o::oracle_error::Inner>(), nullptr);
  EXPECT_THAT(display(got.error()), ::testing::StartsWith("nutation failed: InvalidEpoch("));
  // The same request in Icrf with aberration alone has no epoch limit.
  EXPECT_TRUE(oracle->corrected_state(5, 399, jd, Frame::Icrf, kAberration).has_value());
}

}  // namespace
