// Focus: the map projection's corners, centre and clamping, and the
// ecliptic's equatorial place at the solstices, equinoxes and one octant.
#include <cmath>

#include <gtest/gtest.h>

#include "velmor_astrocartography/astrocartography.hpp"

namespace {

// Rows: (longitude, latitude) → pixels, exact in float.
struct MapCase {
  const char* what;
  double lon, lat;
  float x, y;
};
const MapCase kMap[] = {
    {"top-left corner", -180.0, 90.0, 0.0f, 0.0f},
    {"centre", 0.0, 0.0, 160.0f, 80.0f},
    {"clamped past the bottom-right", 200.0, -100.0, 320.0f, 160.0f},
    {"clamped past the top-left", -190.0, 95.0, 0.0f, 0.0f},
    {"Lima", -77.0, -12.0, 91.555556f, 90.666667f},
};

TEST(Astrocartography, ProjectionCornersCentreAndClamp) {
  for (const MapCase& c : kMap) {
    const auto [x, y] = velmor_astrocartography::project_lon_lat(c.lon, c.lat);
    EXPECT_FLOAT_EQ(x, c.x) << c.what;
    EXPECT_FLOAT_EQ(y, c.y) << c.what;
  }
}

// Rows: ecliptic longitude → (RA, Dec). 90°: the solstice, RA 90° and Dec
// the obliquity 23.4393°; 0° and 180°: the equinoxes; 270°: RA 270°, Dec −ε.
// 45°: tan RA = cos ε tan λ, sin Dec = sin ε sin λ (spherical triangle).
struct EclipticCase {
  double lambda, ra, dec;
};
const EclipticCase kEcliptic[] = {
    {0.0, 0.0, 0.0},
    {90.0, 90.0, 23.4393},
    {180.0, 180.0, 0.0},
    {270.0, 270.0, -23.4393},
    {45.0, 42.535821623, 16.336078100},
};

TEST(Astrocartography, EclipticToEquatorial) {
  for (const EclipticCase& c : kEcliptic) {
    const auto [ra, dec] = velmor_astrocartography::ecliptic_to_equatorial(c.lambda);
    // The built-in cosine and sine are those of 23.4393° to 16 digits; the
    // rows carry nine decimals, so 1e-8° covers their rounding.
    EXPECT_NEAR(ra, c.ra, 1e-8) << c.lambda;
    EXPECT_NEAR(dec, c.dec, 1e-8) << c.lambda;
    EXPECT_GE(ra, 0.0);
    EXPECT_LT(ra, 360.0);
  }
}

}  // namespace
