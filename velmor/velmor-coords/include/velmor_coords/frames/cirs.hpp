#pragma once
// velmor_coords::frames::cirs — directions on the celestial intermediate
// reference system of date (pole the CIP, origin the CIO).
//
//   CIRSPosition::create / from_degrees / with_distance / from_unit_vector   as GCRS
//   CIRSPosition::icrs_to_cirs_matrix(tt)    the same matrix as GCRS's
//   to_icrs(tt) / CIRSPosition::from_icrs(icrs, tt)   deflection and aberration
//   to_hour_angle(location, ΔT = TT − UT1 [s])  hour angle in [−π, π], via LAST
//   to_tirs(eop)                              Earth rotation angle of the epoch
//   display(p)                                "CIRS(RA=…°, Dec=…°, epoch=J…[, d=…])"
#include <expected>
#include <optional>
#include <string>

#include "velmor_coords/eop/record.hpp"
#include "velmor_coords/frames/detail/dated_direction.hpp"
#include "velmor_coords/frames/icrs.hpp"
#include "velmor_core/location/core.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"

namespace velmor_coords::frames::tirs {
class TIRSPosition;
}

namespace velmor_coords::frames::cirs {

using velmor_coords::distance::Distance;
using velmor_coords::eop::record::EopParameters;
using velmor_coords::errors::CoordError;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_core::location::core::Location;
using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_core::matrix::vector3::Vector3;
using velmor_time::scales::tt::TT;

struct HourAnglePosition {
  double hour_angle;  // [rad], [−π, π]
  double dec;         // [rad]
  Location location;
  TT epoch;
};

class CIRSPosition {
 public:
  static std::expected<CIRSPosition, CoordError> create(double ra, double dec, const TT& epoch);
  static std::expected<CIRSPosition, CoordError> from_degrees(double ra_deg, double dec_deg, const TT& epoch);
  static std::expected<CIRSPosition, CoordError> with_distance(double ra, double dec, const TT& epoch, Distance d);
  static std::expected<CIRSPosition, CoordError> from_unit_vector(const Vector3& v, const TT& epoch);

  static std::expected<RotationMatrix3, CoordError> icrs_to_cirs_matrix(const TT& epoch);

  std::expected<ICRSPosition, CoordError> to_icrs(const TT& epoch) const;
  static std::expected<CIRSPosition, CoordError> from_icrs(const ICRSPosition& icrs, const TT& epoch);

  std::expected<HourAnglePosition, CoordError> to_hour_angle(const Location& location, double delta_t_seconds) const;
  std::expected<tirs::TIRSPosition, CoordError> to_tirs(const EopParameters& eop) const;

  const std::optional<Distance>& distance() const { return d_.distance; }
  double ra() const { return d_.ra; }
  double dec() const { return d_.dec; }
  const TT& epoch() const { return d_.epoch; }
  Vector3 unit_vector() const { return d_.unit_vector(); }

  // The same direction with another (or no) distance.
  CIRSPosition with_distance_replaced(std::optional<Distance> d) const;

  bool operator==(const CIRSPosition&) const = default;

 private:
  explicit CIRSPosition(detail::DatedDirection d) : d_(std::move(d)) {}
  static std::expected<CIRSPosition, CoordError> wrap(std::expected<detail::DatedDirection, CoordError> d);
  detail::DatedDirection d_;
};

std::string display(const CIRSPosition& p);

}  // namespace velmor_coords::frames::cirs

#include "velmor_coords/frames/tirs.hpp"
