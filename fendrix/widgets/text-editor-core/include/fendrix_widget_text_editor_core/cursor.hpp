#pragma once
// Positions and cursors in the editor's text, and every caret motion.
//
//   Pos                 a line and a column, both counted in characters from 0
//   Cursor              head (the caret), an optional anchor (where a selection
//                       started) and preferred_col (the column vertical moves aim for)
//     has_selection()   an anchor that differs from the head
//     selection_range(b) the ordered offsets of anchor and head, (h, h) without anchor
//   Motions, each with `extend`: false drops the anchor, true sets it to the
//   head first when there is none. Horizontal, home, end, word and document-end
//   moves set preferred_col; vertical and page moves keep it.
//     move_left / move_right      by a character, crossing line ends
//     move_up / move_down         by a line, to min(line length, preferred_col)
//     move_home                   toggles between the first non-blank column and 0
//     move_end, move_doc_end      the line's end, the text's end
//     move_page_up / _down(page)  by page lines, clamped to the text
//     move_word_left / _right     to a word start, never across a line feed
//   set_caret(b, l, c)            clamped, no anchor
//   select_word(b, l, c)          the run of the clicked class (word, blank, other)
//   select_paragraph(b, l, c)     the run of non-blank lines, or the blank line itself
//
// Positions are plain values: nothing adjusts them when the text changes, and
// every use clamps them (line to the last, column to that line's length).

#include <cstddef>
#include <optional>
#include <utility>

namespace fendrix_widget_text_editor_core::buffer {
class Buffer;
}

namespace fendrix_widget_text_editor_core::cursor {

struct Pos {
  std::size_t line = 0;
  std::size_t col = 0;

  bool operator==(const Pos&) const = default;
};

struct Cursor {
  std::optional<Pos> anchor{};
  Pos head{};
  std::size_t preferred_col = 0;

  bool has_selection() const { return anchor.has_value() && *anchor != head; }
  std::pair<std::size_t, std::size_t> selection_range(const buffer::Buffer& b) const;

  void move_left(const buffer::Buffer& b, bool extend);
  void move_right(const buffer::Buffer& b, bool extend);
  void move_up(const buffer::Buffer& b, bool extend);
  void move_down(const buffer::Buffer& b, bool extend);
  void move_home(const buffer::Buffer& b, bool extend);
  void move_end(const buffer::Buffer& b, bool extend);
  void move_doc_end(const buffer::Buffer& b, bool extend);
  void move_page_up(const buffer::Buffer& b, bool extend, std::size_t page);
  void move_page_down(const buffer::Buffer& b, bool extend, std::size_t page);
  void move_word_left(const buffer::Buffer& b, bool extend);
  void move_word_right(const buffer::Buffer& b, bool extend);

  void set_caret(const buffer::Buffer& b, std::size_t line, std::size_t col);
  void select_word(const buffer::Buffer& b, std::size_t line, std::size_t col);
  void select_paragraph(const buffer::Buffer& b, std::size_t line, std::size_t col);

  bool operator==(const Cursor&) const = default;
};

}  // namespace fendrix_widget_text_editor_core::cursor
