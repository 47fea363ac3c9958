#pragma once
// velmor_core::errors — the common error of the astronomy libraries.
//
//   MathErrorKind          kind of a MathError; to_string gives the variant name
//   AstroError             five variants; display() and debug() give its texts
//   AstroError::math_error / data_error / invalid_date / calculation_error /
//   external_library_error  named constructors (copy their texts, never fail)

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace velmor_core::errors {

enum class MathErrorKind : std::uint8_t {
  Overflow = 0,
  Underflow = 1,
  PrecisionLoss = 2,
  DivisionByZero = 3,
  InvalidInput = 4,
  NotFinite = 5,
  OutOfRange = 6,
};

// The variant name exactly as written: "NotFinite", "InvalidInput", ...
std::string_view to_string(MathErrorKind kind);

struct InvalidDate {
  std::int32_t year;
  std::int32_t month;
  std::int32_t day;
  std::string message;
  bool operator==(const InvalidDate&) const = default;
};

struct MathError {
  std::string operation;
  MathErrorKind kind;
  std::string message;
  bool operator==(const MathError&) const = default;
};

struct ExternalLibraryError {
  std::string function;
  std::int32_t status_code;
  std::string message;
  bool operator==(const ExternalLibraryError&) const = default;
};

struct DataError {
  std::string file_type;
  std::string operation;
  std::string message;
  bool operator==(const DataError&) const = default;
};

struct CalculationError {
  std::string context;
  std::string message;
  bool operator==(const CalculationError&) const = default;
};

struct AstroError {
  std::variant<InvalidDate, MathError, ExternalLibraryError, DataError, CalculationError> value;

  static AstroError math_error(std::string_view operation, MathErrorKind kind, std::string_view message);
  static AstroError data_error(std::string_view file_type, std::string_view operation, std::string_view message);
  static AstroError invalid_date(std::int32_t year, std::int32_t month, std::int32_t day, std::string_view message);
  static AstroError calculation_error(std::string_view context, std::string_view message);
  static AstroError external_library_error(std::string_view function, std::int32_t status_code,
                                           std::string_view message);

  // The variant when it is one, else nullptr: `if (auto* m = e.as<MathError>())`.
  template <class V>
  const V* as() const {
    return std::get_if<V>(&value);
  }

  bool operator==(const AstroError&) const = default;
};

// "Math error in validate_longitude (NotFinite): Lon not finite", ...
std::string display(const AstroError& error);
// MathError { operation: "location_validation", kind: InvalidInput, message: "..." }
std::string debug(const AstroError& error);

}  // namespace velmor_core::errors
