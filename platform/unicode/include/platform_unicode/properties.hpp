#pragma once
// Unicode character properties, lower- and upper-casing, from ICU's tables.
//
//   is_alphabetic(c)      the Alphabetic property
//   is_numeric(c)         general category Nd, Nl or No
//   is_uppercase(c)       the Uppercase property
//   to_lower(s)           full lower-casing of UTF-8 text in the root locale,
//                         with the context rules ("Σ" ending a word → "ς")
//   to_lower_char(c)      the full lower-case form of c standing alone, as
//                         UTF-8 (one to three characters: "İ" → "i̇")
//   to_upper(s)           full upper-casing of UTF-8 text in the root locale
//                         ("straße" → "STRASSE")
//
// ICU and its UTF-16 strings stay behind this header. Ill-formed bytes of
// the input read as U+FFFD. The White_Space property has its own table
// (white_space.hpp).

#include <string>
#include <string_view>

namespace platform_unicode {

bool is_alphabetic(char32_t c);
bool is_numeric(char32_t c);
bool is_uppercase(char32_t c);

std::string to_lower(std::string_view utf8);
std::string to_lower_char(char32_t c);
std::string to_upper(std::string_view utf8);

}  // namespace platform_unicode
