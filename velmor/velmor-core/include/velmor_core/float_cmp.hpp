#pragma once
// velmor_core::float_cmp — comparison assertions by units in the last place.
// Both stop the process (exit 101) when the values differ by more than
// max_ulps, reporting the caller's source position.
//
//   assert_ulp_le(a, b, max_ulps, label)  "label: ULP=d exceeds n, a=… (0x…) b=… (0x…)"
//   assert_float_eq(a, b, max_ulps)       the same text without the label
//   ulp_distance(a, b)                    the distance both use (finite values)

#include <cstdint>
#include <source_location>
#include <string_view>

namespace velmor_core::float_cmp {

// |key(a) − key(b)| with the ordered key of each IEEE-754 bit pattern.
std::uint64_t ulp_distance(double a, double b);

void assert_ulp_le(double a, double b, std::uint64_t max_ulps, std::string_view label,
                   std::source_location where = std::source_location::current());
void assert_float_eq(double a, double b, std::uint64_t max_ulps,
                     std::source_location where = std::source_location::current());

}  // namespace velmor_core::float_cmp
