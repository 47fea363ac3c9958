// Rising, setting and transit: the geometric horizon against swe_rise_trans
// (disc centre, no refraction, the same delta T), the −50′ horizon against the
// USNO rise/set table of the Sun for Atlanta 2007, on a DE431 test kernel;
// the search's edges and error texts.

#include <gtest/gtest.h>
#include <swephexp.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform_base/number_text.hpp"
#include "velmor_ephemeris_testkit/de431_kernel.hpp"
#include "velmor_ephemeris_testkit/temporary_kernel.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_validation/rise_set.hpp"
#include "velmor_validation/topocentric.hpp"

namespace {

namespace rs = velmor_validation::rise_set;
using rs::Location;
using velmor_time::scales::tdb::TDB;
using velmor_time::scales::tt::TT;

constexpr double kDegRiseSet = 0.017453292519943295;
constexpr double kDeltaT2007 = 65.2;  // TT − UT1 [s] in 2007 (IERS), kept fixed on both sides

double tdb_from_ut_rise_set(double jd_ut, double delta_t) {
  const auto tdb = TT(jd_ut, delta_t / 86400.0).to_tdb_greenwich();
  EXPECT_TRUE(tdb.has_value());
  return tdb->jd1() + tdb->jd2();
}
double ut_from_tdb_rise_set(double jd_tdb, double delta_t) {
  const auto tt = TDB(jd_tdb, 0.0).to_tt_greenwich();
  EXPECT_TRUE(tt.has_value());
  return (tt->jd1() - delta_t / 86400.0) + tt->jd2();
}

// Sun, Moon, Jupiter and the Earth over 2007, written once for the suite.
class RiseSet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
    namespace dk = velmor_ephemeris_testkit::de431_kernel;
    std::vector<dk::BodyFit> which;
    for (const auto& b : dk::bodies())
      if (b.target == 10 || b.target == 3 || b.target == 399 || b.target == 301 || b.target == 5)
        which.push_back(b);
    kernel_file_ = new velmor_ephemeris_testkit::TemporaryKernel("velmor_riseset_de431", kStart - 2.0, kStart + 368.0, which);
    ASSERT_TRUE(kernel_file_->written().has_value()) << kernel_file_->written().error();
    auto o = rs::Oracle::create(kernel_file_->path());
    ASSERT_TRUE(o.has_value());
    oracle_ = new rs::Oracle(std::move(*o));
  }
  static void TearDownTestSuite() {
    swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC);
    delete oracle_;
    delete kernel_file_;
  }
  static constexpr double kStart = 2454101.5;  // 2007-01-01 0h UT
  static velmor_ephemeris_testkit::TemporaryKernel* kernel_file_;
  static rs::Oracle* oracle_;
};
velmor_ephemeris_testkit::TemporaryKernel* RiseSet::kernel_file_ = nullptr;
rs::Oracle* RiseSet::oracle_ = nullptr;

struct SweCase {
  int swe_body, naif;
  double lat_deg, lon_deg, height_m;
  double start_ut;  // days after 2007-01-01 0h UT
  rs::Event event;
};
// Sun, Moon and Jupiter; the tropics, middle and high latitudes, both
// hemispheres. Both sides take the apparent place of the body's centre from
// DE431 and a geometric horizon of 0°; Swiss Ephemeris with its own
// precession-nutation, sidereal time and light-time iteration. Measured
// 0.09 s at worst (the Moon); tolerance 2 s, the bound the search promises
// twice over.
constexpr SweCase kSweCases[] = {
    {SE_SUN, 10, 33.7667, -84.4167, 300.0, 10.0, rs::Event::Rise},
    {SE_SUN, 10, 33.7667, -84.4167, 300.0, 10.0, rs::Event::Set},
    {SE_SUN, 10, -12.0464, -77.0428, 154.0, 95.3, rs::Event::Rise},
    {SE_SUN, 10, 59.9139, 10.7522, 20.0, 170.0, rs::Event::Set},
    {SE_SUN, 10, -33.8688, 151.2093, 58.0, 250.0, rs::Event::Rise},
    {SE_MOON, 301, 51.4778, 0.0, 46.0, 30.2, rs::Event::Rise},
    {SE_MOON, 301, 51.4778, 0.0, 46.0, 30.2, rs::Event::Set},
    {SE_MOON, 301, 1.3521, 103.8198, 15.0, 200.7, rs::Event::Rise},
    {SE_MOON, 301, -45.0, -70.0, 500.0, 301.0, rs::Event::Set},
    {SE_JUPITER, 5, 40.4168, -3.7038, 667.0, 120.0, rs::Event::Rise},
    {SE_JUPITER, 5, 40.4168, -3.7038, 667.0, 120.0, rs::Event::Set},
};

TEST_F(RiseSet, GeometricHorizonAgainstSweRiseTrans) {
  swe_set_delta_t_userdef(kDeltaT2007 / 86400.0);
  for (const auto& c : kSweCases) {
    const auto loc = Location::from_degrees(c.lat_deg, c.lon_deg, c.height_m);
    ASSERT_TRUE(loc.has_value());
    const double start_ut = kStart + c.start_ut;
    const auto got = rs::find_next_event(*oracle_, c.naif, *loc, tdb_from_ut_rise_set(start_ut, kDeltaT2007), kDeltaT2007,
                                         c.event, rs::Horizon::geometric(), 1.5);
    ASSERT_TRUE(got.has_value()) << display(got.error());
    double geopos[3] = {c.lon_deg, c.lat_deg, c.height_m};
    double tret[10] = {};
    char err[AS_MAXCH] = {};
    const int flag = (c.event == rs::Event::Rise ? SE_CALC_RISE : SE_CALC_SET) | SE_BIT_DISC_CENTER |
                     SE_BIT_NO_REFRACTION;
    ASSERT_EQ(swe_rise_trans(start_ut, c.swe_body, nullptr, SEFLG_SWIEPH, flag, geopos, 0.0, 0.0, tret, err), 0)
        << err;
    EXPECT_NEAR((ut_from_tdb_rise_set(*got, kDeltaT2007) - tret[0]) * 86400.0, 0.0, 2.0)
        << "body " << c.naif << " lat " << c.lat_deg << " " << debug_name(c.event) << " day " << c.start_ut;
  }
}

// The upper culmination is the altitude's maximum, which a body moving in
// declination reaches off the meridian by about δ′/(ω² cos φ cos δ / sin z)
// (11 s for the Sun in February at Atlanta, 107 s for the Moon); Swiss
// Ephemeris gives the meridian passage. So the cases are bodies still in
// declination: Jupiter near its stationary point and the Sun at the solstices.
// Measured 0.6 s at worst; tolerance 1.5 s (the search stops within 1 s).
TEST_F(RiseSet, TransitAgainstSweMeridianPassage) {
  swe_set_delta_t_userdef(kDeltaT2007 / 86400.0);
  struct Case {
    int swe_body, naif;
    double lat_deg, lon_deg, start_ut, tol_s;
  };
  for (const Case& c : {Case{SE_SUN, 10, 33.7667, -84.4167, 171.0, 1.5}, Case{SE_SUN, 10, -33.87, 151.21, 354.5, 1.5},
                        Case{SE_JUPITER, 5, 40.4168, -3.7038, 66.0, 1.5}, Case{SE_JUPITER, 5, -12.05, -77.04, 66.0, 1.5}}) {
    const auto loc = Location::from_degrees(c.lat_deg, c.lon_deg, 0.0);
    ASSERT_TRUE(loc.has_value());
    const double start_ut = kStart + c.start_ut;
    const auto got = rs::next_transit(*oracle_, c.naif, *loc, tdb_from_ut_rise_set(start_ut, kDeltaT2007), kDeltaT2007);
    ASSERT_TRUE(got.has_value()) << display(got.error());
    double geopos[3] = {c.lon_deg, c.lat_deg, 0.0};
    double tret[10] = {};
    char err[AS_MAXCH] = {};
    ASSERT_EQ(swe_rise_trans(start_ut, c.swe_body, nullptr, SEFLG_SWIEPH, SE_CALC_MTRANSIT, geopos, 0.0, 0.0, tret,
                             err),
              0)
        << err;
    EXPECT_NEAR((ut_from_tdb_rise_set(*got, kDeltaT2007) - tret[0]) * 86400.0, 0.0, c.tol_s) << "body " << c.naif;
  }
}

// USNO, Rise and Set for the Sun for 2007, Atlanta (W084 25, N33 46),
// Eastern Standard Time, rounded to the minute; the upper limb on a horizon
// with 34′ of refraction, i.e. the centre at −50′. Days 1, 11 and 21 of every
// month, each search started an hour or so before the event: the difference
// stays within 32 s (the table's rounding to the minute); tolerance 1 min.
TEST_F(RiseSet, SunAgainstUsnoAtlanta2007) {
  std::ifstream in(std::string(VELMOR_USNO_TABLE_DIR) + "/riset_sun.txt");
  ASSERT_TRUE(in.good()) << VELMOR_USNO_TABLE_DIR;
  const auto loc = Location::from_degrees(33.0 + 46.0 / 60.0, -(84.0 + 25.0 / 60.0), 0.0);
  ASSERT_TRUE(loc.has_value());
  const auto horizon = rs::Horizon::custom(-50.0 / 60.0 * kDegRiseSet);
  constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::string line;
  int checked = 0;
  double worst = 0.0;
  while (std::getline(in, line)) {
    if (line.size() < 4 || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    const int day = std::stoi(line.substr(0, 2));
    if (day % 10 != 1 || day == 31) continue;
    for (int month = 0; month < 12; ++month) {
      if (day > kMonthDays[month]) continue;
      const std::size_t col = 4 + 11 * static_cast<std::size_t>(month);
      const int rise_hhmm = std::stoi(line.substr(col, 4)), set_hhmm = std::stoi(line.substr(col + 5, 4));
      int doy = day - 1;
      for (int m = 0; m < month; ++m) doy += kMonthDays[m];
      const double local_midnight_ut = kStart + doy + 5.0 / 24.0;  // EST = UT − 5 h
      // Sunrise falls between 05:26 and 07:43 EST, sunset between 17:29 and 19:52.
      for (const auto& [event, hhmm, from_h] :
           {std::tuple{rs::Event::Rise, rise_hhmm, 5.0}, std::tuple{rs::Event::Set, set_hhmm, 17.0}}) {
        const double start = tdb_from_ut_rise_set(local_midnight_ut + from_h / 24.0, kDeltaT2007);
        const auto got = rs::find_next_event(*oracle_, 10, *loc, start, kDeltaT2007, event, horizon, 1.5);
        ASSERT_TRUE(got.has_value()) << display(got.error());
        const double want = local_midnight_ut + (hhmm / 100 * 60 + hhmm % 100) / 1440.0;
        const double diff = (ut_from_tdb_rise_set(*got, kDeltaT2007) - want) * 86400.0;
        worst = std::max(worst, std::fabs(diff));
        EXPECT_LE(std::fabs(diff), 60.0) << "2007 month " << month + 1 << " day " << day << " " << debug_name(event);
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 72);
  RecordProperty("worst_seconds", std::to_string(worst));
}

TEST_F(RiseSet, SearchEdges) {
  const auto loc = Location::from_degrees(33.7667, -84.4167, 0.0);
  ASSERT_TRUE(loc.has_value());
  const double noon = tdb_from_ut_rise_set(kStart + 10.0 + 17.0 / 24.0, kDeltaT2007);  // Sun up at local noon
  // Above the horizon at the start: the next rise is the following morning.
  const auto rise = rs::next_rise(*oracle_, 10, *loc, noon, kDeltaT2007);
  const auto set = rs::next_set(*oracle_, 10, *loc, noon, kDeltaT2007);
  ASSERT_TRUE(rise && set);
  EXPECT_GT(*rise, *set);
  EXPECT_GT(*set - noon, 0.1);
  EXPECT_LT(*rise - noon, 1.0);
  // Starting exactly on the set just found: the altitude there is within
  // 1e-10 rad of the horizon, so the next set is a day later.
  const auto again = rs::next_set(*oracle_, 10, *loc, *set + 1e-6, kDeltaT2007);
  ASSERT_TRUE(again.has_value());
  EXPECT_NEAR(*again - *set, 1.0, 0.01);
  // Window 0: the start and one sample for a rise; no transit possible.
  const auto short_rise = rs::find_next_event(*oracle_, 10, *loc, noon, kDeltaT2007, rs::Event::Rise,
                                              rs::Horizon::geometric(), 0.0);
  ASSERT_FALSE(short_rise.has_value());
  EXPECT_EQ(display(short_rise.error()), "no Rise found within 0 days from JD " + platform_base::plain_decimal(noon));
  const auto no_transit = rs::find_next_event(*oracle_, 10, *loc, noon, kDeltaT2007, rs::Event::Transit,
                                              rs::Horizon::geometric(), 0.0);
  ASSERT_FALSE(no_transit.has_value());
  EXPECT_EQ(display(no_transit.error()),
            "no transit (local maximum) found within 0 days from JD " + platform_base::plain_decimal(noon));
}

TEST_F(RiseSet, CircumpolarSunHasNoSet) {
  // Midsummer at 80° N: the Sun stays up through the whole window.
  const Location arctic{80.0 * kDegRiseSet, 15.0 * kDegRiseSet, 0.0};
  const double start = 2454272.5;  // 2007-06-20
  const auto set = rs::next_set(*oracle_, 10, arctic, start, kDeltaT2007);
  ASSERT_FALSE(set.has_value());
  EXPECT_EQ(display(set.error()), "no Set found within 1.5 days from JD 2454272.5");
}

TEST(RiseSetErrors, AnalyticOracleAndLongWindow) {
  const auto analytic = rs::Oracle::create(std::nullopt);
  ASSERT_TRUE(analytic.has_value());
  const auto r = rs::next_rise(*analytic, 10, Location{}, 2451545.0, 64.0);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(display(r.error()), "VSOP2013 backend does not yet support light-time correction");
  const auto t = rs::next_transit(*analytic, 10, Location{}, 2451545.0, 64.0);
  ASSERT_FALSE(t.has_value());
  EXPECT_EQ(t.error(), r.error());
  const auto longw = rs::find_next_event(*analytic, 10, Location{}, 2451545.0, 64.0, rs::Event::Transit,
                                         rs::Horizon::geometric(), 1e9);
  ASSERT_FALSE(longw.has_value());
  EXPECT_EQ(display(longw.error()), "search window of 1000000000 days exceeds the limit of 1000 days");
  EXPECT_EQ(rs::debug_name(rs::Event::Transit), "Transit");
  EXPECT_NEAR(rs::Horizon::standard_refraction().altitude(), -34.0 / 60.0 * kDegRiseSet, 1e-18);
}

}  // namespace
