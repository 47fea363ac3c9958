#pragma once
// velmor_ephemeris::earth — the heliocentric Earth: the VSOP2013 Earth-Moon
// barycentre moved to the Earth's centre with the ELP/MPP02 Moon,
// E = B − μ·M / AU (μ the Moon's share of the Earth-Moon mass, M the
// geocentric Moon turned to equatorial axes by ε0 = 84381.406″, no bias).
//
//   Vsop2013Earth{de405_fit}.heliocentric_position(jd1, jd2)   AU, ICRS axes
//   Vsop2013Earth{de405_fit}.heliocentric_state(jd1, jd2)      and AU/day (central
//                                                              difference over ±1 s)
//
// Instants are two-part TDB Julian dates. Geometric, no corrections. The
// flag picks the Moon's fit; the ephemeris oracle uses false (LLR).

#include <expected>

#include "velmor_core/errors.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_ephemeris/state_vector.hpp"

namespace velmor_ephemeris::earth {

using velmor_core::errors::AstroError;
using velmor_core::matrix::vector3::Vector3;

struct Vsop2013Earth {
  bool de405_fit = false;

  std::expected<Vector3, AstroError> heliocentric_position(double jd1, double jd2) const;
  std::expected<StateVector, AstroError> heliocentric_state(double jd1, double jd2) const;

  bool operator==(const Vsop2013Earth&) const = default;
};

}  // namespace velmor_ephemeris::earth
