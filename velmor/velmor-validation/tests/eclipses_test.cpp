// Eclipses and syzygies on a DE431 test kernel: greatest eclipse against
// swe_sol_eclipse_when_glob, swe_lun_eclipse_when and swe_sol_eclipse_when_loc,
// the kinds of the 2017–2020 eclipses, the 1980 new and full moons against
// the USNO table that python3-ephem ships, the disc geometry and the errors.

#include <gtest/gtest.h>
#include <swephexp.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velmor_ephemeris_testkit/de431_kernel.hpp"
#include "velmor_ephemeris_testkit/spk_writer.hpp"
#include "velmor_ephemeris_testkit/temporary_kernel.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_validation/eclipses.hpp"

namespace {

namespace ec = velmor_validation::eclipses;
namespace dk = velmor_ephemeris_testkit::de431_kernel;
using ec::SpkFile;

// UT (Swiss Ephemeris's ΔT) ↔ TDB.
double tdb_from_ut(double jd_ut) {
  const double dt = swe_deltat(jd_ut);
  const auto tdb = velmor_time::scales::tt::TT(jd_ut, dt).to_tdb_greenwich();
  EXPECT_TRUE(tdb.has_value());
  return tdb->jd1() + tdb->jd2();
}
double ut_from_tdb(double jd_tdb) {
  const auto tt = velmor_time::scales::tdb::TDB(jd_tdb, 0.0).to_tt_greenwich();
  EXPECT_TRUE(tt.has_value());
  const double jd_tt = tt->jd1() + tt->jd2();
  return jd_tt - swe_deltat(jd_tt);
}
double ut_from_calendar(int y, int m, int d, double hour) { return swe_julday(y, m, d, hour, SE_GREG_CAL); }

// Sun, Earth, Moon and their barycentre over 1980 and the four eclipse
// seasons searched below, written once for the suite.
class Eclipses : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
    std::vector<dk::BodyFit> which;
    for (const auto& b : dk::bodies())
      if (b.target == 10 || b.target == 3 || b.target == 399 || b.target == 301) which.push_back(b);
    const velmor_ephemeris_testkit::TemporaryKernel::Span spans[] = {
        {2444220.5, 2444620.5},  // 1979-12-21 .. 1981-01-24
        {2457959.5, 2458010.5},  // 2017-07-25 .. 2017-09-14
        {2458128.5, 2458170.5},  // 2018-01-10 .. 2018-02-21
        {2458659.5, 2458696.5},  // 2019-06-25 .. 2019-08-01
        {2458979.5, 2459021.5}};  // 2020-05-10 .. 2020-06-21
    kernel_file_ = new velmor_ephemeris_testkit::TemporaryKernel("velmor_eclipses_de431", spans, which);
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
velmor_ephemeris_testkit::TemporaryKernel* Eclipses::kernel_file_ = nullptr;
SpkFile* Eclipses::kernel_ = nullptr;

// Greatest eclipse: the minimum of the Moon's distance from the shadow axis,
// as Swiss Ephemeris defines it. The model's axis takes the light-time Sun
// without aberration, Swiss Ephemeris's the apparent one: 20″ against the
// Moon's 0.5″/s through the shadow. Measured 35 s, 43 s and 40 s; tolerance
// 1 min.
TEST_F(Eclipses, LunarAgainstSweLunEclipseWhen) {
  struct Case {
    int y, m, d;
    ec::LunarEclipseKind kind;
    int swe_type;
  };
  for (const Case& c : {Case{2018, 1, 15, ec::LunarEclipseKind::Total, SE_ECL_TOTAL},
                        Case{2019, 7, 1, ec::LunarEclipseKind::Partial, SE_ECL_PARTIAL},
                        Case{2020, 5, 15, ec::LunarEclipseKind::Penumbral, SE_ECL_PENUMBRAL}}) {
    const double start_ut = ut_from_calendar(c.y, c.m, c.d, 0.0);
    const auto got = ec::next_lunar_eclipse(*kernel_, tdb_from_ut(start_ut), 3);
    ASSERT_TRUE(got.has_value()) << display(got.error());
    ASSERT_TRUE(got->has_value()) << c.y;
    EXPECT_EQ((*got)->geometry.kind, c.kind) << c.y;
    double tret[10] = {};
    char err[AS_MAXCH] = {};
    const int type = swe_lun_eclipse_when(start_ut, SEFLG_SWIEPH, 0, tret, 0, err);
    ASSERT_GT(type, 0) << err;
    EXPECT_NE(type & c.swe_type, 0) << c.y;
    EXPECT_NEAR((ut_from_tdb((*got)->jd_tdb) - tret[0]) * 86400.0, 0.0, 60.0) << c.y;
    const auto& g = (*got)->geometry;
    const auto sun = ec::astrometric_geocentric_km(*kernel_, 10, (*got)->jd_tdb);
    ASSERT_TRUE(sun.has_value());
    const double sun_semi = std::asin(695700.0 / std::hypot((*sun)[0], (*sun)[1], (*sun)[2]));
    EXPECT_NEAR(g.penumbra_radius - g.umbra_radius, 2.04 * sun_semi, 1e-15);
  }
}

TEST_F(Eclipses, SolarAgainstSweSolEclipseWhenGlob) {
  const double start_ut = ut_from_calendar(2017, 8, 1, 0.0);
  const auto got = ec::next_solar_eclipse(*kernel_, tdb_from_ut(start_ut), 2);
  ASSERT_TRUE(got.has_value()) << display(got.error());
  ASSERT_TRUE(got->has_value());
  EXPECT_EQ((*got)->geometry.kind, ec::SolarEclipseKind::Total);
  EXPECT_GT((*got)->geometry.umbra_radius_km, 0.0);
  double tret[10] = {};
  char err[AS_MAXCH] = {};
  const int type = swe_sol_eclipse_when_glob(start_ut, SEFLG_SWIEPH, 0, tret, 0, err);
  ASSERT_NE(type & SE_ECL_TOTAL, 0) << err;
  // Both the minimum of the axis's distance from the Earth's centre, from
  // light-time positions: measured 0.9 s; tolerance 1 min.
  EXPECT_NEAR((ut_from_tdb((*got)->jd_tdb) - tret[0]) * 86400.0, 0.0, 60.0);
  // 2017-08-21, greatest eclipse 18:25:30 UT (Espenak, NASA).
  EXPECT_NEAR((ut_from_tdb((*got)->jd_tdb) - ut_from_calendar(2017, 8, 21, 18.0 + 25.5 / 60.0)) * 1440.0, 0.0, 1.0);
}

// Nashville, inside the 2017 path of totality. The local maximum is the
// minimum separation of the discs seen from the place, as Swiss Ephemeris
// takes it: measured 1.6 s (tolerance 1 min); magnitude 1.2e-5 apart
// (tolerance 1e-4).
TEST_F(Eclipses, LocalAgainstSweSolEclipseWhenLoc) {
  const auto loc = ec::Location::from_degrees(36.1627, -86.7816, 150.0);
  ASSERT_TRUE(loc.has_value());
  const double start_ut = ut_from_calendar(2017, 8, 1, 0.0);
  const double dt = swe_deltat(ut_from_calendar(2017, 8, 21, 18.0)) * 86400.0;
  const auto got = ec::next_local_solar_eclipse(*kernel_, tdb_from_ut(start_ut), *loc, dt, 2);
  ASSERT_TRUE(got.has_value()) << display(got.error());
  ASSERT_TRUE(got->has_value());
  const auto& g = (*got)->geometry;
  EXPECT_EQ(g.kind, ec::SolarEclipseKind::Total);
  EXPECT_EQ(g.obscuration, 1.0);
  EXPECT_GT(g.magnitude, 1.0);
  double geopos[3] = {-86.7816, 36.1627, 150.0};
  double tret[10] = {}, attr[20] = {};
  char err[AS_MAXCH] = {};
  const int type = swe_sol_eclipse_when_loc(start_ut, SEFLG_SWIEPH, geopos, tret, attr, 0, err);
  ASSERT_NE(type & SE_ECL_TOTAL, 0) << err;
  EXPECT_NEAR((ut_from_tdb((*got)->jd_tdb) - tret[0]) * 86400.0, 0.0, 60.0);
  EXPECT_NEAR(g.magnitude, attr[0], 1e-4);
}

// Lisbon, 2017-08-21: the Moon covers part of the Sun at greatest phase
// (19:27 UT as seen from there) but the Sun set at about 19:20 UT, so the
// search skips that new moon and, with one lunation, finds nothing.
TEST_F(Eclipses, LocalEclipseAfterSunsetIsSkipped) {
  const auto lisbon = ec::Location::from_degrees(38.7, -9.1, 0.0);
  ASSERT_TRUE(lisbon.has_value());
  const double greatest = 2457987.3106;  // TDB, the minimum separation from Lisbon
  const auto g = ec::local_solar_eclipse_at(*kernel_, greatest, *lisbon, 69.0);
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->kind, ec::SolarEclipseKind::Partial);
  EXPECT_GT(g->obscuration, 0.1);
  const auto found = ec::next_local_solar_eclipse(*kernel_, 2457966.5, *lisbon, 69.0, 1);
  ASSERT_TRUE(found.has_value()) << display(found.error());
  EXPECT_FALSE(found->has_value());
  // Nashville's longitude written 360° further east: the same sky, so the
  // eclipse is found, and then the horizon check refuses the place.
  const double deg = 0.017453292519943295;
  const ec::Location unchecked{36.1627 * deg, (360.0 - 86.7816) * deg, 150.0};
  const auto bad = ec::next_local_solar_eclipse(*kernel_, 2457966.5, unchecked, 69.0, 1);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(display(bad.error()).rfind("Location: MathError", 0), 0u) << display(bad.error());
}

// USNO, Phases of the Moon 1980, Universal Time to the minute. Each search
// starts three days before the tabulated time. Apparent longitudes of date
// on both sides: measured 24 s at worst (the table's rounding to the minute
// and USNO's ΔT of the time); tolerance 1 min.
TEST_F(Eclipses, NewAndFullMoonsOf1980AgainstUsno) {
  std::ifstream in(std::string(VELMOR_USNO_TABLE_DIR) + "/moon_phases.txt");
  ASSERT_TRUE(in.good());
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    for (const auto& [col, full] : {std::pair{std::size_t{4}, false}, std::pair{std::size_t{36}, true}}) {
      if (line.size() < col + 12) continue;
      const std::string cell = line.substr(col, 12);
      int month = -1;
      for (int i = 0; i < 12; ++i)
        if (cell.compare(0, 3, kMonths[i]) == 0) month = i + 1;
      if (month < 0) continue;
      const int day = std::stoi(cell.substr(4, 2)), hour = std::stoi(cell.substr(7, 2)),
                minute = std::stoi(cell.substr(10, 2));
      const double want = ut_from_calendar(1980, month, day, hour + minute / 60.0);
      const double start = tdb_from_ut(want - 3.0);
      const auto got = full ? ec::next_full_moon_tdb(*kernel_, start) : ec::next_new_moon_tdb(*kernel_, start);
      ASSERT_TRUE(got.has_value()) << display(got.error());
      EXPECT_NEAR((ut_from_tdb(*got) - want) * 86400.0, 0.0, 60.0) << cell << (full ? " full" : " new");
      ++checked;
    }
  }
  EXPECT_EQ(checked, 25);  // 12 new moons and 13 full moons
}

TEST_F(Eclipses, SyzygyEdges) {
  const double start = tdb_from_ut(ut_from_calendar(1980, 1, 1, 0.0));
  const auto a = ec::next_new_moon_tdb(*kernel_, start);
  ASSERT_TRUE(a.has_value());
  const auto b = ec::next_new_moon_tdb(*kernel_, *a + 27.0);
  ASSERT_TRUE(b.has_value());
  EXPECT_NEAR(*b - *a, 29.5, 0.5);
  // Starting just after a new moon finds the next one.
  const auto c = ec::next_new_moon_tdb(*kernel_, *a + 60.0 / 86400.0);
  ASSERT_TRUE(c.has_value());
  EXPECT_NEAR(*c, *b, 1e-4);
  // A full moon far from the nodes (1980-02-01: the eclipses of 1980 fell in
  // March and August): no eclipse, and the umbra smaller than the penumbra.
  const auto full = ec::next_full_moon_tdb(*kernel_, start + 20.0);
  ASSERT_TRUE(full.has_value());
  const auto g = ec::lunar_eclipse_at(*kernel_, *full);
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->kind, ec::LunarEclipseKind::NoEclipse);
  EXPECT_LT(g->umbra_radius, g->penumbra_radius);
}

TEST(EclipseDiscs, KindsMagnitudeAndObscuration) {
  constexpr double r = 0.0046;
  struct Case {
    double d, rs, rm;
    ec::SolarEclipseKind kind;
    double magnitude, obscuration;
  };
  // Hand-worked: equal discs centred (the Sun's test first), touching
  // discs, a Moon inside the Sun, a larger Moon covering it, half overlap of
  // equal discs (lens area 2r²(π/3 − √3/4) at d = r), discs apart.
  const double half_lens = 2.0 * (M_PI / 3.0 - std::sqrt(3.0) / 4.0) / M_PI;
  for (const Case& c : {Case{0.0, r, r, ec::SolarEclipseKind::Annular, 1.0, 1.0},
                        Case{2.0 * r, r, r, ec::SolarEclipseKind::Partial, 0.0, 0.0},
                        Case{0.1 * r, r, 0.8 * r, ec::SolarEclipseKind::Annular, 0.85, 0.64},
                        Case{0.05 * r, r, 1.1 * r, ec::SolarEclipseKind::Total, 1.025, 1.0},
                        Case{r, r, r, ec::SolarEclipseKind::Partial, 0.5, half_lens},
                        Case{3.0 * r, r, r, ec::SolarEclipseKind::NoEclipse, -0.5, 0.0}}) {
    const auto g = ec::local_discs(c.d, c.rs, c.rm);
    EXPECT_EQ(g.kind, c.kind) << c.d / r;
    EXPECT_NEAR(g.magnitude, c.magnitude, 1e-12) << c.d / r;
    EXPECT_NEAR(g.obscuration, c.obscuration, 1e-12) << c.d / r;
  }
}

TEST_F(Eclipses, ErrorsAndNoLunations) {
  // No lunations: none, and the kernel is not read (the epoch is outside it).
  const auto none = ec::next_solar_eclipse(*kernel_, 2400000.5, 0);
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  const auto none_lunar = ec::next_lunar_eclipse(*kernel_, 2400000.5, 0);
  ASSERT_TRUE(none_lunar.has_value());
  EXPECT_FALSE(none_lunar->has_value());
  // Outside the kernel: the Earth about the barycentre is asked first.
  const auto out = ec::next_lunar_eclipse(*kernel_, 2400000.5, 1);
  ASSERT_FALSE(out.has_value());
  EXPECT_EQ(out.error(), ec::OracleError::spk(velmor_ephemeris::jpl::SpkError::segment_not_found(399, 3, 2400000.5)));
  // Within 36 days of the end of a span the scan runs out of kernel.
  const auto late = ec::next_new_moon_tdb(*kernel_, 2458005.5);
  ASSERT_FALSE(late.has_value());
  EXPECT_NE(late.error().as<velmor_validation::oracle::oracle_error::Spk>(), nullptr);
}

}  // namespace
