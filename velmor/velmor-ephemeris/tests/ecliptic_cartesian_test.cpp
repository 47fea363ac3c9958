// The VSOP2013 frame tie. Expected values: the rotation R3(−φ)·R1(−ε) of
// VSOP2013.f with ε = 84381.41136″, φ = −0.05188″, written out by hand for
// the unit vectors (sin φ = −2.515213377596246e-7 to 16 digits).
#include <gtest/gtest.h>

#include <cmath>

#include "velmor_ephemeris/ecliptic_cartesian.hpp"

namespace {

using velmor_ephemeris::ecliptic_cartesian::EclipticCartesian;
using velmor_core::matrix::vector3::Vector3;

TEST(EclipticCartesian, UnitVectors) {
  struct Row {
    EclipticCartesian in;
    Vector3 out;  // cφ and sφ of −0.05188″, sε and cε of 84381.41136″
  };
  const Row rows[] = {
      // x: (cφ, sφ, 0): the equinox lies at ICRS right ascension φ.
      {{1, 0, 0}, {0.9999999999999684, -2.515213377596246e-7, 0.0}},
      // z, the ecliptic pole: (sφ·sε, −cφ·sε, cε)
      {{0, 0, 1}, {-1.0004940139786858e-7, -0.3977769929542964, 0.9174821327286039}},
      // y: (−sφ·cε, cφ·cε, sε)
      {{0, 1, 0}, {2.3076633339445192e-7, 0.9174821327285749, 0.397776992954309}},
  };
  for (const Row& r : rows) {
    const Vector3 v = r.in.to_icrs();
    EXPECT_NEAR(v.x, r.out.x, 1e-16);
    EXPECT_NEAR(v.y, r.out.y, 2e-16);
    EXPECT_NEAR(v.z, r.out.z, 2e-16);
  }
}

TEST(EclipticCartesian, RoundTripZeroAndLength) {
  EXPECT_EQ(EclipticCartesian{}.to_icrs(), (Vector3{0.0, 0.0, 0.0}));
  const EclipticCartesian cases[] = {{-0.1300935512, -0.4472874826, -0.0245983171},
                                     {30.1, -2.5, 0.7},
                                     {1e-9, 3e-9, -2e-9}};
  for (const auto& c : cases) {
    const Vector3 v = c.to_icrs();
    const EclipticCartesian back = EclipticCartesian::from_icrs(v);
    const double scale = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    EXPECT_NEAR(back.x, c.x, 4e-16 * scale);
    EXPECT_NEAR(back.y, c.y, 4e-16 * scale);
    EXPECT_NEAR(back.z, c.z, 4e-16 * scale);
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), scale, 4e-16 * scale);
  }
}

TEST(EclipticCartesian, NonFinitePropagates) {
  const Vector3 v = EclipticCartesian{NAN, 0.0, 0.0}.to_icrs();
  EXPECT_TRUE(std::isnan(v.x));
  EXPECT_TRUE(std::isnan(v.y));
}

}  // namespace
