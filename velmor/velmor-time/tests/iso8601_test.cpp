// ISO-8601 parsing, the text constructors and UTC::to_iso8601.
// Oracles: the examples of the format's description, and ERFA eraD2dtf /
// eraDtf2d for clock times on leap-second days.

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include <fmt/format.h>

#include "time_printers.hpp"
#include "velmor_time/parsing.hpp"
#include "velmor_time/scales/gps.hpp"
#include "velmor_time/scales/tai.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/scales/utc.hpp"

namespace {

namespace s = velmor_time::scales;
using velmor_time::parsing::parse_iso8601;
using velmor_time::parsing::ParsedDateTime;

TEST(ParseIso8601, Accepted) {
  struct Case {
    const char* text;
    ParsedDateTime fields;
  };
  const Case cases[] = {
      {"2024-03-15T12:30:45.5Z", {2024, 3, 15, 12, 30, 45.5}},
      {"2024-03-15 12:30:45.5", {2024, 3, 15, 12, 30, 45.5}},
      {"  2024-3-15 12:30:45.5 \t\n", {2024, 3, 15, 12, 30, 45.5}},
      {"\u3000\u00a02024-03-15T12:30:45.5\u2029", {2024, 3, 15, 12, 30, 45.5}},  // Unicode white space
      {"2024-02-31T00:00:00", {2024, 2, 31, 0, 0, 0.0}},                          // day 31 passes in February
      {"2024-03-15T12:30:-5", {2024, 3, 15, 12, 30, -5.0}},
      {"2024-03-15T7:5:0", {2024, 3, 15, 7, 5, 0.0}},
      {"2024-03-15T12:30:+1.25e1", {2024, 3, 15, 12, 30, 12.5}},
      {"2024-03-15T12:30:.5", {2024, 3, 15, 12, 30, 0.5}},
      {"2024-03-15T12:30:5.", {2024, 3, 15, 12, 30, 5.0}},
      {"0000-01-01T00:00:00", {0, 1, 1, 0, 0, 0.0}},
      // 32 bytes after trimming: the limit.
      {"2024-03-15T12:30:45.50000000000Z", {2024, 3, 15, 12, 30, 45.5}},
  };
  for (const auto& c : cases) {
    const auto r = parse_iso8601(c.text);
    ASSERT_TRUE(r) << c.text << ": " << display(r.error());
    EXPECT_EQ(*r, c.fields) << c.text;
  }
}

// "nan" or "-inf" as seconds gave a NaN or infinite Julian date, through
// TT::from_str too.
TEST(ParseIso8601, NonFiniteSecondsAreRefused) {
  for (const char* second : {"nan", "NaN", "-nan", "inf", "-inf", "+Infinity", "-INFINITY", "1e400", "-1e400"}) {
    const std::string text = std::string("2024-03-15T12:30:") + second;
    const auto r = parse_iso8601(text);
    ASSERT_FALSE(r) << text;
    EXPECT_EQ(r.error(), velmor_time::TimeError::parse_error(std::string("Invalid second: '") + second + "'"));
    const auto tt = s::tt::TT::from_str(text);
    ASSERT_FALSE(tt) << text;
    EXPECT_EQ(display(tt.error()), std::string("Parse error: Invalid second: '") + second + "'");
  }
  // Finite seconds at the extremes of the grammar still read.
  EXPECT_EQ(parse_iso8601("2024-03-15T12:30:-1e300")->second, -1e300);
  EXPECT_EQ(parse_iso8601("2024-03-15T12:30:1e-400")->second, 0.0);
}

TEST(ParseIso8601, Refused) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"2024-03-15T12:30:45.500000000000Z", "Input too long"},  // 33 bytes
      {"2024-03-15", "Invalid datetime format: '2024-03-15'. Expected YYYY-MM-DDTHH:MM:SS"},
      {"2024-03-15Z", "Invalid datetime format: '2024-03-15'. Expected YYYY-MM-DDTHH:MM:SS"},
      {"2024-03-15T12:30:45+01:00", "Invalid time format: '12:30:45+01:00'. Expected HH:MM:SS"},
      {"2024-03-15T12:30:45+0100", "Invalid second: '45+0100'"},
      {"2024-03-15T12:30:45z", "Invalid second: '45z'"},
      {"-2024-03-15T00:00:00", "Invalid date format: '-2024-03-15'. Expected YYYY-MM-DD"},
      {"20240315T000000", "Invalid date format: '20240315'. Expected YYYY-MM-DD"},
      {"24-03-15T00:00:00", "Invalid year format: '24'"},
      {"20240-03-15T00:00:00", "Invalid year format: '20240'"},
      {"2O24-03-15T00:00:00", "Invalid year: '2O24'"},
      {"2024-123-15T00:00:00", "Invalid month format: '123'"},
      {"2024-+3-15T00:00:00", "Invalid month: '+3'"},
      {"2024-03-T00:00:00", "Invalid day format: ''"},
      {"2024-03-1xT00:00:00", "Invalid day: '1x'"},
      {"2024-03-1x T00:00:00", "Invalid day format: '1x '"},
      {"2024-13-01T00:00:00", "Month out of range: 13"},
      {"2024-00-01T00:00:00", "Month out of range: 0"},
      {"2024-03-32T00:00:00", "Day out of range: 32"},
      {"2024-03-15T12:30", "Invalid time format: '12:30'. Expected HH:MM:SS"},
      {"2024-03-15T123:30:00", "Invalid hour format: '123'"},
      {"2024-03-15T1a:30:00", "Invalid hour: '1a'"},
      {"2024-03-15T12::00", "Invalid minute format: ''"},
      {"2024-03-15T12:3b:00", "Invalid minute: '3b'"},
      {"2024-03-15T12:30:", "Invalid second: ''"},
      {"2024-03-15T12:30:.", "Invalid second: '.'"},
      {"2024-03-15T12:30:1e", "Invalid second: '1e'"},
      {"2024-03-15T12:30: 5", "Invalid second: ' 5'"},
      {"2024-03-15T24:00:00", "Hour out of range: 24"},
      {"2024-03-15T12:60:00", "Minute out of range: 60"},
      {"2024-03-15T12:30:60", "Second out of range: 60"},
      {"2024-03-15T12:30:60.25", "Second out of range: 60.25"},
  };
  for (const auto& c : cases) {
    const auto r = parse_iso8601(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error(), velmor_time::TimeError::parse_error(c.message)) << c.text;
  }
}

TEST(ParseIso8601, JulianDateAndTextConstructors) {
  const auto jd = parse_iso8601("2024-02-31T00:00:00")->to_julian_date();
  EXPECT_EQ(jd, (parse_iso8601("2024-03-02T00:00:00")->to_julian_date()));
  const auto tt = s::tt::TT::from_str("2000-01-01T12:00:00");
  ASSERT_TRUE(tt);
  EXPECT_EQ(tt->jd1(), 2451544.5);
  EXPECT_EQ(tt->jd2(), 0.5);
  // Each text constructor reads the fields in its own scale; "Z" shifts nothing.
  const velmor_time::julian::JulianDate j{2460384.5, (45.5 + 45000.0) / 86400.0};
  EXPECT_EQ(s::tt::TT::from_str("2024-03-15T12:30:45.5Z")->julian_date(), j);
  EXPECT_EQ(s::tai::TAI::from_str("2024-03-15T12:30:45.5")->julian_date(), j);
  EXPECT_EQ(s::ut1::UT1::from_str("2024-03-15T12:30:45.5")->julian_date(), j);
  EXPECT_EQ(s::gps::GPS::from_str("2024-03-15T12:30:45.5")->julian_date(), j);
  EXPECT_EQ(parse_iso8601("2024-03-15T12:30:45.5")->to_julian_date(), j);
  const auto bad = s::tt::TT::from_str("yesterday");
  ASSERT_FALSE(bad);
  EXPECT_EQ(display(bad.error()), "Parse error: Invalid datetime format: 'yesterday'. Expected YYYY-MM-DDTHH:MM:SS");
}

TEST(ToIso8601, Cases) {
  struct Case {
    double jd1, jd2;
    const char* text;
  };
  const Case cases[] = {
      {2451545.0, 0.0, "2000-01-01T12:00:00.000"},
      {2e9, 0.0, "JD2000000000.000000"},  // outside the calendar range
      {0.0, 0.0, "-4713-11-24T12:00:00.000"},
      {1721059.5, 0.0, "0000-01-01T00:00:00.000"},
      {1719233.5, 0.0, "-005-01-01T00:00:00.000"},  // the minus sign counts in the width of 4
      // 59.9996 s rounds to 60.000 without a carry into the minute.
      {2451544.5, (86399.9996) / 86400.0, "2000-01-01T23:59:60.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(s::utc::UTC(c.jd1, c.jd2).to_iso8601(), c.text) << c.jd1 << " + " << c.jd2;
}

// On a day that ends in a leap second the text is the true clock time,
// 23:59:60.x included (the fraction is read against 86401 s).
TEST(ToIso8601, LeapSecondDayReadsTheTrueClock) {
  struct Case {
    int h, m;
    double sec;
    const char* text;
  };
  const Case cases[] = {
      {23, 59, 60.5, "2016-12-31T23:59:60.500"},
      {12, 0, 0.0, "2016-12-31T12:00:00.000"},
      {23, 59, 59.25, "2016-12-31T23:59:59.250"},
      {0, 0, 0.0, "2016-12-31T00:00:00.000"},
  };
  for (const auto& c : cases) {
    const auto utc = s::utc::utc_from_calendar(2016, 12, 31, c.h, c.m, c.sec);
    EXPECT_EQ(utc->to_iso8601(), c.text);
  }
}

// Expected: eraD2dtf("UTC", 3, ...) on every day where ERFA stretches the day
// (the 27 leap seconds and 1959-12-31, whose end jumps by 0.94 s), at the
// start, noon, the last minute and inside the leap second. The instants come
// from eraDtf2d at seconds 0.2 ms off a millisecond, so that rounding to three
// decimals is unambiguous.
TEST(ToIso8601, EqualsEraD2dtfOnLeapSecondDays) {
  int days = 0;
  for (int mjd = 36933; mjd <= 57753; ++mjd) {
    int y, m, d;
    double f;
    eraJd2cal(2400000.5, mjd, &y, &m, &d, &f);
    int y2, m2, d2;
    eraJd2cal(2400000.5, mjd + 1.0, &y2, &m2, &d2, &f);
    double dat0, dat12, dat24;
    eraDat(y, m, d, 0.0, &dat0);
    eraDat(y, m, d, 0.5, &dat12);
    eraDat(y2, m2, d2, 0.0, &dat24);
    const double jump = dat24 - (2.0 * dat12 - dat0);
    if (std::fabs(jump) <= 0.5) continue;
    ++days;
    const double last = 59.0 + jump;  // the last whole second of the stretched minute
    for (const double sec : {0.0002, 30.1232, last - 0.4998, 59.5002, 60.0002, 60.4998}) {
      const int h = sec == 0.0002 ? 0 : sec == 30.1232 ? 12 : 23;
      const int mi = sec == 0.0002 ? 0 : sec == 30.1232 ? 0 : 59;
      if (sec >= 60.0 + jump) continue;
      double a, b;
      ASSERT_EQ(eraDtf2d("UTC", y, m, d, h, mi, sec, &a, &b), 0) << y << "-" << m << "-" << d << " " << sec;
      int ey, em, ed, ihmsf[4];
      ASSERT_EQ(eraD2dtf("UTC", 3, a, b, &ey, &em, &ed, ihmsf), 0);
      const std::string expected =
          fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}", ey, em, ed, ihmsf[0], ihmsf[1], ihmsf[2], ihmsf[3]);
      EXPECT_EQ(s::utc::UTC(a, b).to_iso8601(), expected) << a << " + " << b;
    }
  }
  EXPECT_EQ(days, 28);
}

// On every day of the 1960–1971 rows and after, text → utc_from_calendar →
// to_iso8601 gives the clock time back: the two read the fraction against the
// same day length, also on the days of the fractional 1960s jumps.
TEST(ToIso8601, InvertsUtcFromCalendarOnEveryJumpDay) {
  std::mt19937_64 rng(1961);
  std::uniform_int_distribution<int> ms(0, 59999);
  for (int mjd = 36933; mjd <= 57753; ++mjd) {
    int y, m, d;
    double f;
    eraJd2cal(2400000.5, mjd, &y, &m, &d, &f);
    const double sec = (ms(rng) + 0.25) / 1000.0;
    const auto utc = s::utc::utc_from_calendar(y, m, d, 23, 59, sec);
    const std::string expected = fmt::format("{:04}-{:02}-{:02}T23:59:{:06.3f}", y, m, d, sec);
    ASSERT_EQ(utc->to_iso8601(), expected) << mjd;
  }
}

}  // namespace
