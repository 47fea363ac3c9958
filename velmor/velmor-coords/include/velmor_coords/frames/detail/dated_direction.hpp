#pragma once
// Internal to velmor_coords::frames: the fields and checks GCRSPosition and
// CIRSPosition share (a checked direction with an epoch and an optional
// distance). Not for use outside this library.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "velmor_coords/distance.hpp"
#include "velmor_coords/errors.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_coords::frames::detail {

using velmor_coords::distance::Distance;
using velmor_coords::errors::CoordError;
using velmor_core::matrix::vector3::Vector3;
using velmor_time::scales::tt::TT;

struct DatedDirection {
  std::optional<Distance> distance;
  double ra = 0.0;   // [rad], [0, 2π)
  double dec = 0.0;  // [rad], [−π/2, π/2]
  TT epoch{0.0, 0.0};

  // The same checks, in the same order, as ICRSPosition's constructors.
  static std::expected<DatedDirection, CoordError> make(double ra, double dec, const TT& epoch,
                                                        std::optional<Distance> distance);
  // Zero length: InvalidCoordinate "Zero vector".
  static std::expected<DatedDirection, CoordError> from_vector(const Vector3& v, const TT& epoch);

  Vector3 unit_vector() const;
  // "<NAME>(RA=…°, Dec=…°, epoch=J2000.0[, d=…])"
  std::string text(std::string_view name) const;

  bool operator==(const DatedDirection&) const = default;
};

// 2000 + (jd − 2451545) / 365.25.
double julian_epoch(const TT& epoch);

}  // namespace velmor_coords::frames::detail
