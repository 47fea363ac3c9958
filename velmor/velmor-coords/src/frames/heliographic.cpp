/*
 * Converts solar directions between two heliographic longitude systems and ICRS. Stonyhurst is the
 * hub: its matrix, built from the Sun's geometry at an epoch, links it to ICRS, while Carrington
 * longitudes differ by the angle L0 and reach ICRS by way of Stonyhurst. Conversions to either
 * heliographic type end in its checked function, so bad angles surface as errors. The same epoch
 * has to be used in both directions for a round trip to close.
 */
#include "velmor_coords/frames/heliographic.hpp"

#include <cmath>

#include <fmt/format.h>

#include "detail/body_frame.hpp"
#include "detail/spherical.hpp"
#include "solar/sun_geometry.hpp"
#include "velmor_coords/solar.hpp"
#include "velmor_core/angle/validate.hpp"

namespace velmor_coords::frames::heliographic {

namespace v = velmor_core::angle::validate;

namespace {

// Latitude first, then longitude (normalised); the first refusal wins.
std::expected<std::pair<double, double>, CoordError> check_angles(double lat, double lon) {
  auto b = v::validate_latitude(lat);
  if (!b) return std::unexpected(CoordError::from_core(b.error()));
  auto l = v::validate_longitude(lon, true);
  if (!l) return std::unexpected(CoordError::from_core(l.error()));
  return std::pair{*b, *l};
}

// Shared by both display functions; name tells the two systems apart, and r appears only when a
// radius is stored.
std::string text(const char* name, double lat, double lon, const std::optional<Distance>& r) {
  std::string out = fmt::format("{}(lat={:.6f}°, lon={:.6f}°", name, lat * velmor_coords::detail::kRadToDeg, lon * velmor_coords::detail::kRadToDeg);
  if (r) out += ", r=" + distance::display(*r);
  out += ")";
  return out;
}

}  // namespace

// The matrix as returned takes ICRS directions to Stonyhurst ones: from_icrs applies it directly
// and to_icrs uses its transpose.
std::expected<RotationMatrix3, CoordError> heliographic_to_icrs_matrix(const TT& epoch) {
  const solar::detail::SunGeometry g = solar::detail::sun_geometry(epoch.jd1(), epoch.jd2());
  // A NaN or infinity would spread through the matrix and into later angles, so it is refused here
  // with a clear error.
  if (!std::isfinite(g.ra) || !std::isfinite(g.dec) || !std::isfinite(g.b0) || !std::isfinite(g.p)) {
    return std::unexpected(CoordError::core_calculation("Solar orientation is not finite at this epoch"));
  }
  // Stonyhurst: the sub-Earth point is (B0, 0). Built on the true equator of
  // date, then ICRS → date in front of it.
  return velmor_coords::detail::body_frame(g.ra, g.dec, 0.0, g.b0, g.p) * g.npb;
}

std::expected<HeliographicStonyhurst, CoordError> HeliographicStonyhurst::checked(double lat, double lon,
                                                                                  std::optional<Distance> r) {
  auto a = check_angles(lat, lon);
  if (!a) return std::unexpected(a.error());
  return HeliographicStonyhurst(r, a->first, a->second);
}

std::expected<HeliographicStonyhurst, CoordError> HeliographicStonyhurst::create(double lat, double lon) {
  return checked(lat, lon, std::nullopt);
}

std::expected<HeliographicStonyhurst, CoordError> HeliographicStonyhurst::from_degrees(double lat_deg, double lon_deg) {
  return create(lat_deg * velmor_coords::detail::kDegToRad, lon_deg * velmor_coords::detail::kDegToRad);
}

std::expected<HeliographicStonyhurst, CoordError> HeliographicStonyhurst::with_radius(double lat, double lon,
                                                                                      Distance radius) {
  return checked(lat, lon, radius);
}

// The point facing Earth has latitude B0 and longitude 0. It is built directly, skipping checked,
// which is why this returns a plain value and not an expected.
HeliographicStonyhurst HeliographicStonyhurst::disk_center(const TT& epoch) {
  return HeliographicStonyhurst(std::nullopt, solar::compute_b0(epoch), 0.0);
}

std::expected<HeliographicCarrington, CoordError> HeliographicStonyhurst::to_carrington(const TT& epoch) const {
  const double l0 = solar::compute_l0(epoch);
  // Carrington longitude is the Stonyhurst one plus L0, folded into one turn: 350° with L0 = 30°
  // gives 380°, stored as 20°.
  return HeliographicCarrington::checked(lat_, v::normalize_two_pi(lon_ + l0), radius_);
}

std::expected<ICRSPosition, CoordError> HeliographicStonyhurst::to_icrs(const TT& epoch) const {
  auto m = heliographic_to_icrs_matrix(epoch);
  if (!m) return std::unexpected(m.error());
  // transform_spherical takes and returns longitude before latitude, while this class puts
  // latitude first, so the stored pair is passed in swapped order.
  const auto [ra, dec] = m->transpose().transform_spherical(lon_, lat_);
  return velmor_coords::detail::icrs_from(v::normalize_two_pi(ra), dec, radius_);
}

std::expected<HeliographicStonyhurst, CoordError> HeliographicStonyhurst::from_icrs(const ICRSPosition& icrs,
                                                                                    const TT& epoch) {
  auto m = heliographic_to_icrs_matrix(epoch);
  if (!m) return std::unexpected(m.error());
  const auto [lon, lat] = m->transform_spherical(icrs.ra(), icrs.dec());
  // Back to latitude first, as checked expects; swapping the two would still compile because both
  // are doubles.
  return checked(lat, v::normalize_two_pi(lon), icrs.distance());
}

std::expected<HeliographicCarrington, CoordError> HeliographicCarrington::checked(double lat, double lon,
                                                                                  std::optional<Distance> r) {
  auto a = check_angles(lat, lon);
  if (!a) return std::unexpected(a.error());
  return HeliographicCarrington(r, a->first, a->second);
}

std::expected<HeliographicStonyhurst, CoordError> HeliographicCarrington::to_stonyhurst(const TT& epoch) const {
  const double l0 = solar::compute_l0(epoch);
  // Undoes to_carrington: 20° less 30° is −10°, which folds to 350°.
  return HeliographicStonyhurst::checked(lat_, v::normalize_two_pi(lon_ - l0), radius_);
}

// Goes through Stonyhurst at the same epoch, so L0 and the Sun's orientation refer to one instant.
std::expected<ICRSPosition, CoordError> HeliographicCarrington::to_icrs(const TT& epoch) const {
  auto s = to_stonyhurst(epoch);
  if (!s) return std::unexpected(s.error());
  return s->to_icrs(epoch);
}

// Mirror of to_icrs; an error from the Stonyhurst step is passed on before any longitude shift.
std::expected<HeliographicCarrington, CoordError> HeliographicCarrington::from_icrs(const ICRSPosition& icrs,
                                                                                    const TT& epoch) {
  auto s = HeliographicStonyhurst::from_icrs(icrs, epoch);
  if (!s) return std::unexpected(s.error());
  return s->to_carrington(epoch);
}

std::string display(const HeliographicStonyhurst& p) { return text("HeliographicStonyhurst", p.lat(), p.lon(), p.radius()); }
std::string display(const HeliographicCarrington& p) { return text("HeliographicCarrington", p.lat(), p.lon(), p.radius()); }

}  // namespace velmor_coords::frames::heliographic
