// Solar orientation against Meeus's worked examples 29.a and 29.b, and the
// heliographic frames against ERFA's Earth (eraEpv00) and the IAU solar pole.
#include <gtest/gtest.h>

#include <cmath>

#include <erfa.h>

#include "solar/sun_geometry.hpp"
#include "velmor_coords/frames/heliographic.hpp"
#include "velmor_coords/solar.hpp"
#include "velmor_coords/transforms.hpp"

namespace {

using velmor_coords::distance::Distance;
using velmor_coords::errors::CoordErrorKind;
using velmor_coords::frames::heliographic::HeliographicCarrington;
using velmor_coords::frames::heliographic::HeliographicStonyhurst;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_time::scales::tt::TT;
namespace solar = velmor_coords::solar;

constexpr double kPiHeliographic = 3.141592653589793;
constexpr double kTwoPiHeliographic = 6.283185307179586;
constexpr double kDeg = 0.017453292519943295;

static_assert(velmor_coords::transforms::CoordinateFrame<HeliographicStonyhurst>);
static_assert(velmor_coords::transforms::CoordinateFrame<HeliographicCarrington>);

// 1. Meeus, Astronomical Algorithms (2nd ed.), example 29.a, 1992 Oct 13.0 TD:
// P = 26.27°, B0 = 5.99°, L0 = 238.63°. Measured 26.2732°, 5.9881°, 238.6432°:
// the book takes the Sun from the full VSOP87 theory, we from the short
// series of ch. 25, whose ~0.01° in longitude passes straight into L0.
TEST(SolarOrientation, MeeusExample29a) {
  const auto o = solar::compute_solar_orientation(TT(2448908.5, 0.0));
  EXPECT_NEAR(o.p / kDeg, 26.27, 0.005);
  EXPECT_NEAR(o.b0 / kDeg, 5.99, 0.005);
  EXPECT_NEAR(o.l0 / kDeg, 238.63, 0.015);
  EXPECT_EQ(solar::compute_p(TT(2448908.5, 0.0)), o.p);
  EXPECT_EQ(solar::compute_b0(TT(2448908.5, 0.0)), o.b0);
  EXPECT_EQ(solar::compute_l0(TT(2448908.5, 0.0)), o.l0);
}

// 2. Rotation starts (Meeus eq. 29.1; example 29.b: rotation 1699 starts at
// JDE 2444480.7230, 1980 Aug 29.22): the rotation number steps there and the
// disc centre's Carrington longitude passes 0° (measured within 0.008°).
TEST(SolarOrientation, CarringtonRotations) {
  EXPECT_NEAR(solar::detail::carrington_rotation_start(1699.0), 2444480.7230, 1e-4);
  for (const double c : {2.0, 1699.0, 1958.0, 2000.0, 2250.0}) {
    SCOPED_TRACE(c);
    const double start = solar::detail::carrington_rotation_start(c);
    EXPECT_EQ(solar::carrington_rotation_number(TT(start, 0.001)), static_cast<std::uint32_t>(c));
    EXPECT_EQ(solar::carrington_rotation_number(TT(start, -0.001)), static_cast<std::uint32_t>(c) - 1);
    const double l0 = std::remainder(solar::compute_l0(TT(start, 0.0)), kTwoPiHeliographic);
    EXPECT_NEAR(l0 / kDeg, 0.0, 0.01);
  }
  // J2000.0 falls 2.7 h before rotation 1958 begins.
  EXPECT_EQ(solar::carrington_rotation_number(TT(2451545.0, 0.0)), 1957u);
  // Rotation 1 began 1853 Nov 9 (JDE 2398167.4); the meridian epoch JD 2398220
  // already lies in rotation 2. Everything earlier counts as rotation 1.
  EXPECT_EQ(solar::carrington_rotation_number(TT(2398170.0, 0.0)), 1u);
  EXPECT_EQ(solar::carrington_rotation_number(TT(2398220.0, 0.0)), 2u);
  EXPECT_EQ(solar::carrington_rotation_number(TT(2000000.0, 0.0)), 1u);
  EXPECT_EQ(solar::carrington_rotation_number(TT(NAN, 0.0)), 1u);
  EXPECT_EQ(solar::carrington_rotation_number(TT(1e300, 0.0)), 4294967295u);
}

// 3. The short solar series at J2000.0 (values of the series itself):
// ra 281.2824783°, dec −23.0339572°, R 0.98330843 AU; B0 −3.0132° (Meeus's
// K and the longitude without nutation: 0.0004° from the −3.0128° of a
// nutated longitude).
TEST(SolarOrientation, ShortSeriesAtJ2000) {
  const TT j2000(2451545.0, 0.0);
  auto sun = solar::get_sun_icrs(j2000);
  ASSERT_TRUE(sun.has_value());
  EXPECT_NEAR(sun->ra() / kDeg, 281.2824783, 1e-7);
  EXPECT_NEAR(sun->dec() / kDeg, -23.0339572, 1e-7);
  EXPECT_NEAR(solar::sun_earth_distance(j2000), 0.98330843, 1e-8);
  // eraEpv00's Sun-Earth distance agrees to the short series' 1e-5 AU.
  double pvh[2][3], pvb[2][3];
  eraEpv00(2451545.0, 0.0, pvh, pvb);
  EXPECT_NEAR(solar::sun_earth_distance(j2000), std::sqrt(pvh[0][0] * pvh[0][0] + pvh[0][1] * pvh[0][1] + pvh[0][2] * pvh[0][2]), 2e-5);
  EXPECT_NEAR(solar::compute_b0(j2000) / kDeg, -3.0128, 0.001);
  EXPECT_EQ(solar::get_sun_icrs(TT(NAN, 0.0)).error().kind, CoordErrorKind::CoreCalculation);
}

// 4. Geometry against independent references, at several dates:
// (a) the disc centre maps to the Sun→Earth direction of eraEpv00 (geometric;
//     ours is apparent, so the 20″ aberration and the series' error remain):
//     measured ≤ 0.0048°, bound 0.006°;
// (b) the solar north pole maps to the IAU pole of the Sun, α0 = 286.13°,
//     δ0 = 63.87° (ICRF; Archinal et al. 2011, given to 0.01°): measured
//     ≤ 0.0061° over 1992–2065, bound 0.008°.
TEST(Heliographic, GeometryAgainstIndependentReferences) {
  const double dates[] = {2448908.5, 2451545.0, 2455197.5, 2458849.5, 2460700.25, 2469807.5};
  for (const double jd : dates) {
    SCOPED_TRACE(jd);
    const TT tt(jd, 0.0);
    double pvh[2][3], pvb[2][3];
    eraEpv00(jd, 0.0, pvh, pvb);
    auto earth_dir = ICRSPosition::from_unit_vector({pvh[0][0], pvh[0][1], pvh[0][2]});
    auto centre = HeliographicStonyhurst::disk_center(tt).to_icrs(tt);
    ASSERT_TRUE(centre.has_value());
    EXPECT_LT(centre->angular_separation(*earth_dir) / kDeg, 0.006);
    auto pole = HeliographicStonyhurst::create(kPiHeliographic / 2, 0.0)->to_icrs(tt);
    ASSERT_TRUE(pole.has_value());
    EXPECT_LT(pole->angular_separation(*ICRSPosition::from_degrees(286.13, 63.87)) / kDeg, 0.008);
  }
}

// 5. Frame conversions: disc centre, Carrington ↔ Stonyhurst, ICRS round trips.
TEST(Heliographic, ConversionsAndRoundTrips) {
  const TT tt(2460000.5, 0.75);
  const auto dc = HeliographicStonyhurst::disk_center(tt);
  EXPECT_EQ(dc.lon(), 0.0);
  EXPECT_EQ(dc.lat(), solar::compute_b0(tt));
  EXPECT_FALSE(dc.radius().has_value());

  const Distance r = *Distance::from_kilometers(695700.0);
  auto s = HeliographicStonyhurst::with_radius(-0.4, 1.0, r);
  auto c = s->to_carrington(tt);
  ASSERT_TRUE(c.has_value());
  EXPECT_NEAR(std::remainder(c->lon() - (1.0 + solar::compute_l0(tt)), kTwoPiHeliographic), 0.0, 1e-15);
  auto s2 = c->to_stonyhurst(tt);
  EXPECT_NEAR(std::remainder(s2->lon() - 1.0, kTwoPiHeliographic), 0.0, 1e-15);
  EXPECT_EQ(s2->lat(), -0.4);
  EXPECT_EQ(s2->radius(), r);

  auto icrs = s->to_icrs(tt);
  ASSERT_TRUE(icrs.has_value());
  EXPECT_EQ(icrs->distance(), r);
  auto back = HeliographicStonyhurst::from_icrs(*icrs, tt);
  EXPECT_NEAR(back->lat(), -0.4, 1e-14);
  EXPECT_NEAR(back->lon(), 1.0, 1e-14);
  auto c_icrs = c->to_icrs(tt);
  EXPECT_LT(c_icrs->angular_separation(*icrs), 1e-14);
  auto c_back = HeliographicCarrington::from_icrs(*icrs, tt);
  EXPECT_NEAR(std::remainder(c_back->lon() - c->lon(), kTwoPiHeliographic), 0.0, 1e-14);
  EXPECT_EQ(c_back->radius(), r);
}

// 6. Constructors and text forms.
TEST(Heliographic, ConstructorsAndText) {
  EXPECT_EQ(HeliographicStonyhurst::create(1.6, 0.0).error().kind, CoordErrorKind::CoreCalculation);
  EXPECT_EQ(HeliographicStonyhurst::create(0.0, NAN).error().kind, CoordErrorKind::CoreCalculation);
  EXPECT_DOUBLE_EQ(HeliographicStonyhurst::create(0.0, -0.5)->lon(), kTwoPiHeliographic - 0.5);
  EXPECT_EQ(display(*HeliographicStonyhurst::from_degrees(-15.0, 30.0)),
            "HeliographicStonyhurst(lat=-15.000000°, lon=30.000000°)");
  const TT tt(2451545.0, 0.0);
  auto c = HeliographicStonyhurst::with_radius(0.0, 0.0, *Distance::from_au(1.0))->to_carrington(tt);
  const std::string text = display(*c);
  EXPECT_EQ(text.rfind("HeliographicCarrington(lat=0.000000°, lon=", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 15), "°, r=1.000 AU)");
}

}  // namespace
