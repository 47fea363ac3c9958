// Lunar points: the mean node and mean Lilith against Swiss Ephemeris
// (SE_MEAN_NODE, SE_MEAN_APOG), the osculating node and apogee on a DE431
// test kernel against SE_TRUE_NODE and SE_OSCU_APOG, and the error paths.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <swephexp.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "velmor_ephemeris_testkit/de431_kernel.hpp"
#include "velmor_ephemeris_testkit/spk_writer.hpp"
#include "velmor_ephemeris_testkit/temporary_kernel.hpp"
#include "velmor_validation/lunar.hpp"

namespace {

namespace l = velmor_validation::lunar;
using l::TT;
using velmor_ephemeris::jpl::spk::SpkFile;

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRadToArcsec = 206264.80624709636;
constexpr double kRadToDeg = 57.29577951308232;

double arcsec_apart(double a_rad, double b_deg) {
  return std::fabs(std::remainder(a_rad * kRadToDeg - b_deg, 360.0)) * 3600.0;
}

double swe_longitude(double jd_tt, int body) {
  double xx[6] = {};
  char err[AS_MAXCH] = {};
  const int rc = swe_calc(jd_tt, body, SEFLG_SWIEPH, xx, err);
  EXPECT_GE(rc, 0) << err;
  return xx[0];
}

// Every 36.5 days 1950–2050 (TT). Swiss Ephemeris's mean node and apogee come
// from its own polynomials for the mean elements; the node polynomials drift
// apart linearly, to 0.1002″ at the end of 2049 (the same without nutation on
// both sides), Lilith to 0.276″. Tolerances 0.11″ and 0.3″.
TEST(LunarMean, AgainstSwissEphemeris) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  double worst_node = 0.0, worst_lilith = 0.0;
  for (double jd = 2433282.5; jd <= 2469807.5; jd += 36.5) {
    const TT tt(jd, 0.0);
    const double node = l::mean_lunar_node(tt);
    const double lilith = l::mean_lilith(tt);
    ASSERT_TRUE(node >= 0.0 && node < kTwoPi && lilith >= 0.0 && lilith < kTwoPi);
    const double dn = arcsec_apart(node, swe_longitude(jd, SE_MEAN_NODE));
    const double dl = arcsec_apart(lilith, swe_longitude(jd, SE_MEAN_APOG));
    worst_node = std::max(worst_node, dn);
    worst_lilith = std::max(worst_lilith, dl);
    EXPECT_LT(dn, 0.11) << "JD " << jd;
    EXPECT_LT(dl, 0.3) << "JD " << jd;
  }
  RecordProperty("worst_node_arcsec", std::to_string(worst_node));
  RecordProperty("worst_lilith_arcsec", std::to_string(worst_lilith));
}

TEST(LunarMean, FixedValues) {
  const TT j2000(2451545.0, 0.0);
  EXPECT_DOUBLE_EQ(l::mean_lunar_node_no_nutation(j2000) * kRadToArcsec, 450160.398036);
  EXPECT_NEAR(l::mean_lunar_node_no_nutation(j2000) * kRadToDeg, 125.04455501, 1e-8);
  for (double jd : {2451545.0, 2440000.5, 2460000.25}) {
    const TT tt(jd, 0.0);
    const double d = l::mean_lunar_node_descending(tt) - l::mean_lunar_node(tt);
    EXPECT_NEAR(std::fabs(std::remainder(d, kTwoPi)), M_PI, 1e-15) << jd;
  }
}

// Beyond the nutation's 20 centuries the mean points drop Δψ and still answer.
TEST(LunarMean, FarEpochDropsTheNutation) {
  const TT far(2451545.0 - 25.0 * 36525.0, 0.0);
  EXPECT_EQ(l::mean_lunar_node(far), l::mean_lunar_node_no_nutation(far));
  const double lilith = l::mean_lilith(far);
  EXPECT_TRUE(lilith >= 0.0 && lilith < kTwoPi);
}

// A DE431 kernel holding only the Moon and the Earth about the barycentre,
// over 2019–2020, written once for the suite.
class LunarTrue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
    namespace dk = velmor_ephemeris_testkit::de431_kernel;
    std::vector<dk::BodyFit> moon_earth;
    for (const auto& b : dk::bodies())
      if (b.center == 3) moon_earth.push_back(b);
    ASSERT_EQ(moon_earth.size(), 2u);
    kernel_file_ = new velmor_ephemeris_testkit::TemporaryKernel("velmor_lunar_de431", kStart, kStart + 731.0, moon_earth);
    ASSERT_TRUE(kernel_file_->written().has_value()) << kernel_file_->written().error();
    auto k = SpkFile::open(kernel_file_->path());
    ASSERT_TRUE(k.has_value());
    kernel_ = new SpkFile(std::move(*k));
  }
  static void TearDownTestSuite() {
    delete kernel_;
    delete kernel_file_;
  }
  static constexpr double kStart = 2458484.5;  // 2019-01-01
  static velmor_ephemeris_testkit::TemporaryKernel* kernel_file_;
  static SpkFile* kernel_;
};
velmor_ephemeris_testkit::TemporaryKernel* LunarTrue::kernel_file_ = nullptr;
SpkFile* LunarTrue::kernel_ = nullptr;

// Every 3.3 days over 2019–2020. Both take the osculating two-body orbit of
// the geometric Moon with G(M⊕ + M☾), Swiss Ephemeris with its own
// precession-nutation and constants; measured 0.091″ (node) and 0.505″
// (apogee, whose direction the small eccentricity makes sensitive);
// tolerances 0.15″ and 0.6″.
TEST_F(LunarTrue, AgainstSwissEphemeris) {
  for (double jd = kStart + 2.0; jd <= kStart + 729.0; jd += 3.3) {
    const TT tt(jd, 0.0);
    const auto tdb = tt.to_tdb_greenwich();
    ASSERT_TRUE(tdb.has_value());
    const double jd_tdb = tdb->jd1() + tdb->jd2();
    const auto node = l::true_lunar_node_geocentric(*kernel_, tt, jd_tdb);
    const auto apogee = l::true_lilith_geocentric(*kernel_, tt, jd_tdb);
    const auto perigee = l::true_lunar_perigee_geocentric(*kernel_, tt, jd_tdb);
    ASSERT_TRUE(node && apogee && perigee);
    EXPECT_NEAR(std::fabs(std::remainder(*perigee - *apogee, kTwoPi)), M_PI, 1e-15);
    for (double x : {*node, *apogee, *perigee}) EXPECT_TRUE(x >= 0.0 && x < kTwoPi);
    const double dn = arcsec_apart(*node, swe_longitude(jd, SE_TRUE_NODE));
    const double da = arcsec_apart(*apogee, swe_longitude(jd, SE_OSCU_APOG));
    EXPECT_LT(dn, 0.15) << "JD " << jd;
    EXPECT_LT(da, 0.6) << "JD " << jd;
  }
}

TEST_F(LunarTrue, MoonStateIsGeocentricOnEclipticOfDateAxes) {
  const double jd = kStart + 100.0;
  const TT tt(jd, 0.0);
  const auto s = l::moon_state_ecl_of_date(*kernel_, tt, jd);
  ASSERT_TRUE(s.has_value());
  const double r = std::sqrt(s->position.x * s->position.x + s->position.y * s->position.y +
                             s->position.z * s->position.z);
  EXPECT_GT(r, 356000.0);
  EXPECT_LT(r, 407000.0);
  // Its longitude is the Moon's geometric longitude of date; Swiss
  // Ephemeris's true-position Moon (SEFLG_TRUEPOS, no light time) within 2 mas.
  double xx[6] = {};
  char err[AS_MAXCH] = {};
  ASSERT_GE(swe_calc(jd, SE_MOON, SEFLG_SWIEPH | SEFLG_TRUEPOS | SEFLG_NOABERR | SEFLG_NOGDEFL, xx, err), 0);
  const double lon = std::atan2(s->position.y, s->position.x);
  EXPECT_LT(arcsec_apart(lon < 0 ? lon + kTwoPi : lon, xx[0]), 0.002);
}

TEST_F(LunarTrue, EpochOutsideTheKernel) {
  const double jd = kStart - 10.0;
  const auto node = l::true_lunar_node_geocentric(*kernel_, TT(jd, 0.0), jd);
  ASSERT_FALSE(node.has_value());
  // The Moon is asked first.
  EXPECT_EQ(node.error(), l::OracleError::spk(velmor_ephemeris::jpl::SpkError::segment_not_found(301, 3, jd)));
}

namespace w = velmor_ephemeris_testkit::spk_writer;

std::filesystem::path write_synthetic(const std::string& name, double jd, bool with_earth) {
  const double et = (jd - 2451545.0) * 86400.0;
  // A circular Moon of 27.3 days about the barycentre.
  const auto moon = [](double t) {
    return std::array<double, 3>{384400.0 * std::cos(t * 2.66e-6), 384400.0 * std::sin(t * 2.66e-6), 0.0};
  };
  const auto earth = [](double) { return std::array<double, 3>{-4670.0, 0.0, 0.0}; };
  std::vector<w::RawSegment> segs;
  segs.push_back(w::to_raw(w::fit_type2(301, 3, et - 86400.0, et + 86400.0, 2 * 86400.0, 12, moon)));
  if (with_earth) segs.push_back(w::to_raw(w::fit_type2(399, 3, et - 86400.0, et + 86400.0, 2 * 86400.0, 3, earth)));
  const auto path = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()) + ".bsp");
  EXPECT_TRUE(w::write_kernel(path, segs).has_value());
  return path;
}

TEST(LunarTrueErrors, MoonWithoutEarthFailsWithTheEarthsSegment) {
  const double jd = 2460000.5;
  const auto path = write_synthetic("velmor_lunar_moon_only_", jd, false);
  const auto k = SpkFile::open(path);
  ASSERT_TRUE(k.has_value());
  const auto apogee = l::true_lilith_geocentric(*k, TT(jd, 0.0), jd);
  ASSERT_FALSE(apogee.has_value());
  EXPECT_EQ(apogee.error(), l::OracleError::spk(velmor_ephemeris::jpl::SpkError::segment_not_found(399, 3, jd)));
  std::filesystem::remove(path);
}

TEST(LunarTrueErrors, NutationRefusesTheEpoch) {
  const double jd = 2451545.0 + 21.0 * 36525.0;
  const auto path = write_synthetic("velmor_lunar_far_", jd, true);
  const auto k = SpkFile::open(path);
  ASSERT_TRUE(k.has_value());
  const auto node = l::true_lunar_node_geocentric(*k, TT(jd, 0.0), jd);
  ASSERT_FALSE(node.has_value());
  EXPECT_EQ(display(node.error()),
            "nutation: InvalidEpoch(\"Epoch too far from J2000.0 for nutation model: 21.0 centuries\")");
  std::filesystem::remove(path);
}

TEST(LunarEcliptic, LongitudeOfDate) {
  const TT tt(2451545.0, 0.0);
  EXPECT_EQ(l::ecliptic_lon_of_date({1.0, 0.0, 0.0}, tt), 0.0);
  EXPECT_EQ(l::ecliptic_lon_of_date({-1.0, -0.0, 0.0}, tt), M_PI);
  // The north celestial pole lies at λ = 90° on the solstitial colure.
  EXPECT_NEAR(l::ecliptic_lon_of_date({0.0, 0.0, 1.0}, tt), M_PI / 2.0, 1e-15);
}

}  // namespace
