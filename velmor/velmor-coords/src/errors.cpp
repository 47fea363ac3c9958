/*
 * Builds CoordError values and renders them as text. The factories set a kind plus either a
 * message or, for EpochConversion, a nested TimeError; display and debug then switch on the kind
 * to decide which of the two to print. One table, indexed by the numeric value of the kind,
 * supplies the names and the display prefixes.
 */
#include "velmor_coords/errors.hpp"

#include <array>

#include "platform_base/debug_text.hpp"

namespace velmor_coords::errors {

namespace {

struct KindText {
  std::string_view name;
  std::string_view prefix;  // display text before the message
};

// One entry per enumerator, in order.
constexpr std::array<KindText, 9> kTexts = {{
    {"InvalidCoordinate", "Invalid coordinate: "},
    {"EpochConversion", "Epoch conversion failed: "},
    {"CoreCalculation", "Core astronomical calculation failed: "},
    {"InvalidDistance", "Invalid distance: "},
    {"ObserverRequired", "Observer location required for topocentric coordinates"},
    {"NotSupported", "Coordinate operation not supported: "},
    {"DataParsing", "Data parsing failed: "},
    {"DataUnavailable", "Data not available: "},
    {"External", "External error: "},
}};
// Stops compilation if an enumerator added before External has no table row. Only the size is
// compared, so the row order must be kept by hand.
static_assert(kTexts.size() == static_cast<std::size_t>(CoordErrorKind::External) + 1);

CoordError with_message(CoordErrorKind kind, std::string_view message) {
  return CoordError{kind, std::string(message), std::nullopt};
}

}  // namespace

std::string_view to_string(CoordErrorKind kind) { return kTexts[static_cast<std::size_t>(kind)].name; }

CoordError CoordError::invalid_coordinate(std::string_view m) { return with_message(CoordErrorKind::InvalidCoordinate, m); }
CoordError CoordError::core_calculation(std::string_view m) { return with_message(CoordErrorKind::CoreCalculation, m); }
CoordError CoordError::invalid_distance(std::string_view m) { return with_message(CoordErrorKind::InvalidDistance, m); }
CoordError CoordError::observer_required() { return with_message(CoordErrorKind::ObserverRequired, ""); }
CoordError CoordError::not_supported(std::string_view m) { return with_message(CoordErrorKind::NotSupported, m); }
CoordError CoordError::data_parsing(std::string_view m) { return with_message(CoordErrorKind::DataParsing, m); }
CoordError CoordError::data_unavailable(std::string_view m) { return with_message(CoordErrorKind::DataUnavailable, m); }
CoordError CoordError::external(std::string_view m) { return with_message(CoordErrorKind::External, m); }

// Keeps only the rendered text of the core error, under CoreCalculation.
CoordError CoordError::from_core(const velmor_core::errors::AstroError& error) {
  return core_calculation(velmor_core::errors::display(error));
}

// Keeps the TimeError itself and leaves message empty, so display and debug can each render it in
// their own form.
CoordError CoordError::from_time(velmor_time::TimeError error) {
  return CoordError{CoordErrorKind::EpochConversion, {}, std::move(error)};
}

// Joins both parts with a colon: library "Earth Rotation Angle" and message "x" display as
// "External error: Earth Rotation Angle: x".
CoordError CoordError::external_library(std::string_view library, std::string_view message) {
  std::string m(library);
  m += ": ";
  m += message;
  return external(m);
}

std::string display(const CoordError& error) {
  const KindText& t = kTexts[static_cast<std::size_t>(error.kind)];
  std::string out(t.prefix);
  switch (error.kind) {
    // The prefix is already the full sentence, so nothing is appended.
    case CoordErrorKind::ObserverRequired: break;
    case CoordErrorKind::EpochConversion:
      // Without a stored time error the output is just the prefix.
      if (error.time) out += velmor_time::display(*error.time);
      break;
    default: out += error.message;
  }
  return out;
}

// Gives the enumerator name with its payload in parentheses; ObserverRequired has no payload and
// prints as the bare name.
std::string debug(const CoordError& error) {
  std::string out(to_string(error.kind));
  switch (error.kind) {
    case CoordErrorKind::ObserverRequired: break;
    case CoordErrorKind::EpochConversion:
      out += '(';
      if (error.time) out += velmor_time::debug(*error.time);
      out += ')';
      break;
    default:
      out += '(';
      out += platform_base::debug_quote(error.message);
      out += ')';
  }
  return out;
}

}  // namespace velmor_coords::errors
