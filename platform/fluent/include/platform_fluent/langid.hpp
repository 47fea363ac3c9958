#pragma once
// Language identifiers in the Unicode language-identifier form of BCP 47:
//
//   language  2–3 or 5–8 letters        (lower-cased)
//   script    4 letters, optional       (title-cased)
//   region    2 letters or 3 digits     (upper-cased)
//   variants  5–8 letters and digits, or a digit and 3 more (lower-cased)
//
// Subtags are separated by "-" or "_". The parser's error names the subtag it
// could not place. Only the form is checked: "notes" is a well-formed
// language subtag whether or not any language has that code.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace platform_fluent {

struct LanguageId {
  std::string language;
  std::string script;  // empty when absent
  std::string region;  // empty when absent
  std::vector<std::string> variants;

  // The canonical text: "es-PE", "sr-Latn-RS", "de-DE-1996".
  std::string to_string() const;
  bool operator==(const LanguageId&) const = default;
};

struct LanguageIdError {
  std::string message;  // "subtag de idioma inválido: \"e\""
  bool operator==(const LanguageIdError&) const = default;
};

std::string display(const LanguageIdError& e);

std::expected<LanguageId, LanguageIdError> parse_language_id(std::string_view text);

}  // namespace platform_fluent
