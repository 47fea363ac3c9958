// Distances against ERFA's eraSeps (angular separation from the cross and dot
// products, exact-conditioned everywhere) times the 6371 km radius; the
// nearest atlas city.

#include <cmath>
#include <numbers>

#include <erfa.h>
#include <gtest/gtest.h>

#include "velmor_cities/cities.hpp"

namespace {

using velmor_cities::distancia_km;

struct DistanceCase {
  double lat1, lon1, lat2, lon2;
  double tolerance_km;
  const char* why;
};

TEST(Distance, MatchesErfaSeparationOnTheSameSphere) {
  // Tolerances: haversine against eraSeps' atan2 form, measured; near the
  // antipode asin(√h) magnifies h's last bit (√(2⁻⁵²) rad ≈ 0.1 m).
  const DistanceCase cases[] = {
      {-12.0432, -77.0282, 4.6097, -74.0818, 1e-9, "1: Lima to Bogotá"},
      {31.2222, 121.4581, 39.9075, 116.3972, 1e-9, "2: Shanghai to Beijing"},
      {51.5085, -0.1257, 40.7143, -74.006, 1e-9, "3: London to New York"},
      {0, 0, 0, 180, 1e-9, "4: quarter meridian twice, the 20015.09 km row"},
      {89.9, 0, -89.9, 0.5, 1e-6, "5: pole to pole"},
      {51.823, 89.7083, -51.823, -90.2917, 1e-3, "6: antipodes where rounding gives h = 1 + 2^-52"},
      {10, 20, 10.00001, 20.00001, 1e-9, "7: a metre and a half apart"},
      {-33.9258, 18.4232, -33.9258, 18.4232, 0, "8: same point"},
  };
  constexpr double k = std::numbers::pi / 180.0;
  for (const DistanceCase& c : cases) {
    const double expected = 6371.0 * eraSeps(c.lon1 * k, c.lat1 * k, c.lon2 * k, c.lat2 * k);
    const double got = distancia_km(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_NEAR(got, expected, c.tolerance_km) << c.why << ": got " << got << " expected " << expected;
  }
  EXPECT_NEAR(distancia_km(0, 0, 0, 180), 20015.086796020572, 1e-9);  // 12742 × π / 2
  EXPECT_EQ(distancia_km(12.5, -7.25, 12.5, -7.25), 0.0);
}

// regression: near-antipodal pairs gave NaN where rounding pushed the
// haversine past 1.
TEST(Distance, AntipodesNeverGiveNaN) {
  EXPECT_NEAR(distancia_km(51.823, 89.7083, -51.823, -90.2917), 20015.086796020572, 1e-3);
  EXPECT_TRUE(std::isnan(distancia_km(std::nan(""), 0, 0, 0)));
}

struct NearestCase {
  double lat, lon;
  const char* label;
  const char* tz;
  const char* why;
};

TEST(Nearest, ScansTheAtlasAndKeepsTheEarlierRowOnTies) {
  const NearestCase cases[] = {
      {31.2222, 121.4581, "Shanghai, CN", "Asia/Shanghai", "1: on Shanghai's row"},
      {-12.05, -77.04, "Lima, PE", "America/Lima", "2: central Lima"},
      // Choshi and Hasaki share 35.7333, 140.8333; Choshi is the earlier row.
      {35.7333, 140.8333, "Choshi, JP", "Asia/Tokyo", "3: equal distance, earlier row"},
      {14.6, 120.9833, "Santa Cruz, PH", "Asia/Manila", "4: equal distance, earlier row (not Quiapo)"},
      {-90.0, 0.0, "Ushuaia, AR", "America/Argentina/Ushuaia", "5: from the pole, the southernmost row"},
  };
  for (const NearestCase& c : cases) {
    const auto city = velmor_cities::ciudad_mas_cercana(c.lat, c.lon);
    ASSERT_TRUE(city.has_value()) << c.why;
    EXPECT_EQ(city->get().label(), c.label) << c.why;
    EXPECT_EQ(velmor_cities::tz_mas_cercana(c.lat, c.lon), std::optional<std::string_view>(c.tz)) << c.why;
  }
}

}  // namespace
