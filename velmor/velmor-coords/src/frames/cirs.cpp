/*
 * Holds a dated direction in the CIRS frame and converts it to and from ICRS, and on to TIRS and
 * hour angle. Construction goes through DatedDirection, whose result wrap turns into a
 * CIRSPosition or hands on as an error. from_icrs applies light deflection, then aberration, then
 * the celestial rotation; to_icrs undoes the three in reverse order. Those steps work on unit
 * vectors, so the distance is set aside and put back at the end.
 */
#include "velmor_coords/frames/cirs.hpp"

#include <cmath>

#include "frames/celestial_chain.hpp"
#include "velmor_coords/aberration.hpp"
#include "velmor_core/angle/validate.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_time/sidereal/gast.hpp"

namespace velmor_coords::frames::cirs {

using detail::DatedDirection;

// Moves the error out unchanged, so the factories below report the checks made by DatedDirection.
std::expected<CIRSPosition, CoordError> CIRSPosition::wrap(std::expected<DatedDirection, CoordError> d) {
  if (!d) return std::unexpected(std::move(d.error()));
  return CIRSPosition(std::move(*d));
}

std::expected<CIRSPosition, CoordError> CIRSPosition::create(double ra, double dec, const TT& epoch) {
  return wrap(DatedDirection::make(ra, dec, epoch, std::nullopt));
}
std::expected<CIRSPosition, CoordError> CIRSPosition::from_degrees(double ra_deg, double dec_deg, const TT& epoch) {
  return create(ra_deg * velmor_core::constants::kDegToRad, dec_deg * velmor_core::constants::kDegToRad, epoch);
}
std::expected<CIRSPosition, CoordError> CIRSPosition::with_distance(double ra, double dec, const TT& epoch,
                                                                    Distance d) {
  return wrap(DatedDirection::make(ra, dec, epoch, d));
}
std::expected<CIRSPosition, CoordError> CIRSPosition::from_unit_vector(const Vector3& v, const TT& epoch) {
  return wrap(DatedDirection::from_vector(v, epoch));
}

// Works on a copy; the direction and epoch stay as they are.
CIRSPosition CIRSPosition::with_distance_replaced(std::optional<Distance> d) const {
  CIRSPosition out = *this;
  out.d_.distance = d;
  return out;
}

std::expected<RotationMatrix3, CoordError> CIRSPosition::icrs_to_cirs_matrix(const TT& epoch) {
  return chain::gcrs_to_cirs(epoch);
}

std::expected<CIRSPosition, CoordError> CIRSPosition::from_icrs(const ICRSPosition& icrs, const TT& epoch) {
  const auto c = chain::gcrs_to_cirs(epoch);
  if (!c) return std::unexpected(c.error());
  const auto earth = aberration::compute_earth_state(epoch);
  if (!earth) return std::unexpected(earth.error());
  // The length is needed on its own by both corrections, and to reduce the position to unit
  // length.
  const double em = norm(earth->position);
  const Vector3 e = earth->position * (1.0 / em);
  // Deflection comes before aberration because it bends the ray on its way, while aberration comes
  // from the motion of the observer who receives it.
  const Vector3 p1 = aberration::apply_light_deflection(icrs.unit_vector(), e, em);
  const Vector3 p2 = aberration::apply_aberration(p1, earth->velocity, em);
  auto out = from_unit_vector(*c * p2, epoch);
  if (!out) return out;
  // from_unit_vector yields no distance, so the one from the input is restored here.
  return out->with_distance_replaced(icrs.distance());
}

// The epoch argument is ignored: the position's own epoch drives the matrix and the Earth state,
// as these have to match the ones used to form it.
std::expected<ICRSPosition, CoordError> CIRSPosition::to_icrs(const TT& /*epoch*/) const {
  const auto c = chain::gcrs_to_cirs(d_.epoch);
  if (!c) return std::unexpected(c.error());
  // A rotation matrix is inverted by its transpose.
  const Vector3 p = c->transpose() * d_.unit_vector();
  const auto earth = aberration::compute_earth_state(d_.epoch);
  if (!earth) return std::unexpected(earth.error());
  const double em = norm(earth->position);
  const Vector3 p1 = aberration::remove_aberration(p, earth->velocity, em);
  const Vector3 p2 = aberration::remove_light_deflection(p1, earth->position * (1.0 / em), em);
  auto out = ICRSPosition::from_unit_vector(p2);
  if (!out) return out;
  return out->with_distance_replaced(d_.distance);
}

std::expected<HourAnglePosition, CoordError> CIRSPosition::to_hour_angle(const Location& location,
                                                                         double delta_t_seconds) const {
  const auto ut1 = chain::shifted_ut1(d_.epoch, delta_t_seconds);
  const auto gast = velmor_time::sidereal::gast::GAST::from_ut1_and_tt(ut1, d_.epoch);
  if (!gast) return std::unexpected(CoordError::from_time(gast.error()));
  const double theta = gast->to_last(location).radians();
  const double h = velmor_core::constants::wrap_pi(theta - d_.ra);
  const auto dec = velmor_core::angle::validate::validate_declination(d_.dec, true);
  if (!dec) return std::unexpected(CoordError::from_core(dec.error()));
  return HourAnglePosition{h, *dec, location, d_.epoch};
}

std::expected<tirs::TIRSPosition, CoordError> CIRSPosition::to_tirs(const EopParameters& eop) const {
  Vector3 w = d_.unit_vector();
  // With a distance the vector is scaled to astronomical units, so 1 parsec gives a length near
  // 206265; without one it stays a unit vector.
  if (d_.distance) w = w * (d_.distance->parsecs() * distance::kAuPerParsec);
  return tirs::TIRSPosition::from_cirs(w, d_.epoch, eop);
}

std::string display(const CIRSPosition& p) {
  return detail::DatedDirection{p.distance(), p.ra(), p.dec(), p.epoch()}.text("CIRS");
}

}  // namespace velmor_coords::frames::cirs
