// The editor state's presses, drags, scrolling, folds and soft-wrap map.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fendrix_widget_text_editor/state.hpp"

namespace {

using fendrix_widget_text_editor::geometria::MetricasEditor;
using fendrix_widget_text_editor::state::EditorState;
using fendrix_widget_text_editor::state::Instant;
using fendrix_widget_text_editor_core::cursor::Cursor;
using fendrix_widget_text_editor_core::cursor::Pos;
using namespace std::chrono_literals;

// A fixed instant, so the gaps between presses are exact and no clock is read.
const Instant kT0{};

EditorState holding(const std::string& text) {
  EditorState s;
  s.set_text(text);
  return s;
}

// Each line ends in a newline, so the text has an empty line after the last number: n + 1 lines in
// all.
std::string numbered_lines(std::size_t n) {
  std::string t;
  for (std::size_t i = 0; i < n; ++i) t += "line " + std::to_string(i) + "\n";
  return t;
}

TEST(EditorPointer, PressRunsByTimeLineAndColumn) {
  struct Case {
    const char* name;
    std::chrono::milliseconds gap;
    std::size_t second_col;
    bool word;
  };
  const std::vector<Case> cases = {
      {"450 ms, next column", 450ms, 6, true},
      {"451 ms", 451ms, 6, false},
      {"two columns away", 10ms, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState s = holding("a\nb\nc\nalpha betagamma rest\n");
    s.register_click_at(3, 5, kT0);
    s.register_click_at(3, c.second_col, kT0 + c.gap);
    if (c.word) {
      EXPECT_EQ(s.cursor.anchor, (Pos{3, 6}));
      EXPECT_EQ(s.cursor.head, (Pos{3, 15}));
    } else {
      EXPECT_EQ(s.cursor, (Cursor{std::nullopt, Pos{3, c.second_col}, c.second_col}));
    }
  }
}

TEST(EditorPointer, FourQuickPressesCycleAndADragDropsTheWord) {
  EditorState s = holding("one two\nthree\n\nfour");
  // One press sets the caret, the second selects "two" from column 4, the third selects from the
  // line's start, and the fourth begins again with a caret.
  const std::vector<std::optional<Pos>> anchors = {std::nullopt, Pos{0, 4}, Pos{0, 0}, std::nullopt};
  for (std::size_t i = 0; i < 4; ++i) {
    s.register_click_at(0, 5, kT0 + std::chrono::milliseconds(100 * i));
    EXPECT_EQ(s.click_count, i % 3 + 1);
    EXPECT_EQ(s.cursor.anchor, anchors[i]) << i;
  }
  EXPECT_EQ(s.cursor.head, (Pos{0, 5}));

  // A double press, then a drag from the press point: the word is lost.
  const MetricasEditor m{12.0f, 20.0f, 10.0f, 42.0f, 0, 0, 0};
  // Ten seconds after the earlier presses, so the count starts anew.
  s.register_click_at(1, 2, kT0 + 10s);
  s.register_click_at(1, 2, kT0 + 10s + 50ms);
  ASSERT_TRUE(s.has_selection());
  // The point is in pixels: insets of 10 and 7 plus two columns of 10 and one line of 20. The last
  // two arguments are movements that add up over successive drags: 10, then 14, then 15.
  s.pointer_drag(m, 10.0f + 20.0f, 7.0f + 20.0f, 10.0f, 0.0f);  // press at (1, 2), moved one column
  EXPECT_EQ(s.cursor, (Cursor{Pos{1, 2}, Pos{1, 3}, 3}));
  s.pointer_drag(m, 30.0f, 27.0f, 4.0f, 0.0f);  // 1.4 columns: rounds down
  EXPECT_EQ(s.cursor.head, (Pos{1, 3}));
  s.pointer_drag(m, 30.0f, 27.0f, 1.0f, 0.0f);  // 1.5 columns: the half rounds up
  EXPECT_EQ(s.cursor.head, (Pos{1, 4}));
  // Below the last line, and left of the inset.
  s.pointer_drag(m, 30.0f, 27.0f, -500.0f, 1000.0f);
  // Past the edges the head is clamped to the last line and column 0, while the anchor stays at
  // the press.
  EXPECT_EQ(s.cursor, (Cursor{Pos{1, 2}, Pos{3, 0}, 0}));
}

TEST(EditorScroll, ByLinesAndToTheCaret) {
  EditorState s = holding(numbered_lines(40));
  s.desplazamiento.fila = 2;
  s.desplazamiento.dentro = 3.0f;
  // Scrolling past the top stops at row 0 and also clears the offset within the row.
  s.scroll_by(-5);
  EXPECT_EQ(s.desplazamiento.fila, 0u);
  EXPECT_EQ(s.desplazamiento.dentro, 0.0f);
  s.scroll_by(1000);
  // Forty numbered lines and the empty last one make 41, so the lowest top row is 40.
  EXPECT_EQ(s.desplazamiento.fila, 40u);

  s.desplazamiento.fila = 0;
  s.cursor.head = Pos{25, 0};
  s.ensure_caret_visible(10);
  // The caret's line becomes the last of ten visible: 25 - 10 + 1. A caret above the window
  // becomes its top line instead.
  EXPECT_EQ(s.desplazamiento.fila, 16u);
  s.desplazamiento.fila = 8;
  s.cursor.head = Pos{3, 0};
  s.ensure_caret_visible(10);
  EXPECT_EQ(s.desplazamiento.fila, 3u);
  // With no visible lines there is nothing to fit the caret into, so the scroll stays.
  s.ensure_caret_visible(0);
  EXPECT_EQ(s.desplazamiento.fila, 3u);
}

TEST(EditorFolds, FoldRescueFoldAllReveal) {
  const std::string text =
      "a\n"      // 0
      "b\n"      // 1
      "top\n"    // 2
      "  mid\n"  // 3
      "    x\n"  // 4
      "    y\n"  // 5
      "  z\n"    // 6
      "end";     // 7
  EditorState s = holding(text);
  EXPECT_FALSE(s.alternar_pliegue(0));  // followed by a line of equal indentation
  EXPECT_TRUE(s.plegadas.empty());

  s.cursor = Cursor{std::nullopt, Pos{5, 3}, 3};
  EXPECT_TRUE(s.alternar_pliegue(3));
  EXPECT_EQ(s.cursor, (Cursor{std::nullopt, Pos{3, 0}, 0}));

  s.plegar_todo();
  EXPECT_EQ(s.plegadas, (std::vector<std::size_t>{2}));
  EXPECT_TRUE(s.alternar_pliegue(2));
  EXPECT_TRUE(s.plegadas.empty());  // the nested block shows open

  s.plegadas = {2, 3};
  s.revelar(5);
  EXPECT_TRUE(s.plegadas.empty());
  s.plegadas = {2, 3};
  s.revelar(6);
  EXPECT_EQ(s.plegadas, (std::vector<std::size_t>{3}));
}

TEST(EditorWrap, PreparedOncePerKey) {
  const MetricasEditor m{12.0f, 16.8f, 8.0f, 42.0f, 0, 0, 0};
  EditorState s = holding(std::string(40, 'w') + "\nshort");
  s.set_ajuste(true);
  s.desplazamiento.x = 5.0f;
  s.preparar_ajuste(100.0f, m);
  ASSERT_TRUE(s.clave_ajuste);
  EXPECT_EQ(s.clave_ajuste->columnas, 10u);
  EXPECT_EQ(s.desplazamiento.x, 0.0f);
  // Comparing the pointer, not the contents, shows whether a second call rebuilt the map.
  const auto* first = s.mapa_ajuste.get();
  s.preparar_ajuste(100.0f, m);
  EXPECT_EQ(s.mapa_ajuste.get(), first);  // the same map: built once

  s.preparar_ajuste(60.0f, m);
  EXPECT_EQ(s.clave_ajuste->columnas, 8u);
  const auto key = s.clave_ajuste;
  const auto* at60 = s.mapa_ajuste.get();
  s.desplazamiento.x = 5.0f;
  // Too narrow for any wrap width: the previous key and map stay in use, but the horizontal scroll
  // is still reset.
  s.preparar_ajuste(20.0f, m);
  EXPECT_EQ(s.clave_ajuste, key);
  EXPECT_EQ(s.mapa_ajuste.get(), at60);
  EXPECT_EQ(s.desplazamiento.x, 0.0f);

  // Changed row floors must cause a rebuild even though the width is the same.
  s.filas_minimas = {1, 3};
  s.preparar_ajuste(60.0f, m);
  EXPECT_NE(s.mapa_ajuste.get(), at60);
  // Forty letters at 8 columns take five rows, and "short" is raised from one row to three.
  EXPECT_EQ(s.mapa_ajuste->filas(), 5u + 3u);

  EXPECT_FALSE(s.alternar_ajuste());
  EXPECT_FALSE(s.mapa_ajuste);
  s.preparar_ajuste(60.0f, m);  // wrap off with a floor per line: the floored identity
  ASSERT_TRUE(s.mapa_ajuste);
  // Without wrapping the rows are just the floors, 1 + 3, and the key records 0 columns.
  EXPECT_EQ(s.mapa_ajuste->filas(), 4u);
  EXPECT_EQ(s.clave_ajuste->columnas, 0u);
}

TEST(EditorPointer, ClickThroughTheViewport) {
  EditorState s = holding("hello world\nsecond");
  fendrix_widget_text_editor::geometria::Viewport v;
  v.ancho = 400.0f;
  v.alto = 200.0f;
  v.metricas = MetricasEditor{12.0f, 20.0f, 10.0f, 42.0f, 0, 0, 0};
  // Past the insets, 32 is 3.2 columns of 10 and 25 falls in the second line of 20, so the caret
  // lands at (1, 3).
  s.click_en_at(v, 10.0f + 32.0f, 7.0f + 25.0f, kT0);
  EXPECT_EQ(s.cursor.head, (Pos{1, 3}));
  s.arrastrar_a(v, 10.0f + 500.0f, 7.0f + 5.0f);
  EXPECT_EQ(s.cursor, (Cursor{Pos{1, 3}, Pos{0, 11}, 11}));
}

}  // namespace
