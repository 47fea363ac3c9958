#pragma once
// velmor_core::angle::validate — the angle checks every frame constructor uses.
// All angles in radians; a refusal is a MathError of AstroError.
//
//   validate_latitude(a)                   |a| ≤ π/2, unchanged
//   validate_declination(a, full_range)    |a| ≤ π/2 (or π when full_range), unchanged
//   validate_longitude(a, normalize)       finite; reduced into [0, 2π) when normalize,
//                                          else |a| ≤ π and unchanged
//   validate_right_ascension(a)            finite, reduced into [0, 2π)
//   normalize_two_pi(a)                    fmod by 2π, plus 2π when negative

#include <expected>

#include "velmor_core/constants.hpp"
#include "velmor_core/errors.hpp"

namespace velmor_core::angle::validate {

using velmor_core::errors::AstroError;

using velmor_core::constants::kHalfPi;
using velmor_core::constants::kPi;
using velmor_core::constants::kTwoPi;

// velmor_core::constants::wrap_two_pi: always within [0, 2π).
inline double normalize_two_pi(double angle) { return velmor_core::constants::wrap_two_pi(angle); }

std::expected<double, AstroError> validate_latitude(double angle);
std::expected<double, AstroError> validate_declination(double angle, bool full_range);
std::expected<double, AstroError> validate_longitude(double angle, bool normalize);
std::expected<double, AstroError> validate_right_ascension(double angle);

}  // namespace velmor_core::angle::validate
