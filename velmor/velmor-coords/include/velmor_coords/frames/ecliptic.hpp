#pragma once
// velmor_coords::frames::ecliptic — mean ecliptic and equinox of a date
// (IAU 2006 precession with frame bias, the construction of SOFA ecm06).
//
//   ecm06_matrix(tt)                         ICRS (GCRS) → mean ecliptic of date
//   mean_obliquity_iau2006(tt)               ε_A [rad], Hilton et al. 2006 (SOFA obl06)
//   EclipticPosition::create(lon, lat, epoch) / from_degrees / with_distance
//   p.true_obliquity()                       ε_A + Δε (IAU 2006A) of the position's epoch
//   p.angular_separation(q)                  Vincenty form; epochs are not compared
//   p.to_icrs(tt) / EclipticPosition::from_icrs(icrs, tt)
//   display(p)                               "Ecliptic(λ=…°, β=…°, epoch=J2000.0[, d=…])"
//
// to_icrs uses only its epoch argument, never the epoch stored in the
// position; from_icrs stores its epoch argument in the result.
#include <expected>
#include <optional>
#include <string>

#include "velmor_coords/distance.hpp"
#include "velmor_coords/errors.hpp"
#include "velmor_coords/frames/icrs.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_coords::frames::ecliptic {

using velmor_coords::distance::Distance;
using velmor_coords::errors::CoordError;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_time::scales::tt::TT;

// IAU 2006 mean obliquity of date [rad], T = (jd1 − 2451545 + jd2) / 36525.
double mean_obliquity_iau2006(const TT& epoch);

// R1(ε_A) · PB, PB the IAU 2006 bias-precession matrix; a precession
// failure is passed on as EpochConversion.
std::expected<RotationMatrix3, CoordError> ecm06_matrix(const TT& epoch);

class EclipticPosition {
 public:
  static std::expected<EclipticPosition, CoordError> create(double lon, double lat, const TT& epoch);
  static std::expected<EclipticPosition, CoordError> from_degrees(double lon_deg, double lat_deg, const TT& epoch);
  static std::expected<EclipticPosition, CoordError> with_distance(double lon, double lat, const TT& epoch,
                                                                   Distance distance);

  const std::optional<Distance>& distance() const noexcept { return distance_; }
  double lon() const noexcept { return lon_; }  // [rad], [0, 2π)
  double lat() const noexcept { return lat_; }  // [rad], [−π/2, π/2]
  const TT& epoch() const noexcept { return epoch_; }

  // Nutation failure (more than 20 centuries from J2000.0): CoreCalculation
  // "Nutation calculation failed: " and the time error's text.
  std::expected<double, CoordError> true_obliquity() const;
  double angular_separation(const EclipticPosition& other) const;

  std::expected<ICRSPosition, CoordError> to_icrs(const TT& epoch) const;
  static std::expected<EclipticPosition, CoordError> from_icrs(const ICRSPosition& icrs, const TT& epoch);

  bool operator==(const EclipticPosition&) const = default;

 private:
  static std::expected<EclipticPosition, CoordError> checked(double lon, double lat, const TT& epoch,
                                                             std::optional<Distance> distance);
  EclipticPosition(std::optional<Distance> d, double lon, double lat, TT epoch)
      : distance_(d), lon_(lon), lat_(lat), epoch_(epoch) {}
  std::optional<Distance> distance_;
  double lon_;
  double lat_;
  TT epoch_;
};

std::string display(const EclipticPosition& p);

}  // namespace velmor_coords::frames::ecliptic
