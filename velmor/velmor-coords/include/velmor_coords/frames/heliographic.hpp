#pragma once
// velmor_coords::frames::heliographic — the Sun's body-fixed frames.
//
//   heliographic_to_icrs_matrix(tt)       ICRS direction cosines → Stonyhurst ones
//   HeliographicStonyhurst                longitude from the central meridian seen from the Earth
//     ::create(lat, lon) / from_degrees / with_radius     latitude first
//     ::disk_center(tt)                   (B0, 0), never fails
//     p.to_carrington(tt), p.to_icrs(tt), ::from_icrs(icrs, tt)
//   HeliographicCarrington                longitude fixed to the rotating Sun: Stonyhurst + L0
//     p.to_stonyhurst(tt), p.to_icrs(tt), ::from_icrs(icrs, tt)
//   display(p)                            "HeliographicStonyhurst(lat=…°, lon=…°[, r=…])"
//
// The frames rotate a direction from the Sun's centre: the Sun→Earth
// direction in ICRS maps to the disc centre (B0, 0), and the solar north pole
// to the pole of Carrington's elements (I = 7.25°, K), with P from
// velmor_coords::solar.
#include <expected>
#include <optional>
#include <string>

#include "velmor_coords/distance.hpp"
#include "velmor_coords/errors.hpp"
#include "velmor_coords/frames/icrs.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_coords::frames::heliographic {

using velmor_coords::distance::Distance;
using velmor_coords::errors::CoordError;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_time::scales::tt::TT;

std::expected<RotationMatrix3, CoordError> heliographic_to_icrs_matrix(const TT& epoch);

class HeliographicCarrington;

class HeliographicStonyhurst {
 public:
  static std::expected<HeliographicStonyhurst, CoordError> create(double lat, double lon);
  static std::expected<HeliographicStonyhurst, CoordError> from_degrees(double lat_deg, double lon_deg);
  static std::expected<HeliographicStonyhurst, CoordError> with_radius(double lat, double lon, Distance radius);
  static HeliographicStonyhurst disk_center(const TT& epoch);

  const std::optional<Distance>& radius() const noexcept { return radius_; }
  double lat() const noexcept { return lat_; }  // [rad], [−π/2, π/2]
  double lon() const noexcept { return lon_; }  // [rad], [0, 2π)

  std::expected<HeliographicCarrington, CoordError> to_carrington(const TT& epoch) const;
  std::expected<ICRSPosition, CoordError> to_icrs(const TT& epoch) const;
  static std::expected<HeliographicStonyhurst, CoordError> from_icrs(const ICRSPosition& icrs, const TT& epoch);

  bool operator==(const HeliographicStonyhurst&) const = default;

 private:
  friend class HeliographicCarrington;
  static std::expected<HeliographicStonyhurst, CoordError> checked(double lat, double lon, std::optional<Distance> r);
  HeliographicStonyhurst(std::optional<Distance> r, double lat, double lon) : radius_(r), lat_(lat), lon_(lon) {}
  std::optional<Distance> radius_;
  double lat_;
  double lon_;
};

class HeliographicCarrington {
 public:
  const std::optional<Distance>& radius() const noexcept { return radius_; }
  double lat() const noexcept { return lat_; }  // [rad], [−π/2, π/2]
  double lon() const noexcept { return lon_; }  // [rad], [0, 2π)

  std::expected<HeliographicStonyhurst, CoordError> to_stonyhurst(const TT& epoch) const;
  std::expected<ICRSPosition, CoordError> to_icrs(const TT& epoch) const;
  static std::expected<HeliographicCarrington, CoordError> from_icrs(const ICRSPosition& icrs, const TT& epoch);

  bool operator==(const HeliographicCarrington&) const = default;

 private:
  friend class HeliographicStonyhurst;
  static std::expected<HeliographicCarrington, CoordError> checked(double lat, double lon, std::optional<Distance> r);
  HeliographicCarrington(std::optional<Distance> r, double lat, double lon) : radius_(r), lat_(lat), lon_(lon) {}
  std::optional<Distance> radius_;
  double lat_;
  double lon_;
};

std::string display(const HeliographicStonyhurst& p);
std::string display(const HeliographicCarrington& p);

}  // namespace velmor_coords::frames::heliographic
