#pragma once
// velmor_ephemeris::StateVector — a position and a velocity on one set of axes.
// The units are those of the routine that returns it (AU and AU/day for the
// planets, km and km/day for the Moon); nothing here converts them.

#include "velmor_core/matrix/vector3.hpp"

namespace velmor_ephemeris {

struct StateVector {
  velmor_core::matrix::vector3::Vector3 position;
  velmor_core::matrix::vector3::Vector3 velocity;

  bool operator==(const StateVector&) const = default;
};

}  // namespace velmor_ephemeris
