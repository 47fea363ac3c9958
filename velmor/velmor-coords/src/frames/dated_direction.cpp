/*
 * Checks and stores a right ascension, declination, optional distance and epoch for the dated
 * frames to share. Both factories go through ICRSPosition, so these directions obey the same
 * limits, and unit_vector turns the stored angles back into a vector.
 */
#include "velmor_coords/frames/detail/dated_direction.hpp"

#include <cmath>

#include <fmt/format.h>

#include "velmor_coords/frames/icrs.hpp"
#include "velmor_core/constants.hpp"

namespace velmor_coords::frames::detail {

std::expected<DatedDirection, CoordError> DatedDirection::make(double ra, double dec, const TT& epoch,
                                                               std::optional<Distance> distance) {
  // The ICRS constructor carries the checks and the reduction of ra.
  auto p = icrs::ICRSPosition::create(ra, dec);
  if (!p) return std::unexpected(p.error());
  return DatedDirection{distance, p->ra(), p->dec(), epoch};
}

// Only the direction of v is kept; the distance stays empty and callers add it afterwards.
std::expected<DatedDirection, CoordError> DatedDirection::from_vector(const Vector3& v, const TT& epoch) {
  auto p = icrs::ICRSPosition::from_unit_vector(v);
  if (!p) return std::unexpected(p.error());
  return DatedDirection{std::nullopt, p->ra(), p->dec(), epoch};
}

Vector3 DatedDirection::unit_vector() const {
  const double cd = std::cos(dec);
  return {cd * std::cos(ra), cd * std::sin(ra), std::sin(dec)};
}

// A Julian year has 365.25 days, so a date of 2451910.25 gives 2001.0.
double julian_epoch(const TT& epoch) { return 2000.0 + ((epoch.jd1() + epoch.jd2()) - 2451545.0) / 365.25; }

std::string DatedDirection::text(std::string_view name) const {
  using velmor_core::constants::kRadToDeg;
  std::string out = fmt::format("{}(RA={:.6f}°, Dec={:.6f}°, epoch=J{:.1f}", name, ra * kRadToDeg, dec * kRadToDeg,
                                julian_epoch(epoch));
  if (distance) out += ", d=" + display(*distance);
  out += ")";
  return out;
}

}  // namespace velmor_coords::frames::detail
