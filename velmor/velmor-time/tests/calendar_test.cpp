// Calendar constructors, julian_to_calendar, next_calendar_day, UTC::now and
// the text forms of the scale values.

#include <erfa.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>

#include "scales/detail/clock.hpp"
#include "time_printers.hpp"
#include "velmor_time/scales/common.hpp"
#include "velmor_time/scales/conversions/utc_tai.hpp"
#include "velmor_time/scales/gps.hpp"
#include "velmor_time/scales/tai.hpp"
#include "velmor_time/scales/tcb.hpp"
#include "velmor_time/scales/tcg.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/scales/utc.hpp"

namespace {

namespace s = velmor_time::scales;
using s::conversions::utc_tai::julian_to_calendar;
using velmor_time::TimeError;

TEST(CalendarConstructors, FixedDayScales) {
  // 2000-01-01 12:00:00 is J2000.0: jd1 = 0 h of the day, jd2 = 0.5.
  const s::tt::TT tt = s::tt::tt_from_calendar(2000, 1, 1, 12, 0, 0.0);
  EXPECT_EQ(tt.jd1(), 2451544.5);
  EXPECT_EQ(tt.jd2(), 0.5);
  EXPECT_EQ(display(tt), "TT JD 2451545.000000000");
  EXPECT_EQ(s::tai::tai_from_calendar(2000, 1, 1, 12, 0, 0.0).julian_date(), tt.julian_date());
  EXPECT_EQ(s::gps::gps_from_calendar(2000, 1, 1, 12, 0, 0.0).julian_date(), tt.julian_date());
  // Nothing is checked: month 13 of 2024 is January 2025, hour 25 a fraction above 1.
  EXPECT_EQ(s::tt::tt_from_calendar(2024, 13, 1, 0, 0, 0.0).jd1(), s::tt::tt_from_calendar(2025, 1, 1, 0, 0, 0.0).jd1());
  EXPECT_EQ(s::tt::tt_from_calendar(2024, 1, 1, 25, 0, 75.0).jd2(), (90000.0 + 75.0) / 86400.0);
}

TEST(CalendarConstructors, TextForms) {
  const velmor_time::julian::JulianDate j{2451545.0, 0.0};
  EXPECT_EQ(display(j), "JD 2451545.000000000");
  EXPECT_EQ(display(s::utc::UTC(j)), "UTC JD 2451545.000000000");
  EXPECT_EQ(display(s::tai::TAI(j)), "TAI JD 2451545.000000000");
  EXPECT_EQ(display(s::tdb::TDB(j)), "TDB JD 2451545.000000000");
  EXPECT_EQ(display(s::tcg::TCG(j)), "TCG JD 2451545.000000000");
  EXPECT_EQ(display(s::tcb::TCB(j)), "TCB JD 2451545.000000000");
  EXPECT_EQ(display(s::ut1::UT1(j)), "UT1 JD 2451545.000000000");
  EXPECT_EQ(display(s::gps::GPS(j)), "GPS JD 2451545.000000000");
  EXPECT_EQ(display(s::tt::TT(2451544.5, 0.25)), "TT JD 2451544.750000000");
}

TEST(UtcFromCalendar, LeapSecondDayAndRefusedMonth) {
  // 2016-12-31 ends in a leap second: the day has 86401 s.
  const auto leap = s::utc::utc_from_calendar(2016, 12, 31, 23, 59, 60.5);
  ASSERT_TRUE(leap);
  EXPECT_EQ(leap->jd1(), 2457753.5);
  EXPECT_EQ(leap->jd2(), 86400.5 / 86401.0);
  EXPECT_EQ(s::utc::utc_from_calendar(2016, 12, 31, 12, 0, 0.0)->jd2(), 43200.0 / 86401.0);
  // A month outside 1–12 is outside input: an error value, not a stop.
  for (const std::uint8_t month : {0, 13, 255}) {
    const auto bad = s::utc::utc_from_calendar(2024, month, 1, 0, 0, 0.0);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), TimeError::conversion_error("Invalid month: " + std::to_string(month)));
  }
}

// The whole table of days 1960–2035: every month, several days (the first,
// the 15th, the last of the month, where the leap seconds fall), with a
// leap second on each day that has one. Expected: eraDtf2d("UTC"), bit for bit.
TEST(UtcFromCalendar, EqualsEraDtf2dBitForBit) {
  std::mt19937_64 rng(20161231);
  std::uniform_real_distribution<double> sec(0.0, 60.0);
  std::uniform_int_distribution<int> hour(0, 23), minute(0, 59);
  static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int leap_days = 0;
  for (int year = 1955; year <= 2035; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const int last = kLength[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
      for (const int day : {1, 15, last}) {
        struct Reading {
          int h, m;
          double sec;
        };
        Reading readings[] = {{0, 0, 0.0}, {12, 0, 0.0}, {hour(rng), minute(rng), sec(rng)}, {23, 59, 59.999}, {23, 59, 60.5}};
        for (const auto& r : readings) {
          double e1 = 0, e2 = 0;
          if (eraDtf2d("UTC", year, month, day, r.h, r.m, r.sec, &e1, &e2) != 0) continue;  // 60.5 on a normal day
          if (r.sec >= 60.0) ++leap_days;
          const auto u = s::utc::utc_from_calendar(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day),
                                                   static_cast<std::uint8_t>(r.h), static_cast<std::uint8_t>(r.m), r.sec);
          ASSERT_TRUE(u);
          EXPECT_EQ(u->jd1(), e1) << year << "-" << month << "-" << day;
          EXPECT_EQ(u->jd2(), e2) << year << "-" << month << "-" << day << " " << r.h << ":" << r.m << ":" << r.sec;
        }
      }
    }
  }
  // The 27 leap seconds 1972–2016, and 1959-12-31: TAI−UTC starts at 0.943 s
  // on 1960-01-01, so that day ends in a jump of more than half a second.
  EXPECT_EQ(leap_days, 28);
}

TEST(UtcFromCalendar, PlainDaysMatchTheFixedDayScales) {
  // Before 1960 TAI−UTC is 0; after 1972 a day without a leap second has
  // 86400 s. (1959-12-31 itself is longer: TAI−UTC jumps to 0.943 s at its end.)
  const int days[][3] = {{1959, 12, 30}, {1000, 6, 15}, {1999, 3, 7}, {2016, 12, 30}, {2017, 1, 1}, {2030, 7, 4}};
  for (const auto& d : days) {
    const auto u = s::utc::utc_from_calendar(d[0], d[1], d[2], 17, 45, 12.25);
    EXPECT_EQ(u->julian_date(), s::tt::tt_from_calendar(d[0], d[1], d[2], 17, 45, 12.25).julian_date()) << d[0];
  }
  // A 1960s day without a jump: the drift cancels to rounding.
  const auto drift = s::utc::utc_from_calendar(1965, 5, 12, 12, 0, 0.0);
  EXPECT_NEAR(drift->jd2(), 0.5, 1e-15);
}

TEST(UtcNow, ClockReadings) {
  using std::chrono::nanoseconds;
  struct Case {
    nanoseconds since_epoch;
    double jd1, jd2;
  };
  const Case cases[] = {
      {nanoseconds(-5'000'000'000), 2440587.5, 0.0},  // a clock before 1970 counts as 0
      {nanoseconds(0), 2440587.5, 0.0},
      // 2000-01-01T12:00:00.5 is 946728000.5 s of POSIX time.
      {nanoseconds(946'728'000'500'000'000), 2451544.5, (43200.0 + 0.5) / 86400.0},
  };
  for (const auto& c : cases) {
    const auto u = s::detail::utc_from_unix_time(c.since_epoch);
    EXPECT_EQ(u.jd1(), c.jd1);
    EXPECT_EQ(u.jd2(), c.jd2);
  }
  const auto now = s::utc::UTC::now();
  EXPECT_GT(now.jd1(), 2460000.5);  // later than 2023
  EXPECT_GE(now.jd2(), 0.0);
  EXPECT_LT(now.jd2(), 1.0);
}

TEST(JulianToCalendar, Cases) {
  struct Case {
    double jd1, jd2;
    int y, m, d;
    double f;
  };
  const Case cases[] = {
      {2451545.0, 0.0, 2000, 1, 1, 0.5},
      {0.0, 0.0, -4713, 11, 24, 0.5},
      {-68569.5, 0.0, -4900, 3, 1, 0.0},
      {1e9, 0.0, 2733194, 11, 27, 0.5},  // the upper limit is accepted (eraJd2cal)
      {2451545.0, 0.25, 2000, 1, 1, 0.75},
      {0.25, 2451545.0, 2000, 1, 1, 0.75},
      {2451545.25, 0.0, 2000, 1, 1, 0.75},
      // A fraction that rounds to one whole day: the next date, fraction 0
      // (0.5 + (0.5 − 2^-54) rounds to 1; eraJd2cal agrees).
      {2451545.0, 0.5 - 0x1p-54, 2000, 1, 2, 0.0},
      {2451545.5, -1e-17, 2000, 1, 2, 0.0},
  };
  for (const auto& c : cases) {
    const auto r = julian_to_calendar(c.jd1, c.jd2);
    ASSERT_TRUE(r) << c.jd1 << " + " << c.jd2;
    EXPECT_EQ(r->year, c.y) << c.jd1 << " + " << c.jd2;
    EXPECT_EQ(r->month, c.m);
    EXPECT_EQ(r->day, c.d);
    EXPECT_EQ(r->fraction, c.f);
  }
}

TEST(JulianToCalendar, RefusedRanges) {
  struct Case {
    double jd1, jd2;
    const char* message;
  };
  const Case cases[] = {
      {1000000000.5, 0.0, "Julian Date 1000000000.5 out of valid range [-68569.5, 1000000000]"},
      {-68570.0, 0.0, "Julian Date -68570 out of valid range [-68569.5, 1000000000]"},
      {2e9, 0.0, "Julian Date 2000000000 out of valid range [-68569.5, 1000000000]"},
      // Inputs the bare range test lets through into undefined conversions.
      {std::nan(""), 0.0, "Julian Date NaN out of valid range [-68569.5, 1000000000]"},
      {1e300, -1e300, "Julian Date 0 out of valid range [-68569.5, 1000000000]"},
  };
  for (const auto& c : cases) {
    const auto r = julian_to_calendar(c.jd1, c.jd2);
    ASSERT_FALSE(r) << c.message;
    EXPECT_EQ(r.error(), TimeError::conversion_error(c.message));
  }
}

// 1e5 random instants over the whole valid range, each with a random split
// (either part may be the larger). Expected: eraJd2cal, fields and fraction
// bit for bit (same algorithm, same order of operations).
TEST(JulianToCalendar, EqualsEraJd2calOnRandomSplits) {
  std::mt19937_64 rng(2451545);
  std::uniform_real_distribution<double> whole(-68569.0, 1e9 - 1.0), cut(-3e5, 3e5), unit(0.0, 1.0);
  for (int i = 0; i < 100000; ++i) {
    const double sum = i % 2 ? whole(rng) : 2451545.0 + 36525.0 * (4.0 * unit(rng) - 2.0);
    double a = i % 3 == 0 ? std::floor(sum) + 0.5 : sum - cut(rng);
    double b = sum - a;
    if (i % 5 == 0) std::swap(a, b);
    int ey, em, ed;
    double ef;
    if (eraJd2cal(a, b, &ey, &em, &ed, &ef) != 0) continue;
    const auto r = julian_to_calendar(a, b);
    ASSERT_TRUE(r) << a << " + " << b;
    ASSERT_EQ(r->year, ey) << a << " + " << b;
    ASSERT_EQ(r->month, em) << a << " + " << b;
    ASSERT_EQ(r->day, ed) << a << " + " << b;
    ASSERT_EQ(r->fraction, ef) << a << " + " << b;
  }
}

TEST(NextCalendarDay, Cases) {
  struct Case {
    int y, m, d;
    int ny, nm, nd;
  };
  const Case cases[] = {
      {2000, 2, 28, 2000, 2, 29}, {1900, 2, 28, 1900, 3, 1}, {2024, 12, 31, 2025, 1, 1},
      {2024, 4, 31, 2024, 5, 1},  {2024, 2, 29, 2024, 3, 1}, {2023, 2, 28, 2023, 3, 1},
      {2024, 6, 0, 2024, 6, 1},   {2024, 6, -3, 2024, 6, -2}, {-4713, 11, 24, -4713, 11, 25},
  };
  for (const auto& c : cases) {
    const auto r = s::common::next_calendar_day(c.y, c.m, c.d);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (s::common::CalendarDay{c.ny, c.nm, c.nd})) << c.y << "-" << c.m << "-" << c.d;
  }
  for (const int month : {0, -1, 13}) {
    const auto r = s::common::next_calendar_day(2024, month, 1);
    ASSERT_FALSE(r);
    EXPECT_EQ(display(r.error()), "Conversion error: Invalid month: " + std::to_string(month));
  }
}

}  // namespace
