// Focus: stations of Mercury through 2024 against the zeros of Swiss
// Ephemeris longitude speeds, the bodies that never station, and a body whose
// speed is 0 everywhere.
//
//  1. all_stations(Mercury, 2024) → 7 stations, each within 15 min of a
//     bisection of swe_calc_ut speeds, kinds alternating from Direct
//  2. next_station(Mercury, 120 d) before the April retrograde → Retrograde
//  3. Sun and Moon over 60 days → none, and an empty list
//  4. Mean Node (speed 0) → Direct at the start instant; all_stations empty
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "sky_oracle.hpp"
#include "velmor_astrology/stations.hpp"

namespace {

using sky_oracle::session;
using velmor_astrology::stations::StationKind;
using velmor_sky::body::Body;
using velmor_sky::instant::Instant;
namespace stations = velmor_astrology::stations;

double swe_speed(double jd_ut) {
  double xx[6];
  char serr[AS_MAXCH];
  EXPECT_GE(swe_calc_ut(jd_ut, SE_MERCURY, SEFLG_SWIEPH | SEFLG_SPEED, xx, serr), 0) << serr;
  return xx[3];
}

// Zeros of Mercury's Swiss Ephemeris speed: 6-hour samples, then halving to
// a tenth of a second.
std::vector<double> swe_station_jds(double from_ut, double days) {
  std::vector<double> out;
  const double step = 0.25;
  double a = from_ut;
  double fa = swe_speed(a);
  for (double b = from_ut + step; b <= from_ut + days; b += step) {
    const double fb = swe_speed(b);
    if (std::signbit(fa) != std::signbit(fb)) {
      double lo = a, hi = b, flo = fa;
      while ((hi - lo) * 86400.0 > 0.1) {
        const double m = (lo + hi) / 2.0;
        const double fm = swe_speed(m);
        if (std::signbit(fm) != std::signbit(flo)) {
          hi = m;
        } else {
          lo = m;
          flo = fm;
        }
      }
      out.push_back((lo + hi) / 2.0);
    }
    a = b;
    fa = fb;
  }
  return out;
}

TEST(Station, MercuryThrough2024AgainstSwissEphemerisSpeeds) {
  const Instant start = *Instant::from_civil_utc(2024, 1, 1, 0, 0, 0.0);
  auto found = stations::all_stations(session(), Body::Mercury, start, 366.0);
  ASSERT_TRUE(found.has_value()) << display(found.error());
  const std::vector<double> swe = swe_station_jds(sky_oracle::ut1_jd(start), 366.0);
  // Jan 2 D, Apr 1 R, Apr 25 D, Aug 5 R, Aug 28 D, Nov 26 R, Dec 15 D.
  ASSERT_EQ(swe.size(), 7u);
  ASSERT_EQ(found->size(), swe.size());
  for (std::size_t i = 0; i < swe.size(); ++i) {
    SCOPED_TRACE(velmor_sky::instant::display((*found)[i].instant));
    // Speeds agree within 0.3 %; near a station, where the speed itself
    // passes 0, that moves the zero by seconds. Measured ≤ 10 s; 15 min is
    // the margin the callers are promised (the search's own tolerance is 30 s).
    EXPECT_LT(sky_oracle::seconds_apart(sky_oracle::ut1_jd((*found)[i].instant), swe[i]), 900.0);
    EXPECT_EQ((*found)[i].body, Body::Mercury);
    EXPECT_EQ((*found)[i].kind, i % 2 == 0 ? StationKind::Direct : StationKind::Retrograde);
    EXPECT_EQ((*found)[i].instant.jd1(), start.jd1());
  }
  swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC);
}

TEST(Station, NextStationOfMercuryTurnsRetrograde) {
  const Instant start = *Instant::from_civil_utc(2024, 2, 1, 0, 0, 0.0);
  auto s = stations::next_station(session(), Body::Mercury, start, 120.0);
  ASSERT_TRUE(s.has_value()) << display(s.error());
  ASSERT_TRUE(s->has_value());
  EXPECT_EQ((*s)->kind, StationKind::Retrograde);
  EXPECT_NEAR((*s)->instant.jd(), Instant::from_civil_utc(2024, 4, 1, 22, 0, 0.0)->jd(), 0.1);  // ~Apr 1 22 h
  EXPECT_EQ(stations::station_search_config(Body::Mercury).step_seconds, 21600.0);
  EXPECT_EQ(stations::station_search_config(Body::Mars).step_seconds, 86400.0);
}

TEST(Station, SunAndMoonNeverStation) {
  const Instant start = *Instant::from_civil_utc(2024, 6, 1, 0, 0, 0.0);
  for (Body b : {Body::Sun, Body::Moon}) {
    auto s = stations::next_station(session(), b, start, 60.0);
    ASSERT_TRUE(s.has_value());
    EXPECT_FALSE(s->has_value());
    auto all = stations::all_stations(session(), b, start, 60.0);
    ASSERT_TRUE(all.has_value());
    EXPECT_TRUE(all->empty());
  }
}

TEST(Station, ZeroSpeedEverywhereIsADirectStationAtTheStart) {
  const Instant start = *Instant::from_civil_utc(2024, 6, 1, 0, 0, 0.0);
  auto s = stations::next_station(session(), Body::MeanNode, start, 30.0);
  ASSERT_TRUE(s.has_value()) << display(s.error());
  ASSERT_TRUE(s->has_value());
  EXPECT_EQ((*s)->instant, start);
  EXPECT_EQ((*s)->kind, StationKind::Direct);
  auto all = stations::all_stations(session(), Body::MeanNode, start, 30.0);
  ASSERT_TRUE(all.has_value());
  EXPECT_TRUE(all->empty());
}

}  // namespace
