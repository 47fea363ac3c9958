// The editor view's helpers: windows, row cutting, guide indentation, colours.

#include "fendrix_widget_text_editor/view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fendrix_widget_text_editor/state.hpp"

namespace {

namespace g = fendrix_widget_text_editor::geometria;
namespace v = fendrix_widget_text_editor::view;
using fendrix_widget_text_editor_core::highlight::Span;
using fendrix_widget_text_editor_core::highlight::TokenClass;

// Line 0 unwrapped, line 1 "abcdefghijkl" wrapped at 4, then two plain lines.
struct Layout {
  // Has to be declared before the layout, whose initializer reads these lines while the object is
  // being built.
  std::vector<std::string> lines = {"hola mundo", "abcdefghijkl", "x", "y"};
  g::Disposicion d = [this] {
    auto map = g::MapaAjuste::construir(
        4, lines.size(), [this](std::size_t i) { return lines[i].size() > 10 ? lines[i].size() : 0; },
        [this](std::size_t i) -> std::optional<std::string> { return lines[i]; });
    return g::Disposicion::nueva(lines.size(), 20.0f).con_ajuste(std::make_shared<const g::MapaAjuste>(*map));
  }();
};

TEST(EditorView, WindowsAndPieces) {
  Layout l;
  const v::Ventana empty{l.d, 0, 0};
  EXPECT_EQ(empty.rango_lineas(), (std::pair<std::size_t, std::size_t>{0, 0}));
  EXPECT_EQ(empty.ubicar(0, 0), std::nullopt);

  const v::Ventana all{l.d, 0, 6};
  EXPECT_EQ(all.rango_lineas(), (std::pair<std::size_t, std::size_t>{0, 3}));
  EXPECT_EQ(all.tramos(0, 2, 10), (std::vector<v::TramoFila>{{0, 2, 10, true}}));
  // Columns 2 to 10 are cut at 4 and 8, and each piece counts its columns from the start of its
  // own row. The flag is true only on the piece where the range ends.
  EXPECT_EQ(all.tramos(1, 2, 10), (std::vector<v::TramoFila>{{1, 2, 4, false}, {2, 0, 4, false}, {3, 0, 2, true}}));
  EXPECT_TRUE(all.tramos(1, 5, 5).empty());
  EXPECT_EQ(all.ubicar(1, 9), (std::pair<std::size_t, std::size_t>{3, 1}));
  EXPECT_EQ(all.linea_de(4), 2u);

  const v::Ventana middle{l.d, 2, 1};  // shows only the second row of line 1
  // Rows are numbered from the top of the window, so layout row 2 becomes 0. The flag is false
  // because the range goes on below the window.
  EXPECT_EQ(middle.tramos(1, 2, 10), (std::vector<v::TramoFila>{{0, 0, 4, false}}));
  EXPECT_EQ(middle.ubicar(1, 1), std::nullopt);

  // A folded line has no place, although its header row is in the window.
  g::Disposicion folded = g::Disposicion::nueva(4, 20.0f).con_pliegues({{2, 3}});
  const v::Ventana w{folded, 0, 4};
  EXPECT_EQ(w.ubicar(3, 0), std::nullopt);
  EXPECT_EQ(w.ubicar(1, 0), (std::pair<std::size_t, std::size_t>{1, 0}));
  EXPECT_TRUE(w.tramos(2, 0, 1).empty());
}

TEST(EditorView, CuttingToRows) {
  const std::vector<Span> spans = {{0, 4, TokenClass::Keyword}, {3, 9, TokenClass::String}, {9, 12, TokenClass::Plain}};
  const g::FilaVisual whole{0, 0, std::nullopt};
  // An unbroken row gets the caller's own storage back without a copy, so the result is valid only
  // as long as the source vector.
  EXPECT_EQ(v::spans_de_fila(spans, whole).data(), spans.data());
  const std::vector<v::StyledSpan> styled = {{0, 2, {"t", v::Color{}, std::nullopt, std::nullopt, 700, 1}}};
  EXPECT_EQ(v::styled_de_fila(styled, whole).data(), styled.data());
  // Colour runs count bytes, not columns: "ñ" takes two, so the run from 3 starts at the "b".
  const std::vector<v::ColorRun> runs = {{0, 3, v::Color{}}, {3, 6, v::Color::rgba8(1, 2, 3)}};
  EXPECT_EQ(v::runs_de_fila(runs, "añbc\n", whole).data(), runs.data());

  // Rows at 0, 4 and 8: the span ending at 4 is dropped from the second row,
  // the one over 3–9 is cut at both breaks.
  const g::FilaVisual second{1, 4, 8};
  // The String span 3–9 is cut to 4–8 and then shifted by the row's start to 0–4. The span from 9
  // begins after the row and is dropped.
  EXPECT_EQ(v::spans_de_fila(spans, second).to_vector(), (std::vector<Span>{{0, 4, TokenClass::String}}));
  EXPECT_EQ(v::spans_de_fila(spans, g::FilaVisual{1, 0, 4}).to_vector(),
            (std::vector<Span>{{0, 4, TokenClass::Keyword}, {3, 4, TokenClass::String}}));
  EXPECT_EQ(v::styled_de_fila(styled, g::FilaVisual{1, 1, 4}).to_vector(),
            (std::vector<v::StyledSpan>{{0, 1, styled[0].estilo}}));

  // "añ" then "bc": the second row starts at byte 3.
  EXPECT_EQ(v::runs_de_fila(runs, "añbcd\r\n", g::FilaVisual{0, 2, std::nullopt}).to_vector(),
            (std::vector<v::ColorRun>{{0, 3, v::Color::rgba8(1, 2, 3)}}));
}

TEST(EditorView, GuideIndentationAndColours) {
  fendrix_widget_text_editor::state::EditorState s;
  s.set_text("\tif x\n\n  \n");
  // A blank line takes the indentation of the nearest line above with text, here a tab counted as
  // four; its own two spaces do not matter.
  EXPECT_EQ(v::sangria_efectiva(s, 2), 4u);
  EXPECT_EQ(v::sangria_efectiva(s, 0), 4u);
  std::string text = "    deep\n";
  for (int i = 0; i < 65; ++i) text += "\n";
  s.set_text(text);
  EXPECT_EQ(v::sangria_efectiva(s, 65), 0u);  // 64 blank lines above it
  // One blank line fewer brings the indented line back within reach of the upward search.
  EXPECT_EQ(v::sangria_efectiva(s, 64), 4u);

  const v::Color c{0.2f, 0.4f, 0.6f, 1.0f};
  // The alpha is clamped to [0, 1] and cut down to a whole byte: 0.5 × 255 = 127.5 gives 127.
  EXPECT_EQ(v::with_alpha(c, 0.5f), v::Color::rgba8(51, 102, 153, 127));
  EXPECT_EQ(v::with_alpha(c, 2.0f), v::Color::rgba8(51, 102, 153, 255));
  EXPECT_EQ(v::with_alpha(c, -1.0f).a, 0.0f);

  const v::EditorPalette p = v::EditorPalette::create();
  EXPECT_EQ(p.fondo, v::Color::rgba8(0x10, 0x14, 0x1C));
  EXPECT_EQ(p.informacion, v::Color::rgba8(0x61, 0xAF, 0xEF));
  // Adding a colour to the palette fails here until the count is raised as well.
  EXPECT_EQ(sizeof(v::EditorPalette), 14 * sizeof(v::Color));
}

}  // namespace
