// Cursors and motions: the table of motions at the edges of lines and text,
// word selection by class and paragraph selection.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fendrix_widget_text_editor_core/buffer.hpp"
#include "fendrix_widget_text_editor_core/cursor.hpp"

namespace {

using fendrix_widget_text_editor_core::buffer::Buffer;
using fendrix_widget_text_editor_core::cursor::Cursor;
using fendrix_widget_text_editor_core::cursor::Pos;

// Runs cursor motions and selections over short texts and compares the head, the anchor and the
// preferred column. The preferred column is kept apart from the head, because vertical motions
// must remember it while they cross shorter lines. The flag passed to a motion decides the
// selection: true keeps or sets an anchor, false drops it. Table rows start without an anchor, and
// each builds its own buffer, so their order doesn't matter.
Cursor at(std::size_t line, std::size_t col, std::size_t preferred) { return Cursor{std::nullopt, {line, col}, preferred}; }

// The moves function may chain several motions, which is how a row tests state carried from one to
// the next, such as the preferred column.
struct MotionCase {
  const char* what;
  const char* text;
  Cursor start;
  std::function<void(Cursor&, const Buffer&)> moves;
  Pos head;
  std::size_t preferred;
};

TEST(Cursor, Motions) {
  const MotionCase cases[] = {
      {"word left at a line start stays", "ab\ncd", at(1, 0, 0), [](Cursor& c, const Buffer& b) { c.move_word_left(b, false); }, {1, 0}, 0},
      {"left at a line start crosses", "ab\ncd", at(1, 0, 0), [](Cursor& c, const Buffer& b) { c.move_left(b, false); }, {0, 2}, 2},
      {"word right before a line feed stays", "ab\ncd", at(0, 2, 2), [](Cursor& c, const Buffer& b) { c.move_word_right(b, false); }, {0, 2}, 2},
      {"right at a line end crosses", "ab\ncd", at(0, 2, 2), [](Cursor& c, const Buffer& b) { c.move_right(b, false); }, {1, 0}, 0},
      {"right at the text's end keeps the column", "ab", at(0, 2, 7), [](Cursor& c, const Buffer& b) { c.move_right(b, false); }, {0, 2}, 7},
      {"left at (0, 0)", "ab", at(0, 0, 5), [](Cursor& c, const Buffer& b) { c.move_left(b, false); }, {0, 0}, 0},
      {"up on line 0 goes to (0, 0), keeping preferred", "abcd\nxy", at(0, 3, 3), [](Cursor& c, const Buffer& b) { c.move_up(b, false); }, {0, 0}, 3},
      {"and down again returns to the column", "abcd\nxyzw", at(0, 3, 3),
       [](Cursor& c, const Buffer& b) { c.move_up(b, false); c.move_down(b, false); }, {1, 3}, 3},
      {"down on the last line goes to its end", "ab\nxyz", at(1, 1, 1), [](Cursor& c, const Buffer& b) { c.move_down(b, false); }, {1, 3}, 1},
      {"column 7 down through a short line", "0123456789\nab\n01234567890123456789", at(0, 7, 7),
       [](Cursor& c, const Buffer& b) { c.move_down(b, false); c.move_down(b, false); }, {2, 7}, 7},
      {"home toggles 4", "    text", at(0, 6, 6), [](Cursor& c, const Buffer& b) { c.move_home(b, false); }, {0, 4}, 4},
      {"home toggles 4, 0", "    text", at(0, 6, 6),
       [](Cursor& c, const Buffer& b) { c.move_home(b, false); c.move_home(b, false); }, {0, 0}, 0},
      {"home toggles 4, 0, 4", "    text", at(0, 6, 6),
       [](Cursor& c, const Buffer& b) { for (int i = 0; i < 3; ++i) c.move_home(b, false); }, {0, 4}, 4},
      {"home on a last line of four spaces", "x\n    ", at(1, 0, 0), [](Cursor& c, const Buffer& b) { c.move_home(b, false); }, {1, 4}, 4},
      {"page up by 12 from line 5", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9", at(5, 0, 0),
       [](Cursor& c, const Buffer& b) { c.move_page_up(b, false, 12); }, {0, 0}, 0},
      {"page down by 12 from line 5 of 10", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9", at(5, 0, 0),
       [](Cursor& c, const Buffer& b) { c.move_page_down(b, false, 12); }, {9, 0}, 0},
      {"end, and end past the text", "abc\nde", at(7, 0, 0), [](Cursor& c, const Buffer& b) { c.move_end(b, false); }, {7, 0}, 0},
      {"document end", "abc\nde", at(0, 0, 0), [](Cursor& c, const Buffer& b) { c.move_doc_end(b, false); }, {1, 2}, 2},
      {"word right to the next word", "let  foo_bar(x)", at(0, 0, 0), [](Cursor& c, const Buffer& b) { c.move_word_right(b, false); }, {0, 5}, 5},
      {"word left over punctuation", "foo_bar(x)", at(0, 8, 8), [](Cursor& c, const Buffer& b) { c.move_word_left(b, false); }, {0, 0}, 0},
  };
  for (const MotionCase& m : cases) {
    const Buffer b = Buffer::from_str(m.text);
    // The motions act on a copy, since the table is const.
    Cursor c = m.start;
    m.moves(c, b);
    EXPECT_EQ(c.head, m.head) << m.what;
    EXPECT_EQ(c.preferred_col, m.preferred) << m.what;
  }
}

TEST(Cursor, ExtendingAndSelections) {
  // The final LF leaves an empty fourth line, so the last valid position is (3, 0), at offset 9 +
  // 1.
  const Buffer b = Buffer::from_str("ab\ncd\nxyz\n");
  Cursor c = at(0, 1, 1);
  // The first extending move puts the anchor where the head was before it, and the move back below
  // must not shift that anchor.
  c.move_right(b, true);
  EXPECT_EQ(c.anchor, (Pos{0, 1}));
  EXPECT_TRUE(c.has_selection());
  c.move_left(b, true);
  EXPECT_EQ(c.anchor, (Pos{0, 1}));
  EXPECT_FALSE(c.has_selection());  // back on the anchor
  c.move_left(b, false);
  EXPECT_FALSE(c.anchor.has_value());
  // An anchor beyond its line's end reads as the line's end.
  Cursor far{Pos{2, 99}, {0, 0}, 0};
  EXPECT_EQ(far.selection_range(b), (std::pair<std::size_t, std::size_t>{0, 9}));
  // Line and column are both clamped, here to the empty last line.
  c.set_caret(b, 99, 99);
  EXPECT_EQ(c.head, (Pos{3, 0}));
}

// An empty anchor means that the click selects nothing and only places the caret.
struct SelectCase {
  const char* text;
  Pos click;
  std::optional<Pos> anchor;
  Pos head;
};

TEST(Cursor, SelectWordAndParagraph) {
  // A word that ends at the click wins over the space there: column 11 of the first text is a
  // space, yet 4 to 11 is selected. In "a    b" the character before the click is a space too, so
  // the run of spaces is taken.
  const SelectCase words[] = {
      {"let foo_bar = 1", {0, 6}, Pos{0, 4}, {0, 11}},   // inside a word
      {"let foo_bar = 1", {0, 11}, Pos{0, 4}, {0, 11}},  // just after it, on a space
      {"ab\ncd", {0, 2}, Pos{0, 0}, {0, 2}},             // at a line end
      {"a    b", {0, 2}, Pos{0, 1}, {0, 5}},             // a run of spaces
      {"x += y", {0, 2}, Pos{0, 2}, {0, 4}},             // two punctuation marks
      {"a\n\nb", {1, 0}, std::nullopt, {1, 0}},          // an empty line: the caret only
      {"x añoß_2 y", {0, 4}, Pos{0, 2}, {0, 8}},         // one word in the Unicode sense
      {"", {0, 0}, std::nullopt, {0, 0}},
  };
  for (const SelectCase& s : words) {
    const Buffer b = Buffer::from_str(s.text);
    Cursor c;
    c.select_word(b, s.click.line, s.click.col);
    EXPECT_EQ(c.anchor, s.anchor) << s.text;
    EXPECT_EQ(c.head, s.head) << s.text;
    // The preferred column follows the head, so a later vertical move starts from the selection's
    // end.
    EXPECT_EQ(c.preferred_col, s.head.col) << s.text;
  }
  const Buffer b = Buffer::from_str("uno\ndos\n  \ntres\ncuatro");
  Cursor c;
  c.select_paragraph(b, 2, 0);  // the blank line between paragraphs: its own blanks only
  EXPECT_EQ(c.anchor, (Pos{2, 0}));
  EXPECT_EQ(c.head, (Pos{2, 2}));
  c.select_paragraph(b, 1, 0);
  EXPECT_EQ(c.anchor, (Pos{0, 0}));
  EXPECT_EQ(c.head, (Pos{1, 3}));
  // The last paragraph has no line break after it and ends with the text. The same cursor serves
  // all three calls, so each must replace the earlier anchor.
  c.select_paragraph(b, 4, 0);
  EXPECT_EQ(c.anchor, (Pos{3, 0}));
  EXPECT_EQ(c.head, (Pos{4, 6}));
}

}  // namespace
