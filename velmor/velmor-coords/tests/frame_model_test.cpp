// ICRS positions, distances and their text forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <erfa.h>

#include "velmor_coords/distance.hpp"
#include "velmor_coords/frames/icrs.hpp"
#include "velmor_coords/transforms.hpp"

namespace {

using velmor_coords::distance::Distance;
using velmor_coords::errors::CoordError;
using velmor_coords::errors::CoordErrorKind;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_core::matrix::vector3::Vector3;

constexpr double kPiFrameModel = 3.141592653589793;
constexpr double kTwoPiFrameModel = 6.283185307179586;
// Serves both as a bad input and, in the constructor table, as the mark of a row that must be
// refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Checked at compile time: if ICRSPosition stops meeting the concept, this file no longer builds.
static_assert(velmor_coords::transforms::CoordinateFrame<ICRSPosition>);

// Dereferences without a check, so x must be positive and finite; refused values have to go
// through Distance::from_parsecs directly.
Distance pc(double x) { return *Distance::from_parsecs(x); }

// 1. Constructors: reduction of ra, the narrow declination check, units.
TEST(ICRSPosition, Constructors) {
  struct Case {
    const char* what;
    std::expected<ICRSPosition, CoordError> got;
    double ra, dec;  // expected [rad]; NaN means "refused with CoreCalculation"
  };
  // Right ascension wraps by one turn, −0.5 becoming about 5.783 and 7 about 0.717, while
  // declination is never wrapped. The 90.000001° row lies only 1.7e-8 rad past the pole and must
  // still be refused, which bounds the slack of the check.
  const Case cases[] = {
      {"ra −0.5 reduced", ICRSPosition::create(-0.5, 0.0), kTwoPiFrameModel - 0.5, 0.0},
      {"ra 7 reduced", ICRSPosition::create(7.0, 0.0), 7.0 - kTwoPiFrameModel, 0.0},
      {"dec 90° accepted", ICRSPosition::from_degrees(10.0, 90.0), 10.0 * 0.017453292519943295, kPiFrameModel / 2},
      {"dec 90.000001° refused", ICRSPosition::from_degrees(10.0, 90.000001), kNaN, kNaN},
      {"6 h is π/2", ICRSPosition::from_hours_degrees(6.0, 0.0), kPiFrameModel / 2, 0.0},
      {"ra NaN refused", ICRSPosition::create(kNaN, 0.0), kNaN, kNaN},
      {"dec inf refused", ICRSPosition::create(0.0, kInf), kNaN, kNaN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // NaN compares unequal even to itself, so the mark needs isnan. The continue keeps refused
    // rows away from the dereferences below.
    if (std::isnan(c.ra)) {
      ASSERT_FALSE(c.got.has_value());
      EXPECT_EQ(c.got.error().kind, CoordErrorKind::CoreCalculation);
      continue;
    }
    ASSERT_TRUE(c.got.has_value()) << display(c.got.error());
    EXPECT_DOUBLE_EQ(c.got->ra(), c.ra);
    EXPECT_DOUBLE_EQ(c.got->dec(), c.dec);
    EXPECT_FALSE(c.got->distance().has_value());
  }
}

// 2. Vectors to positions and back.
TEST(ICRSPosition, FromVectors) {
  struct Case {
    Vector3 v;
    double ra, dec;
  };
  // Lengths differ from 1 on purpose, since only the direction counts. At the pole right ascension
  // is undefined and 0 is expected. For (0, −1, 0) the angle −π/2 has to come back as 3π/2.
  const Case cases[] = {
      {{0, 0, 5}, 0.0, kPiFrameModel / 2},
      {{0, -1, 0}, 3 * kPiFrameModel / 2, 0.0},
      {{1, 1, 0}, kPiFrameModel / 4, 0.0},
      {{-2, 0, -2}, kPiFrameModel, -kPiFrameModel / 4},
  };
  for (const auto& c : cases) {
    auto p = ICRSPosition::from_unit_vector(c.v);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->ra(), c.ra, 1e-15);
    EXPECT_NEAR(p->dec(), c.dec, 1e-15);
  }
  // The two vector constructors refuse a zero vector with different texts, so the message tells
  // which one was called.
  auto zero = ICRSPosition::from_unit_vector({0, 0, 0});
  ASSERT_FALSE(zero.has_value());
  EXPECT_EQ(display(zero.error()), "Invalid coordinate: Zero vector");
  auto zero_pos = ICRSPosition::from_position_vector({0, 0, 0});
  ASSERT_FALSE(zero_pos.has_value());
  EXPECT_EQ(display(zero_pos.error()), "Invalid coordinate: Zero position vector");

  // The vector is in AU: 206264.806247096 AU along x is one parsec towards ra 0, dec 0.
  auto one_pc = ICRSPosition::from_position_vector({206264.806247096, 0, 0});
  ASSERT_TRUE(one_pc.has_value());
  EXPECT_EQ(one_pc->ra(), 0.0);
  EXPECT_EQ(one_pc->dec(), 0.0);
  // The AU-per-parsec constant and its reciprocal agree to 15 digits only: 1 − 1.7e-15.
  EXPECT_NEAR(one_pc->distance()->parsecs(), 1.0, 3e-15);
  EXPECT_EQ(display(*one_pc), "ICRS(RA=0.000000°, Dec=0.000000°, d=1.000 pc)");

  // A position without a distance gives an error here; no unit length is assumed.
  auto no_d = ICRSPosition::create(1.0, 0.5)->position_vector();
  ASSERT_FALSE(no_d.has_value());
  EXPECT_EQ(display(no_d.error()), "Invalid coordinate: Distance required for position vector");

  // position_vector then from_position_vector returns the position.
  auto p = ICRSPosition::with_distance(4.0, -0.3, pc(2.5));
  // An ra of 4.0 lies beyond π, so the way back also exercises the wrap into 0 to 2π. The distance
  // tolerance is relative, 7.5e-15 pc at 2.5 pc.
  auto back = ICRSPosition::from_position_vector(*p->position_vector());
  EXPECT_NEAR(back->ra(), 4.0, 1e-15);
  EXPECT_NEAR(back->dec(), -0.3, 1e-15);
  EXPECT_NEAR(back->distance()->parsecs(), 2.5, 2.5 * 3e-15);
}

// 3. Separations against eraSeps (same Vincenty form: agreement to 1 ulp of π).
TEST(ICRSPosition, AngularSeparationMatchesEraSeps) {
  struct Case {
    double a_ra, a_dec, b_ra, b_dec;
  };
  // Covers the hard spots: identical points, opposite points, both poles, and a pair across ra 0
  // (6.2 to 0.1, about 0.183 rad apart). At 1e-9 rad the cosine differs from 1 by about 5e-19,
  // less than a double can hold, so an arccosine formula would return 0.
  const Case cases[] = {
      {0, 0, 0, 0},           {0, 0, kPiFrameModel, 0},         {0, kPiFrameModel / 2, 0, -kPiFrameModel / 2}, {1.0, 0.2, 1.0 + 1e-9, 0.2},
      {0.3, -1.2, 4.0, 1.1},  {6.2, 0.0, 0.1, 0.0},   {2.0, 1.5, 5.1, 1.5},     {3.0, 0.7, 0.1417, -0.7},
  };
  for (const auto& c : cases) {
    const double got = ICRSPosition::create(c.a_ra, c.a_dec)->angular_separation(*ICRSPosition::create(c.b_ra, c.b_dec));
    EXPECT_NEAR(got, eraSeps(c.a_ra, c.a_dec, c.b_ra, c.b_dec), 5e-16) << c.a_ra << " " << c.a_dec;
  }
  // Exact equality is possible because the sine of the double nearest π is about 1.2e-16, and
  // atan2 of that and −1 rounds to the same double.
  EXPECT_EQ(ICRSPosition::create(0, 0)->angular_separation(*ICRSPosition::create(kPiFrameModel, 0)), kPiFrameModel);
}

// 4. Distance constructors, with the values the definitions give.
TEST(Distance, Constructors) {
  struct Case {
    const char* what;
    std::expected<Distance, CoordError> got;
    double parsecs;
  };
  // Parallax in arcseconds inverts to parsecs, so 0.1″ gives 10. Modulus m gives 10^(m/5 + 1), so
  // 0 also gives 10. The number 4.848e-6 appears twice because 1 AU seen from one parsec spans 1″.
  const Case cases[] = {
      {"parallax 0.1″", Distance::from_parallax_arcsec(0.1), 10.0},
      {"parallax 100 mas", Distance::from_parallax_milliarcsec(100.0), 10.0},
      {"parallax 1″ in rad", Distance::from_parallax_angle(4.84813681109536e-6), 1.0},
      {"modulus 0", Distance::from_distance_modulus(0.0), 10.0},
      {"1 AU", Distance::from_au(1.0), 4.84813681109536e-6},
      {"1 ly", Distance::from_light_years(1.0), 0.3066013937},
      {"1 km", Distance::from_kilometers(1.0), 3.24077929e-14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.got.has_value());
    // The tolerance scales with the value; a fixed 1e-15 would allow a 3% error in the kilometre
    // row.
    EXPECT_NEAR(c.got->parsecs(), c.parsecs, 1e-15 * c.parsecs);
  }
  EXPECT_EQ(pc(10.0).distance_modulus(), 0.0);
}

// 5. Refusals and their messages (numbers in the plain decimal form).
TEST(Distance, Refusals) {
  struct Case {
    std::expected<Distance, CoordError> got;
    const char* message;  // nullptr: only the kind is checked
  };
  // Messages quote the value after conversion: −1e14 km is reported as −3.24077929 pc, and −5 mas
  // as −0.005 arcsec. A parallax of 5e-324 passes the parallax check, but its inverse overflows to
  // infinity and the distance check refuses it. Arithmetic results go through the same distance
  // check.
  const Case cases[] = {
      {Distance::from_parsecs(0.0), "Invalid distance: Distance must be positive and finite, got 0"},
      {Distance::from_parsecs(-1.0), "Invalid distance: Distance must be positive and finite, got -1"},
      {Distance::from_parsecs(kInf), "Invalid distance: Distance must be positive and finite, got inf"},
      {Distance::from_parsecs(kNaN), "Invalid distance: Distance must be positive and finite, got NaN"},
      {Distance::from_kilometers(-1e14), "Invalid distance: Distance must be positive and finite, got -3.24077929"},
      {Distance::from_parallax_arcsec(0.0), "Invalid distance: Parallax must be positive and finite, got 0 arcsec"},
      {Distance::from_parallax_milliarcsec(-5.0), "Invalid distance: Parallax must be positive and finite, got -0.005 arcsec"},
      {Distance::from_parallax_arcsec(5e-324), "Invalid distance: Distance must be positive and finite, got inf"},
      {pc(3.0) - pc(3.0), "Invalid distance: Distance must be positive and finite, got 0"},
      {pc(3.0) * -1.0, "Invalid distance: Distance must be positive and finite, got -3"},
      {pc(3.0) / 0.0, "Invalid distance: Distance must be positive and finite, got inf"},
  };
  for (const auto& c : cases) {
    // Must come before error(), which may only be read when no value is held.
    ASSERT_FALSE(c.got.has_value());
    EXPECT_EQ(c.got.error().kind, CoordErrorKind::InvalidDistance);
    EXPECT_EQ(display(c.got.error()), c.message);
  }
  // These operands and results are exact in binary, so plain equality is right.
  EXPECT_EQ((pc(3.0) + pc(1.5))->parsecs(), 4.5);
  EXPECT_EQ((pc(3.0) - pc(1.5))->parsecs(), 1.5);
  EXPECT_EQ((pc(3.0) * 2.0)->parsecs(), 6.0);
  EXPECT_EQ((pc(3.0) / 2.0)->parsecs(), 1.5);
  EXPECT_TRUE(Distance::from_parsecs(5e-324).has_value());  // subnormals count as positive
}

// 6. Text forms: unit bounds belong to the larger unit and are tested before rounding.
TEST(Distance, TextForms) {
  struct Case {
    double parsecs;
    const char* text;
  };
  // 0.0005 pc times 206264.8 is 103.132 AU. Exactly 0.001 pc already prints in pc, and 999.9999
  // stays in pc although it rounds to 1000.000.
  const Case cases[] = {
      {0.0005, "103.132 AU"},  {0.001, "0.001 pc"},     {999.9999, "1000.000 pc"},
      {1000.0, "1.000 kpc"},   {2500000.0, "2.500 Mpc"}, {1.0, "1.000 pc"},
  };
  for (const auto& c : cases) EXPECT_EQ(display(pc(c.parsecs)), c.text) << c.parsecs;
  // Without a distance the "d=" part is left out altogether.
  EXPECT_EQ(display(*ICRSPosition::from_degrees(180.0, -45.5)), "ICRS(RA=180.000000°, Dec=-45.500000°)");
}

}  // namespace
