/*
 * Answers property queries directly from ICU, and maps case by decoding UTF-8 into UTF-16, running
 * one of ICU's string mappers and encoding the result again. The whole-text functions first test
 * for pure ASCII, which is mapped byte by byte without ICU. Decoding comes before mapping, so ICU
 * sees U+FFFD where the input had an ill-formed byte. No state is kept between calls.
 */
#include "platform_unicode/properties.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <vector>

#include "platform_base/stop.hpp"
#include "platform_unicode/utf8.hpp"

namespace platform_unicode {

namespace {

// The root locale: "" (a null pointer would mean the process's default
// locale, which could bring in Turkish or Lithuanian rules).
constexpr const char* kRootLocale = "";

// Scalars from U+10000 up take a surrogate pair: U+1F600 becomes D83D DE00.
void append_utf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    out += static_cast<char16_t>(U16_LEAD(c));
    out += static_cast<char16_t>(U16_TRAIL(c));
  }
}

std::u16string utf16_of(std::string_view utf8) {
  std::u16string out;
  // An upper bound: one to three bytes give one unit, four bytes give two, and an ill-formed byte
  // gives one.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Decoded d = decode_utf8(utf8, i);
    append_utf16(out, d.scalar);
    i += d.length;
  }
  return out;
}

std::string utf8_of(const std::u16string& utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size();) {
    char32_t c = 0;
    // ICU's case mapping of well-formed UTF-16 is well formed.
    U16_NEXT(utf16.data(), i, utf16.size(), c);
    append_utf8(out, c);
  }
  return out;
}

using CaseMap = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Runs at most twice in practice: on overflow ICU still returns the full length needed. Nine "ŉ"
// get a buffer of 17 units but need 18, so the second pass has exactly 18.
std::u16string mapped_utf16(const std::u16string& src, CaseMap map, const char* name) {
  // Full mappings may lengthen the text ("ß" → "SS", "ŉ" → "ʼN").
  std::u16string dest(src.size() + 8, u'\0');
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = map(reinterpret_cast<UChar*>(dest.data()), static_cast<int32_t>(dest.size()),
                          reinterpret_cast<const UChar*>(src.data()), static_cast<int32_t>(src.size()), kRootLocale,
                          &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      dest.assign(static_cast<std::size_t>(n), u'\0');
      continue;
    }
    // A result that exactly fills the buffer raises only ICU's "not terminated" warning, which is
    // no failure here, since n carries the length.
    if (U_FAILURE(status)) platform_base::stop(std::string(name) + " failed: " + u_errorName(status));
    dest.resize(static_cast<std::size_t>(n));
    return dest;
  }
}

std::u16string lower_utf16(const std::u16string& src) { return mapped_utf16(src, &u_strToLower, "u_strToLower"); }

bool is_ascii(std::string_view utf8) {
  bool ascii = true;
  for (char ch : utf8) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
  return ascii;
}

// ASCII text, the common case, needs no round trip through UTF-16.
std::string ascii_mapped(std::string_view utf8, char from, char to) {
  std::string out(utf8);
  for (char& ch : out) {
    // Only the 26 letters from `from` move: 'Q' (81) becomes 81 - 65 + 97 = 113, 'q'.
    if (ch >= from && ch <= static_cast<char>(from + 25)) ch = static_cast<char>(ch - from + to);
  }
  return out;
}

}  // namespace

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

bool is_numeric(char32_t c) {
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_uppercase(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE); }

std::string to_lower(std::string_view utf8) {
  // In the root locale ASCII letters map one to one within ASCII, so the shortcut gives ICU's
  // result.
  if (is_ascii(utf8)) return ascii_mapped(utf8, 'A', 'a');
  return utf8_of(lower_utf16(utf16_of(utf8)));
}

std::string to_upper(std::string_view utf8) {
  if (is_ascii(utf8)) return ascii_mapped(utf8, 'a', 'A');
  return utf8_of(mapped_utf16(utf16_of(utf8), &u_strToUpper, "u_strToUpper"));
}

// With no letter before it, "Σ" becomes "σ" here, never the final form.
std::string to_lower_char(char32_t c) {
  std::u16string one;
  append_utf16(one, c);
  return utf8_of(lower_utf16(one));
}

}  // namespace platform_unicode
