// TDB−TT and the TT ↔ TDB conversions. Oracle: ERFA eraDtdb (same series,
// same summation order) and the SOFA test case quoted with it.

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "scales/detail/tdb_series.hpp"
#include "time_printers.hpp"
#include "velmor_core/location/core.hpp"
#include "velmor_time/constants.hpp"
#include "velmor_time/scales/conversions/tt_tdb.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_time/scales/tt.hpp"

namespace {

namespace s = velmor_time::scales;
using s::conversions::tt_tdb::compute_tdb_tt_offset;
using s::conversions::tt_tdb::greenwich_location;
using velmor_core::location::core::Location;
using velmor_time::julian::JulianDate;

TEST(TdbSeries, TableRowsAndGroups) {
  const auto& t = velmor_time::constants::FAIRHD;
  ASSERT_EQ(t.size(), 787u);
  EXPECT_EQ(t[0][0], 1656.674564e-6);
  EXPECT_EQ(t[0][1], 6283.075849991);
  EXPECT_EQ(t[0][2], 6.240054195);
  // Each power group opens with the annual term, frequency 6283.075849991.
  for (const std::size_t first : {474u, 679u, 764u, 784u}) EXPECT_EQ(t[first][1], 6283.075849991) << first;
}

TEST(TdbSeries, SofaTestCase) {
  // The SOFA/ERFA test of dtdb: date (2448939.5, 0.123), ut 0.76543,
  // longitude 5.0123 rad, u = 5525.242 km, v = 3190 km → −0.001280368005937 s.
  const double got = s::detail::tdb_minus_tt_seconds({2448939.5, 0.123}, 0.76543, 5.0123, 5525.242, 3190.0);
  EXPECT_NEAR(got, -0.001280368005937, 1e-15);
  EXPECT_EQ(got, eraDtdb(2448939.5, 0.123, 0.76543, 5.0123, 5525.242, 3190.0));
}

// Random epochs 1600–2400, times of day and observers. Expected: eraDtdb
// with the observer's (u, v) from Location::to_geocentric_km. Same series in
// the same order, so the tolerance is 1e-15 s (measured 0).
TEST(TdbSeries, EqualsEraDtdb) {
  std::mt19937_64 rng(1990);
  std::uniform_real_distribution<double> day(2305447.5, 2597641.5), unit(0.0, 1.0), lat(-90.0, 90.0),
      lon(-180.0, 180.0), height(-400.0, 6000.0);
  for (int i = 0; i < 3000; ++i) {
    const JulianDate date = i % 2 ? JulianDate{std::floor(day(rng)) + 0.5, unit(rng)}
                                  : JulianDate{unit(rng) - 0.5, std::floor(day(rng))};
    const double ut = unit(rng);
    const auto where = Location::from_degrees(lat(rng), lon(rng), height(rng));
    ASSERT_TRUE(where);
    const auto uv = where->to_geocentric_km();
    ASSERT_TRUE(uv);
    const auto got = compute_tdb_tt_offset(date, ut, *where);
    ASSERT_TRUE(got);
    const double expected = eraDtdb(date.jd1, date.jd2, ut, where->longitude, uv->first, uv->second);
    ASSERT_NEAR(*got, expected, 1e-15) << date.jd1 << " + " << date.jd2 << " ut " << ut;
  }
}

TEST(TdbSeries, TimeOfDayFromTheEpoch) {
  struct Case {
    JulianDate date;
    double offset_seconds, ut;
  };
  // The fraction counts from the Julian-date boundary (noon), then the offset.
  const Case cases[] = {
      {{2451545.0, 0.0}, 0.0, 0.0},      {{2451545.0, 0.25}, 0.0, 0.25},  {{0.25, 2451545.0}, 0.0, 0.25},
      {{2451545.0, 0.25}, 43200.0, 0.75}, {{2451545.0, 0.25}, -43200.0, 0.75}, {{2451545.0, 0.5}, 0.0, 0.5},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(s::detail::time_of_day_for_series(c.date, c.offset_seconds), c.ut, 1e-9)
        << c.date.jd1 << " + " << c.date.jd2 << " offset " << c.offset_seconds;
  }
}

TEST(TtTdb, GreenwichAtJ2000) {
  const Location g = greenwich_location();
  EXPECT_NEAR(g.latitude, 51.477928 * M_PI / 180.0, 1e-15);
  EXPECT_EQ(g.longitude, 0.0);
  EXPECT_EQ(g.height, 46.0);
  const auto dt = compute_tdb_tt_offset({2451545.0, 0.0}, 0.0, g);
  ASSERT_TRUE(dt);
  EXPECT_NEAR(*dt, -9.9407e-5, 0.5e-9);  // five significant digits
  const auto tdb = s::tt::TT(2451545.0, 0.0).to_tdb_greenwich();
  ASSERT_TRUE(tdb);
  EXPECT_EQ(tdb->jd1(), 2451545.0);
  EXPECT_EQ(tdb->jd2(), *dt / 86400.0);
  const auto back = tdb->to_tt_greenwich();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->jd1(), 2451545.0);
  EXPECT_NEAR(back->jd2(), 0.0, 1e-16);
  // The small part first: 2451545.0 is kept, the correction goes to the zero part.
  const auto swapped = s::tt::TT(0.0, 2451545.0).to_tdb_greenwich();
  EXPECT_EQ(swapped->jd2(), 2451545.0);
  EXPECT_EQ(swapped->jd1(), *dt / 86400.0);
}

// TT → TDB → TT on random epochs, observers and UT1 offsets, both splits:
// back within 1e-16 day (the three passes leave only rounding).
TEST(TtTdb, RoundTrip) {
  std::mt19937_64 rng(787);
  std::uniform_real_distribution<double> day(2378496.5, 2524593.5), unit(0.0, 1.0), lat(-89.0, 89.0),
      lon(-180.0, 180.0), offset(-1.0, 1.0);
  for (int i = 0; i < 500; ++i) {
    const double a = std::floor(day(rng)) + 0.5;
    const double b = unit(rng);
    const s::tt::TT tt = i % 2 ? s::tt::TT(a, b) : s::tt::TT(b, a);
    const auto where = Location::from_degrees(lat(rng), lon(rng), 100.0);
    const double dut = offset(rng);
    const auto tdb = tt.to_tdb_with_location_and_ut1_offset(*where, dut);
    ASSERT_TRUE(tdb);
    EXPECT_EQ(i % 2 ? tdb->jd1() : tdb->jd2(), a);
    const auto back = tdb->to_tt_with_location_and_ut1_offset(*where, dut);
    ASSERT_TRUE(back);
    EXPECT_EQ(i % 2 ? back->jd1() : back->jd2(), a);
    EXPECT_NEAR(i % 2 ? back->jd2() : back->jd1(), b, 1e-16) << a << " + " << b;
  }
}

TEST(TtTdb, ObserverTermsAreMicroseconds) {
  // Same longitude, different latitudes: only u and v differ.
  const s::tt::TT tt(2460000.5, 0.3);
  const auto equator = tt.to_tdb_with_location(*Location::from_degrees(0.0, 10.0, 0.0));
  const auto north = tt.to_tdb_with_location(*Location::from_degrees(60.0, 10.0, 0.0));
  const double diff_seconds = std::fabs(equator->jd2() - north->jd2()) * 86400.0;
  EXPECT_GT(diff_seconds, 1e-8);
  EXPECT_LT(diff_seconds, 3e-6);  // 3.18e-10 s/km · 6378 km bounds the largest term
  EXPECT_EQ(tt.to_tdb_with_location(greenwich_location())->julian_date(), tt.to_tdb_greenwich()->julian_date());
}

TEST(TtTdb, TdbToTtWithoutObserverIsRefused) {
  const auto r = s::tdb::TDB(2451545.0, 0.0).to_tt();
  ASSERT_FALSE(r);
  EXPECT_EQ(display(r.error()),
            "Conversion error: TDB→TT conversion requires observer location. Use to_tt_greenwich() for Greenwich or "
            "to_tt_with_location() for other locations.");
}

}  // namespace

namespace {

// The offset's two parts add up to it: the geocentric series and the
// observer's terms at Greenwich, at dates across 1800–2300 (rounding only).
TEST(TdbMinusTt, GeocentricAndObserverPartsAddUp) {
  namespace c = velmor_time::scales::conversions::tt_tdb;
  const auto g = c::greenwich_location();
  for (double d = -73000.25; d <= 109000.0; d += 7777.77) {
    const velmor_time::julian::JulianDate date{2451545.0 + std::floor(d), d - std::floor(d)};
    const auto t = velmor_time::scales::tt::TT(date.jd1, date.jd2).to_tdb_greenwich();
    const double whole = ((t->jd1() - date.jd1) + (t->jd2() - date.jd2)) * 86400.0;
    const double parts = c::tdb_minus_tt_geocentric_seconds(date) + *c::tdb_minus_tt_topocentric_seconds(date, g, 0.0);
    // The conversion stores the offset in days on jd2: 1e-10 s of rounding there.
    EXPECT_NEAR(parts, whole, 1e-10) << d;
  }
}

}  // namespace
