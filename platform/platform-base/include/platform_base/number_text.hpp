#pragma once
// Number texts shared by every message of the system.
//
//   plain_decimal(x)   the shortest text that reads back to the same double,
//                      never with an exponent: 1 → "1", 0.1 → "0.1",
//                      1e-7 → "0.0000001", 1e21 → "1000000000000000000000",
//                      -0.0 → "-0", NaN → "NaN", ±∞ → "inf" / "-inf".
//   debug_decimal(x)   the same, but a whole number keeps one decimal
//                      ("1.0", "-0.0"), the form debug texts use.
//   parse_decimal(t)   the double a whole field spells: an optional sign,
//                      digits with an optional point (digits on at least one
//                      side), an optional exponent ("e" or "E", a sign,
//                      digits); "inf", "nan", hexadecimal, blanks and a value
//                      beyond the double's range give nothing
// Fixed-precision forms ({:.2}, {:+.1}) go through fmt::format directly.

#include <optional>
#include <string>
#include <string_view>

namespace platform_base {

std::string plain_decimal(double value);
std::string debug_decimal(double value);
std::optional<double> parse_decimal(std::string_view text);

// The same forms for an f32: the shortest text that reads back to the same
// float (0.1f → "0.1", not the digits of its double).
std::string plain_decimal_f32(float value);
std::string debug_decimal_f32(float value);

}  // namespace platform_base
