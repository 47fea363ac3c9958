// The editor state's keys, input method, guard lines, row moves and copies.

#include "fendrix_widget_text_editor/state.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor_keys.hpp"

namespace {

using namespace editor_keys;
using fendrix_entrada::ImeEvent;
using fendrix_widget_text_editor::state::EditorOptions;
using fendrix_widget_text_editor::state::EditorState;
using fendrix_widget_text_editor::state::EditOutcome;
using fendrix_widget_text_editor::state::Preedit;
using fendrix_widget_text_editor_core::clipboard::MemClipboard;
using fendrix_widget_text_editor_core::cursor::Cursor;
using fendrix_widget_text_editor_core::cursor::Pos;

// Edited means the text changed and the generation rose by one; Handled means the key was used
// without changing the text, as in a caret move or a copy; Ignored leaves the key to others.
constexpr EditOutcome E = EditOutcome::Edited, H = EditOutcome::Handled, I = EditOutcome::Ignored;

struct Step {
  KeyEvent key;
  EditOutcome outcome;
  // Tests the path with no clipboard at all: paste is then ignored, but cut still deletes the
  // selection.
  bool null_clipboard = false;  // through apply_key rather than the test's clipboard
};

// One row of the table: the steps run in order on a single state, and the remaining fields
// describe that state after the last step. With no setup, the caret stays where set_text puts it,
// at the end of the text.
struct KeyCase {
  const char* name;
  std::string text;
  std::function<void(EditorState&, MemClipboard&)> setup;
  std::vector<Step> steps;
  std::string text_after;
  Cursor primary_after;
  std::vector<Pos> extra_heads_after;
  // Left out, this still checks something: the clipboard must never have been written to.
  std::optional<std::string> clipboard_after = std::nullopt;
};

Cursor caret(std::size_t l, std::size_t c, std::size_t pref) { return Cursor{std::nullopt, Pos{l, c}, pref}; }
Cursor sel(Pos a, Pos h, std::size_t pref) { return Cursor{a, h, pref}; }
// Moves the primary cursor only and leaves extra cursors alone. The preferred column is set to the
// same column, so a following vertical move aims for it.
void at(EditorState& s, std::size_t l, std::size_t c) { s.cursor = caret(l, c, c); }
EditorState single_line() {
  EditorOptions o;
  o.single_line = true;
  return EditorState::with_options(o);
}

// The pairing rows fix when an opening character brings its partner: "(" does so at the end of
// "foo" but not before a letter, and a quote does so after a space but not after a letter. Two
// cursors, or a text of several characters such as "((", get no partner.
TEST(EditorKeys, TableOfKeySequences) {
  // The event still carries the text "x", so the key state has to be looked at before the text, or
  // a release would type the letter a second time.
  const KeyEvent release{Key::character("x"), "x", kNone, fendrix_entrada::KeyState::Released};
  const std::vector<KeyCase> cases = {
      {"release", "ab", nullptr, {{release, I}, {KeyEvent{Key::named(NamedKey::Enter), {}, kNone, fendrix_entrada::KeyState::Released}, I}}, "ab", caret(0, 2, 2), {}},
      {"escape drops extra cursors, then is ignored", "aaa\nbbb\nccc",
       [](EditorState& s, MemClipboard&) {
         // The primary cursor holds a selection so that the case can show it survives: the first
         // Escape removes the two extra cursors and nothing else, and the next one is ignored with
         // the selection still in place.
         s.cursor = sel({0, 0}, {0, 2}, 2);
         s.add_cursor_at(1, 0);
         s.add_cursor_at(2, 0);
       },
       {{named(NamedKey::Escape), H}, {named(NamedKey::Escape, kShift), I}}, "aaa\nbbb\nccc", sel({0, 0}, {0, 2}, 2), {}},
      {"backspace at the start", "ab", [](EditorState& s, MemClipboard&) { at(s, 0, 0); },
       {{named(NamedKey::Backspace), I}}, "ab", caret(0, 0, 0), {}},
      {"copy without and with a selection", "abcd",
       [](EditorState& s, MemClipboard&) { at(s, 0, 1); },
       {{ctrl("c"), I}}, "abcd", caret(0, 1, 1), {}, std::nullopt},
      {"copy three letters", "abcd", [](EditorState& s, MemClipboard&) { s.cursor = sel({0, 0}, {0, 3}, 3); },
       {{ctrl("c"), H}}, "abcd", sel({0, 0}, {0, 3}, 3), {}, "abc"},
      {"paste and cut without a clipboard", "abcd", [](EditorState& s, MemClipboard&) { s.cursor = sel({0, 1}, {0, 3}, 3); },
       {{ctrl("v"), I, true}, {ctrl("x"), E, true}}, "ad", caret(0, 1, 1), {}},
      {"undo, redo by Shift+Z and by Y, undo with nothing left", "",
       nullptr,
       {{typed("a"), E}, {ctrl("z"), E}, {ctrl("z", kCtrlShift), E}, {ctrl("z"), E}, {ctrl("y"), E}, {ctrl("Z"), E}, {ctrl("z"), I}},
       "", caret(0, 0, 0), {}},
      {"ctrl+alt+a, a ctrl key of two bytes", "ab", nullptr, {{ctrl("a", kCtrlAlt), I}, {ctrl("ñ"), I}}, "ab", caret(0, 2, 2), {}},
      {"meta+a is ctrl+a", "ab\nc", nullptr, {{ctrl("a", kMeta), H}}, "ab\nc", sel({0, 0}, {1, 1}, 1), {}},
      {"moving line 0 up, the last line down", "a\nb",
       [](EditorState& s, MemClipboard&) { at(s, 0, 0); },
       {{named(NamedKey::ArrowUp, kAlt), I}, {named(NamedKey::ArrowDown, kAlt), E}, {named(NamedKey::ArrowDown, kAlt), I}},
       "b\na", caret(1, 0, 0), {}},
      {"a cursor added below, then the taken position again", "abc\nabc\nabc",
       [](EditorState& s, MemClipboard&) { at(s, 0, 2); },
       {{named(NamedKey::ArrowUp, kCtrlAlt), I}, {named(NamedKey::ArrowDown, kCtrlAlt), H}, {named(NamedKey::ArrowDown, kCtrlAlt), H},
        {named(NamedKey::ArrowDown, kCtrlAlt), H}},
       "abc\nabc\nabc", caret(0, 2, 2), {{1, 2}}},
      {"( at the end of foo", "foo", nullptr, {{typed("("), E}}, "foo()", caret(0, 4, 4), {}},
      {"( before a letter", "x", [](EditorState& s, MemClipboard&) { at(s, 0, 0); }, {{typed("("), E}}, "(x", caret(0, 1, 1), {}},
      {") before )", "()", [](EditorState& s, MemClipboard&) { at(s, 0, 1); }, {{typed(")"), H}}, "()", caret(0, 2, 2), {}},
      {"quote after a letter", "a", nullptr, {{typed("\""), E}}, "a\"", caret(0, 2, 2), {}},
      {"quote after a space", "a ", nullptr, {{typed("\""), E}}, "a \"\"", caret(0, 3, 3), {}},
      {"( with two cursors", "a\nb",
       [](EditorState& s, MemClipboard&) { s.add_cursor_at(0, 1); },
       {{typed("("), E}}, "a(\nb(", caret(1, 2, 2), {{0, 2}}},
      {"control characters, a composed text", "",
       nullptr, {{typed("\a"), I}, {typed("\xC2\x85"), I}, {typed("(("), E}}, "((", caret(0, 2, 2), {}},
      {"two cursors typing, undone one at a time", "a\nb",
       [](EditorState& s, MemClipboard&) { s.add_cursor_at(0, 1); },
       {{typed("x"), E}, {ctrl("z"), E}}, "a\nbx", caret(0, 1, 1), {{0, 2}}},
      {"two cursors typing, both undone", "a\nb",
       [](EditorState& s, MemClipboard&) { s.add_cursor_at(0, 1); },
       {{typed("x"), E}, {ctrl("z"), E}, {ctrl("z"), E}, {ctrl("z"), I}}, "a\nb", caret(1, 1, 1), {{0, 2}}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState s;
    s.set_text(c.text);
    MemClipboard cb;
    // A nullptr setup becomes an empty std::function, and calling that would throw.
    if (c.setup) c.setup(s, cb);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& st = c.steps[i];
      // Read again before each step, because the check below is on the rise caused by one key and
      // not on the total.
      const std::uint64_t g = s.generation;
      const EditOutcome out = st.null_clipboard ? s.apply_key(st.key) : s.apply_key_with_clipboard(st.key, cb);
      EXPECT_EQ(out, st.outcome) << "step " << i;
      // Typing at two cursors is still a rise of one, although undo then takes the two insertions
      // back one at a time. An undo or redo that changes the text counts as an edit too.
      EXPECT_EQ(s.generation, g + (out == E ? 1 : 0)) << "step " << i;
    }
    EXPECT_EQ(s.text(), c.text_after);
    EXPECT_EQ(s.cursor, c.primary_after);
    std::vector<Pos> heads;
    // Only the heads are compared, in the order the state stores them; a wrong anchor on an extra
    // cursor would not show up here.
    for (const Cursor& e : s.extra_cursors) heads.push_back(e.head);
    EXPECT_EQ(heads, c.extra_heads_after);
    EXPECT_EQ(cb.get(), c.clipboard_after);
  }
}

TEST(EditorKeys, SingleLineEnterAndPaste) {
  EditorState s = single_line();
  s.set_text("xy");
  MemClipboard cb;
  EXPECT_EQ(s.apply_key_with_clipboard(named(NamedKey::Enter), cb), I);
  cb.set("a\r\nb");
  s.cursor = caret(0, 1, 1);
  // The carriage return and the newline each turn into a space, so "a\r\nb" goes in as four
  // characters and the caret moves from column 1 to column 5, just before the "y".
  EXPECT_EQ(s.apply_key_with_clipboard(ctrl("v"), cb), E);
  EXPECT_EQ(s.text(), "xa  by");
  EXPECT_EQ(s.apply_key(typed("(")), E);  // no pairs in a single-line state
  EXPECT_EQ(s.text(), "xa  b(y");
}

TEST(EditorKeys, GuardLinesSnapByTheDirectionOfTheMove) {
  EditorState s;
  s.set_text("l0\nl1\nl2\nl3\nl4\nl5\nl6");
  // The list may come unsorted and with repeats; the state keeps it sorted with each line once.
  s.set_guard_lines({4, 3, 4});
  EXPECT_EQ(s.guard_lines, (std::vector<std::size_t>{3, 4}));
  at(s, 2, 1);
  EXPECT_EQ(s.apply_key(named(NamedKey::ArrowDown)), H);
  EXPECT_EQ(s.cursor.head, (Pos{5, 1}));
  EXPECT_EQ(s.apply_key(named(NamedKey::ArrowUp)), H);
  EXPECT_EQ(s.cursor.head, (Pos{2, 1}));

  s.set_text("l0\nl1\nl2\nl3\nl4");
  s.set_guard_lines({3, 4});
  at(s, 2, 1);
  EXPECT_EQ(s.apply_key(named(NamedKey::ArrowDown)), H);
  EXPECT_EQ(s.cursor.head, (Pos{2, 1}));
}

// The same event can have two outcomes: an empty preedit, an empty commit or a disable is ignored
// when no composition is open, and handled when it closes one.
TEST(EditorIme, EachEventWithItsOutcomeAndPreedit) {
  struct Row {
    ImeEvent event;
    EditOutcome outcome;
    std::optional<Preedit> preedit_after;
  };
  const std::pair<std::size_t, std::size_t> cur{0, 2};
  const std::vector<Row> rows = {
      {{ImeEvent::Enabled{}}, I, std::nullopt},
      {{ImeEvent::Preedit{"", std::nullopt}}, I, std::nullopt},
      {{ImeEvent::Commit{""}}, I, std::nullopt},
      {{ImeEvent::Disabled{}}, I, std::nullopt},
      {{ImeEvent::Preedit{"ka", cur}}, H, Preedit{"ka", cur}},
      {{ImeEvent::Preedit{"か", std::nullopt}}, H, Preedit{"か", std::nullopt}},
      {{ImeEvent::Preedit{"", std::nullopt}}, H, std::nullopt},
      {{ImeEvent::Preedit{"k", std::nullopt}}, H, Preedit{"k", std::nullopt}},
      {{ImeEvent::Commit{""}}, H, std::nullopt},
      {{ImeEvent::Preedit{"k", std::nullopt}}, H, Preedit{"k", std::nullopt}},
      {{ImeEvent::Disabled{}}, H, std::nullopt},
      {{ImeEvent::Preedit{"k", std::nullopt}}, H, Preedit{"k", std::nullopt}},
      {{ImeEvent::Commit{"漢"}}, E, std::nullopt},
  };
  EditorState s;
  s.set_text("ab");
  // All rows run on one state and each starts from the preedit the row before it left, so
  // reordering or removing a row changes what the later ones expect.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(s.apply_ime_event(rows[i].event), rows[i].outcome) << i;
    EXPECT_EQ(s.preedit.has_value(), rows[i].preedit_after.has_value()) << i;
    // Both sides are tested before the dereference, since a failed EXPECT above does not stop the
    // test.
    if (s.preedit && rows[i].preedit_after) {
      EXPECT_EQ(*s.preedit, *rows[i].preedit_after) << i;
    }
  }
  // Compositions that were cleared or cancelled left nothing in the text; only the final commit
  // did.
  EXPECT_EQ(s.text(), "ab漢");
}

TEST(EditorIme, CommitWithTwoCursorsEditsBothAndRaisesTheGenerationOnce) {
  EditorState s;
  s.set_text("a\nb");
  s.set_guard_lines({0});
  s.add_cursor_at(0, 1);
  const std::uint64_t g = s.generation;
  EXPECT_EQ(s.apply_ime_event({ImeEvent::Commit{"é"}}), E);
  EXPECT_EQ(s.text(), "aé\nbé");
  EXPECT_EQ(s.generation, g + 1);
  EXPECT_EQ(s.extra_cursors.at(0).head, (Pos{0, 2}));  // never snapped off the guard line
  // One edit is queued per cursor, while the generation rises once for the whole commit.
  EXPECT_EQ(s.pending_edits.size(), 2u);
}

TEST(EditorRows, SoftWrapMovesByRowsAndFallsBackToLines) {
  // Eight columns at (100 − 20) / 8 px: "aaaa bbbb cccc dddd ee" wraps into three rows.
  const fendrix_widget_text_editor::geometria::MetricasEditor m{12.0f, 16.8f, 8.0f, 42.0f, 0, 0, 0};
  for (const bool wrap : {true, false}) {
    SCOPED_TRACE(wrap);
    EditorState s;
    s.set_text("aaaaaa bbbbbb cccccc\nx");
    s.set_ajuste(wrap);
    // The rows depend on this width and these metrics, so the call comes before the first key. It
    // is made with wrapping off as well, to show that the moves then still go by lines.
    s.preparar_ajuste(84.0f, m);
    at(s, 0, 2);
    EXPECT_EQ(s.apply_key(named(NamedKey::ArrowDown)), H);
    EXPECT_EQ(s.cursor.head, (wrap ? Pos{0, 9} : Pos{1, 1}));
    at(s, 0, 2);
    EXPECT_EQ(s.apply_key(named(NamedKey::End)), H);
    // End stops at 6 and not 7, because column 7 already belongs to the second row.
    EXPECT_EQ(s.cursor.head, (wrap ? Pos{0, 6} : Pos{0, 20}));
    at(s, 0, 9);
    EXPECT_EQ(s.apply_key(named(NamedKey::Home)), H);
    EXPECT_EQ(s.cursor.head, (wrap ? Pos{0, 7} : Pos{0, 0}));
  }
}

TEST(EditorState, SetTextAndCopies) {
  EditorState s;
  s.set_text("one\ntwo");
  s.add_cursor_at(0, 1);
  s.apply_key(typed("x"));
  s.set_text("uno\ndos\ntres");
  // A new text empties the undo history and puts the primary caret at its end, but does not remove
  // the extra cursors.
  EXPECT_EQ(s.extra_cursors.size(), 1u);
  EXPECT_TRUE(s.undo.undo_stack().empty());
  EXPECT_EQ(s.cursor, caret(2, 4, 4));

  // Without this the keys below would also type and delete at the extra cursor, and the expected
  // texts would differ.
  s.extra_cursors.clear();
  EditorState copy = s;
  // The owner is what the highlighter's syntax tree is looked up by, so a copy needs its own: the
  // two texts go separate ways from here.
  EXPECT_NE(copy.owner(), s.owner());
  copy.apply_key(typed("!"));
  EXPECT_EQ(s.text(), "uno\ndos\ntres");
  EXPECT_EQ(copy.text(), "uno\ndos\ntres!");
  s.apply_key(named(NamedKey::Backspace));
  EXPECT_EQ(copy.text(), "uno\ndos\ntres!");
  EXPECT_EQ(s.text(), "uno\ndos\ntre");
}

TEST(EditorState, InputEditsOfMultiLineTexts) {
  EditorState s;
  s.set_text("añ\nb");
  s.cursor = Cursor{Pos{0, 1}, Pos{1, 0}, 0};  // "ñ\n" selected
  MemClipboard cb;
  cb.set("x\nyz");
  // In bytes, "a" is 0, "ñ" is 1 to 2, the newline is 3 and "b" is 4. The selection is thus the
  // range 1 to 4, and the four pasted bytes end at 1 + 4 = 5. Replacing a selection is queued as
  // one edit, not as a deletion and an insertion.
  s.apply_key_with_clipboard(ctrl("v"), cb);
  ASSERT_EQ(s.pending_edits.size(), 1u);
  const auto& e = s.pending_edits[0];
  EXPECT_EQ(e.start_byte, 1u);
  EXPECT_EQ(e.old_end_byte, 4u);
  EXPECT_EQ(e.new_end_byte, 5u);
  EXPECT_EQ(e.start_point, (fendrix_widget_text_editor_core::highlight::Point{0, 1}));
  EXPECT_EQ(e.old_end_point, (fendrix_widget_text_editor_core::highlight::Point{1, 0}));
  EXPECT_EQ(e.new_end_point, (fendrix_widget_text_editor_core::highlight::Point{1, 2}));
  // Undo reports the reverted record with its texts swapped.
  s.apply_key(ctrl("z"));
  // No highlighting was asked for in between, so the first edit is still queued and the undo is
  // added behind it.
  ASSERT_EQ(s.pending_edits.size(), 2u);
  EXPECT_EQ(s.pending_edits[1].old_end_byte, 5u);
  EXPECT_EQ(s.pending_edits[1].new_end_byte, 4u);
}

}  // namespace
