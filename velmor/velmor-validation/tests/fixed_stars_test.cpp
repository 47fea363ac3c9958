// Bright stars and asteroids: the apparent ecliptic place of date against
// eraAtci13 carried to the ecliptic of date, on DE431 test kernels; the
// asteroid's light time and place against a body on a known path; lookups
// and error paths.

#include <erfa.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "velmor_ephemeris_testkit/de431_kernel.hpp"
#include "velmor_ephemeris_testkit/spk_writer.hpp"
#include "velmor_ephemeris_testkit/temporary_kernel.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_validation/asteroids.hpp"
#include "velmor_validation/fixed_stars.hpp"

namespace {

namespace fs = velmor_validation::fixed_stars;
namespace as = velmor_validation::asteroids;
namespace dk = velmor_ephemeris_testkit::de431_kernel;
namespace w = velmor_ephemeris_testkit::spk_writer;
using fs::SpkFile;
using fs::TT;

constexpr double kDeg = 0.017453292519943295;
constexpr double kMas = 4.8481368110953594e-9;
constexpr double kRadToMas = 1.0 / kMas;

// ERFA's apparent place (eraAtci13: CIRS from ICRS with space motion,
// parallax, deflection, aberration), to the true equinox (RA − the equation
// of the origins), then the ecliptic of date with ε_A + Δε (eraObl06, eraNut06a).
// An equinox-based place of date turned to the ecliptic of date.
std::pair<double, double> ecliptic_of_date(double a, double di, double tt1, double tt2) {
  double v[3];
  eraS2c(a, di, v);
  double dpsi, deps;
  eraNut06a(tt1, tt2, &dpsi, &deps);
  const double eps = eraObl06(tt1, tt2) + deps;
  double r[3][3];
  eraIr(r);
  eraRx(eps, r);
  double e[3];
  eraRxp(r, v, e);
  double lon, lat;
  eraC2s(e, &lon, &lat);
  return {eraAnp(lon), lat};
}

std::pair<double, double> erfa_ecliptic(double ra, double dec, double pr, double pd, double px_arcsec, double tt1,
                                        double tt2, double tdb1, double tdb2) {
  double ri, di, eo;
  eraAtci13(ra, dec, pr, pd, px_arcsec, 0.0, tdb1, tdb2, &ri, &di, &eo);
  return ecliptic_of_date(ri - eo, di, tt1, tt2);
}

double sep_mas(double l1, double b1, double l2, double b2) { return eraSeps(l1, b1, l2, b2) * kRadToMas; }

// Eleven epochs 1950–2050, each in a two-day DE431 kernel span of its own.
constexpr double kEpochs[] = {2433282.5, 2436935.5, 2440587.5, 2444239.5, 2447892.5, 2451545.0,
                              2455197.5, 2458849.5, 2462502.5, 2466154.5, 2469807.5};

class Stars : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<dk::BodyFit> which;
    for (const auto& b : dk::bodies())
      if (b.target == 10 || b.target == 3 || b.target == 399) which.push_back(b);
    std::vector<velmor_ephemeris_testkit::TemporaryKernel::Span> spans;
    for (double jd : kEpochs) spans.push_back({jd - 1.0, jd + 1.0});
    kernel_file_ = new velmor_ephemeris_testkit::TemporaryKernel("velmor_stars_de431", spans, which);
    ASSERT_TRUE(kernel_file_->written().has_value()) << kernel_file_->written().error();
    auto k = SpkFile::open(kernel_file_->path());
    ASSERT_TRUE(k.has_value());
    kernel_ = new SpkFile(std::move(*k));
  }
  static void TearDownTestSuite() {
    delete kernel_;
    delete kernel_file_;
  }
  static velmor_ephemeris_testkit::TemporaryKernel* kernel_file_;
  static SpkFile* kernel_;
};
velmor_ephemeris_testkit::TemporaryKernel* Stars::kernel_file_ = nullptr;
SpkFile* Stars::kernel_ = nullptr;

// The whole chain against ERFA fed the same proper-motion-carried position
// (the catalogue place moved linearly in the angles, no space motion), so the
// comparison holds parallax, deflection, aberration, precession-nutation and
// the obliquity. ERFA takes the Earth from epv00 and the parallax from the
// barycentre, the model the heliocentric Earth: up to 7 mas for Rigil
// Kentaurus (742 mas × 0.01 AU). Measured 5.7 mas at worst; tolerance 10 mas.
TEST_F(Stars, AgainstErfaAtci13OnTheEclipticOfDate) {
  double worst = 0.0;
  for (const auto& star : fs::BRIGHT_STARS) {
    for (double jd : kEpochs) {
      const auto tt = velmor_time::scales::tdb::TDB(jd, 0.0).to_tt_greenwich();
      ASSERT_TRUE(tt.has_value());
      const auto got = fs::apparent_ecliptic_of_date(star, *kernel_, *tt, jd);
      ASSERT_TRUE(got.has_value()) << display(got.error());
      ASSERT_TRUE(got->first >= 0.0 && got->first < 2.0 * M_PI);
      const double years = (jd - 2451545.0) / 365.25;
      const double dec = star.dec_deg * kDeg + star.pm_dec_mas_yr * kMas * years;
      const double ra = star.ra_deg * kDeg + star.pm_ra_mas_yr * kMas * years / std::cos(star.dec_deg * kDeg);
      const auto want = erfa_ecliptic(ra, dec, 0.0, 0.0, std::max(star.parallax_mas, 0.0) / 1000.0, tt->jd1(),
                                      tt->jd2(), jd, 0.0);
      const double d = sep_mas(got->first, got->second, want.first, want.second);
      worst = std::max(worst, d);
      EXPECT_LT(d, 10.0) << star.name << " JD " << jd;
    }
  }
  RecordProperty("worst_mas", std::to_string(worst));
}

// The proper motion is linear in RA and Dec, where eraAtci13 moves the star
// along its space motion (eraPmsafe): the two part to second order in the
// displacement, (μ t)² tan δ / 2, largest for Rigil Kentaurus (3.6″/yr at
// −61°). Measured 150 mas for it at 1950 and 2050, 9.7 mas for Arcturus and
// under 2 mas for the other 24; tolerance (μ t)² |tan δ| + 10 mas per star.
TEST_F(Stars, LinearProperMotionAgainstErfaSpaceMotion) {
  for (const auto& star : fs::BRIGHT_STARS) {
    for (double jd : {kEpochs[0], kEpochs[10]}) {
      const auto tt = velmor_time::scales::tdb::TDB(jd, 0.0).to_tt_greenwich();
      ASSERT_TRUE(tt.has_value());
      const auto got = fs::apparent_ecliptic_of_date(star, *kernel_, *tt, jd);
      ASSERT_TRUE(got.has_value());
      const double cosd = std::cos(star.dec_deg * kDeg);
      const auto want = erfa_ecliptic(star.ra_deg * kDeg, star.dec_deg * kDeg, star.pm_ra_mas_yr * kMas / cosd,
                                      star.pm_dec_mas_yr * kMas, std::max(star.parallax_mas, 0.0) / 1000.0,
                                      tt->jd1(), tt->jd2(), jd, 0.0);
      const double mu_t = std::hypot(star.pm_ra_mas_yr, star.pm_dec_mas_yr) * kMas * 50.0;
      const double tol = mu_t * mu_t * std::fabs(std::tan(star.dec_deg * kDeg)) * kRadToMas + 10.0;
      EXPECT_LT(sep_mas(got->first, got->second, want.first, want.second), tol) << star.name << " JD " << jd;
    }
  }
}

TEST_F(Stars, ParallaxOffAndEpochOutsideTheKernel) {
  // Without parallax Rigil Kentaurus moves by up to its 742 mas parallax.
  const double jd = kEpochs[7];
  const auto tt = velmor_time::scales::tdb::TDB(jd, 0.0).to_tt_greenwich();
  ASSERT_TRUE(tt.has_value());
  auto star = fs::BRIGHT_STARS[2];
  const auto with = fs::apparent_ecliptic_of_date(star, *kernel_, *tt, jd);
  star.parallax_mas = -1.0;
  const auto without = fs::apparent_ecliptic_of_date(star, *kernel_, *tt, jd);
  ASSERT_TRUE(with && without);
  const double d = sep_mas(with->first, with->second, without->first, without->second);
  EXPECT_GT(d, 100.0);
  EXPECT_LT(d, 750.0);
  // Outside every span: the Earth about the barycentre is asked first.
  const auto out = fs::apparent_ecliptic_of_date(star, *kernel_, *tt, jd + 10.0);
  ASSERT_FALSE(out.has_value());
  EXPECT_EQ(out.error(), fs::OracleError::spk(velmor_ephemeris::jpl::SpkError::segment_not_found(399, 3, jd + 10.0)));
}

TEST(StarNames, Lookup) {
  struct Case {
    const char* name;
    int row;  // −1: none
  };
  for (const Case& c : {Case{"Sirius", 0}, Case{"SIRIUS", 0}, Case{"sirius", 0}, Case{"rigil kentaurus", 2},
                        Case{"Rigil", -1}, Case{"Sirius ", -1}, Case{"", -1}, Case{"elnath", 25}}) {
    const auto s = fs::by_name(c.name);
    if (c.row < 0) {
      EXPECT_FALSE(s.has_value()) << c.name;
    } else {
      ASSERT_TRUE(s.has_value()) << c.name;
      EXPECT_EQ(s->name, fs::BRIGHT_STARS[static_cast<std::size_t>(c.row)].name);
    }
  }
  EXPECT_EQ(fs::BRIGHT_STARS[0].bayer, "alCMa");
  EXPECT_EQ(fs::BRIGHT_STARS[25].name, "Elnath");
  EXPECT_EQ(as::naif_id_by_name("CERES"), 2000001);
  EXPECT_EQ(as::naif_id_by_name("sedna"), 2090377);
  EXPECT_EQ(as::naif_id_by_name("Hygiea"), std::nullopt);
  EXPECT_EQ(as::naif_id_by_name("Ceres "), std::nullopt);
}

// A synthetic asteroid kernel beside the DE431 planets: a body on a straight
// line about the Sun, so its light-time place has a closed check, and the
// chain is the stars' (the same ERFA comparison with px = 0 holds it).
TEST(Asteroids, LightTimeAndPlace) {
  const double jd = 2460000.5;
  std::vector<dk::BodyFit> which;
  for (const auto& b : dk::bodies())
    if (b.target == 10 || b.target == 3 || b.target == 399) which.push_back(b);
  const auto planets = dk::segments(jd - 2.0, jd + 2.0, which);
  ASSERT_TRUE(planets.has_value());
  const velmor_ephemeris_testkit::TemporaryKernel pk_file("velmor_ast_planets", *planets);
  ASSERT_TRUE(pk_file.written().has_value()) << pk_file.written().error();
  // 2.7 AU from the Sun, moving 20 km/s in y.
  const double et0 = (jd - 2451545.0) * 86400.0;
  const auto path = [et0](double et) {
    return std::array<double, 3>{2.7 * 149597870.7, 20.0 * (et - et0), 0.3 * 149597870.7};
  };
  const std::vector<w::RawSegment> body{
      w::to_raw(w::fit_type2(2000001, 10, et0 - 2 * 86400.0, et0 + 2 * 86400.0, 4 * 86400.0, 4, path))};
  const velmor_ephemeris_testkit::TemporaryKernel ak_file("velmor_ast_body", body);
  ASSERT_TRUE(ak_file.written().has_value()) << ak_file.written().error();
  const auto pk = SpkFile::open(pk_file.path());
  const auto ak = SpkFile::open(ak_file.path());
  ASSERT_TRUE(pk && ak);
  const auto tt = velmor_time::scales::tdb::TDB(jd, 0.0).to_tt_greenwich();
  ASSERT_TRUE(tt.has_value());
  const auto got = as::apparent_ecliptic_of_date(2000001, *ak, *pk, *tt, jd);
  ASSERT_TRUE(got.has_value()) << display(got.error());
  const auto [lon, lat, dist_au] = *got;

  // Light time solved in closed form on the line: |B(t − τ) − E| = c τ.
  const auto e399 = pk->compute_state(399, 3, jd), e3 = pk->compute_state(3, 0, jd);
  ASSERT_TRUE(e399 && e3);
  std::array<double, 3> eb{};
  for (int i = 0; i < 3; ++i) eb[i] = e399->position[i] + e3->position[i];
  double tau = 0.0, g[3] = {};
  for (int it = 0; it < 30; ++it) {
    const auto sun = pk->compute_state(10, 0, jd - tau);
    ASSERT_TRUE(sun.has_value());
    const auto b = path((jd - tau - 2451545.0) * 86400.0);
    for (int i = 0; i < 3; ++i) g[i] = b[i] + sun->position[i] - eb[i];
    tau = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]) / 149597870.7 / 173.1446326846693;
  }
  // Same iteration, same kernels: measured 0; tolerance 1 m.
  EXPECT_NEAR(dist_au * 149597870.7, std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]), 1e-3);
  // The direction through ERFA's chain (eraApci13's Earth, eraLd at the
  // body's distance from the Sun, eraAb, the CIO-based matrix less the
  // equation of the origins): measured 0.0008 mas; tolerance 0.01 mas.
  const auto sun_now = pk->compute_state(10, 0, jd);
  const auto sun_then = pk->compute_state(10, 0, jd - tau);
  ASSERT_TRUE(sun_now && sun_then);
  const auto h = path((jd - tau - 2451545.0) * 86400.0);
  double q[3], p[3], p1[3], p2[3], pc[3];
  const double gr = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
  for (int i = 0; i < 3; ++i) {
    q[i] = h[i] + sun_then->position[i] - sun_now->position[i];
    p[i] = g[i] / gr;
  }
  double dist_q;
  eraPn(q, &dist_q, q);
  eraASTROM astrom;
  double eo;
  eraApci13(jd, 0.0, &astrom, &eo);
  eraLd(1.0, p, q, astrom.eh, astrom.em, 1e-6 / std::max(1.0, astrom.em * astrom.em), p1);
  eraAb(p1, astrom.v, astrom.em, astrom.bm1, p2);
  eraRxp(astrom.bpn, p2, pc);
  double ra, dec;
  eraC2s(pc, &ra, &dec);
  const auto want = ecliptic_of_date(ra - eo, dec, tt->jd1(), tt->jd2());
  EXPECT_LT(sep_mas(lon, lat, want.first, want.second), 0.01);

  // A body missing from the asteroid kernel: its id/10 lookup fails after
  // the Earth's two.
  const auto missing = as::apparent_ecliptic_of_date(2000004, *ak, *pk, *tt, jd);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(),
            as::OracleError::spk(velmor_ephemeris::jpl::SpkError::segment_not_found(2000004, 10, jd)));
  // Kernels swapped: the planet kernel lacks the Earth.
  const auto swapped = as::apparent_ecliptic_of_date(2000001, *pk, *ak, *tt, jd);
  ASSERT_FALSE(swapped.has_value());
  EXPECT_EQ(swapped.error(), as::OracleError::spk(velmor_ephemeris::jpl::SpkError::segment_not_found(399, 3, jd)));
}

}  // namespace
