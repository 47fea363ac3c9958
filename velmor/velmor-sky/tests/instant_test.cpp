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

// Before the leap-second table the civil time is UT1: TT − UT equals the delta
// T of that date (about −2.7 s in 1900), not TAI − UTC + 32.184 s.
TEST(Instant, HistoricalInstantsUseDeltaT) {
  struct Row {
    Civil civil;
    double expected_tt_minus_ut_s;  // from velmor_sky::delta_t, or 32.184 + TAI−UTC
    double tolerance_s;             // the rounding of a two-part date
  };
  auto dt = [](const Civil& c) { return velmor_sky::delta_t::delta_t_seconds(from(c)->jd()); };
  const Civil y1900{1900, 1, 1, 0, 0, 0};
  const Civil y1955{1955, 7, 4, 18, 0, 0};
  const std::vector<Row> rows = {
      {y1900, dt(y1900), 1e-5},
      {y1955, dt(y1955), 1e-5},
      {{2000, 1, 1, 12, 0, 0}, 32.184 + 32.0, 1e-5},  // TAI − UTC 32 s in 2000
  };
  EXPECT_NEAR(dt(y1900), -2.7, 0.3);  // about −2.7 s (Espenak & Meeus 2006)
  for (const Row& r : rows) {
    auto t = from(r.civil);
    auto tt = t->tt();
    ASSERT_TRUE(tt.has_value());
    const double tt_minus_utc = ((tt->jd1() - t->jd1()) + (tt->jd2() - t->jd2())) * 86400.0;
    EXPECT_NEAR(tt_minus_utc, r.expected_tt_minus_ut_s, r.tolerance_s) << r.civil.y;
  }
  auto old = from(y1900);
  auto ut1 = old->ut1();
  EXPECT_EQ(ut1->jd1(), old->jd1());
  EXPECT_EQ(ut1->jd2(), old->jd2());
}

}  // namespace
