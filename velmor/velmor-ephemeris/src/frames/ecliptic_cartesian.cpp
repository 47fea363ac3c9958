/*
 * Converts vectors between the two sets of axes by two fixed rotations: kTieObliquity about x,
 * then kTieAngle about z. Lengths are unchanged, so the unit does not matter.
 */
#include "velmor_ephemeris/ecliptic_cartesian.hpp"

#include <cmath>

namespace velmor_ephemeris::ecliptic_cartesian {

Vector3 EclipticCartesian::to_icrs() const {
  const double se = std::sin(kTieObliquity), ce = std::cos(kTieObliquity);
  const double sp = std::sin(kTieAngle), cp = std::cos(kTieAngle);
  const double u = y * ce - z * se;
  return {x * cp - u * sp, u * cp + x * sp, y * se + z * ce};
}

EclipticCartesian EclipticCartesian::from_icrs(const Vector3& icrs) {
  const double se = std::sin(kTieObliquity), ce = std::cos(kTieObliquity);
  const double sp = std::sin(kTieAngle), cp = std::cos(kTieAngle);
  // The inverse undoes the z rotation first; v equals the u of to_icrs, so the order cannot be
  // swapped.
  const double v = icrs.y * cp - icrs.x * sp;
  return {icrs.x * cp + icrs.y * sp, v * ce + icrs.z * se, icrs.z * ce - v * se};
}

}  // namespace velmor_ephemeris::ecliptic_cartesian
