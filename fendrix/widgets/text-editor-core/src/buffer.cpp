/*
 * Forwards text queries and edits to nucleo after bringing offsets, lines and columns into range,
 * so a caller may pass a position that lies past the end. Reads of a missing character or line
 * give an empty optional, an empty string or 0, while edits and conversions clamp. Positions count
 * characters; only the two byte conversions return bytes.
 */
#include "fendrix_widget_text_editor_core/buffer.hpp"

#include <algorithm>

#include "fendrix_widget_text_editor_core/char_class.hpp"
#include "platform_unicode/utf8.hpp"

namespace fendrix_widget_text_editor_core::buffer {

std::optional<char32_t> Buffer::char_at(std::size_t offset) const {
  if (offset >= len_chars()) return std::nullopt;
  return nucleo.char_at(offset);
}

std::string Buffer::line(std::size_t line) const {
  if (line >= len_lines()) return {};
  return nucleo.line_string(line);
}

std::size_t Buffer::line_len_chars(std::size_t line) const {
  if (line >= len_lines()) return 0;
  return nucleo.line_len_chars(line);
}

std::string Buffer::slice(std::size_t start, std::size_t end) const {
  const std::size_t len = len_chars();
  const std::size_t s = std::min(start, len);
  // An end before the start becomes an empty range at s, so slice(5, 2) on ten characters asks for
  // 5 to 5.
  return nucleo.slice(s, std::max(std::min(end, len), s));
}

void Buffer::insert(std::size_t offset, std::string_view text) { nucleo.insert(std::min(offset, len_chars()), text); }

void Buffer::delete_range(std::size_t start, std::size_t end) {
  const std::size_t e = std::min(end, len_chars());
  // A reversed or empty range, or a start past the end, leaves the text untouched.
  if (start < e) nucleo.remove(start, e);
}

std::size_t Buffer::char_to_byte(std::size_t offset) const { return nucleo.char_to_byte(std::min(offset, len_chars())); }

std::size_t Buffer::char_to_line(std::size_t offset) const { return nucleo.char_to_line(std::min(offset, len_chars())); }

std::size_t Buffer::line_to_byte(std::size_t line) const { return nucleo.line_to_byte(std::min(line, len_lines())); }

cursor::Pos Buffer::offset_to_pos(std::size_t offset) const {
  const std::size_t o = std::min(offset, len_chars());
  const std::size_t line = nucleo.char_to_line(o);
  return {line, o - nucleo.line_to_char(line)};
}

std::size_t Buffer::pos_to_offset(std::size_t line, std::size_t column) const {
  // Relies on there being at least one line, since len_lines() - 1 would wrap at zero.
  const std::size_t l = std::min(line, len_lines() - 1);
  return nucleo.line_to_char(l) + std::min(column, nucleo.line_len_chars(l));
}

// Walks left from the clamped column over word characters and ignores what follows it: in
// "foo.bar" column 6 gives {4, "ba"}.
std::pair<std::size_t, std::string> Buffer::current_word_prefix(std::size_t line, std::size_t column) const {
  const std::string text = this->line(line);
  std::u32string chars;
  for (std::size_t i = 0; i < text.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(text, i);
    if (d.scalar != U'\n') chars += d.scalar;
    i += d.length;
  }
  const std::size_t c = std::min(column, chars.size());
  std::size_t start = c;
  while (start > 0 && is_word_char(chars[start - 1])) --start;
  std::string word;
  for (std::size_t i = start; i < c; ++i) platform_unicode::append_utf8(word, chars[i]);
  return {start, word};
}

}  // namespace fendrix_widget_text_editor_core::buffer
