// Focus: the shadow's threshold and length, the hour angle's sign and range,
// and the hour lines of the three dials against published dial tables.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "shadow.hpp"
#include "velmor_sundial/dial.hpp"
#include "velmor_sundial/sundial.hpp"

namespace {

using velmor_sundial::dial::DialKind;

// Rows: Sun altitude and azimuth → shadow. Length 1/tan(alt): 1 at 45°
// (to rounding), none at exactly 1° and below.
struct ShadowCase {
  double alt, az;
  bool shadow;
  double az_expected, length;
};
const ShadowCase kShadows[] = {
    {45.0, 120.0, true, 300.0, 1.0},
    {1.0, 90.0, false, 0, 0},
    {0.5, 90.0, false, 0, 0},
    {1.0000001, 270.0, true, 90.0, 57.289956},
    {60.0, 200.0, true, 20.0, 0.57735026919},
};

TEST(Sundial, ShadowOfTheGnomon) {
  for (const ShadowCase& c : kShadows) {
    velmor_skywatch::SkyPosition sun;
    sun.alt_deg = c.alt;
    sun.az_deg = c.az;
    const auto [az, length] = velmor_sundial::detail::shadow_of(sun);
    ASSERT_EQ(az.has_value(), c.shadow) << c.alt;
    ASSERT_EQ(length.has_value(), c.shadow) << c.alt;
    if (c.shadow) {
      EXPECT_NEAR(*az, c.az_expected, 1e-12) << c.alt;
      EXPECT_NEAR(*length, c.length, 1e-5 * c.length) << c.alt;
    }
  }
}

TEST(Sundial, HourAngleIsNegativeBeforeNoonAndPositiveAfter) {
  // Greenwich, 2024-03-20: the equation of time is −7.5 min, so the Sun
  // crosses the meridian at 12:07.5 UT and 10:00 and 14:00 UT lie 31.9° before
  // and 28.1° after it; the J2000 right ascension (no precession to the date)
  // moves both by about 0.35°, hence 0.5°.
  const auto where = *velmor_sundial::Location::from_degrees(51.48, 0.0, 0.0);
  const auto morning = velmor_sundial::sundial_reading(velmor_sundial::UTC(2460389.5, 10.0 / 24.0), where);
  const auto afternoon = velmor_sundial::sundial_reading(velmor_sundial::UTC(2460389.5, 14.0 / 24.0), where);
  EXPECT_NEAR(morning.hour_angle_deg, -31.9, 0.5);
  EXPECT_NEAR(afternoon.hour_angle_deg, 28.1, 0.5);
  ASSERT_TRUE(morning.shadow_length && afternoon.shadow_length);
  EXPECT_NEAR(*morning.shadow_azimuth_deg, std::fmod(morning.sun.az_deg + 180.0, 360.0), 1e-12);
  EXPECT_NEAR(*morning.shadow_length, 1.0 / std::tan(morning.sun.alt_deg * M_PI / 180.0), 1e-12);
  const auto night = velmor_sundial::sundial_reading(velmor_sundial::UTC(2460389.5, 0.0), where);
  EXPECT_FALSE(night.shadow_length || night.shadow_azimuth_deg);
  EXPECT_GT(night.hour_angle_deg, 170.0);
  EXPECT_LE(night.hour_angle_deg, 180.0);
}

// Hour lines of a horizontal dial at 40° N, 13 h to 17 h, from the classic
// form tan θ = sin φ tan H evaluated apart (four decimals); 18 h lies at 90°.
TEST(Sundial, HorizontalDialAtFortyDegrees) {
  const double expected[] = {0.0, 9.7724, 20.3606, 32.7324, 48.0699, 67.3709, 90.0};
  const auto d = velmor_sundial::dial::dial_layout(DialKind::Horizontal, 40.0);
  ASSERT_EQ(d.hour_lines.size(), 13u);
  EXPECT_EQ(d.style_angle_deg, 40.0);
  for (int k = 0; k <= 6; ++k) {
    const auto& line = d.hour_lines[6 + k];
    EXPECT_EQ(line.hour, 12.0 + k);
    EXPECT_NEAR(line.line_angle_deg, expected[k], 1e-4) << line.hour;
    EXPECT_NEAR(d.hour_lines[6 - k].line_angle_deg, -expected[k], 1e-4) << 12 - k;
  }
}

TEST(Sundial, EquatorialAndVerticalDials) {
  const auto eq = velmor_sundial::dial::dial_layout(DialKind::Equatorial, -33.9);
  EXPECT_EQ(eq.style_angle_deg, 90.0);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(eq.hour_lines[i].line_angle_deg, -90.0 + 15.0 * i);
    EXPECT_EQ(eq.hour_lines[i].hour_angle_deg, -90.0 + 15.0 * i);
  }
  // A vertical dial at φ is the horizontal dial of the colatitude.
  const auto v = velmor_sundial::dial::dial_layout(DialKind::Vertical, 50.0);
  EXPECT_EQ(v.style_angle_deg, 40.0);
  for (int i = 0; i < 13; ++i) {
    EXPECT_NEAR(v.hour_lines[i].line_angle_deg,
                velmor_sundial::dial::hour_line_angle_deg(DialKind::Horizontal, 40.0, -90.0 + 15.0 * i), 1e-12);
  }
  EXPECT_NEAR(v.hour_lines.front().line_angle_deg, -90.0, 1e-12);
  // At the equator the horizontal dial's 6 h and 18 h lines fold onto noon.
  EXPECT_EQ(velmor_sundial::dial::hour_line_angle_deg(DialKind::Horizontal, 0.0, 90.0), 0.0);
  // A kind outside the three behaves as equatorial.
  EXPECT_EQ(velmor_sundial::dial::hour_line_angle_deg(static_cast<DialKind>(7), 40.0, 33.0), 33.0);
  EXPECT_EQ(velmor_sundial::dial::dial_layout(static_cast<DialKind>(7), 40.0).style_angle_deg, 90.0);
}

}  // namespace
