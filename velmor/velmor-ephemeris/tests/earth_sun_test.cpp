// The heliocentric Earth and the geocentric Sun: the barycentre moved by the
// Moon's share, and the Sun as the Earth negated. Their agreement with DE431
// is checked beside the planets (planets_test.cpp, AgainstDe431).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "velmor_ephemeris/earth.hpp"
#include "velmor_ephemeris/moon.hpp"
#include "velmor_ephemeris/planets.hpp"
#include "velmor_ephemeris/sun.hpp"
#include "velmor_time/scales/tt.hpp"

namespace {

using velmor_core::matrix::vector3::Vector3;
using velmor_ephemeris::earth::Vsop2013Earth;
using velmor_ephemeris::moon::ElpMpp02Moon;
using velmor_ephemeris::planets::Vsop2013Emb;
using velmor_ephemeris::sun::Vsop2013Sun;

constexpr double kAu = 149597870.7;


// Earth − barycentre = −μ·Moon: about 4,670 km (4,330–4,940 km with the
// Moon's distance), opposite to the Moon.
TEST(Vsop2013Earth, OffsetFromTheBarycentre) {
  for (double jd2 : {0.0, 5.5, 11.0, 20.25, -3000.0}) {
    SCOPED_TRACE(jd2);
    const auto e = Vsop2013Earth{}.heliocentric_position(2451545.0, jd2);
    const auto b = Vsop2013Emb::heliocentric_position(2451545.0, jd2);
    const auto m = ElpMpp02Moon{}.geocentric_position_icrs(2451545.0, jd2);
    const Vector3 d = *e - *b;
    EXPECT_GT(norm(d) * kAu, 4300.0);
    EXPECT_LT(norm(d) * kAu, 4950.0);
    EXPECT_NEAR(dot(d, *m) / (norm(d) * norm(*m)), -1.0, 1e-12);
  }
}

TEST(Vsop2013Sun, IsTheEarthNegatedExactly) {
  for (double jd2 : {0.0, 0.5, -18262.5, 36525.0}) {
    const auto e = Vsop2013Earth{false}.heliocentric_state(2451545.0, jd2);
    const auto s = Vsop2013Sun::geocentric_state(2451545.0, jd2);
    const auto sp = Vsop2013Sun::geocentric_position(2451545.0, jd2);
    EXPECT_EQ(s->position, (Vector3{-e->position.x, -e->position.y, -e->position.z}));
    EXPECT_EQ(s->velocity, (Vector3{-e->velocity.x, -e->velocity.y, -e->velocity.z}));
    EXPECT_EQ(*sp, s->position);
  }
}

// The Earth's state: position at t, velocity the series' analytic rate,
// against a five-point difference over ±0.05 and ±0.1 day on jd2 (its
// rounding and truncation: measured 1.8e-12 AU/day against 0.017 AU/day); the
// DE405-fit Moon moves the Earth by metres only.
TEST(Vsop2013Earth, StateAndFit) {
  const double h = 0.05;
  const Vsop2013Earth earth{};
  const auto s = earth.heliocentric_state(2458849.5, 0.75);
  const auto at = [&](double d) { return *earth.heliocentric_position(2458849.5, 0.75 + d); };
  const Vector3 fd = ((at(h) - at(-h)) * 8.0 - (at(2 * h) - at(-2 * h))) * (1.0 / (12.0 * h));
  EXPECT_EQ(s->position, *earth.heliocentric_position(2458849.5, 0.75));
  EXPECT_LT(norm(s->velocity - fd), 5e-12);
  const auto d405 = Vsop2013Earth{true}.heliocentric_position(2458849.5, 0.75);
  const double shift_km = norm(*d405 - s->position) * kAu;
  EXPECT_GT(shift_km, 0.0);
  EXPECT_LT(shift_km, 0.01);
  // About 29.8 km/s.
  EXPECT_NEAR(norm(s->velocity) * kAu / 86400.0, 29.8, 0.6);
}

}  // namespace

namespace {

using velmor_time::scales::tdb::TDB;
using velmor_time::scales::tt::TT;

template <class T>
concept PlanetTakes = requires(T t) { velmor_ephemeris::planets::Vsop2013Mars::geocentric_position(t); };
template <class T>
concept MoonTakes = requires(T t, ElpMpp02Moon m) { m.geocentric_position_icrs(t); };
template <class T>
concept SunTakes = requires(T t) { Vsop2013Sun::geocentric_state(t); };

// The typed entry points take TDB and nothing else: a TT instant or a bare
// day count does not compile.
static_assert(PlanetTakes<TDB> && MoonTakes<TDB> && SunTakes<TDB>);
static_assert(!PlanetTakes<TT> && !MoonTakes<TT> && !SunTakes<TT>);
static_assert(!PlanetTakes<double> && !MoonTakes<double> && !SunTakes<double>);

TEST(TypedInstants, SameAsTheTwoPartForm) {
  const TDB t(2459000.5, 0.3125);
  EXPECT_EQ(*velmor_ephemeris::planets::Vsop2013Saturn::geocentric_position(t),
            *velmor_ephemeris::planets::Vsop2013Saturn::geocentric_position(2459000.5, 0.3125));
  EXPECT_EQ(*ElpMpp02Moon{}.geocentric_state(t), *ElpMpp02Moon{}.geocentric_state(2459000.5, 0.3125));
  EXPECT_EQ(*Vsop2013Earth{}.heliocentric_state(t), *Vsop2013Earth{}.heliocentric_state(2459000.5, 0.3125));
  EXPECT_EQ(*Vsop2013Sun::geocentric_position(t), *Vsop2013Sun::geocentric_position(2459000.5, 0.3125));
}

}  // namespace
