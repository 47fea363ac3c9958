#pragma once
// velmor_ephemeris::sun — the geocentric Sun: the negated heliocentric Earth
// of velmor_ephemeris::earth, always with the LLR-fit Moon.
//
//   Vsop2013Sun::geocentric_position(jd1, jd2)   AU, ICRS axes
//   Vsop2013Sun::geocentric_state(jd1, jd2)      and AU/day
//
// Instants are two-part TDB Julian dates or velmor_time TDB values. Geometric: no light time or
// aberration. About 0.002″ from JPL DE431 over 1900–2100.

#include <expected>

#include "velmor_core/errors.hpp"
#include "velmor_core/matrix/vector3.hpp"
#include "velmor_ephemeris/state_vector.hpp"
#include "velmor_time/scales/tdb.hpp"

namespace velmor_ephemeris::sun {

using velmor_core::errors::AstroError;
using velmor_core::matrix::vector3::Vector3;

struct Vsop2013Sun {
  static std::expected<Vector3, AstroError> geocentric_position(double jd1, double jd2);
  static std::expected<StateVector, AstroError> geocentric_state(double jd1, double jd2);

  using TDB = velmor_time::scales::tdb::TDB;
  static std::expected<Vector3, AstroError> geocentric_position(const TDB& t) {
    return geocentric_position(t.jd1(), t.jd2());
  }
  static std::expected<StateVector, AstroError> geocentric_state(const TDB& t) {
    return geocentric_state(t.jd1(), t.jd2());
  }

  bool operator==(const Vsop2013Sun&) const = default;
};

}  // namespace velmor_ephemeris::sun
