// Edit operations: the edge cases as one table (text and cursor after), and
// a seeded property run over all twelve operations checking every record's
// invariant, its apply and its undo.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fendrix_widget_text_editor_core/buffer.hpp"
#include "fendrix_widget_text_editor_core/ops.hpp"
#include "platform_unicode/utf8.hpp"

namespace {

using namespace fendrix_widget_text_editor_core::ops;
using fendrix_widget_text_editor_core::buffer::Buffer;
using fendrix_widget_text_editor_core::cursor::Cursor;
using fendrix_widget_text_editor_core::cursor::Pos;

// Edit operations work in place on a Buffer and a Cursor, and hand back an EditDelta when they
// changed something. A table checks single edits by text, anchor and head, then undoes each
// record. A seeded run chains random edits: it rebuilds each result on plain strings from the
// record alone, replays the record forwards and backwards on a second buffer, and keeps it. At the
// end the kept records are undone and redone as one history. This works only in order, since a
// record's position refers to the text as it stood at that step.
Cursor caret(std::size_t line, std::size_t col) { return Cursor{std::nullopt, {line, col}, col}; }
Cursor selection(Pos anchor, Pos head) { return Cursor{anchor, head, head.col}; }

// One row of the table. When recorded is false the operation must return no delta, and after then
// repeats text; an anchor of nullopt means that no selection may be left after the edit.
struct EditCase {
  const char* what;
  const char* text;
  Cursor start;
  // A std::function, so that operations without further arguments stand in the table by name and
  // the others are wrapped in a lambda that supplies width, marker or text.
  std::function<std::optional<EditDelta>(Buffer&, Cursor&)> edit;
  bool recorded;
  const char* after;
  std::optional<Pos> anchor;
  Pos head;
};

TEST(Ops, EdgeCases) {
  const EditCase cases[] = {
      {"typing into an empty buffer", "", caret(0, 0), [](Buffer& b, Cursor& c) { return replace_selection(b, c, "x"); },
       true, "x", std::nullopt, {0, 1}},
      {"backspace at (0, 0)", "ab", caret(0, 0), delete_backward, false, "ab", std::nullopt, {0, 0}},
      {"delete at the end", "ab", caret(0, 2), delete_forward, false, "ab", std::nullopt, {0, 2}},
      // Without its LF the CR ends a line by itself: the caret is at (1, 0).
      {"backspace after CR LF takes the LF", "a\r\nb", caret(1, 0), delete_backward, true, "a\rb", std::nullopt, {1, 0}},
      {"and then the CR", "a\rb", caret(0, 2), delete_backward, true, "ab", std::nullopt, {0, 1}},
      {"delete at a line end joins, caret kept", "ab\ncd", caret(0, 2), delete_forward, true, "abcd", std::nullopt, {0, 2}},
      {"word backward at a line start", "ab\ncd", caret(1, 0), delete_word_backward, false, "ab\ncd", std::nullopt, {1, 0}},
      {"word backward inside let   foo_bar", "let   foo_bar", caret(0, 13), delete_word_backward, true, "let   ",
       std::nullopt, {0, 6}},
      {"word forward keeps the head", "foo bar", caret(0, 0), delete_word_forward, true, "bar", std::nullopt, {0, 0}},
      {"auto-indent with tab and two spaces", "\t  x = 1", caret(0, 2), [](Buffer& b, Cursor& c) { return insert_newline_auto_indent(b, c); },
       true, "\t \n\t   x = 1", std::nullopt, {1, 3}},
      {"block indent", "l0\nl1\nabcdef\nl3\nl4\nl5", selection({2, 3}, {4, 0}),
       [](Buffer& b, Cursor& c) { return indent_or_insert_tab(b, c, true, 4); }, true,
       "l0\nl1\n    abcdef\n    l3\n    l4\nl5", Pos{2, 7}, {4, 4}},
      {"tab in one line replaces the selection", "abc", selection({0, 1}, {0, 2}),
       [](Buffer& b, Cursor& c) { return indent_or_insert_tab(b, c, false, 4); }, true, "a\tc", std::nullopt, {0, 2}},
      {"dedent 6, 2, 0 by the average", "      a\n  b\nccccc", selection({0, 0}, {2, 5}),
       [](Buffer& b, Cursor& c) { return dedent(b, c, true, 4); }, true, "  a\nb\nccccc", Pos{0, 0}, {2, 3}},
      {"dedent without indentation", "a\nb", caret(1, 1), [](Buffer& b, Cursor& c) { return dedent(b, c, true, 4); }, false,
       "a\nb", std::nullopt, {1, 1}},
      {"dedent one tab", "\t\tx", caret(0, 3), [](Buffer& b, Cursor& c) { return dedent(b, c, false, 4); }, true, "\tx",
       std::nullopt, {0, 2}},
      {"comment a, a blank line and   b", "a\n\n  b", selection({0, 0}, {2, 3}),
       [](Buffer& b, Cursor& c) { return toggle_line_comment(b, c, "//"); }, true, "// a\n\n  // b", std::nullopt, {2, 3}},
      {"and uncomment them", "// a\n\n  // b", selection({0, 0}, {2, 6}),
       [](Buffer& b, Cursor& c) { return toggle_line_comment(b, c, "//"); }, true, "a\n\n  b", std::nullopt, {2, 3}},
      {"a selection ending at column 0 leaves that line out", "l0\nl1\nl2\nl3", selection({1, 2}, {3, 0}),
       [](Buffer& b, Cursor& c) { return toggle_line_comment(b, c, "#"); }, true, "l0\n# l1\n# l2\nl3", std::nullopt, {3, 0}},
      {"only blank lines change nothing", "\n  \n", selection({0, 0}, {1, 1}),
       [](Buffer& b, Cursor& c) { return toggle_line_comment(b, c, "#"); }, false, "\n  \n", Pos{0, 0}, {1, 1}},
      {"duplicate a last line without a line feed", "a\nbc", caret(1, 1), [](Buffer& b, Cursor& c) { return duplicate_line(b, c); },
       true, "a\nbc\nbc", std::nullopt, {2, 1}},
      {"move the next-to-last line down", "a\nb\nc", caret(1, 1), move_line_down, true, "a\nc\nb", std::nullopt, {2, 1}},
      {"move the first line up", "a\nb", caret(0, 0), move_line_up, false, "a\nb", std::nullopt, {0, 0}},
      {"move the last line up", "a\nbb", caret(1, 2), move_line_up, true, "bb\na", std::nullopt, {0, 2}},
  };
  for (const EditCase& e : cases) {
    Buffer b = Buffer::from_str(e.text);
    Cursor c = e.start;
    const std::optional<EditDelta> d = e.edit(b, c);
    EXPECT_EQ(d.has_value(), e.recorded) << e.what;
    EXPECT_EQ(b.text(), e.after) << e.what;
    EXPECT_EQ(c.anchor, e.anchor) << e.what;
    EXPECT_EQ(c.head, e.head) << e.what;
    // Rows without a record need no undo: their text was already compared with an unchanged one.
    // The cursor that undo returns is compared in the property run.
    if (d) {
      d->undo(b);
      EXPECT_EQ(b.text(), e.text) << e.what << ": undo";
    }
  }
  EXPECT_FALSE(swap_lines_text(Buffer::from_str("a\nb"), 1).has_value());
  EXPECT_EQ(swap_lines_text(Buffer::from_str("a\nb"), 0), (LineSwap{0, "a\nb", "b\na"}));
  EXPECT_EQ(indent_str(true, 0), "");
  // With tabs the width plays no part: one level is one tab, even at width 8.
  EXPECT_EQ(indent_str(false, 8), "\t");
}

// --- property run -----------------------------------------------------------

std::u32string scalars(std::string_view s) {
  // A record's position counts characters, not bytes, so the text is spread out to one element per
  // scalar value: "ñb" has three bytes but two elements, and "b" is at 1.
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto d = platform_unicode::decode_utf8(s, i);
    out += d.scalar;
    i += d.length;
  }
  return out;
}

std::string utf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) platform_unicode::append_utf8(out, c);
  return out;
}

// The record's invariant, checked on plain strings outside the buffer.
std::string applied(const std::string& before, const EditDelta& d) {
  // Uses nothing but the record's position, removed and inserted text, so a wrong record cannot be
  // hidden by the buffer that produced it.
  std::u32string t = scalars(before);
  const std::u32string removed = scalars(d.removed);
  EXPECT_LE(d.at + removed.size(), t.size());
  // EXPECT_LE does not stop the function, and substr throws when the position lies past the end.
  // The failure is already noted, so an empty string is enough here.
  if (d.at + removed.size() > t.size()) return "";
  EXPECT_EQ(t.substr(d.at, removed.size()), removed);
  t.replace(d.at, removed.size(), scalars(d.inserted));
  return utf8(t);
}

TEST(Ops, RecordsAreExactAndReversible) {
  const char* pieces[] = {"a", "b", " ", "  ", "\t", "ñ", "😀", "\r\n", "\n", "//", "#", "(x)", "foo_bar"};
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    // The modulo of the raw generator output is used because the standard fixes the sequence of
    // mt19937 but not the results of its distributions; the seed and step in a failure message
    // lead to the same edit anywhere.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::string text;
    for (int i = 0; i < 30; ++i) text += pieces[pick(std::size(pieces))];
    Buffer b = Buffer::from_str(text);
    const std::string first_text = b.text();
    Cursor c;
    std::vector<EditDelta> records;
    for (int step = 0; step < 2000; ++step) {
      // A random cursor, sometimes with a selection, sometimes off the text.
      const auto random_pos = [&] { return Pos{pick(b.len_lines() + 1), pick(12)}; };
      c.head = random_pos();
      // Drawn apart from the head's column, unlike in caret() and selection(), where the two are
      // equal.
      c.preferred_col = pick(12);
      c.anchor.reset();
      if (pick(2)) c.anchor = random_pos();
      const bool spaces = pick(2) == 0;
      const std::size_t width = pick(9);
      const std::string before = b.text();
      // Copied before the edit, even when it points off the text: the record must carry this
      // cursor as it was given, not one moved into the text.
      const Cursor cursor_before = c;
      std::optional<EditDelta> d;
      // Past 400 characters only the operations that may shrink the text run.
      static const std::size_t shrinking[] = {3, 5, 6, 7, 8};
      // The numbers are the case labels of the switch below, so renumbering a case means changing
      // the shrinking list too. The limit keeps the text small, as each step copies and compares
      // all of it.
      const std::size_t op = b.len_chars() > 400 ? shrinking[pick(std::size(shrinking))] : pick(12);
      switch (op) {
        case 0: d = replace_selection(b, c, pick(3) ? pieces[pick(std::size(pieces))] : ""); break;
        case 1: d = insert_newline_auto_indent(b, c); break;
        case 2: d = indent_or_insert_tab(b, c, spaces, width); break;
        case 3: d = dedent(b, c, spaces, width); break;
        case 4: d = toggle_line_comment(b, c, pick(2) ? "//" : "#"); break;
        case 5: d = delete_backward(b, c); break;
        case 6: d = delete_forward(b, c); break;
        case 7: d = delete_word_backward(b, c); break;
        case 8: d = delete_word_forward(b, c); break;
        case 9: d = duplicate_line(b, c); break;
        case 10: d = move_line_up(b, c); break;
        default: d = move_line_down(b, c); break;
      }
      // Returning no record promises that nothing was touched: neither the text nor the cursor,
      // which may not even be clamped to the text.
      if (!d) {
        ASSERT_EQ(b.text(), before) << "seed " << seed << " step " << step;
        ASSERT_EQ(c, cursor_before) << "seed " << seed << " step " << step;
        continue;
      }
      const std::string after = b.text();
      ASSERT_EQ(applied(before, *d), after) << "seed " << seed << " step " << step;
      ASSERT_EQ(d->cursor_before, cursor_before);
      ASSERT_EQ(d->cursor_after, c);
      // The replay has a buffer of its own, so b stays at the result of this step and the next
      // edit continues from there.
      Buffer replay = Buffer::from_str(before);
      EXPECT_EQ(d->apply(replay), c);
      ASSERT_EQ(replay.text(), after);
      EXPECT_EQ(d->undo(replay), cursor_before);
      ASSERT_EQ(replay.text(), before) << "seed " << seed << " step " << step;
      records.push_back(*d);
    }
    // The calls of front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(records.empty());
    // Undo every record newest first, then redo them all.
    const std::string last_text = b.text();
    const Cursor last_cursor = records.back().cursor_after;
    Cursor restored;
    // Starting from an empty text, inserting "a" at 0 and then "b" at 0 gives "ba"; undoing the
    // first insertion first would find "b" where it expects "a".
    for (auto it = records.rbegin(); it != records.rend(); ++it) restored = it->undo(b);
    EXPECT_EQ(b.text(), first_text) << "seed " << seed;
    // The cursor is drawn afresh at each step, so neighbouring records do not share one; the last
    // undo must give the cursor from before the first recorded edit.
    EXPECT_EQ(restored, records.front().cursor_before) << "seed " << seed;
    for (const EditDelta& d : records) restored = d.apply(b);
    EXPECT_EQ(b.text(), last_text) << "seed " << seed;
    EXPECT_EQ(restored, last_cursor) << "seed " << seed;
  }
}

}  // namespace
