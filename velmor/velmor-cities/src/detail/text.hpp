#pragma once
// Text helpers of the atlas format and the search folding. Internal: tests
// include it from src/.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmor_cities/cities.hpp"

namespace velmor_cities::detail {

// The folded form used by search: A-Z lowered, then fold_char on every
// character; invalid UTF-8 bytes pass through unchanged.
std::string normalize(std::string_view text);
// Appends normalize(text) to `out` (search reuses one buffer for all names).
void append_normalized(std::string& out, std::string_view text);
// U+00DF to U+00FC to their folded text ("ß" → "ss", "é" → "e", "æ" stays);
// every other character to itself (as UTF-8).
std::string fold_char(char32_t ch);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);
// Empty, or only Unicode White_Space characters.
bool is_blank(std::string_view text);

// A decimal floating-point number, the whole text: optional sign, digits with
// an optional point and exponent, or inf / infinity / nan in any case. No
// spaces, no hexadecimal.
std::optional<double> parse_float(std::string_view text);
// An unsigned 32-bit decimal with an optional leading "+"; anything else is 0.
std::uint32_t parse_population(std::string_view text);

// The first six TAB-separated columns of a line, or none when it has fewer.
std::optional<std::array<std::string_view, 6>> six_columns(std::string_view line);

// Calls fn(line) for every line of `text`: a line feed ends a line, a carriage
// return just before it is dropped, a last line without a line feed counts.
template <class Fn>
void for_each_line(std::string_view text, Fn&& fn) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    fn(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// An atlas line: six columns, a non-empty name and zone, parseable latitude
// and longitude. The City's texts are views into `line`.
std::optional<City> parse_line(std::string_view line);

}  // namespace velmor_cities::detail
