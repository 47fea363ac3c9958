#pragma once
// velmor_ephemeris::earth — the heliocentric Earth: the VSOP2013 Earth-Moon
// barycentre moved to the Earth's centre with the ELP/MPP02 Moon,
// E = B − μ·M / AU (μ the Moon's share of the Earth-Moon mass, M the
// geocentric Moon turned to equatorial axes by ε0 = 84381.406″, no bias).
//
//   Vsop2013Earth{de405_fit}.heliocentric_position(jd1, jd2)   AU, ICRS axes
//   Vsop2013Earth{de405_fit}.heliocentric_state(jd1, jd2)      and AU/day (the series'
//                                                              analytic rates)
//
// Instants are two-part TDB Julian dates or velmor_time TDB values. Geometric, no corrections. The
// flag picks the Moon's fit; the ephemeris oracle uses false (LLR).
//
// Accuracy: within 2.5 km of JPL DE431's Earth (measured 2.06 km), 1900–2100.

#include <expected>

#include "velmor_core/errors.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_ephemeris/state_vector.hpp"
#include "velmor_time/scales/tdb.hpp"

namespace velmor_ephemeris::earth {

using velmor_core::errors::AstroError;
using velmor_core::matrix::vector3::Vector3;

struct Vsop2013Earth {
  bool de405_fit = false;

  std::expected<Vector3, AstroError> heliocentric_position(double jd1, double jd2) const;
  std::expected<StateVector, AstroError> heliocentric_state(double jd1, double jd2) const;

  using TDB = velmor_time::scales::tdb::TDB;
  std::expected<Vector3, AstroError> heliocentric_position(const TDB& t) const {
    return heliocentric_position(t.jd1(), t.jd2());
  }
  std::expected<StateVector, AstroError> heliocentric_state(const TDB& t) const {
    return heliocentric_state(t.jd1(), t.jd2());
  }

  bool operator==(const Vsop2013Earth&) const = default;
};

}  // namespace velmor_ephemeris::earth
