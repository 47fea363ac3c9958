/*
 * Puts range checks in front of the text held in rope_: a method that takes an offset or a line
 * tests it first, and a bad one ends in outside_text, which does not return. Offsets count
 * characters, not bytes, and ranges are half open. A position that names a gap or an end may equal
 * the length, while one that names an existing character or line must be below it. line_lens takes
 * no position and measures all lines in one pass.
 */
#include "fendrix_widget_text_editor_core/buffer/nucleo.hpp"

#include <string>

#include "platform_base/stop.hpp"
#include "platform_unicode/utf8.hpp"

namespace fendrix_widget_text_editor_core::buffer::nucleo {

namespace {

[[noreturn]] void outside_text(const char* operation, std::string args, std::size_t len_chars, std::size_t len_lines) {
  platform_base::stop(std::string("Nucleo::") + operation + "(" + args + ") outside a text of " +
                      std::to_string(len_chars) + " characters and " + std::to_string(len_lines) + " lines");
}

std::string two(std::size_t a, std::size_t b) { return std::to_string(a) + ", " + std::to_string(b); }

}  // namespace

char32_t Nucleo::char_at(std::size_t offset) const {
  if (offset >= len_chars()) outside_text("char_at", std::to_string(offset), len_chars(), len_lines());
  return rope_.char_at(offset);
}

std::string Nucleo::slice(std::size_t start, std::size_t end) const {
  if (start > end || end > len_chars()) outside_text("slice", two(start, end), len_chars(), len_lines());
  return rope_.slice(start, end);
}

void Nucleo::insert(std::size_t offset, std::string_view text) {
  if (offset > len_chars()) outside_text("insert", std::to_string(offset) + ", …", len_chars(), len_lines());
  rope_.insert(offset, text);
}

void Nucleo::remove(std::size_t start, std::size_t end) {
  if (start > end || end > len_chars()) outside_text("remove", two(start, end), len_chars(), len_lines());
  rope_.remove(start, end);
}

std::string Nucleo::line_string(std::size_t line) const {
  if (line >= len_lines()) outside_text("line_string", std::to_string(line), len_chars(), len_lines());
  return rope_.line(line);
}

std::size_t Nucleo::line_len_chars(std::size_t line) const {
  if (line >= len_lines()) outside_text("line_len_chars", std::to_string(line), len_chars(), len_lines());
  const std::size_t start = rope_.line_to_char(line);
  // For the last line this asks for line len_lines(), which has to answer with the end of the
  // text.
  const std::size_t end = rope_.line_to_char(line + 1);
  // Only a line feed is left out: a CR before it, a lone CR and the other
  // breaks count as characters of the line.
  if (end > start && rope_.char_at(end - 1) == U'\n') return end - start - 1;
  return end - start;
}

std::vector<std::size_t> Nucleo::line_lens() const {
  std::vector<std::size_t> lens;
  lens.reserve(len_lines());
  std::size_t current = 0;
  bool after_cr = false;  // the previous character was a CR: an LF now joins its break
  // The counter and the CR flag live outside the callback because a line, and even a CR LF pair,
  // may be split between two chunks.
  rope_.for_each_chunk([&](std::string_view chunk) {
    for (std::size_t i = 0; i < chunk.size();) {
      const platform_unicode::Decoded d = platform_unicode::decode_utf8(chunk, i);
      i += d.length;
      const char32_t c = d.scalar;
      // The CR is already counted, so "a\r\nb" gives 2 and 1, as line_len_chars does. Without the
      // `continue` the LF would add an empty line of its own.
      if (after_cr) {
        after_cr = false;
        lens.push_back(current);
        current = 0;
        if (c == U'\n') continue;
      }
      switch (c) {
        case U'\n':
          lens.push_back(current);
          current = 0;
          break;
        case U'\r':
          ++current;
          after_cr = true;
          break;
        case U'\v': case U'\f': case U'\u0085': case U'\u2028': case U'\u2029':
          // The break counts as a character of its line, hence the one added.
          lens.push_back(current + 1);
          current = 0;
          break;
        default:
          ++current;
      }
    }
  });
  // A CR at the very end has no next character to close its line: "a\r" gives 2 and then 0.
  if (after_cr) {
    lens.push_back(current);
    current = 0;
  }
  // The last line has no break to end it, so it is added here; an empty text gives a single 0.
  lens.push_back(current);
  return lens;
}

std::size_t Nucleo::char_to_byte(std::size_t offset) const {
  if (offset > len_chars()) outside_text("char_to_byte", std::to_string(offset), len_chars(), len_lines());
  return rope_.char_to_byte(offset);
}

std::size_t Nucleo::char_to_line(std::size_t offset) const {
  if (offset > len_chars()) outside_text("char_to_line", std::to_string(offset), len_chars(), len_lines());
  return rope_.char_to_line(offset);
}

std::size_t Nucleo::line_to_char(std::size_t line) const {
  // len_lines() itself is accepted, so that a caller can ask for the end of the last line.
  if (line > len_lines()) outside_text("line_to_char", std::to_string(line), len_chars(), len_lines());
  return rope_.line_to_char(line);
}

std::size_t Nucleo::line_to_byte(std::size_t line) const {
  if (line > len_lines()) outside_text("line_to_byte", std::to_string(line), len_chars(), len_lines());
  return rope_.line_to_byte(line);
}

}  // namespace fendrix_widget_text_editor_core::buffer::nucleo
