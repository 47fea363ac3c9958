// Derived moments as stored birth data: the ISO 8601 reader, the transit
// moment at an injected clock and the secondary-progressed moment.

#include <gtest/gtest.h>
#include <swephexp.h>

#include <optional>
#include <string>

#include "records.hpp"
#include "velmor_engine/moments.hpp"

namespace {

using namespace velmor_engine;
using velmor_engine::bridge::compute::IsoComponents;
using velmor_engine::bridge::compute::parse_iso8601_components;
using velmor_sky::instant::Instant;

TEST(Moments, ParseIsoComponents) {
  struct Case {
    const char* text;
    std::optional<IsoComponents> expected;
  };
  const Case cases[] = {
      {"2031-06-05T14:07:30.250", IsoComponents{2031, 6, 5, 14, 7, 30.25}},
      {"+2031-06-05T14:07:30", IsoComponents{2031, 6, 5, 14, 7, 30.0}},
      {"2031-06-05-99T14:07:30:12", IsoComponents{2031, 6, 5, 14, 7, 30.0}},  // later pieces ignored
      {"2031-06-05 14:07:30", std::nullopt},                                  // no T
      {"-0044-03-15T12:00:00", std::nullopt},                                 // negative year
      {"2031-06-05T14:07:30Z", std::nullopt},                                 // zone suffix
      {"2031-06T14:07:30", std::nullopt},                                     // missing day
      {"2031-06-05T14:07", std::nullopt},                                     // missing seconds
      {"2031-x6-05T14:07:30", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_iso8601_components(c.text), c.expected) << c.text;
}

TEST(Moments, TransitMomentAtAnInjectedClock) {
  const auto now = Instant::from_civil_utc(2031, 6, 5, 14, 7, 30.25);
  ASSERT_TRUE(now);
  velmor_model::Chart chart = velmor_engine::testing::lima_chart();
  chart.birth_data.birthplace_label = "Lima";
  const auto moment = bridge::compute::compute_transit_chart_at(chart, *now);
  ASSERT_TRUE(moment) << display(moment.error());
  const velmor_model::StoredBirthData& b = moment->birth_data;
  EXPECT_EQ(b.year, 2031);
  EXPECT_EQ(b.month, 6u);
  EXPECT_EQ(b.day, 5u);
  EXPECT_EQ(b.hour, 14u);
  EXPECT_EQ(b.minute, 7u);
  EXPECT_EQ(b.second, 30.25);
  EXPECT_EQ(b.tz_offset_minutes, 0);  // the fields are UTC, whatever the record's offset (−300)
  EXPECT_EQ(b.latitude_deg, chart.birth_data.latitude_deg);
  EXPECT_EQ(b.longitude_deg, chart.birth_data.longitude_deg);
  EXPECT_EQ(b.altitude_m, 154.0);
  EXPECT_EQ(b.subject_name, "Ana");
  EXPECT_EQ(b.birthplace_label, "Lima");
  EXPECT_EQ(b.time_certainty, velmor_model::TimeCertainty::Exact);
  EXPECT_EQ(moment->label, "2031-06-05 14:07 UTC");
}

TEST(Moments, ProgressedMoment) {
  // One day after birth for each year of life.
  velmor_model::Chart chart = velmor_engine::testing::lima_chart();
  chart.birth_data.year = 1990;
  chart.birth_data.month = 1;
  chart.birth_data.day = 1;
  chart.birth_data.hour = 12;
  chart.birth_data.minute = 0;
  chart.birth_data.tz_offset_minutes = 0;
  struct Case {
    double years;
    const char* label;
    std::uint32_t day;
    std::int32_t year;
    double second;
  };
  const Case cases[] = {
      {30.0, "1990-01-31 12:00 UTC", 31, 1990, 0.0},
      // 1989-12-31 ends with a leap second: its day fraction 0.5 is 43,200.5 s.
      {-1.0, "1989-12-31 12:00 UTC", 31, 1989, 0.5},
      {-2.0, "1989-12-30 12:00 UTC", 30, 1989, 0.0},
      {0.0, "1990-01-01 12:00 UTC", 1, 1990, 0.0},
  };
  for (const Case& c : cases) {
    const auto moment = compute_progression_chart(chart, c.years);
    ASSERT_TRUE(moment) << display(moment.error());
    EXPECT_EQ(moment->label, c.label);
    EXPECT_EQ(moment->birth_data.year, c.year);
    EXPECT_EQ(moment->birth_data.day, c.day);
    EXPECT_EQ(moment->birth_data.hour, 12u);
    EXPECT_NEAR(moment->birth_data.second, c.second, 1e-3) << c.label;  // the ISO text keeps milliseconds
  }
  // The record is validated first.
  chart.birth_data.latitude_deg = 91.0;
  const auto refused = compute_progression_chart(chart, 30.0);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().as<EngineError::Model>());
}

TEST(Moments, ReturnFailures) {
  struct Case {
    const char* body;
    const char* text;
  };
  const Case cases[] = {
      {"chiron", "quessel: body desconocido: chiron"},  // no key maps to Chiron
      {"juno", "quessel: natal chart sin Juno — return imposible"},  // no asteroids in the default set
  };
  for (const Case& c : cases) {
    const auto moment = compute_planetary_return_chart(velmor_engine::testing::lima_chart(), c.body, 30.0, 0);
    ASSERT_FALSE(moment) << c.body;
    EXPECT_EQ(display(moment.error()), c.text);
  }
}

TEST(Moments, SolarReturnAtAgeZeroIsTheBirthMoment) {
  // The search starts 30 days before birth; the first time the Sun is back at
  // its natal longitude is birth itself. 1 s: the return search's tolerance.
  const auto moment = compute_planetary_return_chart(velmor_engine::testing::lima_chart(), "Sun", 0.0, 0);
  ASSERT_TRUE(moment) << display(moment.error());
  const velmor_model::StoredBirthData& b = moment->birth_data;
  const auto found = Instant::from_civil_utc(b.year, static_cast<std::uint8_t>(b.month),
                                             static_cast<std::uint8_t>(b.day), static_cast<std::uint8_t>(b.hour),
                                             static_cast<std::uint8_t>(b.minute), b.second);
  const auto born = Instant::from_civil_utc(1987, 3, 4, 14, 15, 0.0);  // 09:15 at UTC−5
  ASSERT_TRUE(found && born);
  EXPECT_NEAR((found->jd() - born->jd()) * 86'400.0, 0.0, 1.0);
  EXPECT_EQ(moment->label, "1987-03-04 14:15 UTC");
}

TEST(Moments, SolarReturnAtThirtyAgainstSwissEphemeris) {
  // swe_solcross_ut: the first moment after the search start (30 days before
  // the 30th anniversary) at which the apparent Sun of DE431 is back at its
  // apparent natal longitude. Both sides in UT; the engine's moment is UTC,
  // within 0.9 s of UT1.
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  char err[AS_MAXCH] = {};
  double jd[2] = {};
  ASSERT_EQ(swe_utc_to_jd(1987, 3, 4, 14, 15, 0.0, SE_GREG_CAL, jd, err), OK) << err;
  double sun[6] = {};
  ASSERT_GE(swe_calc_ut(jd[1], SE_SUN, SEFLG_SWIEPH, sun, err), 0) << err;
  const double start = jd[1] + 30.0 * 365.24219 - 30.0;
  const double expected = swe_solcross_ut(sun[0], start, SEFLG_SWIEPH, err);
  ASSERT_GT(expected, start) << err;

  const auto moment = compute_planetary_return_chart(velmor_engine::testing::lima_chart(), "sun", 30.0, 0);
  ASSERT_TRUE(moment) << display(moment.error());
  const velmor_model::StoredBirthData& b = moment->birth_data;
  double found[2] = {};
  ASSERT_EQ(swe_utc_to_jd(b.year, static_cast<int>(b.month), static_cast<int>(b.day), static_cast<int>(b.hour),
                          static_cast<int>(b.minute), b.second, SE_GREG_CAL, found, err),
            OK)
      << err;
  // Measured 0.12 s; allowed: the search's 1 s tolerance and |UT1 − UTC| < 0.9 s.
  EXPECT_NEAR((found[1] - expected) * 86'400.0, 0.0, 2.0) << moment->label;
}

}  // namespace
