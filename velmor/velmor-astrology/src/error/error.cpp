/*
 * Builds the library's error values and turns them into text. An error carries either a wrapped
 * sky-layer error or a message, chosen by its kind; the factories set the matching pair, and
 * display and debug read back the same one using a table indexed by kind.
 */
#include "velmor_astrology/error.hpp"

#include <array>

#include "platform_base/debug_text.hpp"

namespace velmor_astrology::error {

namespace {

struct KindText {
  std::string_view name;
  std::string_view prefix;
};

// One entry per enumerator, in order.
constexpr std::array<KindText, 3> kTexts = {{
    {"Sky", "sky-layer error: "},
    {"HouseSystemUnavailable", "house system unavailable here: "},
    {"BodyUnavailable", "body could not be computed: "},
}};
// This catches a missing or extra row, but not rows in the wrong order, which would pair a kind
// with another's text.
static_assert(kTexts.size() == static_cast<std::size_t>(AstrologyErrorKind::BodyUnavailable) + 1);

}  // namespace

std::string_view to_string(AstrologyErrorKind kind) { return kTexts[static_cast<std::size_t>(kind)].name; }

AstrologyError AstrologyError::sky(velmor_sky::SkyError error) {
  AstrologyError e;
  e.kind = AstrologyErrorKind::Sky;
  e.sky_error = std::move(error);
  return e;
}

AstrologyError AstrologyError::house_system_unavailable(std::string_view reason) {
  AstrologyError e;
  e.kind = AstrologyErrorKind::HouseSystemUnavailable;
  e.message = reason;
  return e;
}

AstrologyError AstrologyError::body_unavailable(std::string_view text) {
  AstrologyError e;
  e.kind = AstrologyErrorKind::BodyUnavailable;
  e.message = text;
  return e;
}

// A Sky error without a stored sky_error yields the bare prefix. Otherwise a body error with
// message "Sun" reads "body could not be computed: Sun".
std::string display(const AstrologyError& error) {
  std::string out(kTexts[static_cast<std::size_t>(error.kind)].prefix);
  if (error.kind == AstrologyErrorKind::Sky) {
    if (error.sky_error) out += velmor_sky::error::display(*error.sky_error);
  } else {
    out += error.message;
  }
  return out;
}

// Gives the kind's name with its payload in parentheses; the parentheses stay empty for a Sky
// error that holds no sky_error.
std::string debug(const AstrologyError& error) {
  std::string out(to_string(error.kind));
  out += '(';
  if (error.kind == AstrologyErrorKind::Sky) {
    if (error.sky_error) out += velmor_sky::error::debug(*error.sky_error);
  } else {
    out += platform_base::debug_quote(error.message);
  }
  out += ')';
  return out;
}

}  // namespace velmor_astrology::error
