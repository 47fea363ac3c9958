#pragma once
// velmor_coords::frames::selenographic — the Moon's body-fixed frame
// (selenographic latitude and longitude, longitude positive towards Mare
// Crisium), tied to the ICRS at each epoch by the libration and the axis
// position angle of velmor_coords::lunar.
//
//   selenographic_to_icrs_matrix(tt)        ICRS direction cosines → selenographic ones
//   SelenographicPosition::create(lat, lon) / from_degrees / with_radius   latitude first
//   p.sub_earth_point(tt)                   the selenographic point under the Earth
//   p.is_visible_from_earth(tt)             less than 90° from the sub-Earth point
//   p.angular_separation(q)
//   p.to_icrs(tt) / SelenographicPosition::from_icrs(icrs, tt)
//   display(p)                              "Selenographic(lat=…°, lon=…°[, r=…])"
//
// The frame rotates a direction from the Moon's centre: the Moon→Earth
// direction in ICRS maps to the sub-Earth point.
#include <expected>
#include <optional>
#include <string>

#include "velmor_coords/distance.hpp"
#include "velmor_coords/errors.hpp"
#include "velmor_coords/frames/icrs.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_coords::frames::selenographic {

using velmor_coords::distance::Distance;
using velmor_coords::errors::CoordError;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_time::scales::tt::TT;

std::expected<RotationMatrix3, CoordError> selenographic_to_icrs_matrix(const TT& epoch);

class SelenographicPosition {
 public:
  static std::expected<SelenographicPosition, CoordError> create(double lat, double lon);
  static std::expected<SelenographicPosition, CoordError> from_degrees(double lat_deg, double lon_deg);
  static std::expected<SelenographicPosition, CoordError> with_radius(double lat, double lon, Distance radius);

  const std::optional<Distance>& radius() const noexcept { return radius_; }
  double lat() const noexcept { return lat_; }  // [rad], [−π/2, π/2]
  double lon() const noexcept { return lon_; }  // [rad], [0, 2π)

  static std::expected<SelenographicPosition, CoordError> sub_earth_point(const TT& epoch);
  bool is_visible_from_earth(const TT& epoch) const;
  double angular_separation(const SelenographicPosition& other) const;

  std::expected<ICRSPosition, CoordError> to_icrs(const TT& epoch) const;
  static std::expected<SelenographicPosition, CoordError> from_icrs(const ICRSPosition& icrs, const TT& epoch);

  bool operator==(const SelenographicPosition&) const = default;

 private:
  static std::expected<SelenographicPosition, CoordError> checked(double lat, double lon, std::optional<Distance> r);
  SelenographicPosition(std::optional<Distance> r, double lat, double lon) : radius_(r), lat_(lat), lon_(lon) {}
  std::optional<Distance> radius_;
  double lat_;
  double lon_;
};

std::string display(const SelenographicPosition& p);

}  // namespace velmor_coords::frames::selenographic
