// Focus: rise, transit and set: the sampling (145 a day, never an empty list),
// the scan on made-up altitude curves, polar day and night, and the times
// against Swiss Ephemeris's swe_rise_trans.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "search.hpp"
#include "velmor_rise_set/rise_set.hpp"

namespace {

using velmor_rise_set::Body;
using velmor_rise_set::Location;
using velmor_rise_set::RiseSetHorizon;
using velmor_rise_set::UTC;
using Kind = RiseSetHorizon::Kind;
namespace detail = velmor_rise_set::detail;

constexpr double kMinute = 1.0 / 1440.0;

Location at(double lat_deg, double lon_deg) { return *Location::from_degrees(lat_deg, lon_deg, 0.0); }

// Rows: window length (days) → sample count and last sample's offset (min).
struct SamplingCase {
  const char* what;
  double window;
  std::size_t count;
  double last_minutes;
};
const SamplingCase kSampling[] = {
    {"one day: 0, 10, …, 1440 min", 1.0, 145, 1440.0},
    {"zero days: the start alone", 0.0, 1, 0.0},
    {"half a step short of nothing", -1.0 / 288.0, 1, 0.0},
    {"negative window: the start alone, never empty", -2.0, 1, 0.0},
    {"not a number: the start alone, never empty", std::numeric_limits<double>::quiet_NaN(), 1, 0.0},
};

TEST(RiseSet, SamplingTakesAtLeastTheStart) {
  for (const SamplingCase& c : kSampling) {
    int calls = 0;
    const auto s = detail::sample([&](double) { return double(++calls); }, 2460000.5, c.window);
    ASSERT_EQ(s.size(), c.count) << c.what;
    EXPECT_EQ(s.front().t, 2460000.5) << c.what;
    // 144 additions of the step near JD 2.46e6 round by ~1e-5 min.
    EXPECT_NEAR((s.back().t - 2460000.5) * 1440.0, c.last_minutes, 1e-4) << c.what;
  }
}

TEST(RiseSet, NonPositiveWindowGivesTheStartAsTransit) {
  for (double w : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
    const auto r = velmor_rise_set::rise_transit_set_window(Body::Sun, UTC(2460000.5, 0.25), w, at(-12.05, -77.04),
                                                            RiseSetHorizon{Kind::SolarStandard});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->transit, UTC(2460000.75, 0.0)) << w;
    EXPECT_FALSE(r->rise.has_value());
    EXPECT_FALSE(r->set.has_value());
  }
}

TEST(RiseSet, OverlongWindowIsRefused) {
  for (double w : {3660.5, std::numeric_limits<double>::infinity()}) {
    const auto r = velmor_rise_set::rise_transit_set_window(Body::Sun, UTC(2460000.5, 0.0), w, at(0, 0),
                                                            RiseSetHorizon{});
    ASSERT_FALSE(r.has_value()) << w;
    EXPECT_EQ(velmor_rise_set::display(r.error()), "rise-and-set window longer than the 3660 days that are sampled");
    EXPECT_EQ(velmor_rise_set::debug(r.error()), "WindowTooLong");
  }
}

TEST(RiseSet, ThresholdsOfTheSevenKinds) {
  const std::pair<RiseSetHorizon, double> rows[] = {
      {{Kind::Geometric}, 0.0},          {{Kind::SolarStandard}, -0.833},     {{Kind::Refracted}, -0.567},
      {{Kind::CivilTwilight}, -6.0},     {{Kind::NauticalTwilight}, -12.0},   {{Kind::AstronomicalTwilight}, -18.0},
      {RiseSetHorizon::custom(4.5), 4.5},
  };
  for (const auto& [h, deg] : rows) EXPECT_EQ(velmor_rise_set::threshold_deg(h), deg);
}

// Made-up curves: a sinusoid of one-day period, peak p at time t_peak
// (days after the start), amplitude 30°.
struct CurveCase {
  const char* what;
  double peak_deg;
  double t_peak;
  double window;
  bool rise, set, always_above, always_below;
  double transit_expected;  // days after the start; NaN: not checked
};
const CurveCase kCurves[] = {
    {"rises then sets", 0.0, 0.5, 1.0, true, true, false, false, 0.5},
    {"sets, then rises again later", 0.0, 0.0, 1.0, true, true, false, false, std::nan("")},
    {"never reaches the threshold", -40.0, 0.5, 1.0, false, false, false, true, 0.5},
    {"never drops to it", 60.0, 0.5, 1.0, false, false, true, false, 0.5},
    {"highest at the first sample", 0.0, -0.1, 0.3, false, true, false, false, 0.0},
    {"highest at the last sample", 0.0, 0.4, 0.3, true, false, false, false, std::nan("")},
};

TEST(RiseSet, ScanOnMadeUpCurves) {
  const double start = 2460000.5;
  for (const CurveCase& c : kCurves) {
    const auto alt = [&](double t) { return c.peak_deg - 30.0 + 30.0 * std::cos(2 * M_PI * (t - start - c.t_peak)); };
    const auto r = detail::search(alt, start, c.window, -15.0);
    EXPECT_EQ(r.rise.has_value(), c.rise) << c.what;
    EXPECT_EQ(r.set.has_value(), c.set) << c.what;
    EXPECT_EQ(r.always_above, c.always_above) << c.what;
    EXPECT_EQ(r.always_below, c.always_below) << c.what;
    if (r.rise) {
      EXPECT_NEAR(alt(*r.rise), -15.0, 0.01) << c.what;  // a second of this slope is 0.002°
    }
    if (r.rise && r.set && c.t_peak == 0.0) {
      EXPECT_GT(*r.rise, *r.set) << c.what;
    }
    if (c.what == kCurves[4].what) {
      EXPECT_EQ(r.transit, start) << c.what;
    }
    if (c.what == kCurves[5].what) {
      EXPECT_EQ(r.transit, detail::sample(alt, start, c.window).back().t) << c.what;
    }
    if (c.what == kCurves[0].what) {
      EXPECT_NEAR(r.transit - start, c.transit_expected, 1.0 / 86400.0) << c.what;
    }
  }
}

// Samples that land exactly on the threshold: +0 has the sign of a positive
// difference and −0 of a negative one, so exactly one of the two pairs around
// the sample has a sign change; it is bisected, but a difference of exactly
// ±0 at either end records neither rise nor set. The crossing is lost, and
// the last row is the same curve with an ordinary sample.
struct SignedZeroCase {
  const char* what;
  double a0, a1, a2;  // altitudes of the first three samples, then 5° on
  bool rise, set;
};
const SignedZeroCase kSignedZeros[] = {
    {"−1, +0, +1: the sign change is the first pair, no rise", -1.0, 0.0, 1.0, false, false},
    {"−1, −0, +1: the sign change is the second pair, no rise", -1.0, -0.0, 1.0, false, false},
    {"+1, −0, −1: no set", 1.0, -0.0, -1.0, false, false},
    {"+0, +0, +1: both exactly 0, skipped", 0.0, 0.0, 1.0, false, false},
    {"−1, −0.5, +1: an ordinary rise", -1.0, -0.5, 1.0, true, false},
};

TEST(RiseSet, SignedZeroAtTheThreshold) {
  const double start = 2460000.5;
  for (const SignedZeroCase& c : kSignedZeros) {
    const auto alt = [&](double t) {
      const double k = (t - start) * 144.0;  // sample index where it is whole
      if (k == 0.0) return c.a0;
      if (std::abs(k - 1.0) < 1e-6) return c.a1;
      if (std::abs(k - 2.0) < 1e-6) return c.a2;
      return k < 1.0 ? (c.a0 + c.a1) / 2.0 : (k < 2.0 ? (c.a1 + c.a2) / 2.0 : std::copysign(5.0, c.a2));
    };
    const auto r = detail::search(alt, start, 0.05, 0.0);
    EXPECT_EQ(r.rise.has_value(), c.rise) << c.what;
    EXPECT_EQ(r.set.has_value(), c.set) << c.what;
  }
}

// Polar day and night at latitude 80° N: the Sun's declination ±23.4° keeps it
// 13° above or 33° below the horizon all day.
TEST(RiseSet, PolarDayAndNight) {
  const Location north = at(80.0, 15.0);
  const auto day = velmor_rise_set::rise_transit_set(Body::Sun, UTC(2460482.5, 0.0), north,
                                                     RiseSetHorizon{Kind::SolarStandard});  // 2024-06-21
  EXPECT_FALSE(day.rise || day.set);
  EXPECT_TRUE(day.always_above);
  EXPECT_FALSE(day.always_below);
  const auto night = velmor_rise_set::rise_transit_set(Body::Sun, UTC(2460665.5, 0.0), north,
                                                       RiseSetHorizon{Kind::SolarStandard});  // 2024-12-21
  EXPECT_FALSE(night.rise || night.set);
  EXPECT_TRUE(night.always_below);
  EXPECT_FALSE(night.always_above);
}

// Lima from local noon (17:00 UT): the Sun sets first and rises the next
// morning, both inside the day.
TEST(RiseSet, SetThenRiseInOneWindow) {
  const auto r = velmor_rise_set::rise_transit_set(Body::Sun, UTC(2460000.5, 17.0 / 24.0), at(-12.05, -77.04),
                                                   RiseSetHorizon{Kind::SolarStandard});
  ASSERT_TRUE(r.rise && r.set);
  EXPECT_GT(r.rise->jd1(), r.set->jd1());
  EXPECT_EQ(r.rise->jd2(), 0.0);
}

// Against Swiss Ephemeris (DE431 files) with swe_rise_trans_true_hor,
// 1013.25 hPa and 10 °C, asked for the same event: the disc centre without
// refraction crossing a horizon at the threshold (−0.833° for the Sun,
// −0.567° for the Moon lowered by the Moon's horizontal parallax, since Swiss
// Ephemeris works topocentrically and the sky-watch geocentrically). What
// still separates them: positions here are geometric and on J2000 axes (no
// precession to the date, nutation or aberration: up to 0.4° in right
// ascension by 2030) and the UTC instant serves as the theories' TT, slow
// altitude rates near |latitude| 65° turning these into minutes; the 10-minute
// sampling bisected to one second adds nothing visible. Measured over the
// dates below, 1990–2030: the Sun 2.8 min, the Moon 1.4 min; tolerances the
// panel's needs, 3 and 10 min.
struct Observer {
  double lat, lon;
};
const Observer kObservers[] = {{-65.0, -64.0}, {-33.9, 18.4}, {0.0, 0.0}, {51.5, -0.1}, {65.0, 25.5}};

void compare_with_swe(Body body, int swe_body, int swe_bits, Kind kind, double tol_min) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  for (double jd = 2447892.5; jd < 2462502.5; jd += 365.25 * 5.0 + 47.3) {
    const double day = std::floor(jd) + 0.5;
    for (const Observer& o : kObservers) {
      const auto ours = velmor_rise_set::rise_transit_set(body, UTC(day, 0.0), at(o.lat, o.lon), RiseSetHorizon{kind});
      double geopos[3] = {o.lon, o.lat, 0.0};
      for (int event : {SE_CALC_RISE, SE_CALC_SET}) {
        double tret = 0;
        char serr[256] = "";
        // Swiss Ephemeris's centre without refraction, against a horizon at
        // the threshold; for the Moon lowered further by its horizontal
        // parallax, which Swiss Ephemeris applies and the sky-watch does not.
        double horizon = velmor_rise_set::threshold_deg(RiseSetHorizon{kind});
        if (body == Body::Moon) {
          const double d_km = velmor_skywatch::sky_position(body, UTC(day + 0.5, 0.0), at(o.lat, o.lon)).dist_au *
                              149597870.7;
          horizon -= std::asin(6378.137 / d_km) * 180.0 / M_PI;
        }
        const int rc = swe_rise_trans_true_hor(day, swe_body, nullptr, SEFLG_SWIEPH, event | swe_bits, geopos, 1013.25,
                                               10.0, horizon, &tret, serr);
        const auto& mine = event == SE_CALC_RISE ? ours.rise : ours.set;
        if (rc == -2) {  // circumpolar or never up for Swiss Ephemeris
          EXPECT_FALSE(mine.has_value()) << "lat " << o.lat << " JD " << day << " event " << event;
          continue;
        }
        ASSERT_GE(rc, 0) << serr;
        if (mine) {
          ASSERT_EQ(rc, 0) << "Swiss Ephemeris found none at " << o.lat << " JD " << day;
          const double diff = (mine->jd1() - tret) * 1440.0;
          EXPECT_LT(std::abs(diff), tol_min) << "lat " << o.lat << " JD " << day << " event " << event;
        } else if (rc == 0) {
          // Not found here: Swiss Ephemeris's must lie beyond the window.
          EXPECT_GT(tret, day + 1.0 - tol_min * kMinute) << "lat " << o.lat << " JD " << day << " event " << event;
        }
      }
    }
  }
  swe_close();
}

TEST(RiseSet, SunAgreesWithSweRiseTrans) {
  compare_with_swe(Body::Sun, SE_SUN, SE_BIT_DISC_CENTER | SE_BIT_NO_REFRACTION, Kind::SolarStandard, 3.0);
}

TEST(RiseSet, MoonAgreesWithSweRiseTrans) {
  compare_with_swe(Body::Moon, SE_MOON, SE_BIT_DISC_CENTER | SE_BIT_NO_REFRACTION, Kind::Refracted, 10.0);
}

}  // namespace
