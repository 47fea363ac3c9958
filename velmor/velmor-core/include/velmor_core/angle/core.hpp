#pragma once
// velmor_core::angle::core — a plain angle value in radians.
//
//   Angle{radians}     no invariant of its own
//   display(angle)     degrees with six decimals and "°": 0.5 rad → "28.647890°"

#include <string>

#include "velmor_core/constants.hpp"

namespace velmor_core::angle::core {

inline constexpr double kRadiansToDegrees = velmor_core::constants::kRadToDeg;

struct Angle {
  double radians = 0.0;
  bool operator==(const Angle&) const = default;
};

std::string display(const Angle& angle);

}  // namespace velmor_core::angle::core
