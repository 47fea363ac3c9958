#pragma once
// velmor_core::location::core — a geodetic observer on the WGS84 ellipsoid.
//
//   Location::create(lat, lon, height)        radians, radians, metres; checked
//   Location::from_degrees(lat, lon, height)  degrees, degrees, metres; checked
//   Location::greenwich()                     (0, 0, 0), unchecked
//   to_geocentric_km() / to_geocentric_meters()
//       (u, v): distance from the spin axis and north of the equator, as the
//       SOFA TDB−TT routine (iauDtdb) takes them; the longitude plays no part.
// A refusal is a MathError of AstroError with operation "location_validation".
// `create` stands for the checked constructor (`new` is a keyword here).

#include <expected>
#include <utility>

#include "velmor_core/errors.hpp"

namespace velmor_core::location::core {

using velmor_core::errors::AstroError;

// WGS84: a = 6378.137 km, f = 1/298.257223563, e² = f(2 − f).
inline constexpr double kEquatorialRadiusKm = 6378.137;
inline constexpr double kEquatorialRadiusM = 6378137.0;
inline constexpr double kEccentricitySquared = 0.0066943799901413165;

struct Location {
  double latitude = 0.0;   // radians, geodetic, north positive
  double longitude = 0.0;  // radians, east positive
  double height = 0.0;     // metres above the ellipsoid

  static std::expected<Location, AstroError> create(double latitude, double longitude, double height);
  static std::expected<Location, AstroError> from_degrees(double latitude_deg, double longitude_deg, double height);
  static Location greenwich() { return {}; }

  std::expected<std::pair<double, double>, AstroError> to_geocentric_km() const;
  std::expected<std::pair<double, double>, AstroError> to_geocentric_meters() const;

  bool operator==(const Location&) const = default;
};

}  // namespace velmor_core::location::core
