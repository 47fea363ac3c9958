#pragma once
// velmor_coords::frames::icrs — the hub position every frame converts through.
//
//   ICRSPosition::create(ra, dec)               radians; ra reduced into [0, 2π), |dec| ≤ π/2
//   ICRSPosition::from_degrees(ra, dec)
//   ICRSPosition::from_hours_degrees(ra_h, dec)
//   ICRSPosition::with_distance(ra, dec, d) / from_degrees_with_distance(ra, dec, d)
//   ICRSPosition::from_unit_vector(v)           any non-zero length; no distance
//   ICRSPosition::from_position_vector(v)       v in AU; the length becomes the distance
//   p.unit_vector()                             (cos δ cos α, cos δ sin α, sin δ)
//   p.position_vector()                         AU; needs the distance
//   p.angular_separation(q)                     Vincenty form, [0, π] rad
//   p.to_ecliptic(tt) / p.to_galactic()         declared here, defined with those frames
//   display(p)                                  "ICRS(RA=…°, Dec=…°[, d=…])", degrees, 6 decimals
//
// Angle failures (not finite, |dec| > π/2) are CoreCalculation with the
// check's message; a missing distance or a zero vector is InvalidCoordinate.
#include <expected>
#include <optional>
#include <string>

#include "velmor_coords/distance.hpp"
#include "velmor_coords/errors.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_coords::frames::ecliptic {
class EclipticPosition;
}
namespace velmor_coords::frames::galactic {
class GalacticPosition;
}

namespace velmor_coords::frames::icrs {

using velmor_coords::distance::Distance;
using velmor_coords::errors::CoordError;
using velmor_core::matrix::vector3::Vector3;
using velmor_time::scales::tt::TT;

class ICRSPosition {
 public:
  static std::expected<ICRSPosition, CoordError> create(double ra, double dec);
  static std::expected<ICRSPosition, CoordError> from_degrees(double ra_deg, double dec_deg);
  static std::expected<ICRSPosition, CoordError> from_hours_degrees(double ra_hours, double dec_deg);
  static std::expected<ICRSPosition, CoordError> with_distance(double ra, double dec, Distance distance);
  static std::expected<ICRSPosition, CoordError> from_degrees_with_distance(double ra_deg, double dec_deg,
                                                                            Distance distance);
  static std::expected<ICRSPosition, CoordError> from_unit_vector(const Vector3& v);
  static std::expected<ICRSPosition, CoordError> from_position_vector(const Vector3& v_au);

  const std::optional<Distance>& distance() const noexcept { return distance_; }
  double ra() const noexcept { return ra_; }    // [rad], [0, 2π)
  double dec() const noexcept { return dec_; }  // [rad], [−π/2, π/2]

  Vector3 unit_vector() const;
  std::expected<Vector3, CoordError> position_vector() const;  // [AU]
  double angular_separation(const ICRSPosition& other) const;  // [rad]

  // velmor_coords/frames/ecliptic.hpp and galactic.hpp give the full types.
  std::expected<ecliptic::EclipticPosition, CoordError> to_ecliptic(const TT& epoch) const;
  std::expected<galactic::GalacticPosition, CoordError> to_galactic() const;

  // The hub frame is its own frame: both conversions return the position as it is.
  std::expected<ICRSPosition, CoordError> to_icrs(const TT& /*epoch*/) const { return *this; }
  static std::expected<ICRSPosition, CoordError> from_icrs(const ICRSPosition& p, const TT& /*epoch*/) { return p; }

  // The same direction with another (or no) distance.
  ICRSPosition with_distance_replaced(std::optional<Distance> distance) const;

  bool operator==(const ICRSPosition&) const = default;

 private:
  static std::expected<ICRSPosition, CoordError> checked(double ra, double dec, std::optional<Distance> distance);
  ICRSPosition(std::optional<Distance> distance, double ra, double dec) : distance_(distance), ra_(ra), dec_(dec) {}
  std::optional<Distance> distance_;
  double ra_;
  double dec_;
};

std::string display(const ICRSPosition& p);

}  // namespace velmor_coords::frames::icrs
