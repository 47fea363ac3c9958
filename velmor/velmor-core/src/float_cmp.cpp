/*
 * Measures how many representable steps lie between two doubles and calls platform_base::stop when
 * there are too many. Both assertions go through compare, which settles zeros first, then
 * non-finite values, then the distance, and passes the source location on to the report.
 */
#include "velmor_core/float_cmp.hpp"

#include <bit>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform_base/number_text.hpp"
#include "platform_base/stop.hpp"

namespace velmor_core::float_cmp {

namespace {

constexpr std::uint64_t kSignBit = 0x8000000000000000ULL;

// Keys increase with the value; +0.0 and −0.0 are neighbours.
std::uint64_t ordered_key(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  // Inverting negative patterns makes larger magnitudes sort lower; setting the top bit puts the
  // others above them. −0.0 becomes 0x7fffffffffffffff and +0.0 becomes 0x8000000000000000.
  return (bits & kSignBit) != 0 ? ~bits : (bits | kSignBit);
}

// Empty `label` means the assert_float_eq form.
void compare(double a, double b, std::uint64_t max_ulps, std::string_view label, bool labelled,
             std::source_location where) {
  // By key the two zeros are one step apart, so without this line they would fail at max_ulps 0.
  if (a == 0.0 && b == 0.0) return;
  if (!std::isfinite(a) || !std::isfinite(b)) {
    platform_base::stop(labelled ? fmt::format("non-finite value in {}", label)
                                 : std::string("assertion failed: a.is_finite() && b.is_finite()"),
                        where);
  }
  const std::uint64_t distance = ulp_distance(a, b);
  if (distance <= max_ulps) return;
  std::string text = fmt::format("ULP={} exceeds {}, a={} (0x{:016x}) b={} (0x{:016x})", distance, max_ulps,
                                 platform_base::plain_decimal(a), std::bit_cast<std::uint64_t>(a),
                                 platform_base::plain_decimal(b), std::bit_cast<std::uint64_t>(b));
  if (labelled) text = fmt::format("{}: {}", label, text);
  platform_base::stop(text, where);
}

}  // namespace

// Subtracts the smaller key from the larger because unsigned subtraction would wrap. Finiteness is
// not checked here; compare does that beforehand.
std::uint64_t ulp_distance(double a, double b) {
  const std::uint64_t ka = ordered_key(a);
  const std::uint64_t kb = ordered_key(b);
  return ka > kb ? ka - kb : kb - ka;
}

void assert_ulp_le(double a, double b, std::uint64_t max_ulps, std::string_view label, std::source_location where) {
  compare(a, b, max_ulps, label, true, where);
}

void assert_float_eq(double a, double b, std::uint64_t max_ulps, std::source_location where) {
  compare(a, b, max_ulps, {}, false, where);
}

}  // namespace velmor_core::float_cmp
