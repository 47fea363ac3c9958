// Galactic coordinates of the Hipparcos definition (ESA 1997, The Hipparcos
// and Tycho Catalogues, vol. 1, §1.5.3), as SOFA icrs2g and g2icrs.
#include "velmor_coords/frames/galactic.hpp"

#include <cmath>

#include <fmt/format.h>

#include "detail/spherical.hpp"
#include "velmor_core/angle/validate.hpp"

namespace velmor_coords::frames::galactic {

namespace v = velmor_core::angle::validate;

// Longitude is checked and normalised before latitude, so when both are bad the error concerns the
// longitude.
std::expected<GalacticPosition, CoordError> GalacticPosition::checked(double l, double b,
                                                                      std::optional<Distance> distance) {
  auto lon = v::validate_longitude(l, true);
  if (!lon) return std::unexpected(CoordError::from_core(lon.error()));
  auto lat = v::validate_latitude(b);
  if (!lat) return std::unexpected(CoordError::from_core(lat.error()));
  return GalacticPosition(distance, *lon, *lat);
}

std::expected<GalacticPosition, CoordError> GalacticPosition::create(double l, double b) {
  return checked(l, b, std::nullopt);
}

// Converts to radians and leaves the range checks to checked, through create.
std::expected<GalacticPosition, CoordError> GalacticPosition::from_degrees(double l_deg, double b_deg) {
  return create(l_deg * velmor_coords::detail::kDegToRad, b_deg * velmor_coords::detail::kDegToRad);
}

std::expected<GalacticPosition, CoordError> GalacticPosition::with_distance(double l, double b, Distance distance) {
  return checked(l, b, distance);
}

double GalacticPosition::angular_separation(const GalacticPosition& other) const {
  return velmor_coords::detail::separation(l_, b_, other.l_, other.b_);
}

// The galactic centre is the origin of these coordinates, so l = 90°, b = 0 gives a separation of
// π/2.
double GalacticPosition::angular_distance_from_gc() const { return velmor_coords::detail::separation(l_, b_, 0.0, 0.0); }

// The rotation between the two frames is a fixed matrix, so the epoch has no effect and is left
// unnamed.
std::expected<ICRSPosition, CoordError> GalacticPosition::to_icrs(const TT& /*epoch*/) const {
  // The transpose is the inverse of kIcrsToGalactic, which makes this the reverse of from_icrs up
  // to rounding.
  const velmor_coords::detail::LonLat s = velmor_coords::detail::lon_lat(kIcrsToGalactic.transpose() * velmor_coords::detail::Vector3::from_spherical(l_, b_));
  return velmor_coords::detail::icrs_from(s.lon, s.lat, distance_);
}

std::expected<GalacticPosition, CoordError> GalacticPosition::from_icrs(const ICRSPosition& icrs, const TT& /*epoch*/) {
  const velmor_coords::detail::LonLat s = velmor_coords::detail::lon_lat(kIcrsToGalactic * icrs.unit_vector());
  // The longitude is passed on as lon_lat returns it, because checked normalises it.
  return checked(s.lon, s.lat, icrs.distance());
}

std::string display(const GalacticPosition& p) {
  std::string out = fmt::format("Galactic(l={:.6f}°, b={:.6f}°", p.l() * velmor_coords::detail::kRadToDeg, p.b() * velmor_coords::detail::kRadToDeg);
  // The distance appears only when one is stored.
  if (p.distance()) out += ", d=" + distance::display(*p.distance());
  out += ")";
  return out;
}

}  // namespace velmor_coords::frames::galactic

namespace velmor_coords::frames::icrs {

std::expected<galactic::GalacticPosition, CoordError> ICRSPosition::to_galactic() const {
  // from_icrs needs an epoch but ignores it, so J2000.0 here does not influence the result.
  return galactic::GalacticPosition::from_icrs(*this, TT(2451545.0, 0.0));
}

}  // namespace velmor_coords::frames::icrs
