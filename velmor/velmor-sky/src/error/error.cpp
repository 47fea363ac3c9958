/*
 * Builds the library's error values and turns them into text. Each factory sets the kind and only
 * the payload that belongs to it; display and debug then switch on the kind to pick that payload
 * out again. Both start from one table of names and prefixes indexed by the kind, so the table,
 * the factories and the two switches have to change together.
 */
#include "velmor_sky/error.hpp"

#include <array>

#include "platform_base/debug_text.hpp"

namespace velmor_sky::error {

namespace {

// name opens the debug text, prefix the display text; for the two kinds without a payload the
// prefix is the whole sentence.
struct KindText {
  std::string_view name;
  std::string_view prefix;  // display text before the payload
};

// One entry per enumerator, in order.
constexpr std::array<KindText, 7> kTexts = {{
    {"InvalidCivilTime", "invalid civil time: "},
    {"InvalidIso8601", "invalid ISO 8601 timestamp: "},
    {"Time", "time conversion failed: "},
    {"Ephemeris", "ephemeris backend failed: "},
    {"UnsupportedBody", "body "},
    {"ObserverRequired", "this operation requires an Observer but none was supplied"},
    {"SpkRequired", "this operation requires an SPK planetary kernel; session was opened without one"},
}};
// This ties the table's length to SpkRequired being the last enumerator; the order of the rows is
// not checked, and a swapped pair would give errors each other's text.
static_assert(kTexts.size() == static_cast<std::size_t>(SkyErrorKind::SpkRequired) + 1);

constexpr std::string_view kUnsupportedMiddle = " is not supported by the active backend: ";

// Fields that the kind does not use keep their defaults.
SkyError of_kind(SkyErrorKind kind) {
  SkyError e;
  e.kind = kind;
  return e;
}

}  // namespace

std::string_view to_string(SkyErrorKind kind) { return kTexts[static_cast<std::size_t>(kind)].name; }

SkyError SkyError::invalid_civil_time(std::string_view text) {
  SkyError e = of_kind(SkyErrorKind::InvalidCivilTime);
  e.message = text;
  return e;
}

SkyError SkyError::invalid_iso8601(std::string_view text) {
  SkyError e = of_kind(SkyErrorKind::InvalidIso8601);
  e.message = text;
  return e;
}

SkyError SkyError::from_time(velmor_time::TimeError error) {
  SkyError e = of_kind(SkyErrorKind::Time);
  e.time = std::move(error);
  return e;
}

SkyError SkyError::from_backend(velmor_validation::oracle::OracleError error) {
  SkyError e = of_kind(SkyErrorKind::Ephemeris);
  e.backend = std::move(error);
  return e;
}

// The text ends up in backend as an inner oracle error, not in message, so display and debug treat
// it like a failure from the backend itself.
SkyError SkyError::ephemeris_text(std::string_view text) {
  return from_backend(velmor_validation::oracle::OracleError::inner(std::string(text)));
}

SkyError SkyError::unsupported_body(body::Body body, std::string_view reason) {
  SkyError e = of_kind(SkyErrorKind::UnsupportedBody);
  e.body = body;
  e.message = reason;
  return e;
}

SkyError SkyError::observer_required() { return of_kind(SkyErrorKind::ObserverRequired); }
SkyError SkyError::spk_required() { return of_kind(SkyErrorKind::SpkRequired); }

// An unsupported TrueLilith reads "body TrueLilith is not supported by the active backend: " and
// then the reason; the body appears under its debug name, without the space of "True Lilith".
std::string display(const SkyError& error) {
  std::string out(kTexts[static_cast<std::size_t>(error.kind)].prefix);
  switch (error.kind) {
    case SkyErrorKind::InvalidCivilTime:
    case SkyErrorKind::InvalidIso8601: out += error.message; break;
    case SkyErrorKind::Time:
      // The payload is optional, so an error of this kind set up without one yields the prefix
      // alone.
      if (error.time) out += velmor_time::display(*error.time);
      break;
    case SkyErrorKind::Ephemeris:
      if (error.backend) out += velmor_validation::oracle::display(*error.backend);
      break;
    case SkyErrorKind::UnsupportedBody:
      out += body::debug_name(error.body);
      out += kUnsupportedMiddle;
      out += error.message;
      break;
    case SkyErrorKind::ObserverRequired:
    case SkyErrorKind::SpkRequired: break;
  }
  return out;
}

// Writes the kind's name with its payload in parentheses, or in braces with field names for
// UnsupportedBody; message goes through debug_quote, unlike in display.
std::string debug(const SkyError& error) {
  std::string out(to_string(error.kind));
  switch (error.kind) {
    case SkyErrorKind::InvalidCivilTime:
    case SkyErrorKind::InvalidIso8601:
      out += '(';
      out += platform_base::debug_quote(error.message);
      out += ')';
      break;
    case SkyErrorKind::Time:
      out += '(';
      // The parentheses stay even without a payload, which gives "Time()".
      if (error.time) out += velmor_time::debug(*error.time);
      out += ')';
      break;
    case SkyErrorKind::Ephemeris:
      out += '(';
      if (error.backend) out += velmor_validation::oracle::debug(*error.backend);
      out += ')';
      break;
    case SkyErrorKind::UnsupportedBody:
      out += " { body: ";
      out += body::debug_name(error.body);
      out += ", reason: ";
      out += platform_base::debug_quote(error.message);
      out += " }";
      break;
    // No payload, so the bare name is the whole text, as in "SpkRequired".
    case SkyErrorKind::ObserverRequired:
    case SkyErrorKind::SpkRequired: break;
  }
  return out;
}

}  // namespace velmor_sky::error
