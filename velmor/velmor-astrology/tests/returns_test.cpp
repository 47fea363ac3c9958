// Focus: next_return's scan (step and evaluations per period), its no-return
// text, solar and lunar returns against Swiss Ephemeris crossings, and the
// true crossing when the search starts with the body opposite the target.
//
//  1. Chiron, no window: 150000 d in steps of 144000000 s → 91 evaluations
//  2. Moon, no window: step 39343.19184 s, 1.5 × 27.321661 d → 91 evaluations
//  3. Sun to 123.4567° in 10 days → "no return of Sun to 123.4567° in 10.0 days after …"
//  4. a window ≤ 0 → Sky with the unordered-window text
//  5. Sun returns vs swe_solcross_ut; Moon returns vs swe_mooncross_ut
//  6. Moon and Saturn started opposite the target → |λ − target| < 1″
//  7. the Sun's and Moon's Newton search: its curvature bounds, against the
//     scan (within 1 s, on the target within 1e-4″ / 1e-3″, in ≤ 4 / 5
//     instants), the window's end, and what it leaves to the scan
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "returns/return_search.hpp"
#include "sky_oracle.hpp"
#include "velmor_astrology/returns.hpp"

namespace {

using sky_oracle::kDeg;
using sky_oracle::session;
using velmor_astrology::error::AstrologyErrorKind;
using velmor_sky::SkyError;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;
namespace returns = velmor_astrology::returns;

TEST(Return, ScanStepsAndEvaluationsPerPeriod) {
  struct Case {
    Body body;
    double step_seconds;  // period × 86400 / 60
    double window_days;   // 1.5 periods
  };
  const Case cases[] = {
      {Body::Chiron, 144000000.0, 150000.0},
      {Body::Moon, 39343.19184, 40.9824915},
      {Body::Sun, 525969.16272, 547.8845445},
  };
  const Instant start = *Instant::from_civil_utc(2024, 1, 1, 0, 0, 0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(velmor_sky::body::display_name(c.body));
    const auto config = returns::return_search_config(c.body);
    EXPECT_NEAR(config.step_seconds, c.step_seconds, 1e-6);
    EXPECT_EQ(config.tolerance_seconds, 1.0);
    EXPECT_EQ(config.max_iterations, 80u);
    // A longitude that never reaches the target: the scan alone, 60 steps per
    // period over 1.5 periods plus the start sample.
    int evaluations = 0;
    auto never = [&](const Instant&) -> std::expected<double, SkyError> {
      ++evaluations;
      return 1.0;
    };
    auto r = returns::detail::next_return_with(never, c.body, 0.0, start, std::nullopt);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(evaluations, 91);
    EXPECT_NE(r.error().message.find(std::string(velmor_sky::body::display_name(c.body)) + " to 0.0000° in "),
              std::string::npos)
        << r.error().message;
  }
  EXPECT_EQ(returns::return_search_config(Body::Mercury).step_seconds, 87.969 * 86400.0 / 60.0);
}

TEST(Return, NoReturnInTheWindow) {
  const Instant start = *Instant::from_civil_utc(2024, 1, 1, 0, 0, 0.0);  // Sun near 280°
  auto r = returns::next_return(session(), Body::Sun, 123.4567 * kDeg, start, 10.0);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, AstrologyErrorKind::BodyUnavailable);
  EXPECT_EQ(display(r.error()), "body could not be computed: no return of Sun to 123.4567° in 10.0 days after " +
                                    velmor_sky::instant::display(start));
  auto zero = returns::next_return(session(), Body::Sun, 0.0, start, 0.0);
  ASSERT_FALSE(zero.has_value());
  EXPECT_EQ(zero.error().kind, AstrologyErrorKind::Sky);
  EXPECT_NE(display(zero.error()).find("find_root window [t0, t1] must be ordered"), std::string::npos);
}

struct CrossCase {
  const char* start;  // UTC
  double target_deg;
};

// Swiss Ephemeris finds the moment its apparent longitude reaches the target
// (swe_solcross_ut, swe_mooncross_ut); the two ephemerides agree within about
// 1″ (the chart tests), which is ~24 s of the Sun's motion and ~2 s of the
// Moon's. Measured: Sun ≤ 0.25 s, Moon ≤ 0.34 s; held to 60 s and 10 s, the
// margins the callers are promised.
TEST(Return, SunReturnsAgainstSwissEphemeris) {
  const CrossCase cases[] = {
      {"2024-01-01T00:00:00", 0.0},        // March equinox
      {"2024-04-17T05:00:00", 56.3},        // Lima 1990 natal Sun, 30 days before
      {"1999-06-01T00:00:00", 359.99},
      {"2051-10-10T12:00:00", 200.5},
  };
  for (const CrossCase& c : cases) {
    SCOPED_TRACE(c.start);
    const Instant start = *Instant::from_utc_iso8601(c.start);
    auto r = returns::next_return(session(), Body::Sun, c.target_deg * kDeg, start, std::nullopt);
    ASSERT_TRUE(r.has_value()) << display(r.error());
    EXPECT_LT(sky_oracle::arcsec_apart(sky_oracle::longitude(Body::Sun, *r), c.target_deg * kDeg), 0.05);
    char serr[AS_MAXCH];
    const double swe = swe_solcross_ut(c.target_deg, sky_oracle::ut1_jd(start), SEFLG_SWIEPH, serr);
    ASSERT_GT(swe, 0.0) << serr;
    EXPECT_LT(sky_oracle::seconds_apart(sky_oracle::ut1_jd(*r), swe), 60.0);
    EXPECT_EQ(r->jd1(), start.jd1());
  }
  swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC);
}

TEST(Return, MoonReturnsAgainstSwissEphemeris) {
  const CrossCase cases[] = {
      {"2024-01-01T00:00:00", 0.0},
      {"2024-03-10T09:00:00", 15.25},
      {"1987-02-28T23:30:00", 301.0},
      {"2033-07-04T06:00:00", 179.9},
  };
  for (const CrossCase& c : cases) {
    SCOPED_TRACE(c.start);
    const Instant start = *Instant::from_utc_iso8601(c.start);
    auto r = returns::next_return(session(), Body::Moon, c.target_deg * kDeg, start, std::nullopt);
    ASSERT_TRUE(r.has_value()) << display(r.error());
    char serr[AS_MAXCH];
    const double swe = swe_mooncross_ut(c.target_deg, sky_oracle::ut1_jd(start), SEFLG_SWIEPH, serr);
    ASSERT_GT(swe, 0.0) << serr;
    EXPECT_LT(sky_oracle::seconds_apart(sky_oracle::ut1_jd(*r), swe), 10.0);
  }
  swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC);
}

// Regression: the folded difference jumps from +180° to −180° when the body
// passes the point opposite the target; a search that brackets that jump
// reports a moment 180° away from the target.
TEST(Return, StartedOppositeTheTargetFindsTheTrueCrossing) {
  struct Case {
    Body body;
    const char* start;
    double ahead_deg;  // the target lies this far ahead of the body's place at start
  };
  const Case cases[] = {
      {Body::Moon, "2024-01-01T00:00:00", 181.0},   // the jump comes ~2 h later
      {Body::Moon, "2024-05-05T00:00:00", 180.0},   // starts on the jump
      {Body::Saturn, "2024-01-01T00:00:00", 180.5}, // Saturn direct: jump within ~10 d
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const Instant start = *Instant::from_utc_iso8601(c.start);
    const double target = std::fmod(sky_oracle::longitude(c.body, start) + c.ahead_deg * kDeg, 2 * M_PI);
    auto r = returns::next_return(session(), c.body, target, start, std::nullopt);
    ASSERT_TRUE(r.has_value()) << display(r.error());
    EXPECT_LT(sky_oracle::arcsec_apart(sky_oracle::longitude(c.body, *r), target), 1.0);
  }
}

// The Newton search's stopping rule rests on |λ''| / (2 λ') staying below
// direct_curvature: λ'' from the session's speeds a tenth of a day apart, at
// 2,000 instants over 1800–2300.
TEST(DirectReturn, CurvatureBoundsHold) {
  std::mt19937_64 rng(179);
  std::uniform_real_distribution<double> day(0.0, 500.0 * 365.25);
  const Instant origin = *Instant::from_civil_utc(1800, 1, 1, 0, 0, 0.0);
  for (Body body : {Body::Sun, Body::Moon}) {
    SCOPED_TRACE(velmor_sky::body::display_name(body));
    double largest_acceleration = 0.0, slowest = 1e9;
    for (int i = 0; i < 2000; ++i) {
      const double d = day(rng);
      auto speed = [&](double offset) {
        return session().body_apparent(body, Instant(origin.jd1(), origin.jd2() + d + offset), std::nullopt)
            ->longitude_speed;
      };
      const double v = speed(0.0);
      largest_acceleration = std::fmax(largest_acceleration, std::fabs(speed(0.05) - speed(-0.05)) / 0.1);
      slowest = std::fmin(slowest, v);
    }
    const double measured = largest_acceleration / (2.0 * slowest);
    EXPECT_LT(measured, returns::detail::direct_curvature(body) / 2.0) << measured;
  }
}

// Newton's root against the scan's over 300 random starts and targets each
// (the scan brackets to 1 s), on the target to within the stopping rule's
// millisecond of motion, in a handful of instants.
TEST(DirectReturn, AgreesWithTheScan) {
  struct Case {
    Body body;
    double arcsec;       // |λ − target| allowed at the root
    int evaluations;     // at most, the start included
  };
  const Case cases[] = {{Body::Sun, 1e-4, 4}, {Body::Moon, 1e-3, 5}};
  std::mt19937_64 rng(2026);
  std::uniform_real_distribution<double> day(0.0, 500.0 * 365.25), target(0.0, 2 * M_PI);
  const Instant origin = *Instant::from_civil_utc(1800, 1, 1, 0, 0, 0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(velmor_sky::body::display_name(c.body));
    int most = 0;
    double farthest = 0.0, worst_seconds = 0.0;
    for (int i = 0; i < 300; ++i) {
      const Instant start(origin.jd1(), origin.jd2() + day(rng));
      const double to = target(rng);
      int evaluations = 0;
      auto place = [&](const Instant& t) -> std::expected<returns::detail::Motion, SkyError> {
        ++evaluations;
        auto p = session().body_apparent(c.body, t, std::nullopt);
        if (!p) return std::unexpected(p.error());
        return returns::detail::Motion{p->longitude, p->longitude_speed};
      };
      auto newton = returns::detail::next_direct_return_with(place, c.body, to, start, std::nullopt);
      auto longitude = [&](const Instant& t) { return session().body_longitude(c.body, t); };
      auto scanned = returns::detail::next_return_with(longitude, c.body, to, start, std::nullopt);
      ASSERT_TRUE(newton.has_value() && scanned.has_value());
      EXPECT_EQ(newton->jd1(), start.jd1());
      most = std::max(most, evaluations);
      farthest = std::fmax(farthest, sky_oracle::arcsec_apart(sky_oracle::longitude(c.body, *newton), to));
      worst_seconds = std::fmax(worst_seconds, (newton->jd() - scanned->jd()) * 86400.0);
      EXPECT_LT(std::fabs(newton->jd() - scanned->jd()) * 86400.0, 1.0) << i;
    }
    EXPECT_LE(most, c.evaluations);
    EXPECT_LT(farthest, c.arcsec);
    std::printf("%s: at most %d instants, %.2g\" from the target, %.2g s from the scan\n",
                std::string(velmor_sky::body::display_name(c.body)).c_str(), most, farthest, worst_seconds);
  }
}

// The window's end, the start on the target, and sources the Newton search
// cannot settle, which the scan answers.
TEST(DirectReturn, WindowEdgesAndTheScanFallBack) {
  const Instant start = *Instant::from_civil_utc(2024, 3, 10, 9, 0, 0.0);
  const double target = 15.25 * kDeg;
  const auto found = returns::next_return(session(), Body::Moon, target, start, std::nullopt);
  ASSERT_TRUE(found.has_value());
  const double days = found->jd() - start.jd();
  const auto inside = returns::next_return(session(), Body::Moon, target, start, days + 60.0 / 86400.0);
  ASSERT_TRUE(inside.has_value());
  EXPECT_EQ(*inside, *found);
  const auto short_window = returns::next_return(session(), Body::Moon, target, start, days - 60.0 / 86400.0);
  ASSERT_FALSE(short_window.has_value());
  EXPECT_EQ(short_window.error().kind, AstrologyErrorKind::BodyUnavailable);
  const double here = sky_oracle::longitude(Body::Sun, start);
  EXPECT_EQ(*returns::next_return(session(), Body::Sun, here, start, std::nullopt), start);

  // λ growing at the Sun's mean motion n from 0 at the start: the exact root
  // of 0.4 rad lies 0.4 / n days on.
  const double n = 2 * M_PI / returns::mean_period_days(Body::Sun);
  struct Source {
    const char* what;
    double speed;  // reported
    bool fails_second;
    int at_most;  // instants
  };
  const Source sources[] = {
      {"true speed", n, false, 2}, {"no speed", 0.0, false, 200}, {"NaN speed", NAN, false, 200},
      {"a failed step", n, true, 200}};
  for (const Source& s : sources) {
    SCOPED_TRACE(s.what);
    int evaluations = 0;
    auto place = [&](const Instant& t) -> std::expected<returns::detail::Motion, SkyError> {
      ++evaluations;
      if (s.fails_second && evaluations == 2) return std::unexpected(SkyError::ephemeris_text("a hole"));
      return returns::detail::Motion{n * (t.jd() - start.jd()), s.speed};
    };
    const auto r = returns::detail::next_direct_return_with(place, Body::Sun, 0.4, start, std::nullopt);
    ASSERT_TRUE(r.has_value()) << display(r.error());
    EXPECT_LT(std::fabs(r->jd() - start.jd() - 0.4 / n) * 86400.0, 1.0);
    EXPECT_LE(evaluations, s.at_most);
  }
}

}  // namespace
