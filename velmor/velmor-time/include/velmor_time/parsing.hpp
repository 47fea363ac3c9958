#pragma once
// velmor_time::parsing — ISO-8601 date and time text.
//
//   parse_iso8601(text)             "2024-03-15T12:30:45.5Z" → ParsedDateTime, or
//                                   ParseError with one fixed message
//   ParsedDateTime::to_julian_date  jd1 = 0 h of the day, jd2 = fraction of a
//                                   fixed 86400-s day (no leap seconds)
// The text constructors TT::from_str, TAI::from_str, UT1::from_str and
// GPS::from_str read the fields in their own scale; UTC::to_iso8601 writes
// text back (velmor_time/scales/utc.hpp).
//
// Accepted: white space around the text (at most 32 bytes remain), "T" or a
// space between date and time, 4-digit year, 1–2 digit month, day, hour and
// minute, seconds a finite decimal number below 60 (a fraction, sign and
// exponent are read; inf, infinity and nan are refused as "Invalid second"),
// one optional trailing "Z" (no offset is applied).
// Refused: zone offsets, lower-case "z", basic format, week and ordinal
// dates, negative or five-digit years, a 60th second, a date without time.
// The day is checked against 1–31 only (2024-02-31 is read as 2024-03-02).

#include <cstdint>
#include <expected>
#include <string_view>

#include "velmor_time/errors.hpp"
#include "velmor_time/julian.hpp"

namespace velmor_time::parsing {

struct ParsedDateTime {
  std::int32_t year = 0;   // 0–9999 as parsed
  std::uint8_t month = 0;  // 1–12
  std::uint8_t day = 0;    // 1–31
  std::uint8_t hour = 0;   // 0–23
  std::uint8_t minute = 0; // 0–59
  double second = 0.0;     // finite, below 60; negative values pass

  julian::JulianDate to_julian_date() const;

  bool operator==(const ParsedDateTime&) const = default;
};

std::expected<ParsedDateTime, TimeError> parse_iso8601(std::string_view text);

}  // namespace velmor_time::parsing
