/*
 * Both calls pass the two-part date and this object's de405_fit flag to the shared planets::detail
 * routines and return their results and errors unchanged.
 */
#include "velmor_ephemeris/earth.hpp"

#include "planets/earth_position.hpp"

namespace velmor_ephemeris::earth {

std::expected<Vector3, AstroError> Vsop2013Earth::heliocentric_position(double jd1, double jd2) const {
  return planets::detail::earth_position(jd1, jd2, de405_fit);
}

std::expected<StateVector, AstroError> Vsop2013Earth::heliocentric_state(double jd1, double jd2) const {
  return planets::detail::earth_state(jd1, jd2, de405_fit);
}

}  // namespace velmor_ephemeris::earth
