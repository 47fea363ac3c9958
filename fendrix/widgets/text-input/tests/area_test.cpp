// The multi-line area with a fake measurer of 8 px per character: rows,
// positions, row-wise moves and which keys it takes.

#include "fendrix_widget_text_input/area.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "fendrix_widget_text_input/state.hpp"
#include "platform_unicode/utf8.hpp"

namespace {

namespace ti = fendrix_widget_text_input;
using fendrix_entrada::Key;
using fendrix_entrada::KeyEvent;
using fendrix_entrada::NamedKey;
using fendrix_widget_text_editor_core::clipboard::NullClipboard;
using fendrix_widget_text_editor_core::cursor::Pos;
using ti::TextInputEvent;
using ti::area::VisualRow;

// Checks how the multi-line area splits text into visual rows and how keys and pointer events move
// the caret through them. The fixed character width makes each expected column plain arithmetic. A
// test builds an Area with its text, places the caret, sends events through handle_area_at and
// compares the cursor's head and anchor. The returned bool tells whether the event was taken.
struct Area {
  // Declared before the state, so it is constructed first and destroyed last.
  ti::MedidorDePrueba fake{[](std::string_view t, const ti::Metricas&) {
    return 8.0f * static_cast<float>(platform_unicode::scalar_count(t));
  }};
  ti::TextInputState s = ti::TextInputState::multiline();
  NullClipboard cb;

  // Ten characters per row: 80 px inside paddings of 8 and 6.
  explicit Area(const char* text) {
    s.set_text(text);
    s.fijar_ancho_caja(94.0f);
  }
  bool key(NamedKey k, fendrix_entrada::Modifiers m = {}, fendrix_entrada::KeyState st = fendrix_entrada::KeyState::Pressed) {
    return s.handle_area_at({TextInputEvent::Key{KeyEvent{Key::named(k), std::nullopt, m, st}}}, cb, {});
  }
  void at(std::size_t l, std::size_t c) { s.editor.set_caret_at(l, c); }
  Pos head() const { return s.editor.cursor.head; }
};

TEST(TextArea, Rows) {
  // The rows below come from free functions; this object is here for its measurer.
  Area a("");
  const ti::Metricas m;
  using Rows = std::vector<VisualRow>;
  // A row is line, first column and end column, the end exclusive. Empty text still has one row,
  // and so does the empty line after a final newline.
  EXPECT_EQ(ti::area::visual_layout("", 80, m), (Rows{{0, 0, 0}}));
  EXPECT_EQ(ti::area::visual_layout("a\n", 80, m), (Rows{{0, 0, 1}, {1, 0, 0}}));
  // Ten characters fit, so the break falls after a space, which stays on the upper row: "hello "
  // is 0 to 6.
  EXPECT_EQ(ti::area::visual_layout("hello world again", 80, m), (Rows{{0, 0, 6}, {0, 6, 12}, {0, 12, 17}}));
  // A word longer than a row is cut every ten characters.
  EXPECT_EQ(ti::area::visual_layout("abcdefghijklmnopqrstuvwxy", 80, m), (Rows{{0, 0, 10}, {0, 10, 20}, {0, 20, 25}}));
  // At 5 px not even one 8 px character fits, yet each row still takes one.
  EXPECT_EQ(ti::area::visual_layout("abc", 5, m), (Rows{{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}));
  // A width of 0 turns wrapping off.
  EXPECT_EQ(ti::area::visual_layout("aaaaaaaaaaaaaaaaaaaa\nb", 0, m), (Rows{{0, 0, 20}, {1, 0, 1}}));
  EXPECT_EQ(ti::area::nth_line("a\nb", 1), "b");
  EXPECT_EQ(ti::area::nth_line("a\nb", 5), "");
  // Columns 1 to 3 are "ñb", two characters of 8 px, though three bytes.
  EXPECT_FLOAT_EQ(ti::area::seg_width("añbc", 1, 3, m), 16.0f);
}

TEST(TextArea, EndStopsBeforeTheWrapSpace) {
  Area a("hello world again");
  EXPECT_EQ(a.s.renglones_visuales(), 3u);
  a.at(0, 2);
  EXPECT_TRUE(a.key(NamedKey::End));
  // The first row ends at column 6, but that column is also where the second row starts, so End
  // stops at 5. The last row has no wrap space and End reaches 17.
  EXPECT_EQ(a.head(), (Pos{0, 5}));
  EXPECT_TRUE(a.key(NamedKey::Home));
  EXPECT_EQ(a.head(), (Pos{0, 0}));
  a.at(0, 13);
  EXPECT_TRUE(a.key(NamedKey::End));
  EXPECT_EQ(a.head(), (Pos{0, 17}));
  EXPECT_TRUE(a.s.en_ultimo_renglon_visual());
}

TEST(TextArea, PressesAndFirstAndLastRows) {
  Area a("hello world again");
  // 16 px past the padding is two columns, and a y far below the text picks the last row: 12 + 2 =
  // 14.
  EXPECT_EQ(a.s.line_col_at(8 + 16, 1000), (std::pair<std::size_t, std::size_t>{0, 14}));
  EXPECT_EQ(a.s.line_col_at(8 + 8, 0), (std::pair<std::size_t, std::size_t>{0, 1}));
  a.at(0, 13);
  // A goal is planted to show that Down on the last row goes to the end of the text and drops it.
  a.s.x_deseada = 3.0f;
  EXPECT_TRUE(a.key(NamedKey::ArrowDown));
  EXPECT_EQ(a.head(), (Pos{0, 17}));
  EXPECT_FALSE(a.s.x_deseada);
  a.at(0, 3);
  EXPECT_TRUE(a.key(NamedKey::ArrowUp));
  EXPECT_EQ(a.head(), (Pos{0, 0}));
}

TEST(TextArea, VerticalMovesKeepTheGoal) {
  Area a("abcdefgh\nab\nabcdefgh\nabcdefgh");
  a.at(0, 6);
  EXPECT_TRUE(a.key(NamedKey::ArrowDown));
  // The two-character line holds the caret at column 2, but the goal from column 6 survives and
  // brings it back to 6 on the next longer line.
  EXPECT_EQ(a.head(), (Pos{1, 2}));
  EXPECT_TRUE(a.key(NamedKey::ArrowDown));
  EXPECT_EQ(a.head(), (Pos{2, 6}));
  // With the first modifier flag set the anchor stays put and only the head moves.
  EXPECT_TRUE(a.key(NamedKey::ArrowDown, {true, false, false, false}));
  EXPECT_EQ(a.s.editor.cursor.anchor, (Pos{2, 6}));
  EXPECT_EQ(a.head(), (Pos{3, 6}));
}

TEST(TextArea, KeysLeftToTheEditor) {
  Area a("abc\ndef\nghi");
  a.at(0, 1);
  a.s.x_deseada = 5.0f;
  EXPECT_TRUE(a.key(NamedKey::ArrowDown, {false, true, false, false}));  // the editor's line move
  EXPECT_EQ(a.head(), (Pos{1, 1}));
  EXPECT_FALSE(a.s.x_deseada);
  EXPECT_TRUE(a.key(NamedKey::Home, {false, false, true, false}));
  EXPECT_EQ(a.head(), (Pos{1, 0}));
  EXPECT_FALSE(a.key(NamedKey::ArrowDown, {}, fendrix_entrada::KeyState::Released));
  // Enter splits at (1, 0), which also shows that the released ArrowDown moved nothing.
  EXPECT_TRUE(a.key(NamedKey::Enter));
  EXPECT_EQ(a.s.text(), "abc\n\ndef\nghi");
}

TEST(TextArea, PointerEvents) {
  Area a("hello world again");
  // The anchor comes from the start point, 8 px past the padding, and the head from start plus
  // delta: 24 px is column 3 of the second row, 6 + 3 = 9.
  EXPECT_TRUE(a.s.handle_area_at({TextInputEvent::PointerDrag{8 + 8, 5, 16, 19}}, a.cb, {}));
  EXPECT_EQ(a.s.editor.cursor.anchor, (Pos{0, 1}));
  EXPECT_EQ(a.head(), (Pos{0, 9}));  // one row down, two columns right
  // The release reports nothing to redo but still ends the drag.
  EXPECT_FALSE(a.s.handle_area_at({TextInputEvent::PointerUp{}}, a.cb, {}));
  EXPECT_FALSE(a.s.arrastrando);
}

}  // namespace
