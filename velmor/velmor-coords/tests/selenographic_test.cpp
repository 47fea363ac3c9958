// Lunar libration against Meeus's worked example 53.a, and the selenographic
// frame against ERFA's Moon (eraMoon98) and the IAU pole of the Moon.
#include <gtest/gtest.h>

#include <cmath>

#include <erfa.h>

#include "lunar/libration.hpp"
#include "velmor_coords/frames/selenographic.hpp"
#include "velmor_coords/lunar.hpp"
#include "velmor_coords/transforms.hpp"

namespace {

using velmor_coords::distance::Distance;
using velmor_coords::errors::CoordErrorKind;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_coords::frames::selenographic::SelenographicPosition;
using velmor_time::scales::tt::TT;

constexpr double kPiSelenographic = 3.141592653589793;
constexpr double kTwoPiSelenographic = 6.283185307179586;
constexpr double kDegSelenographic = 0.017453292519943295;
constexpr double kJD53a = 2448724.5;  // 1992 April 12, 0h TD

static_assert(velmor_coords::transforms::CoordinateFrame<SelenographicPosition>);

// 1. Meeus, Astronomical Algorithms (2nd ed.), example 53.a, from the book's
// inputs: l′ = −1.206°, b′ = +4.194°, l = −1.23°, b = +4.20°, P = 15.08°
// (tolerances: half a unit of the book's last digit).
TEST(Libration, MeeusExample53a) {
  const double t = (kJD53a - 2451545.0) / 36525.0;
  const auto lib = velmor_coords::lunar::detail::meeus_libration(t, 133.167269 * kDegSelenographic, -3.229127 * kDegSelenographic, 0.004610 * kDegSelenographic,
                                                                 23.440636 * kDegSelenographic, 134.688470 * kDegSelenographic);
  EXPECT_NEAR(lib.optical_lon / kDegSelenographic, -1.206, 0.0005);
  EXPECT_NEAR(lib.optical_lat / kDegSelenographic, 4.194, 0.0005);
  EXPECT_NEAR(lib.lon / kDegSelenographic, -1.23, 0.005);
  EXPECT_NEAR(lib.lat / kDegSelenographic, 4.20, 0.005);
  EXPECT_NEAR(lib.axis_angle / kDegSelenographic, 15.08, 0.005);
}

// 2. The same date end to end (ELP/MPP02 Moon, IAU 2006 precession, 2000B
// nutation): the Moon's place differs from the book's truncated series by a
// few arcseconds (measured: l′, b′ within 0.0004°, P within 0.004° of the
// book's digits).
TEST(Libration, MeeusExample53aEndToEnd) {
  const auto o = velmor_coords::lunar::compute_lunar_orientation(TT(kJD53a, 0.0));
  EXPECT_NEAR(o.libration_lon / kDegSelenographic, -1.206, 0.001);
  EXPECT_NEAR(o.libration_lat / kDegSelenographic, 4.194, 0.001);
  EXPECT_NEAR(o.sub_earth_lon / kDegSelenographic, -1.23, 0.005);
  EXPECT_NEAR(o.sub_earth_lat / kDegSelenographic, 4.20, 0.005);
  EXPECT_NEAR(o.axis_angle / kDegSelenographic, 15.08, 0.005);
  const auto opt = velmor_coords::lunar::compute_optical_libration(TT(kJD53a, 0.0));
  EXPECT_EQ(opt.first, o.libration_lon);
  EXPECT_EQ(opt.second, o.libration_lat);
  const auto sub = velmor_coords::lunar::compute_sub_earth_point(TT(kJD53a, 0.0));
  EXPECT_EQ(sub.first, o.sub_earth_lon);
  EXPECT_EQ(sub.second, o.sub_earth_lat);
}

// 3. Over 2024–2025 the libration reaches its known extremes: about ±7.9° in
// longitude and ±6.8° in latitude (Meeus ch. 53; the 0.6° of a mere
// physical-libration series is far too small).
TEST(Libration, RangeOverTwoYears) {
  double max_l = 0.0, max_b = 0.0;
  for (double d = 0.0; d < 730.0; d += 0.5) {
    const auto [l, b] = velmor_coords::lunar::compute_sub_earth_point(TT(2460310.5, d));
    max_l = std::max(max_l, std::fabs(l));
    max_b = std::max(max_b, std::fabs(b));
  }
  EXPECT_GT(max_l / kDegSelenographic, 7.0);
  EXPECT_LT(max_l / kDegSelenographic, 8.3);
  EXPECT_GT(max_b / kDegSelenographic, 6.4);
  EXPECT_LT(max_b / kDegSelenographic, 7.0);
}

// 4. The frame's geometry against independent references, at several dates:
// (a) the sub-Earth point maps to the Moon→Earth direction of eraMoon98
//     (Meeus's ELP-2000/82 series, ~10″): measured ≤ 0.0011°, bound 0.002°;
// (b) the selenographic north pole maps to the IAU/WGCCRE pole of the Moon
//     (Archinal et al. 2011, main terms E1–E4 only): measured ≤ 0.026°, bound
//     0.03° (the omitted terms and the mean-Earth against Cassini axes).
TEST(Selenographic, GeometryAgainstIndependentReferences) {
  const double dates[] = {2448724.5, 2451545.0, 2455197.5, 2460310.5, 2460700.25, 2462503.5};
  for (const double jd : dates) {
    SCOPED_TRACE(jd);
    const TT tt(jd, 0.0);
    double pv[2][3];
    eraMoon98(jd, 0.0, pv);
    auto earth_dir = ICRSPosition::from_unit_vector({-pv[0][0], -pv[0][1], -pv[0][2]});
    auto sub = SelenographicPosition::sub_earth_point(tt);
    ASSERT_TRUE(sub.has_value());
    auto sub_icrs = sub->to_icrs(tt);
    ASSERT_TRUE(sub_icrs.has_value());
    EXPECT_LT(sub_icrs->angular_separation(*earth_dir) / kDegSelenographic, 0.002);

    const double d = jd - 2451545.0, t = d / 36525.0;
    const double e1 = (125.045 - 0.0529921 * d) * kDegSelenographic, e2 = (250.089 - 0.1059842 * d) * kDegSelenographic;
    const double e3 = (260.008 + 13.0120009 * d) * kDegSelenographic, e4 = (176.625 + 13.3407154 * d) * kDegSelenographic;
    const double a0 = 269.9949 + 0.0031 * t - 3.8787 * std::sin(e1) - 0.1204 * std::sin(e2) + 0.0700 * std::sin(e3) -
                      0.0172 * std::sin(e4);
    const double d0 = 66.5392 + 0.0130 * t + 1.5419 * std::cos(e1) + 0.0239 * std::cos(e2) - 0.0278 * std::cos(e3) +
                      0.0068 * std::cos(e4);
    auto pole = SelenographicPosition::create(kPiSelenographic / 2, 0.0)->to_icrs(tt);
    ASSERT_TRUE(pole.has_value());
    EXPECT_LT(pole->angular_separation(*ICRSPosition::from_degrees(a0, d0)) / kDegSelenographic, 0.03);
  }
}

// 5. The short Moon series at J2000.0: ra ≈ 222.38814°, dec ≈ −10.96172°.
TEST(Lunar, ShortMoonSeries) {
  auto m = velmor_coords::lunar::get_moon_icrs(TT(2451545.0, 0.0));
  ASSERT_TRUE(m.has_value());
  EXPECT_NEAR(m->ra() / kDegSelenographic, 222.38814, 1e-5);
  EXPECT_NEAR(m->dec() / kDegSelenographic, -10.96172, 1e-5);
  EXPECT_EQ(velmor_coords::lunar::get_moon_icrs(TT(NAN, 0.0)).error().kind, CoordErrorKind::CoreCalculation);
}

// 6. Constructors, round trips, visibility, text forms.
TEST(Selenographic, ConstructorsRoundTripVisibilityText) {
  EXPECT_EQ(SelenographicPosition::create(1.6, 0.0).error().kind, CoordErrorKind::CoreCalculation);
  EXPECT_DOUBLE_EQ(SelenographicPosition::create(0.0, -0.5)->lon(), kTwoPiSelenographic - 0.5);

  const TT tt(2460500.5, 0.25);
  const Distance r = *Distance::from_kilometers(1737.4);
  auto p = SelenographicPosition::with_radius(0.3, 5.0, r);
  auto icrs = p->to_icrs(tt);
  ASSERT_TRUE(icrs.has_value());
  EXPECT_EQ(icrs->distance(), r);
  auto back = SelenographicPosition::from_icrs(*icrs, tt);
  ASSERT_TRUE(back.has_value());
  EXPECT_NEAR(back->lat(), 0.3, 1e-14);
  EXPECT_NEAR(back->lon(), 5.0, 1e-14);
  EXPECT_EQ(back->radius(), r);

  auto sub = SelenographicPosition::sub_earth_point(tt);
  EXPECT_TRUE(sub->is_visible_from_earth(tt));
  // Points just inside and just outside 90° of the sub-Earth point, along its meridian.
  const double toward_south = sub->lat() >= 0.0 ? -1.0 : 1.0;
  auto inside = SelenographicPosition::create(sub->lat() + toward_south * (kPiSelenographic / 2 - 1e-6), sub->lon());
  auto outside = SelenographicPosition::create(sub->lat() + toward_south * (kPiSelenographic / 2 + 1e-6), sub->lon());
  EXPECT_TRUE(inside->is_visible_from_earth(tt));
  EXPECT_FALSE(outside->is_visible_from_earth(tt));
  auto far_side = SelenographicPosition::create(-sub->lat(), sub->lon() + kPiSelenographic);
  EXPECT_FALSE(far_side->is_visible_from_earth(tt));

  EXPECT_EQ(display(*SelenographicPosition::from_degrees(10.0, 20.0)), "Selenographic(lat=10.000000°, lon=20.000000°)");
  EXPECT_EQ(display(*SelenographicPosition::with_radius(0.0, 0.0, *Distance::from_au(1.0))),
            "Selenographic(lat=0.000000°, lon=0.000000°, r=1.000 AU)");
}

}  // namespace
