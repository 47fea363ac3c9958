#pragma once
// The editing commands. Each takes the buffer and one cursor, changes both
// in place and returns the record of the change, or nothing when neither
// changed.
//
//   EditDelta          at, removed, inserted, cursor_before, cursor_after; the
//                      text after is the text before with `removed` at `at`
//                      replaced by `inserted`, for every operation
//     apply(b)         redoes the edit, yielding cursor_after
//     undo(b)          reverts it, yielding cursor_before
//   indent_str(spaces, width)    width spaces, or one tab
//   replace_selection(b, c, t)   the selection (or nothing, at the caret) becomes t
//   insert_newline_auto_indent   a line feed and the line's leading spaces and tabs
//   indent_or_insert_tab         a unit at every line start of a multi-line
//                                selection, else replace_selection with it
//   dedent                       up to one unit off every selected line's start
//   toggle_line_comment(prefix)  comment every line of the selection, or uncomment
//                                when all its non-blank lines are commented
//   delete_backward / _forward   a selection, or one character
//   delete_word_backward / _forward  a selection, or to the next word boundary
//   duplicate_line               a copy of the head's line below it
//   move_line_up / _down         the head's line swapped with its neighbour
//   swap_lines_text(b, l)        the record's texts for swapping l and l + 1
//
// Offsets and columns count characters. No operation fails.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "fendrix_widget_text_editor_core/buffer.hpp"
#include "fendrix_widget_text_editor_core/cursor.hpp"

namespace fendrix_widget_text_editor_core::ops {

using buffer::Buffer;
using cursor::Cursor;

struct EditDelta {
  std::size_t at = 0;
  std::string removed{};
  std::string inserted{};
  Cursor cursor_before{};
  Cursor cursor_after{};

  Cursor apply(Buffer& b) const;
  Cursor undo(Buffer& b) const;

  bool operator==(const EditDelta&) const = default;
};

std::string indent_str(bool use_spaces, std::size_t width);

EditDelta replace_selection(Buffer& b, Cursor& c, std::string_view text);
EditDelta insert_newline_auto_indent(Buffer& b, Cursor& c);
EditDelta indent_or_insert_tab(Buffer& b, Cursor& c, bool use_spaces, std::size_t width);
std::optional<EditDelta> dedent(Buffer& b, Cursor& c, bool use_spaces, std::size_t width);
std::optional<EditDelta> toggle_line_comment(Buffer& b, Cursor& c, std::string_view prefix);
std::optional<EditDelta> delete_backward(Buffer& b, Cursor& c);
std::optional<EditDelta> delete_forward(Buffer& b, Cursor& c);
std::optional<EditDelta> delete_word_backward(Buffer& b, Cursor& c);
std::optional<EditDelta> delete_word_forward(Buffer& b, Cursor& c);
EditDelta duplicate_line(Buffer& b, Cursor& c);
std::optional<EditDelta> move_line_up(Buffer& b, Cursor& c);
std::optional<EditDelta> move_line_down(Buffer& b, Cursor& c);

struct LineSwap {
  std::size_t at = 0;
  std::string removed{};
  std::string inserted{};
  bool operator==(const LineSwap&) const = default;
};
std::optional<LineSwap> swap_lines_text(const Buffer& b, std::size_t line);

}  // namespace fendrix_widget_text_editor_core::ops
