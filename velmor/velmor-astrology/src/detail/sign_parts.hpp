#pragma once
// The rules shared by chart::Angle and zodiac::SignedLongitude (two types
// with identical fields and behaviour).
#include <cstdint>
#include <string>

#include "velmor_astrology/zodiac.hpp"

namespace velmor_astrology::detail {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kSignWidth = kPi / 6.0;           // 30° [rad]
inline constexpr double kDegreesPerRadian = 57.29577951308232;

struct SignParts {
  double longitude;
  double within_sign;
  zodiac::Sign sign;
};

// fmod by 2π, + 2π when negative.
double reduce(double radians);
// ⌊x⌋ as an unsigned 64-bit value: NaN and negatives give 0, overflow the maximum.
std::uint64_t saturating_floor(double x);
SignParts split_longitude(double radians);
// Sign and within-sign from an already reduced longitude (the placements' rule).
SignParts split_reduced(double reduced);
std::string chart_format(double within_sign, zodiac::Sign sign);

}  // namespace velmor_astrology::detail
