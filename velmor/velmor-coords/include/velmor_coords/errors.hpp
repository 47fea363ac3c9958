#pragma once
// velmor_coords::errors — the one error of the coordinates library.
//
//   CoordErrorKind                      the nine kinds, in their fixed order
//   CoordError::invalid_coordinate(m) … named constructors, one per kind
//   CoordError::from_core(astro)        CoreCalculation with the AstroError's display text
//   CoordError::from_time(time)         EpochConversion carrying the TimeError unchanged
//   CoordError::external_library(f, m)  External "f: m"
//   display(e)                          "Invalid coordinate: …", "Data not available: …", …
//   debug(e)                            InvalidCoordinate("…"), EpochConversion(<time debug>), ObserverRequired

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmor_core/errors.hpp"
#include "velmor_time/errors.hpp"

namespace velmor_coords::errors {

enum class CoordErrorKind : std::uint8_t {
  InvalidCoordinate = 0,
  EpochConversion = 1,  // carries a TimeError, no message of its own
  CoreCalculation = 2,
  InvalidDistance = 3,
  ObserverRequired = 4,  // no payload
  NotSupported = 5,
  DataParsing = 6,
  DataUnavailable = 7,
  External = 8,
};

std::string_view to_string(CoordErrorKind kind);

struct CoordError {
  CoordErrorKind kind = CoordErrorKind::InvalidCoordinate;
  std::string message;                           // every kind but the two below
  std::optional<velmor_time::TimeError> time;    // EpochConversion only

  static CoordError invalid_coordinate(std::string_view message);
  static CoordError core_calculation(std::string_view message);
  static CoordError invalid_distance(std::string_view message);
  static CoordError observer_required();
  static CoordError not_supported(std::string_view message);
  static CoordError data_parsing(std::string_view message);
  static CoordError data_unavailable(std::string_view message);
  static CoordError external(std::string_view message);
  static CoordError from_core(const velmor_core::errors::AstroError& error);
  static CoordError from_time(velmor_time::TimeError error);
  static CoordError external_library(std::string_view library, std::string_view message);

  bool operator==(const CoordError&) const = default;
};

std::string display(const CoordError& error);
std::string debug(const CoordError& error);

}  // namespace velmor_coords::errors
