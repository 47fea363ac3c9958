#pragma once
// UTF-8 text, read and written by Unicode scalar value.
//
//   decode_utf8(s, i)          the scalar value at byte i and its length; an
//                              ill-formed sequence reads as one byte U+FFFD
//   is_well_formed_utf8(s)     every sequence of s well formed
//   append_utf8(out, c)        c's UTF-8 bytes after out
//   well_formed_utf8(s)        s with U+FFFD in place of each ill-formed byte
//   scalar_count(s)            the number of scalar values (an ill-formed byte counts one)

#include <cstddef>
#include <string>
#include <string_view>

namespace platform_unicode {

struct Decoded {
  char32_t scalar = 0;
  std::size_t length = 0;    // bytes, at least 1 while i < s.size()
  bool well_formed = false;  // false: scalar is U+FFFD standing for one byte
};

// Requires i < s.size(). Overlong forms, surrogates, values above U+10FFFF
// and cut sequences are ill-formed (RFC 3629).
Decoded decode_utf8(std::string_view s, std::size_t i);

bool is_well_formed_utf8(std::string_view s);

// Requires c to be a scalar value (not a surrogate, at most U+10FFFF).
void append_utf8(std::string& out, char32_t c);

// A copy of s in which every byte that decode_utf8 reads as ill-formed is
// replaced by U+FFFD; well-formed input comes back unchanged.
std::string well_formed_utf8(std::string_view s);

std::size_t scalar_count(std::string_view s);

}  // namespace platform_unicode
