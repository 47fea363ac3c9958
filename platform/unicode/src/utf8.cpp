/*
 * Converts between UTF-8 bytes and scalar values. The checking, copying and counting functions all
 * step through text with decode_utf8, so they agree on what is ill-formed and how far to advance.
 * An ill-formed sequence advances one byte, and the next byte is then judged afresh.
 */
#include "platform_unicode/utf8.hpp"

namespace platform_unicode {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Decoded decode_utf8(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t n = 0;
  char32_t c = 0;
  char32_t min = 0;
  // C0 and C1 could only start overlong forms, so they fall through to the replacement with stray
  // continuation bytes and F5 to FF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return {kReplacement, 1, false};
  }
  // Subtracting cannot wrap because i < s.size(), and it keeps the loop below from reading past
  // the end.
  if (s.size() - i < n) return {kReplacement, 1, false};
  for (std::size_t k = 1; k < n; ++k) {
    if (!continuation(byte(k))) return {kReplacement, 1, false};
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    c = (c << 6) | (byte(k) & 0x3F);
  }
  // The lead byte alone does not rule these out: E0 80 80 yields 0, below 0x800; ED A0 80 yields
  // the surrogate D800; F4 90 80 80 yields 0x110000.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {kReplacement, 1, false};
  return {c, n, true};
}

bool is_well_formed_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const Decoded d = decode_utf8(s, i);
    if (!d.well_formed) return false;
    i += d.length;
  }
  return true;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string well_formed_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const Decoded d = decode_utf8(s, i);
    if (d.well_formed) {
      out.append(s.substr(i, d.length));
    } else {
      // One bad byte grows to three, so the output can exceed the reserved size.
      append_utf8(out, kReplacement);
    }
    i += d.length;
  }
  return out;
}

std::size_t scalar_count(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += decode_utf8(s, i).length) ++n;
  return n;
}

}  // namespace platform_unicode
