#pragma once
// Number texts shared by every message of the system.
//
//   plain_decimal(x)   the shortest text that reads back to the same double,
//                      never with an exponent: 1 → "1", 0.1 → "0.1",
//                      1e-7 → "0.0000001", 1e21 → "1000000000000000000000",
//                      -0.0 → "-0", NaN → "NaN", ±∞ → "inf" / "-inf".
//   debug_decimal(x)   the same, but a whole number keeps one decimal
//                      ("1.0", "-0.0"), the form debug texts use.
// Fixed-precision forms ({:.2}, {:+.1}) go through fmt::format directly.

#include <string>

namespace platform_base {

std::string plain_decimal(double value);
std::string debug_decimal(double value);

// The same forms for an f32: the shortest text that reads back to the same
// float (0.1f → "0.1", not the digits of its double).
std::string plain_decimal_f32(float value);
std::string debug_decimal_f32(float value);

}  // namespace platform_base
