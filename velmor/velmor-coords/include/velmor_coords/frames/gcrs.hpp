#pragma once
// velmor_coords::frames::gcrs — geocentric apparent directions on GCRS axes
// (ICRS directions with the annual aberration; no light deflection here).
//
//   GCRSPosition::create(ra, dec, tt) / from_degrees / with_distance(ra, dec, tt, d)
//   GCRSPosition::from_unit_vector(v, tt)
//   GCRSPosition::gcrs_to_cirs_matrix(tt)   IAU 2006/2000A, CIO based (SOFA c2i06a)
//   to_cirs() / GCRSPosition::from_cirs(c)  rotation only, distance carried
//   to_icrs(tt) / GCRSPosition::from_icrs(icrs, tt)   aberration removed / applied
//   display(p)                              "GCRS(RA=…°, Dec=…°, epoch=J2000.0[, d=…])"
// Failures: the ICRS constructors' checks; "Nutation calculation failed: …" and
// "CIO calculation failed: …" (CoreCalculation); "Epoch outside 1900-2100".
#include <expected>
#include <optional>
#include <string>

#include "velmor_coords/frames/detail/dated_direction.hpp"
#include "velmor_coords/frames/icrs.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"

namespace velmor_coords::frames::cirs {
class CIRSPosition;
}

namespace velmor_coords::frames::gcrs {

using velmor_coords::distance::Distance;
using velmor_coords::errors::CoordError;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_core::matrix::vector3::Vector3;
using velmor_time::scales::tt::TT;

class GCRSPosition {
 public:
  static std::expected<GCRSPosition, CoordError> create(double ra, double dec, const TT& epoch);
  static std::expected<GCRSPosition, CoordError> from_degrees(double ra_deg, double dec_deg, const TT& epoch);
  static std::expected<GCRSPosition, CoordError> with_distance(double ra, double dec, const TT& epoch, Distance d);
  static std::expected<GCRSPosition, CoordError> from_unit_vector(const Vector3& v, const TT& epoch);

  static std::expected<RotationMatrix3, CoordError> gcrs_to_cirs_matrix(const TT& epoch);
  std::expected<cirs::CIRSPosition, CoordError> to_cirs() const;
  static std::expected<GCRSPosition, CoordError> from_cirs(const cirs::CIRSPosition& c);

  // The epoch argument is not used: the position's own epoch is.
  std::expected<ICRSPosition, CoordError> to_icrs(const TT& epoch) const;
  static std::expected<GCRSPosition, CoordError> from_icrs(const ICRSPosition& icrs, const TT& epoch);

  const std::optional<Distance>& distance() const { return d_.distance; }
  double ra() const { return d_.ra; }
  double dec() const { return d_.dec; }
  const TT& epoch() const { return d_.epoch; }
  Vector3 unit_vector() const { return d_.unit_vector(); }

  bool operator==(const GCRSPosition&) const = default;

 private:
  explicit GCRSPosition(detail::DatedDirection d) : d_(std::move(d)) {}
  static std::expected<GCRSPosition, CoordError> wrap(std::expected<detail::DatedDirection, CoordError> d);
  detail::DatedDirection d_;
};

std::string display(const GCRSPosition& p);

}  // namespace velmor_coords::frames::gcrs

#include "velmor_coords/frames/cirs.hpp"
