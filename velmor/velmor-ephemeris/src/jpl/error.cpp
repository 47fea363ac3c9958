/*
 * Builds the reader's error values and turns them into text. Small factories wrap their arguments
 * in one alternative of the error variant; the display and debug functions both go through one
 * renderer, which picks a pattern by the variant's index and fills it from the alternative held.
 * Nothing here keeps mutable state.
 */
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"
#include "velmor_ephemeris/jpl.hpp"

namespace velmor_ephemeris::jpl {

namespace {

using namespace spk_error;
using platform_base::debug_decimal;
using platform_base::debug_quote;
using platform_base::plain_decimal;

// One entry per alternative of SpkError::value, in order: display text,
// then the debug form. The one placeholder of a message variant is the
// message; SegmentNotFound takes body, center, epoch.
struct Texts {
  std::string_view display;
  std::string_view debug;
};
constexpr std::array<Texts, 5> kTexts = {{
    {"IO error: {}", "Io({})"},
    {"Invalid SPK format: {}", "InvalidFormat({})"},
    {"Invalid SPK data: {}", "InvalidData({})"},
    {"No segment found for body {} relative to {} at JD {}", "SegmentNotFound {{ body: {}, center: {}, epoch: {} }}"},
    {"Unsupported SPK type: {}", "UnsupportedType({})"},
}};
// Checks the count only: two swapped rows would still compile and label errors wrongly.
static_assert(kTexts.size() == std::variant_size_v<decltype(SpkError::value)>);

// Precondition: the error holds Io, InvalidFormat or InvalidData, since the last lookup is
// dereferenced untested. render meets it by returning early for the other two.
std::string_view message_of(const SpkError& e) {
  if (const auto* v = e.as<Io>()) return v->message;
  if (const auto* v = e.as<InvalidFormat>()) return v->message;
  return e.as<InvalidData>()->message;
}

std::string render(const SpkError& e, bool as_debug) {
  const Texts& t = kTexts[e.value.index()];
  // The pattern is chosen at run time, so fmt cannot check its placeholders against the arguments
  // during compilation.
  const auto pattern = fmt::runtime(as_debug ? t.debug : t.display);
  if (const auto* v = e.as<SegmentNotFound>()) {
    return fmt::format(pattern, v->body, v->center, as_debug ? debug_decimal(v->epoch) : plain_decimal(v->epoch));
  }
  if (const auto* v = e.as<UnsupportedType>()) {
    // body decides for both optionals: center is dereferenced below without its own test, so the
    // two must be set together.
    if (!v->body) return fmt::format(pattern, v->data_type);
    if (as_debug) {
      return fmt::format("UnsupportedType {{ data_type: {}, body: {}, center: {} }}", v->data_type, *v->body,
                         *v->center);
    }
    // Type 3, body 301, center 10 gives "Unsupported SPK type: 3 for body 301 relative to 10".
    return fmt::format(pattern, v->data_type) + fmt::format(" for body {} relative to {}", *v->body, *v->center);
  }
  const std::string_view message = message_of(e);
  // The message goes in as an argument, so braces inside it are printed, not parsed.
  return fmt::format(pattern, as_debug ? debug_quote(message) : std::string(message));
}

}  // namespace

SpkError SpkError::io(std::string_view message) { return {Io{std::string(message)}}; }
SpkError SpkError::invalid_format(std::string_view message) { return {InvalidFormat{std::string(message)}}; }
SpkError SpkError::invalid_data(std::string_view message) { return {InvalidData{std::string(message)}}; }
SpkError SpkError::segment_not_found(std::int32_t body, std::int32_t center, double epoch) {
  return {SegmentNotFound{body, center, epoch}};
}
SpkError SpkError::unsupported_type(std::int32_t data_type) { return {UnsupportedType{data_type}}; }
SpkError SpkError::unsupported_segment(std::int32_t data_type, std::int32_t body, std::int32_t center) {
  return {UnsupportedType{data_type, body, center}};
}

std::string display(const SpkError& error) { return render(error, false); }
std::string debug(const SpkError& error) { return render(error, true); }

}  // namespace velmor_ephemeris::jpl
