#pragma once
// velmor_time::TimeError — the one error of the time library.
//
//   TimeErrorKind                 the five kinds, in their fixed order
//   TimeError::invalid_date()     and conversion_error / parse_error /
//   calculation_error / invalid_epoch(message)   named constructors
//   TimeError::from_astro_error   an AstroError becomes a CalculationError
//                                 carrying the AstroError's display text
//   display(e)                    "Conversion error: Invalid month: 0", ...
//   debug(e)                      InvalidDate, ConversionError("Invalid month: 0")
//   to_string(kind)               the kind's name as the debug form writes it

#include <cstdint>
#include <string>
#include <string_view>

#include "velmor_core/errors.hpp"

namespace velmor_time {

enum class TimeErrorKind : std::uint8_t {
  InvalidDate = 0,       // no message
  ConversionError = 1,
  ParseError = 2,
  CalculationError = 3,
  InvalidEpoch = 4,
};

std::string_view to_string(TimeErrorKind kind);

struct TimeError {
  TimeErrorKind kind = TimeErrorKind::InvalidDate;
  std::string message;  // empty for InvalidDate; the error owns it

  static TimeError invalid_date();
  static TimeError conversion_error(std::string_view message);
  static TimeError parse_error(std::string_view message);
  static TimeError calculation_error(std::string_view message);
  static TimeError invalid_epoch(std::string_view message);
  // Whatever the AstroError's kind: CalculationError with its display text.
  static TimeError from_astro_error(const velmor_core::errors::AstroError& error);

  bool operator==(const TimeError&) const = default;
};

std::string display(const TimeError& error);
std::string debug(const TimeError& error);

}  // namespace velmor_time
