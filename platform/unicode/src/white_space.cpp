/*
 * Tests scalars against a fixed list and uses that test to trim and split UTF-8 text. Both text
 * functions advance by whole decoded scalars, so a cut never falls inside a well-formed character.
 * An ill-formed byte decodes to U+FFFD, which is not in the list, and so counts as text.
 */
#include "platform_unicode/white_space.hpp"

#include "platform_unicode/utf8.hpp"

namespace platform_unicode {

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D:
    case 0x0020: case 0x0085: case 0x00A0: case 0x1680:
    case 0x2000: case 0x2001: case 0x2002: case 0x2003: case 0x2004: case 0x2005:
    case 0x2006: case 0x2007: case 0x2008: case 0x2009: case 0x200A:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return false;
  }
}

std::string_view trim_white_space(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    const Decoded d = decode_utf8(s, begin);
    if (!is_white_space(d.scalar)) break;
    begin += d.length;
  }
  // The end is found walking forward, since UTF-8 is read left to right:
  // the last non-space scalar's end is where the trimmed text stops.
  std::size_t end = begin;
  for (std::size_t i = begin; i < s.size();) {
    const Decoded d = decode_utf8(s, i);
    i += d.length;
    // For " a b " begin is 1 and end moves to 2, then 4, giving "a b"; text of white space alone
    // leaves end equal to begin, an empty view.
    if (!is_white_space(d.scalar)) end = i;
  }
  return s.substr(begin, end - begin);
}

std::vector<std::string_view> split_white_space(std::string_view s) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  bool in_piece = false;
  for (std::size_t i = 0; i < s.size();) {
    const Decoded d = decode_utf8(s, i);
    if (is_white_space(d.scalar)) {
      // Only the first space after a piece closes it, so a longer run adds no empty pieces.
      if (in_piece) pieces.push_back(s.substr(start, i - start));
      in_piece = false;
    } else if (!in_piece) {
      start = i;
      in_piece = true;
    }
    i += d.length;
  }
  if (in_piece) pieces.push_back(s.substr(start));
  return pieces;
}

}  // namespace platform_unicode
