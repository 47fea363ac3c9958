// The tables fitted at build time against the series they were fitted to, at
// random instants over their span: geocentric directions within 1e-4″, the
// Moon within 1 mm, the directions' rates within 1e-6 °/day of the series'
// analytic rates; the nutation within 1 µas and its rates within 1 µas/day
// (a chart's longitudes and speeds take them unchanged), s + XY/2 of the CIO
// locator within 0.01 µas, TDB − TT within 1 ps, the Sun about the
// barycentre within 1 m.
#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "velmor_sky/fitted.hpp"
#include "velmor_coords/apparent.hpp"
#include "velmor_core/cio/locator.hpp"
#include "velmor_core/nutation/iau2006a.hpp"
#include "velmor_ephemeris/earth.hpp"
#include "velmor_ephemeris/moon.hpp"
#include "velmor_ephemeris/planets.hpp"
#include "velmor_time/scales/conversions/tt_tdb.hpp"

namespace {

namespace f = velmor_sky::fitted;
namespace pl = velmor_ephemeris::planets;
using velmor_core::matrix::vector3::Vector3;
using velmor_ephemeris::StateVector;

// Radians in one arcsecond and, below, in one degree; angles stay in radians until the limits and
// the printed line.
constexpr double kArcsec = 4.84813681109536e-6;
constexpr double kDegree = 0.017453292519943295;
// Kilometres in one au: the Moon's states are in km, those of the planets, the barycentre and the
// Sun in au.
constexpr double kAuKmFitted = 149597870.7;

// The angle between two directions [rad] and the difference of their
// directions' rates [rad/day].
struct Apart {
  double angle;
  double rate;
};
// Lengths cancel out, so a and b may differ in scale, but neither position may be zero.
Apart apart(const StateVector& a, const StateVector& b) {
  const auto unit_rate = [](const StateVector& s) {
    const double r = norm(s.position);
    const Vector3 u = s.position / r;
    // The rate of a unit vector is the velocity without its radial part, over the distance.
    // Position (2, 0, 0) with velocity (3, 4, 0) leaves (0, 4, 0), hence (0, 2, 0) rad/day.
    return std::pair{u, (s.velocity - u * dot(u, s.velocity)) / r};
  };
  const auto [ua, ra] = unit_rate(a);
  const auto [ub, rb] = unit_rate(b);
  // atan2 keeps its precision at tiny angles. An arccosine of the dot product could not resolve
  // much below 1e-8 rad, while the limit tested here is about 4.8e-10 rad.
  return {std::atan2(norm(cross(ua, ub)), dot(ua, ub)), norm(ra - rb)};
}

// The state of a as seen from b; both must share origin and units.
StateVector minus(const StateVector& a, const StateVector& b) {
  return {a.position - b.position, a.velocity - b.velocity};
}

TEST(FittedTables, FollowTheSeriesOverTheirSpan) {
  using Series = std::expected<StateVector, velmor_core::errors::AstroError> (*)(double, double);
  // The Earth has no row: it is derived in the loop from the Emb and Moon tables.
  const struct {
    f::Table table;
    Series series;
  } planets[] = {
      {f::Table::Mercury, pl::Vsop2013Mercury::heliocentric_state},
      {f::Table::Venus, pl::Vsop2013Venus::heliocentric_state},
      {f::Table::Mars, pl::Vsop2013Mars::heliocentric_state},
      {f::Table::Jupiter, pl::Vsop2013Jupiter::heliocentric_state},
      {f::Table::Saturn, pl::Vsop2013Saturn::heliocentric_state},
      {f::Table::Uranus, pl::Vsop2013Uranus::heliocentric_state},
      {f::Table::Neptune, pl::Vsop2013Neptune::heliocentric_state},
      {f::Table::Pluto, pl::Vsop2013Pluto::heliocentric_state},
  };
  std::mt19937_64 rng(2300);
  // jd1 stays below kLastJd − 1 and jd2 below 1, so their sum never reaches kLastJd, where the
  // tables return nothing.
  std::uniform_real_distribution<double> day(0.0, f::kLastJd - f::kFirstJd - 1.0), fraction(0.0, 1.0);
  double worst_angle = 0.0, worst_rate = 0.0, worst_moon_km = 0.0;
  double worst_nutation = 0.0, worst_nutation_rate = 0.0, worst_cio = 0.0, worst_tdb = 0.0, worst_sun_km = 0.0;
  for (int i = 0; i < 2000; ++i) {
    const double jd1 = f::kFirstJd + std::floor(day(rng));
    const double jd2 = fraction(rng);
    const auto moon = f::state(f::Table::Moon, jd1, jd2);
    const auto emb = f::state(f::Table::Emb, jd1, jd2);
    ASSERT_TRUE(moon && emb) << jd1 << " + " << jd2;
    const StateVector moon_series = *velmor_ephemeris::moon::ElpMpp02Moon{false}.geocentric_state_icrs(jd1, jd2);
    worst_moon_km = std::max(worst_moon_km, norm(moon->position - moon_series.position));
    // Takes the Moon's km to au and scales by its mass share in one factor. With a share of 0.012,
    // a Moon at 384400 km would shift the Earth by 4613 km, or 3.1e-5 au.
    const double share = pl::kMoonMassShare / kAuKmFitted;
    // The barycentre lies from the Earth towards the Moon, so the Earth is found by stepping back
    // along the geocentric Moon vector.
    const StateVector earth{emb->position - moon->position * share, emb->velocity - moon->velocity * share};
    const StateVector earth_series = *velmor_ephemeris::earth::Vsop2013Earth{false}.heliocentric_state(jd1, jd2);
    Apart worst = apart(*moon, moon_series);
    // Sun to Earth serves for Earth to Sun: reversing both vectors changes neither the angle nor
    // the rate difference.
    const Apart from_sun = apart(earth, earth_series);
    worst = {std::max(worst.angle, from_sun.angle), std::max(worst.rate, from_sun.rate)};
    for (const auto& p : planets) {
      const auto fit = f::state(p.table, jd1, jd2);
      ASSERT_TRUE(fit);
      // Each side subtracts its own Earth, so the fitted Earth's error counts in the planet's
      // direction too.
      const Apart a = apart(minus(*fit, earth), minus(*p.series(jd1, jd2), earth_series));
      worst = {std::max(worst.angle, a.angle), std::max(worst.rate, a.rate)};
    }
    worst_angle = std::max(worst_angle, worst.angle);
    // The time table and the Sun are argued by TT; the same date serves.
    const auto time = f::state(f::Table::Time, jd1, jd2);
    const auto sun = f::state(f::Table::Sun, jd1, jd2);
    ASSERT_TRUE(time && sun);
    const auto nutation = velmor_core::nutation::iau2006a::NutationIAU2006A::compute_with_rates(jd1, jd2);
    // The Time table's position is no place: x holds dpsi, y deps, both in radians, and z TDB − TT
    // in seconds.
    worst_nutation = std::max({worst_nutation, std::fabs(time->position.x - nutation.dpsi),
                               std::fabs(time->position.y - nutation.deps)});
    const auto whole = f::time_state(jd1, jd2);
    ASSERT_TRUE(whole);
    // Exact equality: time_state must give the same bits as the plain table read.
    EXPECT_EQ(whole->dpsi, time->position.x);
    EXPECT_EQ(whole->tdb_minus_tt, time->position.z);
    // The series' rates are per Julian century, those of time_state per day.
    worst_nutation_rate = std::max({worst_nutation_rate, std::fabs(whole->dpsi_rate - nutation.dpsi_rate / 36525.0),
                                    std::fabs(whole->deps_rate - nutation.deps_rate / 36525.0)});
    const double t = ((jd1 - 2451545.0) + jd2) / 36525.0;
    // With X = Y = 0 the locator's −XY/2 term vanishes, leaving s + XY/2 itself.
    worst_cio = std::max(worst_cio, std::fabs(whole->cio_s_plus_xy_half -
                                              *velmor_core::cio::locator::CioLocator{t}.calculate(0.0, 0.0)));
    worst_tdb = std::max(worst_tdb, std::fabs(time->position.z - velmor_time::scales::conversions::tt_tdb::
                                                                     tdb_minus_tt_geocentric_seconds({jd1, jd2})));
    const auto sun_series = velmor_coords::apparent::sun_barycentric(velmor_time::scales::tt::TT(jd1, jd2));
    worst_sun_km = std::max(worst_sun_km, norm(sun->position - sun_series.position) * kAuKmFitted);
    worst_rate = std::max(worst_rate, worst.rate);
  }
  // The limits use the units of the maxima: 1e-6 km is 1 mm for the Moon, 1e-3 km is 1 m for the
  // Sun.
  EXPECT_LT(worst_angle, 1e-4 * kArcsec);
  EXPECT_LT(worst_rate, 1e-6 * kDegree);
  EXPECT_LT(worst_moon_km, 1e-6);
  EXPECT_LT(worst_nutation, 1e-6 * kArcsec);
  EXPECT_LT(worst_nutation_rate, 1e-6 * kArcsec);
  EXPECT_LT(worst_cio, 1e-8 * kArcsec);
  EXPECT_LT(worst_tdb, 1e-12);
  EXPECT_LT(worst_sun_km, 1e-3);
  std::printf("worst %.2e\" in direction, %.2e deg/day in rate, Moon %.3f mm; nutation %.3f uas (rates %.3f "
              "uas/day), s + XY/2 %.4f uas, TDB %.1e s, Sun %.2f m\n",
              worst_angle / kArcsec, worst_rate / kDegree, worst_moon_km * 1e6, worst_nutation / kArcsec * 1e6,
              worst_nutation_rate / kArcsec * 1e6, worst_cio / kArcsec * 1e6, worst_tdb, worst_sun_km * 1e3);
}

// The span is half-open: its first date belongs to it, kLastJd does not, and the sum of both parts
// decides.
TEST(FittedTables, NothingOutsideTheirSpan) {
  EXPECT_FALSE(f::state(f::Table::Moon, f::kFirstJd, -1e-9));
  EXPECT_FALSE(f::state(f::Table::Mars, f::kLastJd, 0.0));
  // NaN fails every comparison, so a check that only rejects dates before the start or past the
  // end would let it through.
  EXPECT_FALSE(f::state(f::Table::Mars, std::nan(""), 0.0));
  EXPECT_TRUE(f::state(f::Table::Mars, f::kLastJd, -1e-6));
  EXPECT_FALSE(f::time_state(f::kFirstJd, -1e-9));
  EXPECT_TRUE(f::time_state(f::kLastJd, -1e-6));
}

}  // namespace
