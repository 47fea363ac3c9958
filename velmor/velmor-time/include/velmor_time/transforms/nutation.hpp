#pragma once
// velmor_time::transforms::nutation — IAU 2000A, 2000B and 2006A nutation on a TT.
//
//   iau2000a::calculate(tt)        Δψ, Δε with model code 0; any epoch
//   iau2000b::calculate(tt)        Δψ, Δε with model code 1; any epoch
//   iau2006a::calculate(tt)        Δψ, Δε with model code 2; |t| ≤ 20 centuries
//   utils::tt_to_centuries(tt)     t = ((jd1 − 2451545) + jd2) / 36525, |t| ≤ 20
//   NutationCalculator::nutation_iau2000a / nutation_iau2000b / nutation_iau2006a(tt)
//
// Wrappers over velmor_core::nutation. nutation_iau2006a is the nutation of
// date of the whole system. Beyond 20 centuries: InvalidEpoch "Epoch too far
// from J2000.0 for nutation model: 25.0 centuries" (20 itself and NaN pass).
// A core failure (no input causes one) becomes the CalculationError
// "IAU 2000A nutation calculation failed" (or 2000B, 2006A); its text is dropped.

#include <cstdint>
#include <expected>

#include "velmor_time/errors.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_time::transforms::nutation {

using velmor_time::scales::tt::TT;

struct NutationResult {
  double dpsi;          // nutation in longitude [rad]
  double deps;          // nutation in obliquity [rad]
  std::uint8_t model;   // 0 IAU 2000A, 1 IAU 2000B, 2 IAU 2006A

  bool operator==(const NutationResult&) const = default;
};

namespace iau2000a {
std::expected<NutationResult, TimeError> calculate(const TT& tt);
}  // namespace iau2000a

namespace iau2000b {
std::expected<NutationResult, TimeError> calculate(const TT& tt);
}  // namespace iau2000b

namespace iau2006a {
std::expected<NutationResult, TimeError> calculate(const TT& tt);
}  // namespace iau2006a

namespace utils {
std::expected<double, TimeError> tt_to_centuries(const TT& tt);
}  // namespace utils

struct NutationCalculator {
  static std::expected<NutationResult, TimeError> nutation_iau2000a(const TT& tt) { return iau2000a::calculate(tt); }
  static std::expected<NutationResult, TimeError> nutation_iau2000b(const TT& tt) { return iau2000b::calculate(tt); }
  static std::expected<NutationResult, TimeError> nutation_iau2006a(const TT& tt) { return iau2006a::calculate(tt); }
};

}  // namespace velmor_time::transforms::nutation
