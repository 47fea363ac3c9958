#pragma once
// platform_json — the strict JSON layer every library reads and writes through.
//
//   parse(text)               one JSON value (RFC 8259) with white space around
//                             it and nothing else; duplicate member names, nesting
//                             deeper than 128, numbers out of the double range,
//                             ill-formed UTF-8 and NUL bytes anywhere are refused.
//                             A UTF-8 byte-order mark at the very start is
//                             skipped; its three bytes count in line 1's columns
//   parse(text, options)      the same; ParseOptions::last_duplicate_wins keeps the
//                             last member of a name met twice in one object (at
//                             any depth) instead of refusing the document
//   clip_token(text)          at most kMaxQuoted characters of a piece of the
//                             document, with "…" when cut: every error text
//                             quotes the offending token through it
//   write_compact(v)          no white space at all
//   write_pretty(v, level)    two spaces per level, one member or element a line;
//                             `level` is the depth the value sits at in a larger
//                             document (its first line is not indented)
//   Error                     message and position; display() appends
//                             " at line L column C" when the position is known
//
// Writers: integers in decimal; finite floats in the shortest text that reads
// back to the same value, without exponent and with ".0" on whole numbers;
// NaN and infinities as null; strings with the RFC 8259 escapes (control
// characters, quote, backslash) and other bytes as they are, ill-formed UTF-8
// replaced by U+FFFD so that every written document reads back.
//
// Typed reading and writing (records, enums, integer widths): read.hpp.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "platform_json/value.hpp"

namespace platform_json {

struct Error {
  std::string message;
  Position position;
  // Set by readers of values whose errors mean little without the member
  // they sit in (identifiers); read_record then puts "field `name`: " before
  // the message and clears it.
  bool wants_field = false;
  bool operator==(const Error&) const = default;
};

// "duplicate field `zodiac` at line 1 column 30"; the message alone when unplaced.
std::string display(const Error& error);
// Error { message: "...", line: 1, column: 30 }
std::string debug(const Error& error);

// The deepest nesting of arrays and objects the reader accepts.
inline constexpr int kMaxDepth = 128;

// The most characters of the document that one error text quotes.
inline constexpr std::size_t kMaxQuoted = 40;
std::string clip_token(std::string_view text);

struct ParseOptions {
  // Off: a member name met twice in one object is the error "duplicate field
  // `name`". On: the later member replaces the earlier, which leaves the object.
  bool last_duplicate_wins = false;
};

std::expected<Value, Error> parse(std::string_view text);
std::expected<Value, Error> parse(std::string_view text, const ParseOptions& options);

std::string write_compact(const Value& value);
std::string write_pretty(const Value& value, int level = 0);

}  // namespace platform_json
