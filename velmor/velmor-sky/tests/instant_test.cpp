// Focus: Instant constructors, texts and time scales. Expected values are the
// worked cases of the civil and ISO rules, ERFA-free identities between
// constructors, and the delta T of the reference computations.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "velmor_sky/delta_t.hpp"
#include "velmor_sky/instant.hpp"

namespace {

using velmor_sky::instant::Instant;

struct Civil {
  std::int32_t y;
  std::uint8_t mo, d, h, mi;
  double s;
  std::int32_t offset = 0;
};

std::expected<Instant, velmor_sky::SkyError> from(const Civil& c) {
  return c.offset == 0 ? Instant::from_civil_utc(c.y, c.mo, c.d, c.h, c.mi, c.s)
                       : Instant::from_civil_local(c.y, c.mo, c.d, c.h, c.mi, c.s, c.offset);
}

// Each row: an input, and either the instant it must equal (another civil
// value, read the same way) or the exact error text.
struct CivilCase {
  const char* name;
  Civil input;
  std::optional<Civil> equals;
  const char* error;
};

TEST(Instant, CivilFieldsAndOffsets) {
  const std::vector<CivilCase> cases = {
      {"30 Feb 2024 is 1 Mar", {2024, 2, 30, 12, 0, 0}, Civil{2024, 3, 1, 12, 0, 0}, nullptr},
      {"month 13", {2024, 13, 1, 10, 30, 0}, std::nullopt, "invalid civil time: 2024-13-01T10:30:00.000000"},
      {"second 60.5 accepted", {2016, 12, 31, 23, 59, 60.5}, std::nullopt, nullptr},
      {"second 61 refused", {2016, 12, 31, 23, 59, 61.0}, std::nullopt, "invalid civil time: 2016-12-31T23:59:61.000000"},
      {"hour 24 refused", {2024, 1, 1, 24, 0, 0}, std::nullopt, "invalid civil time: 2024-01-01T24:00:00.000000"},
      {"day 0 refused", {2024, 1, 0, 0, 0, 0}, std::nullopt, "invalid civil time: 2024-01-00T00:00:00.000000"},
      {"NaN second refused", {2024, 1, 1, 0, 0, std::nan("")}, std::nullopt, "invalid civil time: 2024-01-01T00:00:      nan"},
      {"offset −300 is UTC five hours later", {2024, 6, 1, 7, 0, 0, -300}, Civil{2024, 6, 1, 12, 0, 0}, nullptr},
      {"offset +330", {2024, 6, 1, 17, 30, 0, 330}, Civil{2024, 6, 1, 12, 0, 0}, nullptr},
  };
  for (const CivilCase& c : cases) {
    auto got = from(c.input);
    if (c.error != nullptr) {
      ASSERT_FALSE(got.has_value()) << c.name;
      EXPECT_EQ(velmor_sky::error::display(got.error()), c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.name;
    if (c.equals) {
      auto want = from(*c.equals);
      ASSERT_TRUE(want.has_value());
      EXPECT_NEAR(got->jd(), want->jd(), 1e-12) << c.name;  // one rounding of the offset shift
    }
  }
}

TEST(Instant, IsoTextsAndDisplay) {
  auto civil = Instant::from_civil_utc(2000, 1, 1, 12, 0, 0.0);
  for (const char* text : {"2000-01-01T12:00:00Z", "  2000-01-01T12:00:00ZZ ", "2000-01-01T12:00:00"}) {
    auto read = Instant::from_utc_iso8601(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(*read, *civil) << text;
  }
  auto bad = Instant::from_utc_iso8601(" tomorrow ");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(velmor_sky::error::display(bad.error()).rfind("invalid ISO 8601 timestamp:  tomorrow : ", 0), 0u)
      << velmor_sky::error::display(bad.error());
  auto t = Instant::from_civil_utc(2024, 3, 1, 10, 30, 7.25);
  EXPECT_EQ(t->to_iso8601(), "2024-03-01T10:30:07.250");
  EXPECT_EQ(display(*t), "2024-03-01T10:30:07.250");
}

// Round trips through TDB, on both sides of 1960 (where the instant changes
// from the leap-second scale to mean solar time): 1e-9 day is 86 µs, well
// above the rounding of one double Julian date (~40 µs).
TEST(Instant, FromJdTdbInvertsJdTdb) {
  const Civil dates[] = {{2024, 3, 1, 10, 30, 7.25}, {1972, 6, 30, 23, 59, 60.5}, {2000, 1, 1, 12, 0, 0},
                         {1900, 1, 1, 0, 0, 0},      {1955, 7, 4, 18, 0, 0},      {1600, 12, 25, 6, 0, 0},
                         {2150, 1, 1, 0, 0, 0}};
  for (const Civil& c : dates) {
    auto t = from(c);
    ASSERT_TRUE(t.has_value());
    auto jd = t->jd_tdb();
    ASSERT_TRUE(jd.has_value());
    auto back = Instant::from_jd_tdb(*jd);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->jd(), t->jd(), 1e-9) << c.y;
  }
}

// Before the leap-second table, and after the built-in Earth-orientation
// data, the civil time is UT1: TT − UT1 equals the delta T of the date
// (S15.2020's −1.977 s in 1900; the long-term parabola in 2096), not
// TAI − UTC + 32.184 s. In between, TT − UTC is the leap-second chain's.
TEST(Instant, CivilTimeIsUt1OutsideTheLeapSecondEra) {
  struct Row {
    Civil civil;
    double expected_tt_minus_civil_s;  // from velmor_sky::delta_t, or 32.184 + TAI−UTC
    bool civil_is_ut1;
  };
  auto dt = [](const Civil& c) { return velmor_sky::delta_t::delta_t_seconds(from(c)->jd()); };
  const Civil y1900{1900, 1, 1, 0, 0, 0};
  const Civil y2096{2096, 6, 1, 12, 0, 0};
  const std::vector<Row> rows = {
      {y1900, dt(y1900), true},
      {{1955, 7, 4, 18, 0, 0}, dt({1955, 7, 4, 18, 0, 0}), true},
      {{2000, 1, 1, 12, 0, 0}, 32.184 + 32.0, false},  // TAI − UTC 32 s in 2000
      {y2096, dt(y2096), true},
  };
  EXPECT_NEAR(dt(y1900), -1.977, 0.002);  // 1900-01-01 0 h is Julian year 1899.9986
  for (const Row& r : rows) {
    auto t = from(r.civil);
    auto tt = t->tt();
    auto ut1 = t->ut1();
    ASSERT_TRUE(tt && ut1);
    // The rounding of a two-part date: 1e-5 s.
    const double tt_minus_civil = ((tt->jd1() - t->jd1()) + (tt->jd2() - t->jd2())) * 86400.0;
    EXPECT_NEAR(tt_minus_civil, r.expected_tt_minus_civil_s, 1e-5) << r.civil.y;
    const double tt_minus_ut1 = ((tt->jd1() - ut1->jd1()) + (tt->jd2() - ut1->jd2())) * 86400.0;
    EXPECT_NEAR(tt_minus_ut1, t->delta_t_seconds(), 1e-5) << r.civil.y;
    if (r.civil_is_ut1) {
      EXPECT_EQ(ut1->jd1(), t->jd1()) << r.civil.y;
      EXPECT_EQ(ut1->jd2(), t->jd2()) << r.civil.y;
    }
  }
}

// Where the Earth-orientation data end (2027-08-21), TT and UT1 continue
// without a step: the leap-second chain's TT − UTC − ΔT there is handed to
// UT1 and falls away over a year. 1e-6 day either side of the end, both move
// by the elapsed 0.0864 s to within 1 ms; a year on, UT1 is the civil time.
TEST(Instant, NoStepWhereTheEarthOrientationDataEnd) {
  const double end = Instant::orientation_data_end_jd();
  EXPECT_EQ(end, 2461638.5);
  const Instant before(end, -1e-6), after(end, 1e-6);
  const auto seconds = [](double a1, double a2, double b1, double b2) { return ((a1 - b1) + (a2 - b2)) * 86400.0; };
  const auto tt0 = before.tt(), tt1 = after.tt();
  const auto u0 = before.ut1(), u1 = after.ut1();
  ASSERT_TRUE(tt0 && tt1 && u0 && u1);
  EXPECT_NEAR(seconds(tt1->jd1(), tt1->jd2(), tt0->jd1(), tt0->jd2()), 2e-6 * 86400.0, 1e-3);
  EXPECT_NEAR(seconds(u1->jd1(), u1->jd2(), u0->jd1(), u0->jd2()), 2e-6 * 86400.0, 1e-3);
  const Instant later(end + 366.0, 0.0);
  EXPECT_EQ(later.ut1()->jd1(), later.jd1());
  EXPECT_EQ(later.ut1()->jd2(), later.jd2());
  // from_jd_tdb inverts tdb() across the end and through the hand-over.
  for (double d : {-0.5, 0.25, 100.0, 400.0}) {
    const Instant t(end, d);
    const auto back = Instant::from_jd_tdb(*t.jd_tdb());
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->jd(), t.jd(), 1e-9) << d;
  }
}

}  // namespace
