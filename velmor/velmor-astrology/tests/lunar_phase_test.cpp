// Focus: the elongation, new and full moons of 2024 against the almanac, the
// wait estimate that skips the search, and which quarter comes next.
//
//  1. phase_angle_at_deg vs Swiss Ephemeris Moon − Sun
//  2. the 25 new and full moons of 2024 within 2 min of the USNO times
//  3. a longest wait below the estimate → none
//  4. next quarter: 89.9° → FirstQuarter, 90° → FullMoon, 359° → NewMoon
#include <cmath>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "sky_oracle.hpp"
#include "velmor_astrology/lunar_phase.hpp"

namespace {

using sky_oracle::session;
using velmor_astrology::lunar_phase::LunarPhase;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;
namespace lunar_phase = velmor_astrology::lunar_phase;

TEST(LunarPhase, ElongationAgainstSwissEphemeris) {
  for (const char* when : {"2024-01-01T00:00:00", "2024-07-15T18:30:00", "1999-08-11T11:00:00"}) {
    SCOPED_TRACE(when);
    const Instant t = *Instant::from_utc_iso8601(when);
    auto d = lunar_phase::phase_angle_at_deg(session(), t);
    ASSERT_TRUE(d.has_value());
    double sun[6], moon[6];
    char serr[AS_MAXCH];
    const double jd = sky_oracle::ut1_jd(t);
    ASSERT_GE(swe_calc_ut(jd, SE_SUN, SEFLG_SWIEPH, sun, serr), 0) << serr;
    ASSERT_GE(swe_calc_ut(jd, SE_MOON, SEFLG_SWIEPH, moon, serr), 0) << serr;
    const double expected = std::fmod(moon[0] - sun[0] + 360.0, 360.0);
    EXPECT_LT(std::fabs(std::remainder(*d - expected, 360.0)) * 3600.0, 2.0);  // 1″ each body
    EXPECT_GE(*d, 0.0);
    EXPECT_LT(*d, 360.0);
  }
  swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC);
}

// U.S. Naval Observatory, Astronomical Applications Department, "Phases of
// the Moon, 2024" (UT, to the minute); the same list agrees with PyEphem
// within 0.6 min. The almanac rounds to the minute and the session agrees
// with DE431 within ~1″ (2 s of the Moon's elongation); measured ≤ 0.7 min,
// held to 2 min.
struct AlmanacPhase {
  LunarPhase phase;
  int month, day, hour, minute;
};
constexpr AlmanacPhase kUsno2024[] = {
    {LunarPhase::NewMoon, 1, 11, 11, 57},  {LunarPhase::FullMoon, 1, 25, 17, 54},
    {LunarPhase::NewMoon, 2, 9, 22, 59},   {LunarPhase::FullMoon, 2, 24, 12, 30},
    {LunarPhase::NewMoon, 3, 10, 9, 0},    {LunarPhase::FullMoon, 3, 25, 7, 0},
    {LunarPhase::NewMoon, 4, 8, 18, 21},   {LunarPhase::FullMoon, 4, 23, 23, 49},
    {LunarPhase::NewMoon, 5, 8, 3, 22},    {LunarPhase::FullMoon, 5, 23, 13, 53},
    {LunarPhase::NewMoon, 6, 6, 12, 38},   {LunarPhase::FullMoon, 6, 22, 1, 8},
    {LunarPhase::NewMoon, 7, 5, 22, 57},   {LunarPhase::FullMoon, 7, 21, 10, 17},
    {LunarPhase::NewMoon, 8, 4, 11, 13},   {LunarPhase::FullMoon, 8, 19, 18, 26},
    {LunarPhase::NewMoon, 9, 3, 1, 55},    {LunarPhase::FullMoon, 9, 18, 2, 34},
    {LunarPhase::NewMoon, 10, 2, 18, 49},  {LunarPhase::FullMoon, 10, 17, 11, 26},
    {LunarPhase::NewMoon, 11, 1, 12, 47},  {LunarPhase::FullMoon, 11, 15, 21, 28},
    {LunarPhase::NewMoon, 12, 1, 6, 21},   {LunarPhase::FullMoon, 12, 15, 9, 2},
    {LunarPhase::NewMoon, 12, 30, 22, 27},
};

TEST(LunarPhase, NewAndFullMoonsOf2024AgainstTheAlmanac) {
  for (const AlmanacPhase& a : kUsno2024) {
    const Instant almanac = *Instant::from_civil_utc(2024, std::uint8_t(a.month), std::uint8_t(a.day),
                                                     std::uint8_t(a.hour), std::uint8_t(a.minute), 0.0);
    SCOPED_TRACE(velmor_sky::instant::display(almanac));
    const Instant start(almanac.jd1(), almanac.jd2() - 5.0);
    auto t = lunar_phase::next_lunar_phase(session(), a.phase, start, 30.0);
    ASSERT_TRUE(t.has_value()) << display(t.error());
    ASSERT_TRUE(t->has_value());
    EXPECT_LT(std::fabs((*t)->jd() - almanac.jd()) * 1440.0, 2.0);
  }
}

TEST(LunarPhase, WaitBeyondTheLongestGivesNone) {
  const Instant start = *Instant::from_civil_utc(2024, 1, 12, 0, 0, 0.0);  // just after new moon
  auto t = lunar_phase::next_lunar_phase(session(), LunarPhase::FullMoon, start, 5.0);  // ~13.7 d away
  ASSERT_TRUE(t.has_value());
  EXPECT_FALSE(t->has_value());
  auto c = lunar_phase::next_canonical_phase(session(), start, 5.0);  // first quarter ~6 d away
  ASSERT_TRUE(c.has_value());
  EXPECT_FALSE(c->has_value());
}

TEST(LunarPhase, NextQuarter) {
  struct Case {
    double elongation_deg;
    LunarPhase next;
  };
  const Case cases[] = {
      {89.9, LunarPhase::FirstQuarter}, {90.0, LunarPhase::FullMoon}, {359.0, LunarPhase::NewMoon},
      {0.0, LunarPhase::FirstQuarter},  {180.0, LunarPhase::LastQuarter}, {270.0, LunarPhase::NewMoon},
      {NAN, LunarPhase::FirstQuarter},
  };
  for (const Case& c : cases) EXPECT_EQ(lunar_phase::next_phase_after_deg(c.elongation_deg), c.next) << c.elongation_deg;

  const Instant start = *Instant::from_civil_utc(2024, 3, 20, 0, 0, 0.0);  // between first quarter and full
  auto c = lunar_phase::next_canonical_phase(session(), start, 30.0);
  ASSERT_TRUE(c.has_value());
  ASSERT_TRUE(c->has_value());
  EXPECT_EQ((*c)->first, LunarPhase::FullMoon);
  EXPECT_LT(std::fabs((*c)->second.jd() - Instant::from_civil_utc(2024, 3, 25, 7, 0, 0.0)->jd()) * 1440.0, 2.0);
}

}  // namespace
