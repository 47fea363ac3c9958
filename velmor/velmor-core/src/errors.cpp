/*
 * Builds the library's error values and turns them into text. Each factory copies its string views
 * into std::string, so callers may pass temporaries, and wraps them in one alternative of a
 * variant. The display and debug functions visit that variant with one of two function objects;
 * each must accept every alternative, or the visit does not compile.
 */
#include "velmor_core/errors.hpp"

#include <array>

#include <fmt/format.h>

#include "platform_base/debug_text.hpp"

namespace velmor_core::errors {

namespace {

// One entry per enumerator, in order.
constexpr std::array<std::string_view, 7> kKindNames = {
    "Overflow", "Underflow", "PrecisionLoss", "DivisionByZero", "InvalidInput", "NotFinite", "OutOfRange",
};
// The length is counted up to OutOfRange, so that enumerator has to stay last. The order of the
// names is not checked and must follow the enum by hand.
static_assert(kKindNames.size() == static_cast<std::size_t>(MathErrorKind::OutOfRange) + 1);

using platform_base::debug_quote;

// Message form for people; the alternative held picks the overload. An empty angle string, for
// example, reads "Math error in parse_hms (InvalidInput): Empty string".
struct DisplayText {
  std::string operator()(const InvalidDate& e) const {
    // Month and day are padded to two digits, the year is not: 2024, 3, 5 gives 2024-03-05.
    return fmt::format("Invalid date {}-{:02}-{:02}: {}", e.year, e.month, e.day, e.message);
  }
  std::string operator()(const MathError& e) const {
    return fmt::format("Math error in {} ({}): {}", e.operation, to_string(e.kind), e.message);
  }
  std::string operator()(const ExternalLibraryError& e) const {
    return fmt::format("External library error in {}: status {} - {}", e.function, e.status_code, e.message);
  }
  std::string operator()(const DataError& e) const {
    return fmt::format("Data error ({} - {}): {}", e.file_type, e.operation, e.message);
  }
  std::string operator()(const CalculationError& e) const {
    return fmt::format("Calculation error in {}: {}", e.context, e.message);
  }
};

// Structured form with type and field names. Strings pass through debug_quote, while numbers and
// the kind are written bare; the doubled braces are fmt's escape for literal ones.
struct DebugText {
  std::string operator()(const InvalidDate& e) const {
    return fmt::format("InvalidDate {{ year: {}, month: {}, day: {}, message: {} }}", e.year, e.month, e.day,
                       debug_quote(e.message));
  }
  std::string operator()(const MathError& e) const {
    return fmt::format("MathError {{ operation: {}, kind: {}, message: {} }}", debug_quote(e.operation),
                       to_string(e.kind), debug_quote(e.message));
  }
  std::string operator()(const ExternalLibraryError& e) const {
    return fmt::format("ExternalLibraryError {{ function: {}, status_code: {}, message: {} }}",
                       debug_quote(e.function), e.status_code, debug_quote(e.message));
  }
  std::string operator()(const DataError& e) const {
    return fmt::format("DataError {{ file_type: {}, operation: {}, message: {} }}", debug_quote(e.file_type),
                       debug_quote(e.operation), debug_quote(e.message));
  }
  std::string operator()(const CalculationError& e) const {
    return fmt::format("CalculationError {{ context: {}, message: {} }}", debug_quote(e.context),
                       debug_quote(e.message));
  }
};

}  // namespace

// Looks the name up by position without a bounds check, so kind must be a declared enumerator.
std::string_view to_string(MathErrorKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

// The operation is the text that display puts after "Math error in", so it should name the
// function or step that failed.
AstroError AstroError::math_error(std::string_view operation, MathErrorKind kind, std::string_view message) {
  return {MathError{std::string(operation), kind, std::string(message)}};
}
AstroError AstroError::data_error(std::string_view file_type, std::string_view operation, std::string_view message) {
  return {DataError{std::string(file_type), std::string(operation), std::string(message)}};
}
AstroError AstroError::invalid_date(std::int32_t year, std::int32_t month, std::int32_t day,
                                    std::string_view message) {
  return {InvalidDate{year, month, day, std::string(message)}};
}
AstroError AstroError::calculation_error(std::string_view context, std::string_view message) {
  return {CalculationError{std::string(context), std::string(message)}};
}
AstroError AstroError::external_library_error(std::string_view function, std::int32_t status_code,
                                              std::string_view message) {
  return {ExternalLibraryError{std::string(function), status_code, std::string(message)}};
}

std::string display(const AstroError& error) { return std::visit(DisplayText{}, error.value); }
std::string debug(const AstroError& error) { return std::visit(DebugText{}, error.value); }

}  // namespace velmor_core::errors
