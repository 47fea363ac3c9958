// The undo history: merging typed runs, the limit, redo after undo.

#include <gtest/gtest.h>

#include <string>

#include "fendrix_widget_text_editor_core/buffer.hpp"
#include "fendrix_widget_text_editor_core/ops.hpp"
#include "fendrix_widget_text_editor_core/undo.hpp"

namespace {

using namespace fendrix_widget_text_editor_core;
using ops::EditDelta;
using undo::UndoStack;

// Drives the undo history the way an editor would: type() changes the buffer and cursor first and
// hands the resulting delta to the history, so an entry describes an edit already made. Undo and
// redo then work on that same buffer and cursor. The tests read the stacks directly to see whether
// edits merged into one entry or stayed apart.
struct Editor {
  buffer::Buffer b;
  cursor::Cursor c;
  UndoStack history = UndoStack::create();

  void type(const char* text) { history.push_coalesce(ops::replace_selection(b, c, text), true); }
};

TEST(Undo, TypedRunsMerge) {
  Editor e;
  const cursor::Cursor first = e.c;
  e.type("a");
  e.type("b");
  e.type("c");
  // An assertion that stops the test, because the next line indexes the stack.
  ASSERT_EQ(e.history.undo_stack().size(), 1u);
  EXPECT_EQ(e.history.undo_stack()[0].inserted, "abc");
  EXPECT_TRUE(e.history.undo(e.b, e.c));
  EXPECT_EQ(e.b.text(), "");
  EXPECT_EQ(e.c, first);

  // Typing elsewhere starts an entry; typing where the run ended merges, even
  // after moving away and back.
  Editor f;
  f.b = buffer::Buffer::from_str("0123456789");
  f.c.set_caret(f.b, 0, 2);
  f.type("x");
  f.c.set_caret(f.b, 0, 8);
  f.type("y");
  EXPECT_EQ(f.history.undo_stack().size(), 2u);
  f.c.set_caret(f.b, 0, 0);
  f.c.set_caret(f.b, 0, 9);  // the end of the "y" run
  f.type("z");
  EXPECT_EQ(f.history.undo_stack().size(), 2u);
  EXPECT_EQ(f.history.undo_stack()[1].inserted, "yz");
}

TEST(Undo, LineFeedsAndDeletions) {
  Editor e;
  e.type("a");
  e.type("\n");
  e.type("b");
  EXPECT_EQ(e.history.undo_stack().size(), 3u);  // "a", then "\n" alone, then "b"
  Editor f;
  f.b = buffer::Buffer::from_str("  x");
  f.c.set_caret(f.b, 0, 3);
  // The new line copies the two blanks of indentation, so the delta inserts "\n  ", and the "y"
  // typed next joins it.
  f.history.push_coalesce(ops::insert_newline_auto_indent(f.b, f.c), true);
  f.type("y");
  ASSERT_EQ(f.history.undo_stack().size(), 1u);  // "\n  " does not end in a line feed
  EXPECT_EQ(f.history.undo_stack()[0].inserted, "\n  y");
  f.history.push_coalesce(*ops::delete_backward(f.b, f.c), true);
  f.history.push_coalesce(*ops::delete_backward(f.b, f.c), true);
  EXPECT_EQ(f.history.undo_stack().size(), 3u);  // deletions never merge
}

TEST(Undo, RedoLimitAndCapacity) {
  Editor e;
  e.type("a");
  e.c.set_caret(e.b, 0, 0);
  e.type("b");
  EXPECT_TRUE(e.history.undo(e.b, e.c));
  EXPECT_EQ(e.history.redo_stack().size(), 1u);
  // A new edit after an undo empties the redo stack, since the undone text no longer fits the
  // buffer.
  e.type("c");
  EXPECT_TRUE(e.history.redo_stack().empty());
  EXPECT_FALSE(e.history.redo(e.b, e.c));

  UndoStack limited = UndoStack::create();
  // Offsets 0 to 256 make one entry more than the limit, so the entry at 0 goes. Each insertion
  // starts where the previous one ended, yet push keeps them as separate entries.
  for (int i = 0; i < 257; ++i) limited.push(EditDelta{static_cast<std::size_t>(i), "", "x", {}, {}});
  ASSERT_EQ(limited.undo_stack().size(), 256u);
  EXPECT_EQ(limited.undo_stack().front().at, 1u);  // the oldest dropped

  // With no capacity the push stores nothing, so the undo reports false and leaves the text alone.
  UndoStack none = UndoStack::with_capacity(0);
  none.push(EditDelta{0, "", "x", {}, {}});
  buffer::Buffer b = buffer::Buffer::from_str("x");
  cursor::Cursor c;
  EXPECT_FALSE(none.undo(b, c));
  EXPECT_EQ(b.text(), "x");

  Editor g;
  g.type("h");
  // Moving the caret to the front keeps "i" out of the "h" entry, which gives two entries and the
  // text "ih".
  g.c.set_caret(g.b, 0, 0);
  g.type("i");
  // Repeated pairs must neither merge, drop nor duplicate entries.
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(g.history.undo(g.b, g.c));
    ASSERT_TRUE(g.history.redo(g.b, g.c));
  }
  EXPECT_EQ(g.history.undo_stack().size(), 2u);
  EXPECT_EQ(g.b.text(), "ih");
  g.history.clear();
  EXPECT_FALSE(g.history.undo(g.b, g.c));
  EXPECT_EQ(g.history.limit(), 256u);
}

}  // namespace
