/*
 * Wraps a string in double quotes and escapes what would not show plainly inside them. The loop
 * walks the input one code point at a time: the decoder gives the length and the value, the value
 * picks the escape, and the length moves the index on.
 */
#include "platform_base/debug_text.hpp"

#include <cstdint>
#include <cstdio>

namespace platform_base {

namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when the bytes
// are not well-formed (they are then copied through unchanged).
std::size_t decode_utf8(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The leading bits of the first byte give the length: 0xC2 >> 5 is 6, so two bytes. A stray
  // continuation byte such as 0x85 matches no pattern and gives 0.
  std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b >> 6) != 0x2) return 0;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  return len;
}

}  // namespace

std::string debug_quote(std::string_view utf8) {
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    const std::size_t len = decode_utf8(utf8, i, cp);
    if (len == 0) {
      out += utf8[i];
      ++i;
      continue;
    }
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
          out += buf;
        } else {
          out.append(utf8.substr(i, len));
        }
    }
    i += len;
  }
  out += '"';
  return out;
}

}  // namespace platform_base
