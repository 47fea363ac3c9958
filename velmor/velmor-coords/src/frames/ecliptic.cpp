// Mean ecliptic and equinox of date: SOFA ecm06 (IAU 2006 precession with
// frame bias, Hilton et al. 2006 obliquity), and the true obliquity of date
// with the IAU 2006A nutation in obliquity.
#include "velmor_coords/frames/ecliptic.hpp"

#include <cmath>

#include <fmt/format.h>

#include "detail/spherical.hpp"
#include "velmor_core/angle/validate.hpp"
#include "velmor_core/precession/iau2006.hpp"
#include "velmor_time/transforms/nutation.hpp"
#include "velmor_time/transforms/precession.hpp"

namespace velmor_coords::frames::ecliptic {

namespace v = velmor_core::angle::validate;

double mean_obliquity_iau2006(const TT& epoch) {
  // Subtracting J2000.0 from jd1 first leaves a small number, so adding jd2 loses fewer digits.
  // The parts (2488070.0, 0.0) give t = 1 century.
  const double t = ((epoch.jd1() - 2451545.0) + epoch.jd2()) / 36525.0;
  return velmor_core::precession::iau2006::mean_obliquity_iau2006(t);
}

// Rotation from ICRS axes to the mean ecliptic and equinox of date: from_icrs applies it directly
// and to_icrs applies its transpose.
std::expected<RotationMatrix3, CoordError> ecm06_matrix(const TT& epoch) {
  auto pr = velmor_time::transforms::precession::iau2006::calculate(epoch);
  if (!pr) return std::unexpected(CoordError::from_time(pr.error()));
  RotationMatrix3 r = RotationMatrix3::identity();
  r.rotate_x(mean_obliquity_iau2006(epoch));
  // The bias-precession matrix on the right acts first and reaches the mean equator of date; the
  // turn about x by the obliquity then tilts that equator onto the ecliptic.
  return r * pr->bias_precession;
}

// Longitude first (normalised into [0, 2π)), then latitude; the first refusal wins.
std::expected<EclipticPosition, CoordError> EclipticPosition::checked(double lon, double lat, const TT& epoch,
                                                                      std::optional<Distance> distance) {
  auto l = v::validate_longitude(lon, true);
  if (!l) return std::unexpected(CoordError::from_core(l.error()));
  auto b = v::validate_latitude(lat);
  if (!b) return std::unexpected(CoordError::from_core(b.error()));
  return EclipticPosition(distance, *l, *b, epoch);
}

std::expected<EclipticPosition, CoordError> EclipticPosition::create(double lon, double lat, const TT& epoch) {
  return checked(lon, lat, epoch, std::nullopt);
}

std::expected<EclipticPosition, CoordError> EclipticPosition::from_degrees(double lon_deg, double lat_deg,
                                                                           const TT& epoch) {
  return create(lon_deg * velmor_coords::detail::kDegToRad, lat_deg * velmor_coords::detail::kDegToRad, epoch);
}

std::expected<EclipticPosition, CoordError> EclipticPosition::with_distance(double lon, double lat, const TT& epoch,
                                                                            Distance distance) {
  return checked(lon, lat, epoch, distance);
}

// Recomputes nutation for the stored epoch on each call and adds its obliquity term to the mean
// obliquity; a nutation failure becomes a CoreCalculation error.
std::expected<double, CoordError> EclipticPosition::true_obliquity() const {
  auto n = velmor_time::transforms::nutation::iau2006a::calculate(epoch_);
  if (!n) return std::unexpected(CoordError::core_calculation("Nutation calculation failed: " + velmor_time::display(n.error())));
  return mean_obliquity_iau2006(epoch_) + n->deps;
}

// Compares the stored angles as they are, with no regard to the two epochs, so both positions
// should refer to the same date.
double EclipticPosition::angular_separation(const EclipticPosition& other) const {
  return velmor_coords::detail::separation(lon_, lat_, other.lon_, other.lat_);
}

// The matrix follows the epoch argument; epoch_ is not read here. The distance passes through,
// since a rotation leaves length unchanged.
std::expected<ICRSPosition, CoordError> EclipticPosition::to_icrs(const TT& epoch) const {
  auto m = ecm06_matrix(epoch);
  if (!m) return std::unexpected(m.error());
  const velmor_coords::detail::LonLat s = velmor_coords::detail::lon_lat(m->transpose() * velmor_coords::detail::Vector3::from_spherical(lon_, lat_));
  // Folds the longitude into one positive turn, so −0.1 rad becomes about 6.1832.
  return velmor_coords::detail::icrs_from(v::normalize_two_pi(s.lon), s.lat, distance_);
}

// The result goes through checked, so it meets the same limits as a position built from plain
// angles, and it carries epoch as its date.
std::expected<EclipticPosition, CoordError> EclipticPosition::from_icrs(const ICRSPosition& icrs, const TT& epoch) {
  auto m = ecm06_matrix(epoch);
  if (!m) return std::unexpected(m.error());
  const velmor_coords::detail::LonLat s = velmor_coords::detail::lon_lat(*m * icrs.unit_vector());
  return checked(v::normalize_two_pi(s.lon), s.lat, epoch, icrs.distance());
}

std::string display(const EclipticPosition& p) {
  // Julian epoch year: 2451545.0 prints as J2000.0 and 2455197.5 as J2010.0.
  const double year = 2000.0 + (p.epoch().jd1() + p.epoch().jd2() - 2451545.0) / 365.25;
  std::string out = fmt::format("Ecliptic(λ={:.6f}°, β={:.6f}°, epoch=J{:.1f}", p.lon() * velmor_coords::detail::kRadToDeg,
                                p.lat() * velmor_coords::detail::kRadToDeg, year);
  if (p.distance()) out += ", d=" + distance::display(*p.distance());
  out += ")";
  return out;
}

}  // namespace velmor_coords::frames::ecliptic

namespace velmor_coords::frames::icrs {

// Forwards to from_icrs, so both ways of asking give the same result.
std::expected<ecliptic::EclipticPosition, CoordError> ICRSPosition::to_ecliptic(const TT& epoch) const {
  return ecliptic::EclipticPosition::from_icrs(*this, epoch);
}

}  // namespace velmor_coords::frames::icrs
