#pragma once
// Text helpers of the atlas format and the search folding. Internal: tests
// include it from src/.

#include <array>
#include <expected>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Well-formed UTF-8 without C0 controls (TAB allowed only when `tabs`), DEL
// or C1 controls: a text that reads back as itself from the user's file.
bool is_clean_text(std::string_view text, bool tabs);

// The lines of the user's file, numbered from 1: a byte-order mark before the
// first is dropped; LF, CRLF and a lone CR end a line; a last line without an
// end counts; an empty last line after the final break does not.
template <class Fn>
void for_each_own_line(std::string_view text, Fn&& fn) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    fn(++number, text.substr(0, end));
    if (end == std::string_view::npos) break;
    const std::size_t next = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
}

// One line of the user's file as a city to register, or why it is none.
std::expected<NewCity, std::string> read_own_line(std::string_view line);

struct OwnFile {
  std::vector<std::pair<std::size_t, NewCity>> cities;  // line number and city
  std::vector<LineaOmitida> skipped;
};
// Every line of the file's text through read_own_line; zones are not resolved.
OwnFile read_own_file(std::string_view text);

}  // namespace velmor_cities::detail
