/*
 * Checks how a Location is validated on creation and how it converts to geocentric distances from
 * the Earth's axis and equatorial plane. Both factories, one taking degrees and one radians,
 * return an expected whose error names the first failed check. Accepted locations are then
 * converted in kilometres and metres and compared with ERFA on the WGS84 ellipsoid. The fields can
 * also be written directly, which bypasses the factories' checks, and the last test covers that
 * route.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <erfa.h>

#include "velmor_core/location/core.hpp"

namespace {

using velmor_core::location::core::Location;

TEST(Location, ChecksInOrder) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    bool degrees;
    double lat, lon, h;
    const char* message;  // nullptr: accepted
  };
  // The limits themselves are accepted, at both ends for latitude and longitude. The row with
  // three NaNs expects the latitude message, which fixes latitude as the first value checked. The
  // wording depends on the factory: degree limits for one, π limits for the other.
  const Case cases[] = {
      {true, 90.0, 180.0, 0.0, nullptr},
      {true, -90.0, -180.0, -12000.0, nullptr},
      {true, 0.0, 0.0, 100000.0, nullptr},
      {true, nan, nan, nan, "Latitude degrees must be finite"},
      {true, 0.0, inf, 0.0, "Longitude degrees must be finite"},
      {true, 90.000001, 0.0, 0.0, "Latitude outside valid range [-90, 90] degrees"},
      {true, 0.0, -180.5, 0.0, "Longitude outside valid range [-180, 180] degrees"},
      {true, 0.0, 0.0, nan, "Height must be finite"},
      {true, 0.0, 0.0, 100000.5, "Height outside reasonable range [-12000, 100000] meters"},
      {false, inf, 0.0, 0.0, "Latitude must be finite"},
      {false, 0.0, nan, 0.0, "Longitude must be finite"},
      {false, 1.6, 0.0, 0.0, "Latitude outside valid range [-π/2, π/2]"},
      {false, 0.0, -3.2, 0.0, "Longitude outside valid range [-π, π]"},
      {false, 0.0, 0.0, -12000.1, "Height outside reasonable range [-12000, 100000] meters"},
  };
  for (const auto& c : cases) {
    const auto r = c.degrees ? Location::from_degrees(c.lat, c.lon, c.h) : Location::create(c.lat, c.lon, c.h);
    if (c.message == nullptr) {
      EXPECT_TRUE(r.has_value()) << c.lat << " " << c.lon << " " << c.h;
      continue;
    }
    // Has to stop the test here, because r.error() below needs an expected that holds no value.
    ASSERT_FALSE(r.has_value()) << c.message;
    EXPECT_EQ(display(r.error()), std::string("Math error in location_validation (InvalidInput): ") + c.message);
  }
  const auto lon_nan = Location::create(0.0, nan, 0.0);
  EXPECT_EQ(debug(lon_nan.error()),
            "MathError { operation: \"location_validation\", kind: InvalidInput, message: \"Longitude must be finite\" }");
}

// Against eraGd2gc(WGS84): its (x, y, z) at longitude 0 are (u, 0, v).
// 1e-9 km covers the different evaluation order of the two routines.
TEST(Location, GeocentricMatchesErfa) {
  const double places[][3] = {{0.0, 0.0, 0.0},       {-12.05, -77.04, 154.0}, {51.4779, 0.0, 46.0},
                              {-89.99, 120.0, 2835.0}, {66.5, 10.0, -400.0},   {90.0, 0.0, 0.0}};
  for (const auto& p : places) {
    const Location loc = *Location::from_degrees(p[0], p[1], p[2]);
    double xyz[3];
    // ERFA returns 0 on success, and xyz is usable only then. It is in metres, hence the division
    // by 1000 below.
    ASSERT_EQ(eraGd2gc(1, 0.0, loc.latitude, loc.height, xyz), 0);
    const auto km = *loc.to_geocentric_km();
    EXPECT_NEAR(km.first, xyz[0] / 1000.0, 1e-9);
    EXPECT_NEAR(km.second, xyz[2] / 1000.0, 1e-9);
    const auto m = *loc.to_geocentric_meters();
    // 1e-6 m is the same bound as 1e-9 km.
    EXPECT_NEAR(m.first, xyz[0], 1e-6);
    EXPECT_NEAR(m.second, xyz[2], 1e-6);
  }
  // The double nearest π/2 has a cosine of about 6e-17, so the axis distance at the pole is about
  // 4e-13 km and not exactly zero. The other component is the polar radius.
  const auto pole = *Location::from_degrees(90.0, 0.0, 0.0)->to_geocentric_km();
  EXPECT_EQ(pole.second, 6356.752314245179);
  EXPECT_LT(std::fabs(pole.first), 1e-12);
  // The equatorial radius with a zero second component means that greenwich() lies at latitude 0
  // and height 0, not at the observatory's latitude.
  EXPECT_EQ(*Location::greenwich().to_geocentric_km(), (std::pair{6378.137, 0.0}));
}

TEST(Location, NonFiniteLatitudeStoredDirectly) {
  // Writing the field directly skips the finiteness check that both factories make.
  Location raw;
  raw.latitude = std::numeric_limits<double>::infinity();
  const auto r = raw.to_geocentric_km();
  // sin(∞) is NaN, so the guard lets it through and the distances are NaN.
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(std::isnan(r->first));
}

}  // namespace
