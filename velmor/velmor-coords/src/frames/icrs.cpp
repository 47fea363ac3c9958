/*
 * Builds ICRS directions, with an optional distance, from angles or vectors and turns them back
 * into vectors, separations and text. The factories bring their input to radians and end in
 * checked, which validates both angles before a position is built. Vector input is first reduced
 * to angles and then takes the same route. Failures come back as CoordError values inside
 * std::expected.
 */
#include "velmor_coords/frames/icrs.hpp"

#include <cmath>

#include <fmt/format.h>

#include "detail/spherical.hpp"
#include "velmor_core/angle/validate.hpp"

namespace velmor_coords::frames::icrs {

namespace v = velmor_core::angle::validate;

// Right ascension first, then declination (narrow form); the first refusal wins.
std::expected<ICRSPosition, CoordError> ICRSPosition::checked(double ra, double dec, std::optional<Distance> d) {
  auto r = v::validate_right_ascension(ra);
  if (!r) return std::unexpected(CoordError::from_core(r.error()));
  auto de = v::validate_declination(dec, false);
  if (!de) return std::unexpected(CoordError::from_core(de.error()));
  return ICRSPosition(d, *r, *de);
}

std::expected<ICRSPosition, CoordError> ICRSPosition::create(double ra, double dec) {
  return checked(ra, dec, std::nullopt);
}

std::expected<ICRSPosition, CoordError> ICRSPosition::from_degrees(double ra_deg, double dec_deg) {
  return create(ra_deg * velmor_coords::detail::kDegToRad, dec_deg * velmor_coords::detail::kDegToRad);
}

std::expected<ICRSPosition, CoordError> ICRSPosition::from_hours_degrees(double ra_hours, double dec_deg) {
  // An hour of right ascension is 15°, so 6 h becomes 90° and then π/2 rad.
  return create(ra_hours * 15.0 * velmor_coords::detail::kDegToRad, dec_deg * velmor_coords::detail::kDegToRad);
}

std::expected<ICRSPosition, CoordError> ICRSPosition::with_distance(double ra, double dec, Distance distance) {
  return checked(ra, dec, distance);
}

std::expected<ICRSPosition, CoordError> ICRSPosition::from_degrees_with_distance(double ra_deg, double dec_deg,
                                                                                 Distance distance) {
  return with_distance(ra_deg * velmor_coords::detail::kDegToRad, dec_deg * velmor_coords::detail::kDegToRad, distance);
}

std::expected<ICRSPosition, CoordError> ICRSPosition::from_unit_vector(const Vector3& v) {
  const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A NaN length is not equal to 0 and goes on to the angle checks, which refuse it.
  if (n == 0.0) return std::unexpected(CoordError::invalid_coordinate("Zero vector"));
  const double x = v.x / n, y = v.y / n, z = v.z / n;
  const double rho2 = x * x + y * y;
  // At a pole x and y are both zero and the right ascension is arbitrary; the guard fixes it at 0,
  // where atan2(0, -0.0) would give π. For {0, 0, 2} the length is 2, z becomes 1, and the result
  // is right ascension 0 and declination π/2.
  const double ra = rho2 != 0.0 ? std::atan2(y, x) : 0.0;
  const double dec = z != 0.0 ? std::atan2(z, std::sqrt(rho2)) : 0.0;
  return create(ra, dec);
}

std::expected<ICRSPosition, CoordError> ICRSPosition::from_position_vector(const Vector3& v_au) {
  const double r = std::sqrt(v_au.x * v_au.x + v_au.y * v_au.y + v_au.z * v_au.z);
  if (r == 0.0) return std::unexpected(CoordError::invalid_coordinate("Zero position vector"));
  auto direction = from_unit_vector(Vector3{v_au.x / r, v_au.y / r, v_au.z / r});
  if (!direction) return direction;
  // The vector's length is in AU, while this factory takes parsecs, so it is scaled first.
  auto d = Distance::from_parsecs(r * distance::kParsecsPerAu);
  if (!d) return std::unexpected(d.error());
  // The angles were validated when direction was built, so only the distance is added here.
  return direction->with_distance_replaced(*d);
}

Vector3 ICRSPosition::unit_vector() const {
  const double cd = std::cos(dec_);
  return {cd * std::cos(ra_), cd * std::sin(ra_), std::sin(dec_)};
}

// Inverse of from_position_vector: the result is in AU, and a position without a distance is
// refused because its vector would have no length.
std::expected<Vector3, CoordError> ICRSPosition::position_vector() const {
  if (!distance_) return std::unexpected(CoordError::invalid_coordinate("Distance required for position vector"));
  const double d = distance_->parsecs() * distance::kAuPerParsec;
  const Vector3 u = unit_vector();
  return Vector3{d * u.x, d * u.y, d * u.z};
}

double ICRSPosition::angular_separation(const ICRSPosition& other) const {
  return velmor_coords::detail::separation(ra_, dec_, other.ra_, other.dec_);
}

// Passing std::nullopt drops the distance; the stored angles are copied without a second check.
ICRSPosition ICRSPosition::with_distance_replaced(std::optional<Distance> distance) const {
  return ICRSPosition(distance, ra_, dec_);
}

std::string display(const ICRSPosition& p) {
  std::string out = fmt::format("ICRS(RA={:.6f}°, Dec={:.6f}°", p.ra() * velmor_coords::detail::kRadToDeg, p.dec() * velmor_coords::detail::kRadToDeg);
  if (p.distance()) out += ", d=" + distance::display(*p.distance());
  out += ")";
  return out;
}

}  // namespace velmor_coords::frames::icrs
