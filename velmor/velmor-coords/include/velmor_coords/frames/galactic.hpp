#pragma once
// velmor_coords::frames::galactic — galactic longitude and latitude, tied to
// the ICRS by the fixed rotation of the Hipparcos definition (ESA 1997,
// vol. 1, §1.5.3; the matrix of SOFA icrs2g).
//
//   kIcrsToGalactic                      rows applied to ICRS direction cosines
//   GalacticPosition::create(l, b) / from_degrees / with_distance
//   p.angular_separation(q) / p.angular_distance_from_gc()
//   p.to_icrs(tt) / GalacticPosition::from_icrs(icrs, tt)    the epoch is ignored
//   display(p)                           "Galactic(l=…°, b=…°[, d=…])"
#include <expected>
#include <optional>
#include <string>

#include "velmor_coords/distance.hpp"
#include "velmor_coords/errors.hpp"
#include "velmor_coords/frames/icrs.hpp"
#include "velmor_core/matrix/rotation_matrix.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_coords::frames::galactic {

using velmor_coords::distance::Distance;
using velmor_coords::errors::CoordError;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_core::matrix::rotation_matrix::RotationMatrix3;
using velmor_time::scales::tt::TT;

// ICRS → galactic; row 0 points to the galactic centre, row 2 to the north
// galactic pole. The doubles nearest the published 30-digit elements (SOFA icrs2g).
inline constexpr RotationMatrix3 kIcrsToGalactic{{{
    {-0.05487556041621537, -0.873437090234885, -0.4838350155487132},
    {0.49410942787558365, -0.4448296299600112, 0.7469822444972188},
    {-0.8676661490190047, -0.19807637343120152, 0.4559837761750669},
}}};

class GalacticPosition {
 public:
  static std::expected<GalacticPosition, CoordError> create(double l, double b);
  static std::expected<GalacticPosition, CoordError> from_degrees(double l_deg, double b_deg);
  static std::expected<GalacticPosition, CoordError> with_distance(double l, double b, Distance distance);

  const std::optional<Distance>& distance() const noexcept { return distance_; }
  double l() const noexcept { return l_; }  // [rad], [0, 2π)
  double b() const noexcept { return b_; }  // [rad], [−π/2, π/2]

  double angular_separation(const GalacticPosition& other) const;
  double angular_distance_from_gc() const;  // from (l, b) = (0, 0) [rad]

  std::expected<ICRSPosition, CoordError> to_icrs(const TT& epoch) const;
  static std::expected<GalacticPosition, CoordError> from_icrs(const ICRSPosition& icrs, const TT& epoch);

  bool operator==(const GalacticPosition&) const = default;

 private:
  static std::expected<GalacticPosition, CoordError> checked(double l, double b, std::optional<Distance> distance);
  GalacticPosition(std::optional<Distance> d, double l, double b) : distance_(d), l_(l), b_(b) {}
  std::optional<Distance> distance_;
  double l_;
  double b_;
};

std::string display(const GalacticPosition& p);

}  // namespace velmor_coords::frames::galactic
