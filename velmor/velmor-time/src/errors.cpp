/*
 * Builds TimeError values and renders them as text in two forms. One table, indexed by the kind,
 * supplies the variant name for the debug form and the prefix for the display form. The factories
 * store just kind and message, so the wording is put together when a caller asks for it.
 */
#include "velmor_time/errors.hpp"

#include <array>

#include "platform_base/debug_text.hpp"

namespace velmor_time {

namespace {

struct KindText {
  std::string_view name;     // the debug form's variant name
  std::string_view display;  // the display text before the message
};

// One entry per enumerator of TimeErrorKind, in order.
constexpr std::array<KindText, 5> kKindTexts = {{
    {"InvalidDate", "Invalid date"},
    {"ConversionError", "Conversion error: "},
    {"ParseError", "Parse error: "},
    {"CalculationError", "Calculation error: "},
    {"InvalidEpoch", "Invalid epoch: "},
}};
static_assert(kKindTexts.size() == static_cast<std::size_t>(TimeErrorKind::InvalidEpoch) + 1);

// The index is not range-checked, so kind must be one of the named enumerators.
const KindText& text_of(TimeErrorKind kind) { return kKindTexts[static_cast<std::size_t>(kind)]; }

TimeError make(TimeErrorKind kind, std::string_view message) { return {kind, std::string(message)}; }

}  // namespace

std::string_view to_string(TimeErrorKind kind) { return text_of(kind).name; }

TimeError TimeError::invalid_date() { return {TimeErrorKind::InvalidDate, {}}; }
TimeError TimeError::conversion_error(std::string_view message) {
  return make(TimeErrorKind::ConversionError, message);
}
TimeError TimeError::parse_error(std::string_view message) { return make(TimeErrorKind::ParseError, message); }
TimeError TimeError::calculation_error(std::string_view message) {
  return make(TimeErrorKind::CalculationError, message);
}
TimeError TimeError::invalid_epoch(std::string_view message) { return make(TimeErrorKind::InvalidEpoch, message); }
// The source error is carried over as its display text; its own kind is not kept.
TimeError TimeError::from_astro_error(const velmor_core::errors::AstroError& error) {
  return calculation_error(display(error));
}

std::string display(const TimeError& error) {
  std::string text(text_of(error.kind).display);
  // The other prefixes already end in a colon and space; InvalidDate has neither, and its message
  // is ignored.
  if (error.kind != TimeErrorKind::InvalidDate) text += error.message;
  return text;
}

std::string debug(const TimeError& error) {
  std::string text(text_of(error.kind).name);
  if (error.kind != TimeErrorKind::InvalidDate) {
    text += '(';
    text += platform_base::debug_quote(error.message);
    text += ')';
  }
  return text;
}

}  // namespace velmor_time
