// Focus: default targets, the transits at one moment (orbs, multipliers,
// applying, order), and the next exact transit against Swiss Ephemeris
// crossings, also where the searched deviation jumps.
//
//  1. default chart (11 bodies and the south node) → 11 bodies then 4 angles
//  2. Sun 90.5° past a natal point, Square → orb 0.5, separating
//  3. a kind missing from the orb table is never reported; |orb| order
//  4. Sun conjunction / Moon opposition vs swe_solcross_ut / swe_mooncross_ut
//  5. Moon square started at the target (deviation jumps there) → |d| = 90°
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "chart_fixture.hpp"
#include "sky_oracle.hpp"
#include "velmor_astrology/transits.hpp"

namespace {

using sky_oracle::kDeg;
using sky_oracle::session;
using velmor_astrology::aspect::AspectKind;
using velmor_astrology::aspect::OrbTable;
using velmor_astrology::chart::NatalChart;
using velmor_astrology::primary_direction::Significator;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;
namespace transits = velmor_astrology::transits;

TEST(Transit, DefaultTargetsOfTheDefaultChart) {
  velmor_astrology::birth_data::BirthData b;
  b.instant = *Instant::from_civil_utc(1990, 5, 17, 15, 30, 0.0);
  b.location = {-12.05 * kDeg, -77.04 * kDeg, 0.0};
  auto chart = NatalChart::compute(b, {}, session());
  ASSERT_TRUE(chart.has_value());
  ASSERT_EQ(chart->placements.size(), 12u);
  const auto targets = transits::default_natal_targets(*chart);
  ASSERT_EQ(targets.size(), 15u);
  for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(targets[i], Significator::of(chart->placements[i].body));
  EXPECT_EQ(targets[11], Significator::Ascendant);
  EXPECT_EQ(targets[12], Significator::Midheaven);
  EXPECT_EQ(targets[13], Significator::Descendant);
  EXPECT_EQ(targets[14], Significator::ImumCoeli);
}

TEST(Transit, CurrentTransitsOrbsApplyingAndOrder) {
  const Instant at = *Instant::from_civil_utc(2024, 7, 1, 0, 0, 0.0);
  const double sun = sky_oracle::longitude(Body::Sun, at) / kDeg;  // moving forward ~0.95°/day
  // Natal Mars 90.5° behind the Sun, natal Venus 2° behind, ascendant 179° away.
  NatalChart natal = chart_fixture::make_chart({{Body::Mars, std::fmod(sun - 90.5 + 360.0, 360.0)},
                                                {Body::Venus, std::fmod(sun - 2.0 + 360.0, 360.0)}},
                                               std::fmod(sun + 179.0, 360.0));
  OrbTable orbs;  // modern western: Sun × 1.25
  orbs.orbs.erase(AspectKind::Trine);
  const std::vector<Body> bodies = {Body::Sun};
  const std::vector<Significator> targets = {Significator::of(Body::Mars), Significator::of(Body::Venus),
                                             Significator::Ascendant, Significator::of(Body::Pluto)};
  const std::vector<AspectKind> kinds = {AspectKind::Square, AspectKind::Conjunction, AspectKind::Opposition,
                                         AspectKind::Trine};
  auto found = transits::find_current_transits(natal, session(), at, bodies, targets, orbs, kinds);
  ASSERT_TRUE(found.has_value()) << display(found.error());
  struct Row {
    Significator target;
    AspectKind kind;
    double orb;
    double allowed;
    bool applying;
  };
  const Row rows[] = {
      {Significator::of(Body::Mars), AspectKind::Square, 0.5, 7.0 * 1.25, false},  // N = 90.5, separating
      {Significator::Ascendant, AspectKind::Opposition, -1.0, 8.0 * 1.25, false},  // inside 180, moving away
      {Significator::of(Body::Venus), AspectKind::Conjunction, 2.0, 8.0 * 1.25, false},
  };
  ASSERT_EQ(found->size(), 3u);  // no trine: missing from the table; Pluto absent from the chart
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& t = (*found)[i];
    EXPECT_EQ(t.target, rows[i].target);
    EXPECT_EQ(t.aspect, rows[i].kind);
    EXPECT_NEAR(t.orb, rows[i].orb, 1e-9);
    EXPECT_DOUBLE_EQ(t.allowed_orb, rows[i].allowed);
    EXPECT_EQ(t.applying, rows[i].applying);
    EXPECT_EQ(t.body, Body::Sun);
    EXPECT_EQ(t.at, at);
  }
  // Sorted by |orb|: 0.5, 1, 2.
  // Moving the natal Mars ahead of the Sun's square makes it applying.
  natal.placements[0].longitude = std::fmod(sun - 89.5 + 360.0, 360.0) * kDeg;
  auto again = transits::find_current_transits(natal, session(), at, bodies, targets, orbs, kinds);
  ASSERT_TRUE(again.has_value());
  EXPECT_NEAR((*again)[0].orb, -0.5, 1e-9);
  EXPECT_TRUE((*again)[0].applying);

  // An unsupported transiting body fails even with nothing to aspect.
  const std::vector<Body> node = {Body::TrueNode};
  auto fails = transits::find_current_transits(natal, session(), at, node, {}, orbs, {});
  ASSERT_FALSE(fails.has_value());
  EXPECT_EQ(fails.error().kind, velmor_astrology::error::AstrologyErrorKind::Sky);
}

// Swiss Ephemeris crossings of the point the aspect needs (target + A);
// measured within 0.3 s as for the returns, held to 60 s (Sun), 10 s (Moon).
TEST(Transit, NextExactTransitAgainstSwissEphemeris) {
  struct Case {
    Body body;
    const char* start;
    double target_deg;
    AspectKind kind;
    double crossing_deg;  // where the body must be: target ± A, the first reached
    double tolerance_s;
  };
  const Case cases[] = {
      {Body::Sun, "2024-01-01T00:00:00", 300.0, AspectKind::Conjunction, 300.0, 60.0},
      {Body::Moon, "2024-01-01T00:00:00", 10.0, AspectKind::Opposition, 190.0, 10.0},
      {Body::Sun, "2024-02-10T00:00:00", 240.0, AspectKind::Square, 330.0, 60.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const Instant start = *Instant::from_utc_iso8601(c.start);
    auto r = transits::find_next_exact_transit(session(), c.body, c.target_deg * kDeg, c.kind, start, 60.0);
    ASSERT_TRUE(r.has_value()) << display(r.error());
    ASSERT_TRUE(r->has_value());
    char serr[AS_MAXCH];
    const double jd = sky_oracle::ut1_jd(start);
    const double swe = c.body == Body::Sun ? swe_solcross_ut(c.crossing_deg, jd, SEFLG_SWIEPH, serr)
                                           : swe_mooncross_ut(c.crossing_deg, jd, SEFLG_SWIEPH, serr);
    ASSERT_GT(swe, 0.0) << serr;
    EXPECT_LT(sky_oracle::seconds_apart(sky_oracle::ut1_jd(**r), swe), c.tolerance_s);
  }
  swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC);
}

// Regression: the deviation from the nearer of ±A jumps by 2A where the body
// passes the target itself, and by 2(π − A) opposite it; a search started
// just before such a point reported the jump as an exact aspect.
TEST(Transit, ExactTransitStartedAtTheJumpFindsTheTrueAspect) {
  struct Case {
    AspectKind kind;
    double behind_deg;  // the body starts this far behind the target
    double angle_deg;
  };
  const Case cases[] = {
      {AspectKind::Square, 0.2, 90.0},         // jump at the target, ~20 min ahead
      {AspectKind::SemiSextile, 0.2, 30.0},    // jump of 60° only
      {AspectKind::Trine, 180.2, 120.0},       // jump opposite the target
      {AspectKind::Conjunction, 180.2, 0.0},   // the return's jump
  };
  const Instant start = *Instant::from_civil_utc(2024, 3, 1, 0, 0, 0.0);
  const double moon = sky_oracle::longitude(Body::Moon, start);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle_deg);
    const double target = std::fmod(moon + c.behind_deg * kDeg, 2 * M_PI);
    auto r = transits::find_next_exact_transit(session(), Body::Moon, target, c.kind, start, 30.0);
    ASSERT_TRUE(r.has_value()) << display(r.error());
    ASSERT_TRUE(r->has_value());
    const double d = std::remainder(sky_oracle::longitude(Body::Moon, **r) - target, 2 * M_PI);
    EXPECT_LT(std::fabs(std::fabs(d) - c.angle_deg * kDeg) * sky_oracle::kRadToArcsec, 1.0);
  }
}

}  // namespace
