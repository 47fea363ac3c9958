#pragma once
// The editor's text: characters with a line index, every index clamped to
// the text first, so that nothing here fails. Offsets and columns count
// characters; byte offsets exist only for the incremental parser's edits.
// A copy is O(1) and shares the storage until one side changes.
//
//   Buffer(), from_str(t), set_text(t), replace_all(t)  create or replace the content
//   text, len_chars, len_lines (≥ 1), is_empty
//   char_at(o)                 nothing when o ≥ len_chars
//   line(l), line_len_chars(l) "" and 0 when l ≥ len_lines; the text keeps its break,
//                              the length leaves out a final line feed only
//   line_lens()                every line's length
//   slice(s, e)                from s' = min(s, len) to max(min(e, len), s')
//   insert(o, t)               at min(o, len)
//   delete_range(s, e)         s to min(e, len) when s is below it; otherwise nothing
//   char_to_byte(o), char_to_line(o)   of min(o, len)
//   line_to_byte(l)            of min(l, len_lines); len_lines gives the byte length
//   offset_to_pos(o)           (line, column) of min(o, len)
//   pos_to_offset(l, c)        line clamped to the last, column to that line's length
//   current_word_prefix(l, c)  the word fragment ending at a column, with its start column
//
// `delete` is spelled delete_range: the word is taken in C++.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_widget_text_editor_core/buffer/nucleo.hpp"
#include "fendrix_widget_text_editor_core/cursor.hpp"

namespace fendrix_widget_text_editor_core::buffer {

class Buffer {
 public:
  Buffer() = default;
  explicit Buffer(nucleo::Nucleo storage) : nucleo(std::move(storage)) {}
  static Buffer from_str(std::string_view text) { return Buffer(nucleo::Nucleo::from_str(text)); }

  void set_text(std::string_view text) { nucleo = nucleo::Nucleo::from_str(text); }
  void replace_all(std::string_view text) { set_text(text); }

  std::string text() const { return nucleo.text(); }
  std::size_t len_chars() const { return nucleo.len_chars(); }
  std::size_t len_lines() const { return nucleo.len_lines(); }
  bool is_empty() const { return nucleo.len_chars() == 0; }

  std::optional<char32_t> char_at(std::size_t offset) const;
  std::string line(std::size_t line) const;
  std::size_t line_len_chars(std::size_t line) const;
  std::vector<std::size_t> line_lens() const { return nucleo.line_lens(); }
  std::string slice(std::size_t start, std::size_t end) const;

  void insert(std::size_t offset, std::string_view text);
  void delete_range(std::size_t start, std::size_t end);

  std::size_t char_to_byte(std::size_t offset) const;
  std::size_t char_to_line(std::size_t offset) const;
  std::size_t line_to_byte(std::size_t line) const;
  cursor::Pos offset_to_pos(std::size_t offset) const;
  std::size_t pos_to_offset(std::size_t line, std::size_t column) const;

  std::pair<std::size_t, std::string> current_word_prefix(std::size_t line, std::size_t column) const;

  nucleo::Nucleo nucleo;
};

}  // namespace fendrix_widget_text_editor_core::buffer
