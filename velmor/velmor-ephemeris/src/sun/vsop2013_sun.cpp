/*
 * Gives the geocentric Sun by negating the heliocentric Earth at the same instant, in AU on ICRS
 * axes, with no light-time correction.
 */
#include "velmor_ephemeris/sun.hpp"

#include "planets/earth_position.hpp"

namespace velmor_ephemeris::sun {

std::expected<Vector3, AstroError> Vsop2013Sun::geocentric_position(double jd1, double jd2) {
  const auto e = planets::detail::earth_position(jd1, jd2, false);
  if (!e) return e;
  return -*e;
}

std::expected<StateVector, AstroError> Vsop2013Sun::geocentric_state(double jd1, double jd2) {
  const auto e = planets::detail::earth_state(jd1, jd2, false);
  if (!e) return std::unexpected(e.error());
  // The axes do not rotate, so the velocity simply changes sign too.
  return StateVector{-e->position, -e->velocity};
}

}  // namespace velmor_ephemeris::sun
