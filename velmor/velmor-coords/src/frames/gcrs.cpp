/*
 * Holds a dated direction in the GCRS and converts it to and from CIRS and ICRS. The CIRS route is
 * a pure rotation by the shared chain matrix, while the ICRS route adds or removes aberration
 * using the Earth's state. Each conversion works on a unit vector, rebuilds a position from the
 * outcome and then copies the distance across.
 */
#include "velmor_coords/frames/gcrs.hpp"

#include "frames/celestial_chain.hpp"
#include "velmor_coords/aberration.hpp"
#include "velmor_core/constants.hpp"

namespace velmor_coords::frames::gcrs {

using cirs::CIRSPosition;
using detail::DatedDirection;

// Common exit for the factories: an error passes through untouched, a good direction becomes a
// GCRSPosition.
std::expected<GCRSPosition, CoordError> GCRSPosition::wrap(std::expected<DatedDirection, CoordError> d) {
  if (!d) return std::unexpected(std::move(d.error()));
  return GCRSPosition(std::move(*d));
}

std::expected<GCRSPosition, CoordError> GCRSPosition::create(double ra, double dec, const TT& epoch) {
  return wrap(DatedDirection::make(ra, dec, epoch, std::nullopt));
}
std::expected<GCRSPosition, CoordError> GCRSPosition::from_degrees(double ra_deg, double dec_deg, const TT& epoch) {
  return create(ra_deg * velmor_core::constants::kDegToRad, dec_deg * velmor_core::constants::kDegToRad, epoch);
}
std::expected<GCRSPosition, CoordError> GCRSPosition::with_distance(double ra, double dec, const TT& epoch,
                                                                    Distance d) {
  return wrap(DatedDirection::make(ra, dec, epoch, d));
}
std::expected<GCRSPosition, CoordError> GCRSPosition::from_unit_vector(const Vector3& v, const TT& epoch) {
  return wrap(DatedDirection::from_vector(v, epoch));
}

std::expected<RotationMatrix3, CoordError> GCRSPosition::gcrs_to_cirs_matrix(const TT& epoch) {
  return chain::gcrs_to_cirs(epoch);
}

// The result keeps the same epoch, which the matrix was built for.
std::expected<CIRSPosition, CoordError> GCRSPosition::to_cirs() const {
  const auto c = chain::gcrs_to_cirs(d_.epoch);
  if (!c) return std::unexpected(c.error());
  auto out = CIRSPosition::from_unit_vector(*c * d_.unit_vector(), d_.epoch);
  if (!out) return out;
  return out->with_distance_replaced(d_.distance);
}

std::expected<GCRSPosition, CoordError> GCRSPosition::from_cirs(const CIRSPosition& p) {
  const auto c = chain::gcrs_to_cirs(p.epoch());
  if (!c) return std::unexpected(c.error());
  // Transposing the matrix used by to_cirs reverses it, provided the epoch is the same, hence
  // p.epoch() in both places.
  auto out = from_unit_vector(c->transpose() * p.unit_vector(), p.epoch());
  if (!out) return out;
  // Set directly on the member, since from_unit_vector leaves the distance empty.
  out->d_.distance = p.distance();
  return out;
}

// The epoch argument is ignored: aberration has to be removed with the Earth velocity of the
// position's own date.
std::expected<ICRSPosition, CoordError> GCRSPosition::to_icrs(const TT& /*epoch*/) const {
  const auto earth = aberration::compute_earth_state(d_.epoch);
  if (!earth) return std::unexpected(earth.error());
  const double em = norm(earth->position);
  const Vector3 p = aberration::remove_aberration(d_.unit_vector(), earth->velocity, em);
  auto out = ICRSPosition::from_unit_vector(p);
  if (!out) return out;
  return out->with_distance_replaced(d_.distance);
}

std::expected<GCRSPosition, CoordError> GCRSPosition::from_icrs(const ICRSPosition& icrs, const TT& epoch) {
  const auto earth = aberration::compute_earth_state(epoch);
  if (!earth) return std::unexpected(earth.error());
  const double em = norm(earth->position);
  // Aberration is applied at the requested epoch, and the result carries that epoch so that
  // to_icrs can undo it.
  const Vector3 q = aberration::apply_aberration(icrs.unit_vector(), earth->velocity, em);
  auto out = from_unit_vector(q, epoch);
  if (!out) return out;
  out->d_.distance = icrs.distance();
  return out;
}

std::string display(const GCRSPosition& p) {
  return detail::DatedDirection{p.distance(), p.ra(), p.dec(), p.epoch()}.text("GCRS");
}

}  // namespace velmor_coords::frames::gcrs
