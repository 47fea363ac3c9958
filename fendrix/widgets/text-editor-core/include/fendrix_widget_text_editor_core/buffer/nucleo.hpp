#pragma once
// The buffer's storage: a rope with the raw operations of the editor's text.
// Every index must lie inside the text as stated; an index outside stops
// the process (exit 101) with the operation and its values. Callers clamp
// first — Buffer does, and so do the cursor moves and edits that use the
// core directly.
//
//   text, len_chars, len_lines            the whole text; characters; breaks + 1
//   char_at(o)                            o < len_chars
//   slice(s, e)                           s ≤ e ≤ len_chars
//   insert(o, text), remove(s, e)         o ≤ len_chars; s ≤ e ≤ len_chars
//   line_string(l), line_len_chars(l)     l < len_lines; the length leaves out a final line feed only
//   line_lens()                           every line's length, one pass over the text
//   char_to_byte(o), char_to_line(o)      o ≤ len_chars
//   line_to_char(l), line_to_byte(l)      l ≤ len_lines; len_lines gives the end of the text

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform_rope/rope.hpp"

namespace fendrix_widget_text_editor_core::buffer::nucleo {

class Nucleo {
 public:
  Nucleo() = default;
  explicit Nucleo(platform_rope::Rope rope) : rope_(std::move(rope)) {}
  static Nucleo from_str(std::string_view text) { return Nucleo(platform_rope::Rope(text)); }

  std::string text() const { return rope_.text(); }
  std::size_t len_chars() const { return rope_.len_chars(); }
  std::size_t len_lines() const { return rope_.len_lines(); }

  char32_t char_at(std::size_t offset) const;
  std::string slice(std::size_t start, std::size_t end) const;
  void insert(std::size_t offset, std::string_view text);
  void remove(std::size_t start, std::size_t end);

  std::string line_string(std::size_t line) const;
  std::size_t line_len_chars(std::size_t line) const;
  std::vector<std::size_t> line_lens() const;

  std::size_t char_to_byte(std::size_t offset) const;
  std::size_t char_to_line(std::size_t offset) const;
  std::size_t line_to_char(std::size_t line) const;
  std::size_t line_to_byte(std::size_t line) const;

  // The storage itself, for readers that walk its chunks (the incremental
  // parser's read callback).
  const platform_rope::Rope& rope() const { return rope_; }

 private:
  platform_rope::Rope rope_;
};

}  // namespace fendrix_widget_text_editor_core::buffer::nucleo
