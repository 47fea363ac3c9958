// The language-identifier parser.

#include "platform_fluent/langid.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace platform_fluent {

namespace {

// Splits a language identifier into subtags and builds a LanguageId from them in the fixed order
// language, script, region, variants. The predicates classify a subtag by its length and ASCII
// character class, and parse_language_id takes one subtag for each part it accepts, so a subtag
// that fits none of the remaining places ends the parse with an error. Letter case is normalised
// while parsing, which lets to_string join the stored parts as they are.
bool all_of(std::string_view s, bool (*f)(char)) { return !s.empty() && std::all_of(s.begin(), s.end(), f); }
bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool alnum(char c) { return alpha(c) || digit(c); }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

// A four-letter first subtag is refused, since that length is accepted only by is_script.
bool is_language(std::string_view s) { return ((s.size() >= 2 && s.size() <= 3) || (s.size() >= 5 && s.size() <= 8)) && all_of(s, alpha); }
bool is_script(std::string_view s) { return s.size() == 4 && all_of(s, alpha); }
bool is_region(std::string_view s) { return (s.size() == 2 && all_of(s, alpha)) || (s.size() == 3 && all_of(s, digit)); }
bool is_variant(std::string_view s) {
  return ((s.size() >= 5 && s.size() <= 8) && all_of(s, alnum)) || (s.size() == 4 && digit(s[0]) && all_of(s, alnum));
}

std::unexpected<LanguageIdError> bad(std::string_view what, std::string_view subtag) {
  return std::unexpected(LanguageIdError{fmt::format("{} inválido: \"{}\"", what, subtag)});
}

}  // namespace

std::string LanguageId::to_string() const {
  std::string out = language;
  for (const std::string* part : {&script, &region}) {
    if (!part->empty()) out += "-" + *part;
  }
  for (const std::string& v : variants) out += "-" + v;
  return out;
}

std::string display(const LanguageIdError& e) { return e.message; }

std::expected<LanguageId, LanguageIdError> parse_language_id(std::string_view text) {
  if (text.empty()) return std::unexpected(LanguageIdError{"identificador vacío"});
  std::vector<std::string_view> subtags;
  for (std::size_t start = 0;;) {
    const std::size_t sep = text.find_first_of("-_", start);
    // Empty pieces are kept: "en--US" gives "en", "" and "US", and the empty one is then refused
    // as an invalid subtag.
    subtags.push_back(text.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  LanguageId id;
  std::size_t i = 0;
  if (!is_language(subtags[0])) return bad("subtag de idioma", subtags[0]);
  id.language = lower(subtags[i++]);
  if (i < subtags.size() && is_script(subtags[i])) {
    id.script = lower(subtags[i++]);
    // is_script and lower guarantee a letter from a to z here, so the shift stays in range: "LATN"
    // becomes "latn", then "Latn".
    id.script[0] = static_cast<char>(id.script[0] - 'a' + 'A');
  }
  if (i < subtags.size() && is_region(subtags[i])) id.region = upper(subtags[i++]);
  for (; i < subtags.size(); ++i) {
    if (!is_variant(subtags[i])) return bad("subtag", subtags[i]);
    std::string v = lower(subtags[i]);
    // The lowered form is compared, so "de-POSIX-posix" counts as a repeated variant.
    if (std::find(id.variants.begin(), id.variants.end(), v) != id.variants.end()) return bad("variante repetida", subtags[i]);
    id.variants.push_back(std::move(v));
  }
  return id;
}

}  // namespace platform_fluent
