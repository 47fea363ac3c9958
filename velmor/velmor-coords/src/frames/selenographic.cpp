/*
 * Converts between latitude and longitude on the Moon and ICRS directions by one rotation built
 * for a TT epoch, and tests which points face the Earth. Both conversions get the matrix from
 * selenographic_to_icrs_matrix: from_icrs applies it directly and to_icrs applies its transpose.
 * Only directions are rotated; the radius is carried along with no shift of origin between Moon
 * and Earth. The factories end in checked, so computed and user-supplied angles meet the same
 * validation.
 */
#include "velmor_coords/frames/selenographic.hpp"

#include <cmath>

#include <fmt/format.h>

#include "detail/body_frame.hpp"
#include "detail/spherical.hpp"
#include "lunar/libration.hpp"
#include "velmor_coords/lunar.hpp"
#include "velmor_core/angle/validate.hpp"

namespace velmor_coords::frames::selenographic {

namespace v = velmor_core::angle::validate;

// The returned matrix takes ICRS vectors into the Moon's body frame; a caller going the other way
// must transpose it.
std::expected<RotationMatrix3, CoordError> selenographic_to_icrs_matrix(const TT& epoch) {
  const lunar::detail::LunarGeometry g = lunar::detail::lunar_geometry(epoch.jd1(), epoch.jd2());
  // One non-finite angle would spread NaN through the matrix product, so the failure is reported
  // here as a calculation error, before any coordinate is transformed.
  if (!std::isfinite(g.ra) || !std::isfinite(g.dec) || !std::isfinite(g.libration.lon) ||
      !std::isfinite(g.libration.lat) || !std::isfinite(g.libration.axis_angle)) {
    return std::unexpected(CoordError::core_calculation("Lunar orientation is not finite at this epoch"));
  }
  // Body frame on the true equator of date, then ICRS → date in front of it.
  return velmor_coords::detail::body_frame(g.ra, g.dec, g.libration.lon, g.libration.lat, g.libration.axis_angle) * g.npb;
}

// Latitude first, then longitude (normalised); the first refusal wins.
std::expected<SelenographicPosition, CoordError> SelenographicPosition::checked(double lat, double lon,
                                                                                std::optional<Distance> r) {
  auto b = v::validate_latitude(lat);
  if (!b) return std::unexpected(CoordError::from_core(b.error()));
  auto l = v::validate_longitude(lon, true);
  if (!l) return std::unexpected(CoordError::from_core(l.error()));
  return SelenographicPosition(r, *b, *l);
}

std::expected<SelenographicPosition, CoordError> SelenographicPosition::create(double lat, double lon) {
  return checked(lat, lon, std::nullopt);
}

std::expected<SelenographicPosition, CoordError> SelenographicPosition::from_degrees(double lat_deg, double lon_deg) {
  return create(lat_deg * velmor_coords::detail::kDegToRad, lon_deg * velmor_coords::detail::kDegToRad);
}

std::expected<SelenographicPosition, CoordError> SelenographicPosition::with_radius(double lat, double lon,
                                                                                    Distance radius) {
  return checked(lat, lon, radius);
}

std::expected<SelenographicPosition, CoordError> SelenographicPosition::sub_earth_point(const TT& epoch) {
  // The pair arrives longitude first, while create takes latitude first; both are doubles, so a
  // swap would still compile.
  const auto [lon, lat] = lunar::compute_sub_earth_point(epoch);
  return create(lat, lon);
}

// A point counts as visible when it lies less than 90° from the sub-Earth point; at exactly 90° it
// does not. With the sub-Earth point at longitude 7° and latitude 0°, a point at longitude 95° on
// the equator is 88° away and visible, although it lies beyond the mean limb. If the sub-Earth
// point cannot be built, latitude 0 and longitude 0 are used instead.
bool SelenographicPosition::is_visible_from_earth(const TT& epoch) const {
  const auto sub = sub_earth_point(epoch);
  const double sub_lat = sub ? sub->lat_ : 0.0;
  const double sub_lon = sub ? sub->lon_ : 0.0;
  return velmor_coords::detail::separation(lon_, lat_, sub_lon, sub_lat) * velmor_coords::detail::kRadToDeg < 90.0;
}

double SelenographicPosition::angular_separation(const SelenographicPosition& other) const {
  return velmor_coords::detail::separation(lon_, lat_, other.lon_, other.lat_);
}

std::expected<ICRSPosition, CoordError> SelenographicPosition::to_icrs(const TT& epoch) const {
  auto m = selenographic_to_icrs_matrix(epoch);
  if (!m) return std::unexpected(m.error());
  // The transpose of a rotation is its inverse, so this undoes the mapping used by from_icrs.
  const auto [ra, dec] = m->transpose().transform_spherical(lon_, lat_);
  return velmor_coords::detail::icrs_from(v::normalize_two_pi(ra), dec, radius_);
}

std::expected<SelenographicPosition, CoordError> SelenographicPosition::from_icrs(const ICRSPosition& icrs,
                                                                                  const TT& epoch) {
  auto m = selenographic_to_icrs_matrix(epoch);
  if (!m) return std::unexpected(m.error());
  const auto [lon, lat] = m->transform_spherical(icrs.ra(), icrs.dec());
  return checked(lat, v::normalize_two_pi(lon), icrs.distance());
}

std::string display(const SelenographicPosition& p) {
  std::string out =
      fmt::format("Selenographic(lat={:.6f}°, lon={:.6f}°", p.lat() * velmor_coords::detail::kRadToDeg, p.lon() * velmor_coords::detail::kRadToDeg);
  if (p.radius()) out += ", r=" + distance::display(*p.radius());
  out += ")";
  return out;
}

}  // namespace velmor_coords::frames::selenographic
