// Focus: progressed moments of the three modes, the progressed chart against
// a fresh chart and Swiss Ephemeris at that moment, the kept natal houses,
// and the true and Naibod solar arcs with the directed chart.
//
//  1. secondary 30 y → +30 d; tertiary 1 y → +12.368… d; minor 1 y → +13.368… d
//  2. age 0 → the natal chart computed again; true arc 0
//  3. keep natal houses → natal cusps, angles, obliquity, sidereal time
//  4. a session error of the chart computation comes back unchanged
//  5. Naibod 10 y → 0.17202376 rad; true arc vs Swiss Ephemeris Sun travel
//  6. a directed longitude past 360° wraps and keeps its house
//  7. no Sun → "natal chart missing Sun" for the true arc; Naibod succeeds
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "chart_fixture.hpp"
#include "velmor_astrology/progression.hpp"
#include "velmor_astrology/solar_arc.hpp"

namespace {

using velmor_astrology::birth_data::BirthData;
using velmor_astrology::chart::NatalChart;
using velmor_astrology::chart_config::BodySet;
using velmor_astrology::chart_config::ChartConfig;
using velmor_astrology::error::AstrologyErrorKind;
using velmor_astrology::progression::ProgressionMode;
using velmor_astrology::zodiac::Ayanamsha;
using velmor_astrology::zodiac::Sign;
using velmor_astrology::zodiac::Zodiac;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;
namespace progression = velmor_astrology::progression;
namespace solar_arc = velmor_astrology::solar_arc;

constexpr double kDegProgression = 0.017453292519943295;
constexpr double kRadToArcsecProgression = 206264.80624709636;

const velmor_sky::session::EphemerisSession& progression_session() {
  static const auto s = *velmor_sky::session::EphemerisSession::open({});
  return s;
}

// 1990-05-17 10:30 at UTC−5 in Lima (−12.05°, −77.04°).
BirthData lima_1990_progression() {
  BirthData b;
  b.name = "Lima";
  b.instant = *Instant::from_civil_local(1990, 5, 17, 10, 30, 0.0, -300);
  b.location = {-12.05 * kDegProgression, -77.04 * kDegProgression, 0.0};
  return b;
}

const NatalChart& natal(const ChartConfig& config = ChartConfig{}) {
  static const NatalChart tropical = *NatalChart::compute(lima_1990_progression(), ChartConfig{}, progression_session());
  if (config == ChartConfig{}) return tropical;
  static NatalChart other;
  other = *NatalChart::compute(lima_1990_progression(), config, progression_session());
  return other;
}

// Apparent tropical longitude of a body from swe_calc on TT [rad].
double swe_longitude(const Instant& t, int ipl) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const auto tt = t.tt();
  double xx[6];
  char serr[AS_MAXCH];
  EXPECT_GE(swe_calc(tt->jd1() + tt->jd2(), ipl, SEFLG_SWIEPH, xx, serr), 0) << serr;
  return xx[0] * kDegProgression;
}

double arcsec_apart(double a, double b) { return std::fabs(std::remainder(a - b, 2 * M_PI)) * kRadToArcsecProgression; }

struct ModeCase {
  ProgressionMode mode;
  double age;
  double offset_days;  // 365.24219 × age / K, the values quoted for each mode
};

TEST(Progression, MomentAndChartOfEachMode) {
  const ModeCase cases[] = {
      {ProgressionMode::Secondary, 30.0, 30.0},
      {ProgressionMode::Tertiary, 1.0, 12.368266405226118},  // 365.24219 / 29.53058885
      {ProgressionMode::Minor, 1.0, 13.368227868722915},     // 365.24219 / 27.321661
      {ProgressionMode::Secondary, -2.5, -2.5},              // before birth
  };
  const NatalChart& n = natal();
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " age " << c.age);
    auto p = progression::progress(n, progression_session(), c.age, c.mode, false);
    ASSERT_TRUE(p.has_value()) << display(p.error());
    EXPECT_EQ(p->progressed_instant.jd1(), n.birth.instant.jd1());
    EXPECT_NEAR(p->progressed_instant.jd2() - n.birth.instant.jd2(), c.offset_days, 1e-12);
    EXPECT_EQ(p->progressed.birth.instant, p->progressed_instant);
    EXPECT_EQ(p->progressed.birth.name, n.birth.name);
    EXPECT_EQ(p->natal.placements, n.placements);
    EXPECT_EQ(p->age_years, c.age);
    EXPECT_EQ(p->mode, c.mode);
    EXPECT_FALSE(p->keep_natal_houses);
    // The chart of that moment: identical to a fresh computation, and the Sun
    // and Moon within the chart's 1″ agreement with Swiss Ephemeris (DE431).
    auto fresh = NatalChart::compute(p->progressed.birth, n.config, progression_session());
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(p->progressed.placements, fresh->placements);
    EXPECT_EQ(p->progressed.houses, fresh->houses);
    EXPECT_LT(arcsec_apart(p->progressed.placement(Body::Sun)->longitude,
                           swe_longitude(p->progressed_instant, SE_SUN)), 1.0);
    EXPECT_LT(arcsec_apart(p->progressed.placement(Body::Moon)->longitude,
                           swe_longitude(p->progressed_instant, SE_MOON)), 1.0);
  }
  // The three wrappers are `progress` with natal houses not kept.
  EXPECT_EQ(progression::tertiary_progression(n, progression_session(), 1.0)->progressed_instant,
            progression::progress(n, progression_session(), 1.0, ProgressionMode::Tertiary, false)->progressed_instant);
  EXPECT_EQ(progression::minor_progression(n, progression_session(), 1.0)->mode, ProgressionMode::Minor);
  EXPECT_EQ(progression::secondary_progression(n, progression_session(), 1.0)->mode, ProgressionMode::Secondary);
}

TEST(Progression, AgeZeroIsTheNatalChartAgain) {
  auto p = progression::secondary_progression(natal(), progression_session(), 0.0);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->progressed.placements, natal().placements);
  EXPECT_EQ(p->progressed.ascendant, natal().ascendant);
  auto arc = solar_arc::solar_arc_true(natal(), progression_session(), 0.0);
  ASSERT_TRUE(arc.has_value());
  EXPECT_EQ(arc->arc, 0.0);
}

TEST(Progression, KeptNatalHousesHouseTheProgressedPlacementsByTropicalLongitude) {
  ChartConfig sidereal;
  sidereal.zodiac = Zodiac::sidereal(Ayanamsha::Lahiri);
  const NatalChart n = natal(sidereal);
  auto p = progression::progress(n, progression_session(), 40.0, ProgressionMode::Secondary, true);
  ASSERT_TRUE(p.has_value());
  EXPECT_TRUE(p->keep_natal_houses);
  EXPECT_EQ(p->progressed.houses, n.houses);
  EXPECT_EQ(p->progressed.ascendant, n.ascendant);
  EXPECT_EQ(p->progressed.imum_coeli, n.imum_coeli);
  EXPECT_EQ(p->progressed.obliquity, n.obliquity);
  EXPECT_EQ(p->progressed.sidereal_time, n.sidereal_time);
  EXPECT_NE(p->progressed.ayanamsha, n.ayanamsha);  // its own, 40 days later
  // At 40 days the Moon has gone round more than once: its house must come
  // from the natal cusps, not those of the progressed moment.
  for (const auto& pl : p->progressed.placements) {
    EXPECT_EQ(pl.house, n.houses.house_containing(std::fmod(pl.longitude + p->progressed.ayanamsha, 2 * M_PI)));
  }
  auto unkept = progression::progress(n, progression_session(), 40.0, ProgressionMode::Secondary, false);
  EXPECT_NE(unkept->progressed.houses, n.houses);
}

TEST(Progression, SessionFailureComesBackUnchanged) {
  ChartConfig config;
  config.body_set = BodySet({Body::Sun, Body::TrueNode}, false);
  NatalChart n = natal();
  n.config = config;  // the true node needs a kernel this session lacks
  auto p = progression::secondary_progression(n, progression_session(), 1.0);
  ASSERT_FALSE(p.has_value());
  auto direct = NatalChart::compute(lima_1990_progression(), config, progression_session());
  ASSERT_FALSE(direct.has_value());
  EXPECT_EQ(display(p.error()), display(direct.error()));
  auto arc = solar_arc::solar_arc_true(n, progression_session(), 1.0);
  ASSERT_FALSE(arc.has_value());
  EXPECT_EQ(display(arc.error()), display(direct.error()));
}

TEST(SolarArc, NaibodRate) {
  const auto a = solar_arc::solar_arc_naibod(natal(), 10.0);
  EXPECT_NEAR(a.arc, 0.17202376, 1e-15);  // 0.017202376 rad per year × 10
  EXPECT_TRUE(a.naibod);
  EXPECT_EQ(a.age_years, 10.0);
  auto via = solar_arc::solar_arc(natal(), progression_session(), 10.0, true);
  ASSERT_TRUE(via.has_value());
  EXPECT_EQ(via->arc, a.arc);
  EXPECT_EQ(via->directed.placements, a.directed.placements);
}

TEST(SolarArc, TrueArcIsTheSunsTravelInAgeDays) {
  const NatalChart& n = natal();
  for (double age : {30.0, -12.0}) {
    SCOPED_TRACE(age);
    auto a = solar_arc::solar_arc_true(n, progression_session(), age);
    ASSERT_TRUE(a.has_value());
    EXPECT_FALSE(a->naibod);
    const Instant later(n.birth.instant.jd1(), n.birth.instant.jd2() + age);
    // Swiss Ephemeris Sun at birth + age days minus at birth; each end of the
    // arc agrees with it within 1″, so the difference within 2″.
    const double expected = std::remainder(swe_longitude(later, SE_SUN) - swe_longitude(n.birth.instant, SE_SUN),
                                           2 * M_PI);
    EXPECT_LT(std::fabs(a->arc - expected) * kRadToArcsecProgression, 2.0);
    EXPECT_EQ(std::signbit(a->arc), age < 0);
    EXPECT_NEAR(a->directed.placement(Body::Sun)->longitude,
                std::fmod(n.placement(Body::Sun)->longitude + a->arc + 2 * M_PI, 2 * M_PI), 1e-12);
  }
}

TEST(SolarArc, DirectWrapsPast360AndKeepsTheNatalHouse) {
  using chart_fixture::make_chart;
  NatalChart n = make_chart({{Body::Sun, 355.0, 1.0, 4}, {Body::Moon, 100.0, 13.0, 7}}, 350.0);
  n.midheaven = velmor_astrology::chart::Angle::from_radians(260.0 * kDegProgression);
  n.houses.ascendant = 350.0 * kDegProgression;
  n.houses.midheaven = 260.0 * kDegProgression;
  const NatalChart d = solar_arc::direct(n, 10.0 * kDegProgression);
  const auto& sun = d.placements[0];
  EXPECT_NEAR(sun.longitude, 5.0 * kDegProgression, 1e-12);  // 365° → 5° Aries
  EXPECT_EQ(sun.sign, Sign::Aries);
  EXPECT_NEAR(sun.within_sign, 5.0 * kDegProgression, 1e-12);
  EXPECT_EQ(sun.house, 4);
  EXPECT_EQ(sun.speed, n.placements[0].speed);
  EXPECT_NEAR(d.placements[1].longitude, 110.0 * kDegProgression, 1e-12);
  EXPECT_EQ(d.placements[1].sign, Sign::Cancer);
  EXPECT_EQ(d.placements[1].house, 7);
  EXPECT_NEAR(d.ascendant.longitude, 0.0, 1e-12);
  EXPECT_NEAR(d.descendant.longitude, M_PI, 1e-12);
  EXPECT_EQ(d.descendant.sign, Sign::Libra);
  EXPECT_NEAR(d.midheaven.longitude, 270.0 * kDegProgression, 1e-12);
  EXPECT_NEAR(d.imum_coeli.longitude, 90.0 * kDegProgression, 1e-12);
  EXPECT_NEAR(d.houses.ascendant, 0.0, 1e-12);
  EXPECT_NEAR(d.houses.midheaven, 270.0 * kDegProgression, 1e-12);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_NEAR(d.houses.cusps[i], std::fmod((360.0 + 30.0 * double(i)) * kDegProgression, 2 * M_PI), 1e-12);
    EXPECT_LT(d.houses.cusps[i], 2 * M_PI);
  }
}

TEST(SolarArc, ChartWithoutTheSun) {
  ChartConfig config;
  config.body_set = BodySet({Body::Moon, Body::Mars}, false);
  auto n = NatalChart::compute(lima_1990_progression(), config, progression_session());
  ASSERT_TRUE(n.has_value());
  auto a = solar_arc::solar_arc(*n, progression_session(), 20.0, false);
  ASSERT_FALSE(a.has_value());
  EXPECT_EQ(a.error().kind, AstrologyErrorKind::BodyUnavailable);
  EXPECT_EQ(display(a.error()), "body could not be computed: natal chart missing Sun");
  EXPECT_TRUE(solar_arc::solar_arc(*n, progression_session(), 20.0, true).has_value());
}

}  // namespace
