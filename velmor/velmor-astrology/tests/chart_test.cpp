// Focus: NatalChart::compute on the analytic sky session: the placements with
// their south node, the sidereal zodiac, failures, the longitude text forms,
// and one real chart end to end against Swiss Ephemeris.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "velmor_astrology/chart.hpp"
#include "velmor_core/nutation/iau2000a.hpp"
#include "velmor_time/sidereal/gast.hpp"
#include "velmor_validation/lunar.hpp"
#include "velmor_validation/sidereal.hpp"

namespace {

using velmor_astrology::birth_data::BirthData;
using velmor_astrology::chart::Angle;
using velmor_astrology::chart::NatalChart;
using velmor_astrology::chart_config::BodySet;
using velmor_astrology::chart_config::ChartConfig;
using velmor_astrology::house_system::HouseSystem;
using velmor_astrology::zodiac::Ayanamsha;
using velmor_astrology::zodiac::Sign;
using velmor_astrology::zodiac::Zodiac;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;

constexpr double kDegChart = 0.017453292519943295;
constexpr double kRadToArcsec = 206264.80624709636;

const velmor_sky::session::EphemerisSession& chart_session() {
  static const auto s = *velmor_sky::session::EphemerisSession::open({});
  return s;
}

// 1990-05-17 10:30 at UTC−5 in Lima (−12.05°, −77.04°).
BirthData lima_1990() {
  BirthData b;
  b.instant = *Instant::from_civil_local(1990, 5, 17, 10, 30, 0.0, -300);
  b.location = {-12.05 * kDegChart, -77.04 * kDegChart, 0.0};
  return b;
}

TEST(NatalChart, DefaultChartHasTwelvePlacementsEndingWithTheSouthNode) {
  auto chart = NatalChart::compute(lima_1990(), ChartConfig{}, chart_session());
  ASSERT_TRUE(chart.has_value()) << velmor_astrology::error::display(chart.error());
  ASSERT_EQ(chart->placements.size(), 12u);
  const auto& bodies = BodySet::classical_modern().bodies;
  for (std::size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(chart->placements[i].body, bodies[i]);
  const auto& node = chart->placements[10];
  const auto& south = chart->placements[11];
  EXPECT_EQ(south.body, Body::MeanNode);
  EXPECT_NEAR(std::remainder(south.longitude - node.longitude - M_PI, 2 * M_PI), 0.0, 1e-12);
  EXPECT_EQ(south.latitude, 0.0);
  EXPECT_EQ(south.distance_km, 0.0);
  EXPECT_EQ(chart->placement(Body::MeanNode), &chart->placements[10]);  // the north node
  EXPECT_EQ(chart->ayanamsha, 0.0);
  for (const auto& p : chart->placements) {
    EXPECT_GE(p.house, 1);
    EXPECT_LE(p.house, 12);
    EXPECT_NEAR(p.within_sign, p.longitude - static_cast<int>(p.sign) * M_PI / 6, 1e-15);
  }
}

// The chart's sidereal time, obliquity and mean node come from the instant's
// context: within the tables' span no nutation series is summed for a chart;
// outside it (1750, 2350) the series once.
TEST(NatalChart, OneNutationPerChartAndNoneWithinTheTables) {
  using velmor_core::nutation::iau2000a::NutationIAU2000A;
  const struct {
    int year;
    std::uint64_t series;
  } cases[] = {{1905, 0}, {1990, 0}, {2099, 0}, {1750, 1}, {2350, 1}};
  for (const auto& c : cases) {
    BirthData b = lima_1990();
    b.instant = *Instant::from_civil_local(c.year, 3, 15, 7, 5, 0.0, -300);
    const auto before = NutationIAU2000A::series_evaluations();
    ASSERT_TRUE(NatalChart::compute(b, ChartConfig{}, chart_session())) << c.year;
    EXPECT_EQ(NutationIAU2000A::series_evaluations() - before, c.series) << c.year;
  }
}

// Against the chart whose sidereal time, obliquity and node take the
// nutation series (GAST::from_ut1_and_tt, the series' obliquity and Δψ), at
// 2,000 random births 1800–2300, ±60° latitude: Asc, MC, the cusps and the
// node within 1e-6″.
TEST(NatalChart, AgreesWithTheSeriesPath) {
  std::mt19937_64 rng(2000);
  std::uniform_real_distribution<double> jd(2378497.5, 2561116.5), lat(-60.0, 60.0), lon(-180.0, 180.0);
  double worst = 0.0;
  for (int i = 0; i < 2000; ++i) {
    BirthData b;
    b.instant = Instant(std::floor(jd(rng)) + 0.5, std::uniform_real_distribution<double>(0.0, 1.0)(rng));
    b.location = {lat(rng) * kDegChart, lon(rng) * kDegChart, 0.0};
    const auto chart = NatalChart::compute(b, ChartConfig{}, chart_session());
    ASSERT_TRUE(chart) << b.instant.jd();
    const auto tt = *b.instant.tt();
    const auto place = *velmor_core::location::core::Location::from_degrees(b.location.latitude / kDegChart,
                                                                            b.location.longitude / kDegChart, 0.0);
    const double lst = velmor_time::sidereal::gast::GAST::from_ut1_and_tt(*b.instant.ut1(), tt)->to_last(place).radians();
    const auto houses = velmor_astrology::house_system::Houses::compute(
        HouseSystem::Placidus, lst, b.location.latitude, *velmor_validation::sidereal::true_obliquity_iau2006a(tt));
    ASSERT_TRUE(houses);
    const auto apart = [](double a, double b) { return std::fabs(std::remainder(a - b, 2 * M_PI)); };
    worst = std::max({worst, apart(chart->houses.ascendant, houses->ascendant),
                      apart(chart->houses.midheaven, houses->midheaven),
                      apart(chart->placement(Body::MeanNode)->longitude, velmor_validation::lunar::mean_lunar_node(tt))});
    for (std::size_t k = 0; k < 12; ++k) worst = std::max(worst, apart(chart->houses.cusps[k], houses->cusps[k]));
  }
  EXPECT_LT(worst * kRadToArcsec, 1e-6);
  std::printf("chart angles, cusps and node from the series path: %.2e\"\n", worst * kRadToArcsec);
}

TEST(NatalChart, BodyListsAndFailures) {
  BirthData at_j2000;
  at_j2000.instant = *Instant::from_civil_utc(2000, 1, 1, 11, 58, 55.816);  // TT 12:00 (TAI−UTC 32 s)
  at_j2000.location = {51.5 * kDegChart, 0.0, 0.0};

  ChartConfig true_node;
  true_node.body_set = BodySet({Body::Sun, Body::TrueNode}, true);
  auto failed = NatalChart::compute(at_j2000, true_node, chart_session());
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(velmor_astrology::error::display(failed.error()),
            "body could not be computed: True Node: body TrueNode is not supported by the active backend: true "
            "(osculating) lunar points require an SPK backend");

  ChartConfig polar;
  polar.house_system = HouseSystem::Placidus;
  BirthData north = at_j2000;
  north.location.latitude = 70.0 * kDegChart;
  auto placidus = NatalChart::compute(north, polar, chart_session());
  ASSERT_FALSE(placidus.has_value());
  EXPECT_EQ(velmor_astrology::error::display(placidus.error()),
            "house system unavailable here: Placidus undefined inside the polar circle");
  polar.house_system = HouseSystem::WholeSign;
  EXPECT_TRUE(NatalChart::compute(north, polar, chart_session()).has_value());

  ChartConfig empty;
  empty.body_set = BodySet({}, true);
  auto bare = NatalChart::compute(at_j2000, empty, chart_session());
  ASSERT_TRUE(bare.has_value());
  EXPECT_TRUE(bare->placements.empty());
  EXPECT_GT(bare->obliquity, 0.4);

  ChartConfig twice;
  twice.body_set = BodySet({Body::Mars, Body::Mars, Body::MeanNode, Body::Sun}, true);
  auto doubled = NatalChart::compute(at_j2000, twice, chart_session());
  ASSERT_EQ(doubled->placements.size(), 5u);
  EXPECT_EQ(doubled->placements[0], doubled->placements[1]);
  EXPECT_EQ(doubled->placements[4].body, Body::MeanNode);

  ChartConfig no_node;
  no_node.body_set = BodySet({Body::Sun, Body::Moon}, true);
  EXPECT_EQ(NatalChart::compute(at_j2000, no_node, chart_session())->placements.size(), 2u);
}

// At TT = J2000.0 the Lahiri ayanamsha is its stored offset exactly; houses and
// house numbers stay tropical.
TEST(NatalChart, LahiriAtJ2000SubtractsTheOffsetExactly) {
  BirthData b;
  b.instant = *Instant::from_civil_utc(2000, 1, 1, 11, 58, 55.816);
  b.location = {28.6 * kDegChart, 77.2 * kDegChart, 0.0};
  auto tt = b.instant.tt();
  ChartConfig tropical;
  ChartConfig sidereal;
  sidereal.zodiac = Zodiac::sidereal(Ayanamsha::Lahiri);
  auto t = NatalChart::compute(b, tropical, chart_session());
  auto s = NatalChart::compute(b, sidereal, chart_session());
  ASSERT_TRUE(t && s);
  const double t_centuries = ((tt->jd1() - 2451545.0) + tt->jd2()) / 36525.0;
  // |T| is a few 1e-12 here (the civil time rounds), so the offset differs
  // from 0.416317269591447 by under 1e-16 rad.
  EXPECT_NEAR(s->ayanamsha, 0.416317269591447, 5028.8 * 4.85e-6 * std::fabs(t_centuries) + 1e-16);
  EXPECT_EQ(s->houses, t->houses);
  for (std::size_t i = 0; i < t->placements.size(); ++i) {
    EXPECT_NEAR(std::remainder(t->placements[i].longitude - s->placements[i].longitude - s->ayanamsha, 2 * M_PI),
                0.0, 1e-15);
    EXPECT_EQ(s->placements[i].house, t->placements[i].house);
  }
  EXPECT_NEAR(std::remainder(t->ascendant.longitude - s->ascendant.longitude - s->ayanamsha, 2 * M_PI), 0.0, 1e-15);
}

TEST(Angles, FromRadiansAndChartFormat) {
  struct Row {
    double radians;
    double longitude;
    Sign sign;
  };
  const Row rows[] = {{-0.1, 2 * M_PI - 0.1, Sign::Pisces}, {2 * M_PI, 0.0, Sign::Aries}, {135 * kDegChart, 135 * kDegChart, Sign::Leo}};
  for (const Row& r : rows) {
    const Angle a = Angle::from_radians(r.radians);
    EXPECT_NEAR(a.longitude, r.longitude, 1e-15) << r.radians;
    EXPECT_EQ(a.sign, r.sign) << r.radians;
  }
  struct Text {
    double degrees_in_sign;
    Sign sign;
    const char* expected;
  };
  const Text texts[] = {
      {5.5, Sign::Leo, "05°30'00.00\" Leo"},
      {29.9999999, Sign::Leo, "29°59'60.00\" Leo"},  // seconds are not carried
      {0.0, Sign::Aries, "00°00'00.00\" Ari"},
  };
  for (const Text& t : texts) {
    const Angle a{0.0, t.degrees_in_sign * kDegChart, t.sign};
    EXPECT_EQ(a.to_chart_format(), t.expected);
    const velmor_astrology::zodiac::SignedLongitude s{0.0, t.degrees_in_sign * kDegChart, t.sign};
    EXPECT_EQ(s.to_chart_format(), t.expected);
  }
}

struct SweSetup {
  SweSetup() { swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH)); }
};

TEST(NatalChart, WithHorizonPlacementsCarryAltitudeAndAzimuth) {
  ChartConfig config;
  config.with_horizon = true;
  auto chart = NatalChart::compute(lima_1990(), config, chart_session());
  ASSERT_TRUE(chart.has_value());
  for (const auto& p : chart->placements) ASSERT_TRUE(p.horizon.has_value());
  const auto& node = chart->placements[10];
  const auto& south = chart->placements[11];
  EXPECT_EQ(south.horizon->altitude, -node.horizon->altitude);
  EXPECT_NEAR(std::remainder(south.horizon->azimuth - node.horizon->azimuth - M_PI, 2 * M_PI), 0.0, 1e-15);
  EXPECT_FALSE(NatalChart::compute(lima_1990(), ChartConfig{}, chart_session())->placements[0].horizon.has_value());
}

// Charts of 1900 and 1700, before the leap-second table: the civil time is UT
// and TT = UT + ΔT (−2.0 s and 14.1 s), so swe_calc_ut with Swiss
// Ephemeris's own ΔT finds the same Moon and swe_houses_ex the same
// Ascendant. Reading the civil time as UTC + 32.184 s would put TT 34 s late
// in 1900 and the Moon 19″ ahead. Measured (the ΔT models differ by 0.02 s
// and 0.19 s; Swiss Ephemeris's sidereal time of 1700 is its long-term
// model's) in the table; held to 1″.
TEST(NatalChart, ChartOf1900TakesTheCivilTimeAsUniversalTime) {
  static SweSetup setup;
  struct Row {
    int year;
    double moon_tolerance_arcsec, ascendant_tolerance_arcsec;  // measured in the comment
  };
  const Row rows[] = {
      {1900, 1.0, 1.0},  // Moon 0.003″, Ascendant 0.000″
      {1700, 1.0, 1.0},  // Moon 0.11″, Ascendant 0.81″
  };
  for (const Row& r : rows) {
    BirthData b;
    b.instant = *Instant::from_civil_utc(r.year, 3, 15, 8, 0, 0.0);
    b.location = {48.85 * kDegChart, 2.35 * kDegChart, 0.0};
    auto tt = b.instant.tt();
    const double tt_minus_ut = ((tt->jd1() - b.instant.jd1()) + (tt->jd2() - b.instant.jd2())) * 86400.0;
    EXPECT_NEAR(tt_minus_ut, b.instant.delta_t_seconds(), 1e-5);
    EXPECT_LT(std::fabs(tt_minus_ut), 20.0);
    auto chart = NatalChart::compute(b, ChartConfig{}, chart_session());
    ASSERT_TRUE(chart.has_value());
    double xx[6];
    char serr[256];
    ASSERT_GE(swe_calc_ut(b.instant.jd(), SE_MOON, SEFLG_SWIEPH, xx, serr), 0) << serr;
    const double d = std::remainder(chart->placements[1].longitude / kDegChart - xx[0], 360.0) * 3600.0;
    EXPECT_LE(std::fabs(d), r.moon_tolerance_arcsec) << r.year;
    double cusps[13];
    double ascmc[10];
    ASSERT_GE(swe_houses_ex(b.instant.jd(), 0, 48.85, 2.35, 'P', cusps, ascmc), 0);
    const double asc = std::remainder(chart->ascendant.longitude / kDegChart - ascmc[0], 360.0) * 3600.0;
    EXPECT_LE(std::fabs(asc), r.ascendant_tolerance_arcsec) << r.year;
  }
}

// The Lima chart against swe_calc_ut (default apparent mode) and swe_houses_ex
// at the same UT1, with Swiss Ephemeris given the chart's own TT − UT1 so that
// both evaluate the same TT. Measured worst: bodies 0.44″ (Pluto; Sun to
// Neptune and the mean node 0.40″), cusps, Ascendant and MC 0.001″ in every
// system; all held to 1″.
TEST(NatalChart, LimaChartAgreesWithSwissEphemeris) {
  static SweSetup setup;
  const BirthData birth = lima_1990();
  auto tt = birth.instant.tt();
  auto ut1 = birth.instant.ut1();
  const double jd_ut = ut1->jd1() + ut1->jd2();
  swe_set_delta_t_userdef(((tt->jd1() - ut1->jd1()) + (tt->jd2() - ut1->jd2())));
  struct System {
    HouseSystem system;
    int letter;
  };
  const System systems[] = {{HouseSystem::Placidus, 'P'},  {HouseSystem::Koch, 'K'},
                            {HouseSystem::Regiomontanus, 'R'}, {HouseSystem::Campanus, 'C'},
                            {HouseSystem::Equal, 'E'},     {HouseSystem::WholeSign, 'W'},
                            {HouseSystem::Porphyry, 'O'},  {HouseSystem::Topocentric, 'T'}};
  double worst_cusp = 0.0;
  for (const System& s : systems) {
    ChartConfig config;
    config.house_system = s.system;
    auto chart = NatalChart::compute(birth, config, chart_session());
    ASSERT_TRUE(chart.has_value());
    double cusps[13];
    double ascmc[10];
    ASSERT_GE(swe_houses_ex(jd_ut, 0, -12.05, -77.04, s.letter, cusps, ascmc), 0);
    for (int i = 0; i < 12; ++i) {
      const double d = std::remainder(chart->houses.cusps[i] / kDegChart - cusps[i + 1], 360.0) * 3600.0;
      worst_cusp = std::fmax(worst_cusp, std::fabs(d));
      EXPECT_LE(std::fabs(d), 1.0) << static_cast<char>(s.letter) << " cusp " << i + 1;
    }
    EXPECT_LE(std::fabs(std::remainder(chart->ascendant.longitude / kDegChart - ascmc[0], 360.0)) * 3600.0, 1.0);
    EXPECT_LE(std::fabs(std::remainder(chart->midheaven.longitude / kDegChart - ascmc[1], 360.0)) * 3600.0, 1.0);
  }
  auto chart = NatalChart::compute(birth, ChartConfig{}, chart_session());
  double worst_body = 0.0;
  for (std::size_t i = 0; i < 11; ++i) {
    const auto& p = chart->placements[i];
    const int ipl = p.body == Body::MeanNode ? SE_MEAN_NODE : static_cast<int>(p.body);
    double xx[6];
    char serr[256];
    ASSERT_GE(swe_calc_ut(jd_ut, ipl, SEFLG_SWIEPH | SEFLG_SPEED, xx, serr), 0) << serr;
    const double d = std::remainder(p.longitude / kDegChart - xx[0], 360.0) * 3600.0;
    worst_body = std::fmax(worst_body, std::fabs(d));
    EXPECT_LE(std::fabs(d), 1.0) << velmor_sky::body::debug_name(p.body);
  }
  std::printf("worst cusp %.3f\", worst body %.3f\"\n", worst_cusp, worst_body);
  swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC);
}

// Sidereal longitudes against swe_calc with SEFLG_SIDEREAL. Here the
// ayanamsha (its J2000 value carried by the IAU 2006 general precession) is
// taken from the true longitude of date; Swiss Ephemeris's sidereal positions
// differ by the nutation in longitude Δψ (SE_ECL_NUT). So ours − Swiss − Δψ is
// the same constant for all eight: 13.931″, which is −Δψ at the J2000 epoch of
// the stored offsets (the two agree there to 0.001″). Its drift over
// 1950–2050, measured 0.001″ (0.017″ for De Luce), is held to 0.03″.
TEST(NatalChart, SiderealZodiacsAgreeWithSwissEphemeris) {
  static SweSetup setup;
  struct Mode {
    Ayanamsha ours;
    int swe;
  };
  const Mode modes[] = {{Ayanamsha::Lahiri, SE_SIDM_LAHIRI},         {Ayanamsha::FaganBradley, SE_SIDM_FAGAN_BRADLEY},
                        {Ayanamsha::DeLuce, SE_SIDM_DELUCE},         {Ayanamsha::Raman, SE_SIDM_RAMAN},
                        {Ayanamsha::Ushashashi, SE_SIDM_USHASHASHI}, {Ayanamsha::Krishnamurti, SE_SIDM_KRISHNAMURTI},
                        {Ayanamsha::DjwhalKhul, SE_SIDM_DJWHAL_KHUL}, {Ayanamsha::Yukteshwar, SE_SIDM_YUKTESHWAR}};
  for (const Mode& m : modes) {
    swe_set_sid_mode(m.swe, 0, 0);
    ChartConfig config;
    config.zodiac = Zodiac::sidereal(m.ours);
    config.body_set = BodySet({Body::Sun}, false);
    double at_j2000 = 0.0;
    double worst = 0.0;
    for (int year = 2000; year <= 2100; year += 10) {
      const int y = year <= 2050 ? year : 1950 + (year - 2050);  // 2000 first, then 1950–2050
      BirthData b;
      b.instant = *Instant::from_civil_utc(y, 1, 1, 12, 0, 0.0);
      auto chart = NatalChart::compute(b, config, chart_session());
      ASSERT_TRUE(chart.has_value());
      auto tt = b.instant.tt();
      double xx[6];
      char serr[256];
      ASSERT_GE(swe_calc(tt->jd1() + tt->jd2(), SE_SUN, SEFLG_SWIEPH | SEFLG_SIDEREAL, xx, serr), 0) << serr;
      double nut[6];
      ASSERT_GE(swe_calc(tt->jd1() + tt->jd2(), SE_ECL_NUT, 0, nut, serr), 0) << serr;
      const double diff = std::remainder(chart->placements[0].longitude / kDegChart - xx[0], 360.0) * 3600.0 - nut[2] * 3600.0;
      if (year == 2000) at_j2000 = diff;
      worst = std::fmax(worst, std::fabs(diff - at_j2000));
    }
    std::printf("ayanamsha %d: ours − Swiss at J2000 %.3f\", drift %.3f\"\n", static_cast<int>(m.ours), at_j2000,
                worst);
    EXPECT_NEAR(at_j2000, 13.931, 0.03) << static_cast<int>(m.ours);
    EXPECT_LE(worst, 0.03) << static_cast<int>(m.ours);
  }
  swe_set_sid_mode(SE_SIDM_FAGAN_BRADLEY, 0, 0);
}

}  // namespace
