/*
 * Turns floating-point values into positional decimal text and reads such text back. Writing takes
 * the shortest digits from std::to_chars and then only moves the decimal point, so no digit is
 * recomputed. The debug form is built on the plain one. Reading checks the whole grammar by hand
 * before std::from_chars computes the value.
 */
#include "platform_base/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace platform_base {

namespace {

template <class F>
std::string plain_decimal_of(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

  // Shortest round-trip digits in scientific form, then the exponent is
  // expanded by hand: d.ddde±x → plain positional digits.
  char buf[64];
  // The overload for F itself is what yields a float's own digits. The shortest form of a double
  // has at most 17 digits plus sign, point and exponent, so 64 bytes are ample.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  std::string out;
  std::size_t pos = 0;
  // The sign is taken from the text, because -0.0 < 0 is false and a test on the value would lose
  // it.
  if (sci[0] == '-') {
    out += '-';
    pos = 1;
  }
  const std::size_t e = sci.find('e');
  std::string digits;
  for (std::size_t i = pos; i < e; ++i) {
    if (sci[i] != '.') digits += sci[i];
  }
  const int exponent = std::atoi(sci.c_str() + e + 1);
  // The value is 0.digits × 10^(exponent + 1).
  const int point = exponent + 1;  // digits before the decimal point
  // For 1e-7 the digits are "1" and the exponent is -7, so point is -6: six zeros follow "0." and
  // then the 1.
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    // For 1e21 point is 22 with one digit, so 21 zeros are added. Zero arrives as "0e+00", has
    // point 1 and stays "0".
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

template <class F>
std::string debug_decimal_of(F value) {
  std::string s = plain_decimal_of(value);
  // The finite check keeps "NaN" and "inf" from gaining a ".0".
  if (std::isfinite(value) && s.find('.') == std::string::npos) s += ".0";
  return s;
}

}  // namespace

std::string plain_decimal(double value) { return plain_decimal_of(value); }
std::string debug_decimal(double value) { return debug_decimal_of(value); }
std::string plain_decimal_f32(float value) { return plain_decimal_of(value); }
std::string debug_decimal_f32(float value) { return debug_decimal_of(value); }

std::optional<double> parse_decimal(std::string_view text) {
  // The grammar is checked here: std::from_chars alone refuses a leading
  // "+" and takes "inf", "nan" and a bare exponent-less "1e".
  const auto digits = [&](std::size_t& i) {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
  // "+" fail.
  std::size_t mantissa = digits(i);
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits(i);
  }
  if (mantissa == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits(i) == 0) return std::nullopt;
  }
  // Leftover characters refuse the field: "0x1p3" stops at the x, "5 " at the blank.
  if (i != text.size()) return std::nullopt;
  const std::string_view number = text.starts_with('+') ? text.substr(1) : text;
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A text with valid grammar can still fail here: 1e400 is reported as out of range.
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace platform_base
