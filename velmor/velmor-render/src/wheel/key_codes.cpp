// Short text codes of sign and body keys, for painters that label with text
// instead of vector glyphs.

#include <string>
#include <string_view>
#include <utility>

#include "velmor_render/wheel.hpp"

namespace velmor_render::draw {

namespace {

// Keys are matched exactly, in lower case; a new sign needs just a row here, as the lookup walks
// the table.
constexpr std::pair<std::string_view, std::string_view> kSigns[] = {
    {"aries", "ARI"},       {"taurus", "TAU"},    {"gemini", "GEM"},   {"cancer", "CAN"},
    {"leo", "LEO"},         {"virgo", "VIR"},     {"libra", "LIB"},    {"scorpio", "SCO"},
    {"sagittarius", "SAG"}, {"capricorn", "CAP"}, {"aquarius", "AQU"}, {"pisces", "PIS"},
};

constexpr std::pair<std::string_view, std::string_view> kBodies[] = {
    {"sun", "Su"},     {"moon", "Mo"},       {"mercury", "Me"},    {"venus", "Ve"},   {"mars", "Ma"},
    {"jupiter", "Ju"}, {"saturn", "Sa"},     {"uranus", "Ur"},     {"neptune", "Ne"}, {"pluto", "Pl"},
    {"north_node", "NN"}, {"south_node", "SN"}, {"chiron", "Ch"}, {"lilith", "Li"},
};

}  // namespace

// The returned view points into a string literal, so it outlives the call. An unknown or empty key
// gives "?".
std::string_view sign_unicode(std::string_view sign_key) {
  for (const auto& [key, code] : kSigns) {
    if (key == sign_key) return code;
  }
  return "?";
}

// Works like sign_unicode, but an unknown body falls back to a dot.
std::string_view planet_unicode(std::string_view body_key) {
  for (const auto& [key, code] : kBodies) {
    if (key == body_key) return code;
  }
  return "\u00b7";  // middle dot
}

// Copies the code into an owned string because a view cannot be extended: "mercury" retrograde
// gives "MeR". The mark is also added to the fallback dot when the key is unknown.
std::string planet_unicode_with_retro(std::string_view body_key, bool retrograde) {
  std::string code(planet_unicode(body_key));
  if (retrograde) code += 'R';
  return code;
}

}  // namespace velmor_render::draw
