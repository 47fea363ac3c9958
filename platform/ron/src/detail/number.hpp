#pragma once
// Number literals, read the way the format's reference reader reads them.
//
// An integer: an optional sign, an optional base prefix 0x, 0o or 0b, then
// digits of that base and "_" (never first), with an optional suffix
// i8…i128 / u8…u128 that bounds it. A float: an optional sign, then digits
// with at most one "." (digits on at least one side) and an optional
// exponent, or one of inf and NaN; no "_"; an optional suffix f32 or f64.
// Unsigned targets take no sign at all ("+1" and "-0" are refused), as the
// reference does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform_ron::detail {

using u128 = unsigned __int128;

struct Integer {
  bool negative = false;
  u128 magnitude = 0;
  std::string_view suffix;  // "", "u8", "i64", …
};

enum class IntegerStatus : std::uint8_t { Ok, Malformed, Overflow };

// `signed_target`: a sign may stand first. The magnitude is checked against
// 2^127 (negative) or 2^128 − 1.
IntegerStatus parse_integer(std::string_view literal, bool signed_target, Integer& out);

// The value of a float literal in double precision, or nothing when it is
// not one. Huge literals give ±inf, as the reference's parser does.
std::optional<double> parse_double(std::string_view literal);

enum class F32Status : std::uint8_t { Ok, Malformed, BeyondRange };
// Correctly rounded to f32; a finite literal that rounds beyond the f32
// range is BeyondRange (the reference would make it infinite).
F32Status parse_f32(std::string_view literal, float& out);

// Whether a literal reads as some number: what a value of no stated type
// (an ignored field) must satisfy.
bool is_number(std::string_view literal);

std::string u128_text(u128 v);

}  // namespace platform_ron::detail
