// TAI−UTC and the conversions UTC ↔ TAI, TAI ↔ TT, TT ↔ TCG, UTC ↔ UT1.
// Oracles: ERFA (eraDat, eraUtctai, eraTaiutc, eraTaitt, eraTttai, eraTttcg,
// eraTcgtt, eraUtcut1, eraUt1utc) and the system's IERS leap-second list.

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "time_printers.hpp"
#include "velmor_core/float_cmp.hpp"
#include "velmor_time/scales/common.hpp"
#include "velmor_time/scales/conversions.hpp"
#include "velmor_time/scales/conversions/utc_tai.hpp"
#include "velmor_time/scales/conversions/utc_ut1.hpp"
#include "velmor_time/scales/gps.hpp"
#include "velmor_time/scales/tcb.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_time/scales/tai.hpp"
#include "velmor_time/scales/tcg.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/scales/utc.hpp"

namespace {

namespace s = velmor_time::scales;
using s::common::get_tai_utc_offset;
using velmor_core::float_cmp::ulp_distance;
using velmor_time::julian::JulianDate;

constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

TEST(TaiUtcOffset, Cases) {
  struct Case {
    int y, m, d;
    double fraction, expected;
  };
  const Case cases[] = {
      {2017, 1, 1, 0.0, 37.0}, {2016, 12, 31, 0.0, 36.0}, {1972, 1, 1, 0.0, 10.0}, {2030, 6, 1, 0.3, 37.0},
      {1959, 12, 31, 0.5, 0.0}, {2024, 5, 1, 1.5, 0.0},  {2024, 5, 1, -0.1, 0.0}, {2024, 5, 1, 1.0, 37.0},
      {2024, 5, 1, std::nan(""), 0.0},
      {2016, 13, 1, 0.0, 37.0},  // month 13 counts as January of the next year
      // 1.4178180 + (36934 − 37300) · 0.0012960: the first drift row at MJD 36934 (eraDat agrees).
      {1960, 1, 1, 0.0, 1.4178180 + (36934.0 - 37300.0) * 0.0012960},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get_tai_utc_offset(c.y, c.m, c.d, c.fraction), c.expected) << c.y << "-" << c.m << "-" << c.d;
  }
  EXPECT_NEAR(get_tai_utc_offset(1960, 1, 1, 0.0), 0.943482, 5e-7);  // the same, rounded to six decimals
}

// Every month 1960–2035, on its first and last day, at fractions 0, 0.5 and 1.
// Expected: eraDat. The drift rows are evaluated in the same order, so the
// values agree bit for bit.
TEST(TaiUtcOffset, EqualsEraDatEveryMonth1960To2035) {
  for (int year = 1960; year <= 2035; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const int last = kMonthLength[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
      for (const int day : {1, last}) {
        for (const double fraction : {0.0, 0.5, 1.0}) {
          double expected = 0;
          ASSERT_GE(eraDat(year, month, day, fraction, &expected), 0);
          EXPECT_EQ(get_tai_utc_offset(year, month, day, fraction), expected)
              << year << "-" << month << "-" << day << " + " << fraction;
        }
      }
    }
  }
}

// The rows from 1972 on are the IERS leap-second list of the system's tzdata:
// each entry (NTP seconds of 0 h UTC, TAI−UTC) is the offset from that day on,
// and the day before has one second less.
TEST(TaiUtcOffset, PostSeventyTwoRowsEqualTheSystemLeapSecondList) {
  std::ifstream list("/usr/share/zoneinfo/leap-seconds.list");
  ASSERT_TRUE(list) << "the tzdata leap-second list is the oracle of this test";
  std::string line;
  int entries = 0;
  double previous = -1;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::int64_t ntp = 0;
    double offset = 0;
    fields >> ntp >> offset;
    // NTP time counts from 1900-01-01 0 h, MJD 15020.
    const double mjd = 15020.0 + static_cast<double>(ntp / 86400);
    int y, m, d;
    double f;
    ASSERT_EQ(eraJd2cal(2400000.5, mjd, &y, &m, &d, &f), 0);
    EXPECT_EQ(get_tai_utc_offset(y, m, d, 0.0), offset) << y << "-" << m << "-" << d;
    ASSERT_EQ(eraJd2cal(2400000.5, mjd - 1.0, &y, &m, &d, &f), 0);
    if (previous > 0) {
      EXPECT_EQ(get_tai_utc_offset(y, m, d, 0.0), previous) << y << "-" << m << "-" << d;
    }
    previous = offset;
    ++entries;
  }
  EXPECT_EQ(entries, 28);
  EXPECT_EQ(get_tai_utc_offset(2099, 1, 1, 0.0), previous);  // no entry after the last one
}

// Random instants 1972–2030 plus the last seconds of every leap-second day,
// each with both orders of the split.
std::vector<JulianDate> utc_instants() {
  std::vector<JulianDate> out;
  std::mt19937_64 rng(1972);
  std::uniform_real_distribution<double> mjd(41317.0, 62502.0), frac(0.0, 1.0);
  for (int i = 0; i < 4000; ++i) {
    const double day = std::floor(mjd(rng));
    out.push_back({2400000.5 + day, frac(rng)});
  }
  // Leap-second days: 23:59:59.5 and 23:59:60.25, 60.999 (fractions of 86401 s).
  const int leap_days[][3] = {{1972, 6, 30}, {1972, 12, 31}, {1982, 6, 30}, {1998, 12, 31},
                              {2008, 12, 31}, {2012, 6, 30}, {2015, 6, 30}, {2016, 12, 31}};
  for (const auto& d : leap_days) {
    for (const double sec : {59.5, 60.25, 60.999}) {
      double a, b;
      eraDtf2d("UTC", d[0], d[1], d[2], 23, 59, sec, &a, &b);
      out.push_back({a, b});
    }
  }
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) out.push_back({out[i].jd2, out[i].jd1});
  return out;
}

// The part of (a1, a2) → (b1, b2) that a conversion changes, for comparison:
// the ulp distance of the changed part; the other must be identical.
void expect_same_parts(const JulianDate& got, double e1, double e2, std::uint64_t max_ulps, const char* what) {
  const std::uint64_t d1 = ulp_distance(got.jd1, e1);
  const std::uint64_t d2 = ulp_distance(got.jd2, e2);
  EXPECT_TRUE((d1 == 0 && d2 <= max_ulps) || (d2 == 0 && d1 <= max_ulps))
      << what << ": got (" << got.jd1 << ", " << got.jd2 << ") expected (" << e1 << ", " << e2 << ") ulps " << d1
      << ", " << d2;
}

// A round trip keeps the larger part and returns the smaller within
// 1.2e-16 day (~10 ps, one ulp of a fraction near 1; measured 4e-17 day):
// the offsets of up to 37 s added and removed again leave their rounding.
void expect_round_trip(const JulianDate& got, const JulianDate& start, const char* what) {
  const bool first_big = std::fabs(start.jd1) >= std::fabs(start.jd2);
  EXPECT_EQ(first_big ? got.jd1 : got.jd2, first_big ? start.jd1 : start.jd2) << what;
  EXPECT_NEAR(first_big ? got.jd2 : got.jd1, first_big ? start.jd2 : start.jd1, 1.2e-16) << what;
}

// Whether a leap second falls within the window SOFA ut1utc searches (the
// day before to three days after): there a DUT1 of the sign of the leap is
// read as the value after it.
bool near_leap_second(const JulianDate& u) {
  int y, m, d;
  double f;
  eraJd2cal(u.jd1, u.jd2, &y, &m, &d, &f);
  const double mjd = std::floor(u.jd1 + u.jd2 - 2400000.5);
  double previous = -1;
  for (int i = -2; i <= 4; ++i) {
    eraJd2cal(2400000.5, mjd + i, &y, &m, &d, &f);
    const double dat = get_tai_utc_offset(y, m, d, 0.0);
    if (previous >= 0 && std::fabs(dat - previous) >= 0.5) return true;
    previous = dat;
  }
  return false;
}

// UTC ↔ TAI: ERFA runs the same algorithm, so the changed part agrees to the
// bit (measured 0 ulp, so 0 is required).
TEST(UtcTai, EqualsEraUtctaiAndEraTaiutc) {
  for (const auto& u : utc_instants()) {
    double t1, t2;
    ASSERT_GE(eraUtctai(u.jd1, u.jd2, &t1, &t2), 0);  // +1 after 2026: ERFA's "dubious year"
    const auto tai = s::utc::UTC(u).to_tai();
    ASSERT_TRUE(tai);
    expect_same_parts(tai->julian_date(), t1, t2, 0, "utc_to_tai");
    EXPECT_EQ(std::fabs(u.jd1) >= std::fabs(u.jd2) ? tai->jd1() : tai->jd2(), std::fmax(std::fabs(u.jd1), std::fabs(u.jd2)))
        << "the larger part is kept";

    double v1, v2;
    ASSERT_GE(eraTaiutc(t1, t2, &v1, &v2), 0);
    const auto back = s::tai::TAI(t1, t2).to_utc();
    ASSERT_TRUE(back);
    expect_same_parts(back->julian_date(), v1, v2, 0, "tai_to_utc");
    expect_round_trip(back->julian_date(), u, "utc_to_tai_to_utc");
  }
}

TEST(UtcTai, LeapSecondCases) {
  // 2016-12-31 23:59:60.5 UTC is 2017-01-01 00:00:36.5 TAI.
  const auto utc = s::utc::utc_from_calendar(2016, 12, 31, 23, 59, 60.5);
  const auto tai = utc->to_tai();
  EXPECT_EQ(tai->jd1(), 2457753.5);
  EXPECT_NEAR(tai->jd2(), 1.0 + 36.5 / 86400.0, 2e-16);  // rounding in the day fraction
  const auto back = tai->to_utc();
  EXPECT_EQ(back->jd1(), 2457753.5);
  EXPECT_NEAR(back->jd2(), 86400.5 / 86401.0, 2e-16);
  // 2017-01-01 00:00:00 UTC: the new offset of 37 s.
  const auto jan = s::utc::UTC(2457754.5, 0.0).to_tai();
  EXPECT_EQ(jan->jd1(), 2457754.5);
  EXPECT_EQ(jan->jd2(), 37.0 / 86400.0);
  // The small part first: 2451545.0 stays in the second place.
  const auto swapped = s::utc::UTC(0.0, 2451545.0).to_tai();
  EXPECT_EQ(swapped->jd2(), 2451545.0);
  EXPECT_NEAR(swapped->jd1(), 32.0 / 86400.0, 1.2e-16);  // formed as (32 s + 0.5 d) − 0.5 d: one ulp of 0.5
}

TEST(TtTaiTcg, EqualErfa) {
  std::mt19937_64 rng(43144);
  std::uniform_real_distribution<double> day(2378496.5, 2524593.5), frac(-1.0, 1.0);
  for (int i = 0; i < 2000; ++i) {
    double a = std::floor(day(rng)) + 0.5, b = frac(rng);
    if (i % 2) std::swap(a, b);
    double e1, e2;
    eraTaitt(a, b, &e1, &e2);
    expect_same_parts(s::tai::TAI(a, b).to_tt()->julian_date(), e1, e2, 0, "tai_to_tt");
    eraTttai(a, b, &e1, &e2);
    expect_same_parts(s::tt::TT(a, b).to_tai()->julian_date(), e1, e2, 0, "tt_to_tai");
    // TAI → TCG is TAI → TT → TCG in ERFA.
    double t1, t2;
    eraTaitt(a, b, &t1, &t2);
    eraTttcg(t1, t2, &e1, &e2);
    expect_same_parts(s::tai::TAI(a, b).to_tcg()->julian_date(), e1, e2, 0, "tai_to_tcg");
    eraTcgtt(a, b, &t1, &t2);
    eraTttai(t1, t2, &e1, &e2);
    expect_same_parts(s::tcg::TCG(a, b).to_tai()->julian_date(), e1, e2, 0, "tcg_to_tai");
  }
  // The round trip returns the starting parts up to rounding in the smaller one.
  const auto round = s::tai::TAI(2451545.0, 0.123).to_tt()->to_tai();
  EXPECT_EQ(round->jd1(), 2451545.0);
  EXPECT_NEAR(round->jd2(), 0.123, 1e-17);
}

// UTC ↔ UT1 for random DUT1 in (−0.9 s, 0.9 s). After 1972 TAI−UTC has no
// drift, so the deviation of to_ut1_with_dut1 from eraUtcut1 (TAI−UTC at the
// instant's fraction, not at 0 h) changes nothing: bit for bit (measured 0 ulp).
TEST(UtcUt1, EqualsEraUtcut1AndEraUt1utc) {
  std::mt19937_64 rng(54388);
  std::uniform_real_distribution<double> dut(-0.9, 0.9);
  for (const auto& u : utc_instants()) {
    const double dut1 = dut(rng);
    double e1, e2;
    ASSERT_GE(eraUtcut1(u.jd1, u.jd2, dut1, &e1, &e2), 0);
    const auto ut1 = s::utc::UTC(u).to_ut1_with_dut1(dut1);
    ASSERT_TRUE(ut1);
    expect_same_parts(ut1->julian_date(), e1, e2, 0, "utc_to_ut1");

    double v1, v2;
    ASSERT_GE(eraUt1utc(e1, e2, dut1, &v1, &v2), 0);
    const auto back = s::ut1::UT1(e1, e2).to_utc_with_dut1(dut1);
    ASSERT_TRUE(back);
    expect_same_parts(back->julian_date(), v1, v2, 0, "ut1_to_utc");
    // Round trip, away from leap seconds: near one, UT1 → UTC reads a DUT1 of
    // the sign of the leap as the value after it (and ramps it across the
    // leap-second day), so such a DUT1 does not come back unchanged.
    if (!near_leap_second(u)) expect_round_trip(back->julian_date(), u, "utc_to_ut1_to_utc");
  }
}

TEST(UtcUt1, DutOneRampsAcrossTheLeapSecondDay) {
  using s::conversions::utc_ut1::adjust_dut1_for_leap_second;
  // 2016-12-31 ends in a leap second. DUT1 = +0.4 s is the value after the
  // leap; it is brought to −0.6 s and raised by the elapsed part of that
  // 86401-s day, counted from its start in UT1 (0 h UTC − 0.6 s).
  const double noon = 2457753.5 + 0.5;
  const auto at_noon = adjust_dut1_for_leap_second(noon, 0.0, 0.4);
  ASSERT_TRUE(at_noon);
  // About −0.1 s. Tolerance: the elapsed time is a difference of MJDs near
  // 57753, so it carries ~1e-11 day of rounding (measured 1.3e-12 s here).
  EXPECT_NEAR(*at_noon, -0.6 + (43200.0 + 0.6) / 86401.0, 1e-9);
  // Far from any leap second DUT1 is used as given.
  EXPECT_EQ(*adjust_dut1_for_leap_second(2460000.5, 0.25, 0.4), 0.4);
  // Through TAI the offset is taken for the UT1 date, with no ramp.
  const s::ut1::UT1 ut1(2457753.5, 0.5);
  const auto ramped = ut1.to_utc_with_dut1(0.4);
  const auto via_tai = ut1.to_utc_via_tai_with_dut1(0.4);
  ASSERT_TRUE(ramped && via_tai);
  EXPECT_NEAR(ramped->jd2(), 0.5 - *at_noon / 86400.0, 1e-15);
  EXPECT_NE(ramped->jd2(), via_tai->jd2());
}

TEST(UtcUt1, ViaTaiAwayFromLeapSecondsAgreesWithTheRamp) {
  // Without a leap second nearby both routes invert to_ut1_with_dut1.
  const s::utc::UTC utc(2458849.5, 0.3);  // 2020-01-01
  const auto ut1 = utc.to_ut1_with_dut1(-0.17);
  const auto a = ut1->to_utc_with_dut1(-0.17);
  const auto b = ut1->to_utc_via_tai_with_dut1(-0.17);
  EXPECT_EQ(a->jd1(), utc.jd1());
  EXPECT_NEAR(a->jd2(), 0.3, 1e-16);
  EXPECT_EQ(b->jd1(), utc.jd1());
  EXPECT_NEAR(b->jd2(), 0.3, 1e-16);
}

TEST(Conversions, JulianDateOutsideTheCalendarRangeFailsEverywhere) {
  const auto expected = velmor_time::TimeError::conversion_error(
      "Julian Date 2000000000 out of valid range [-68569.5, 1000000000]");
  EXPECT_EQ(s::utc::UTC(2e9, 0.0).to_tai().error(), expected);
  EXPECT_EQ(s::tai::TAI(2e9, 0.0).to_utc().error(), expected);
  EXPECT_EQ(s::utc::UTC(2e9, 0.0).to_ut1_with_dut1(0.1).error(), expected);
  // The leap-second search starts one day early, so its first date fails.
  const auto day_before = velmor_time::TimeError::conversion_error(
      "Julian Date 1999999999 out of valid range [-68569.5, 1000000000]");
  EXPECT_EQ(s::ut1::UT1(2e9, 0.0).to_utc_with_dut1(0.1).error(), day_before);
  EXPECT_EQ(s::ut1::UT1(2e9, 0.0).to_utc_via_tai_with_dut1(0.1).error(), expected);
  EXPECT_EQ(s::conversions::utc_ut1::adjust_dut1_for_leap_second(2e9, 0.0, 0.1).error(), day_before);
}

// Which scale converts into which is fixed by the types: a conversion the
// design does not offer does not compile.
namespace c = s::conversions;
static_assert(c::ToTAI<s::utc::UTC> && c::ToTAI<s::tt::TT> && c::ToTAI<s::tcg::TCG>);
static_assert(!c::ToTAI<s::tdb::TDB> && !c::ToTAI<s::ut1::UT1> && !c::ToTAI<s::gps::GPS> && !c::ToTAI<s::tcb::TCB>);
static_assert(c::ToUTC<s::tai::TAI> && !c::ToUTC<s::tt::TT> && !c::ToUTC<s::ut1::UT1>);
static_assert(c::ToTT<s::tai::TAI> && c::ToTT<s::tdb::TDB> && !c::ToTT<s::utc::UTC>);
static_assert(c::ToTCG<s::tai::TAI> && !c::ToTCG<s::tt::TT>);
static_assert(c::utc_ut1::ToUT1WithDUT1<s::utc::UTC> && !c::utc_ut1::ToUT1WithDUT1<s::tai::TAI>);
static_assert(c::utc_ut1::ToUTCWithDUT1<s::ut1::UT1> && c::utc_ut1::ToUTCViaTAI<s::ut1::UT1>);
// No scale turns into another by construction or assignment.
static_assert(!std::is_convertible_v<s::tt::TT, s::tdb::TDB> && !std::is_constructible_v<s::tdb::TDB, s::tt::TT>);
static_assert(!std::is_constructible_v<s::utc::UTC, s::tai::TAI> && !std::is_assignable_v<s::tt::TT&, s::tai::TAI>);
static_assert(!std::is_convertible_v<JulianDate, s::tt::TT>);  // parts must be named as a scale explicitly

}  // namespace
