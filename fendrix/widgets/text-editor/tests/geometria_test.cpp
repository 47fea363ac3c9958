// Rows from lines: line breaking, the soft-wrap map, fold spans in layouts,
// vertical metrics, scrolling and the viewport, and a seeded comparison with
// a naive model that lists every row.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fendrix_widget_text_editor/geometria.hpp"

namespace {

using namespace fendrix_widget_text_editor::geometria;

// The returned function refers to the caller's vector, which must outlive it. An index past the
// end gives nullopt.
FuenteDeLineas source(const std::vector<std::string>& lines) {
  return [&lines](std::size_t i) -> std::optional<std::string> {
    if (i >= lines.size()) return std::nullopt;
    return lines[i];
  };
}

// Also holds a reference, and does not check the index, so it may only be asked about existing
// lines.
std::function<std::size_t(std::size_t)> lengths(const std::vector<std::string>& lines) {
  return [&lines](std::size_t i) { return lines[i].size(); };  // ASCII in these cases
}

// A missing map becomes a null pointer, which is how a layout without wrapping is expressed.
std::shared_ptr<const MapaAjuste> shared(std::optional<MapaAjuste> m) {
  return m ? std::make_shared<const MapaAjuste>(std::move(*m)) : nullptr;
}

TEST(Geometria, LineBreaking) {
  using V = std::vector<std::size_t>;
  // The result lists where each row after the first starts: ten letters at width 4 make rows at 0,
  // 4 and 8. An empty list means a single row.
  EXPECT_EQ(cortes_de_linea("abcdefghij", 4), (V{4, 8}));
  // Breaks fall after a space, which stays on the row it ends: "ab ", "cd ", "ef".
  EXPECT_EQ(cortes_de_linea("ab cd ef", 4), (V{3, 6}));
  EXPECT_EQ(cortes_de_linea("abcd efgh", 4), (V{4, 5}));  // the middle row is the space alone
  // The line ending does not count towards the width, so four letters still fit in four columns.
  EXPECT_EQ(cortes_de_linea("abcd\r\n", 4), V{});
  EXPECT_EQ(cortes_de_linea("abc", 1), (V{1, 2}));
  EXPECT_EQ(ancho_ajuste_cols(100, {12, 16, 8, 0}), 10u);
  // Forty units less is five cells of 8, yet the result falls only from 10 to 8: narrow widths are
  // held at 8 columns. At 20 there is no wrap width at all.
  EXPECT_EQ(ancho_ajuste_cols(60, {12, 16, 8, 0}), 8u);
  EXPECT_EQ(ancho_ajuste_cols(20, {12, 16, 8, 0}), std::nullopt);
  // The second letter takes two bytes, so column 2 is byte 3. A column past the end gives the
  // length in bytes, 4.
  EXPECT_EQ(byte_de_columna("añb", 2), 3u);
  EXPECT_EQ(byte_de_columna("añb", 9), 4u);
  EXPECT_EQ(texto_de_fila("abcdef\n", {0, 2, 4}), "cd");
  EXPECT_EQ(texto_de_fila("abcdef\r\n", {0, 0, std::nullopt}), "abcdef");
  EXPECT_EQ(texto_de_fila("ab", {0, MapaAjuste::kFiller, std::nullopt}), "");  // a filler row
}

TEST(Geometria, Maps) {
  const std::vector<std::string> fit = {"abc", "de"};
  // No map is built when every line fits, when the width is zero or when there are no lines.
  EXPECT_FALSE(MapaAjuste::construir(4, 2, lengths(fit), source(fit)).has_value());
  EXPECT_FALSE(MapaAjuste::construir(0, 2, lengths(fit), source(fit)).has_value());
  EXPECT_FALSE(MapaAjuste::construir(4, 0, lengths(fit), source(fit)).has_value());
  const MapaAjuste floor = MapaAjuste::con_piso(*MapaAjuste::identidad(3), {1, 3, 1});
  EXPECT_EQ(floor.primera_fila, (std::vector<std::uint32_t>{0, 1, 4, 5}));
  EXPECT_EQ(floor.inicio_de_fila, (std::vector<std::uint32_t>{0, 0, MapaAjuste::kFiller, MapaAjuste::kFiller, 0}));
  EXPECT_EQ(floor.fila_de(1, 99), 1u);  // filler rows are never chosen
  const MapaAjuste same = MapaAjuste::con_piso(*MapaAjuste::identidad(3), {1, 3});
  EXPECT_EQ(same.inicio_de_fila.size(), 3u);  // a list of the wrong length changes nothing
}

TEST(Geometria, Spans) {
  const auto spans = [](std::size_t lines, std::vector<TramoPlegado> t) {
    return Disposicion::nueva(lines, 10).con_pliegues(std::move(t)).tramos;
  };
  EXPECT_TRUE(spans(8, {{5, 3}, {0, 2}, {10, 12}}).empty());
  EXPECT_EQ(spans(8, {{5, 7}, {2, 4}}), (std::vector<TramoPlegado>{{2, 7}}));
  EXPECT_EQ(spans(8, {{2, 4}, {6, 7}}), (std::vector<TramoPlegado>{{2, 4}, {6, 7}}));
  // An end past the text is cut to the last line, 7.
  EXPECT_EQ(spans(8, {{6, 99}}), (std::vector<TramoPlegado>{{6, 7}}));

  const Disposicion d = Disposicion::nueva(10, 10).con_pliegues({{3, 5}});
  EXPECT_EQ(d.filas(), 7u);
  EXPECT_EQ(d.fila_de_pos(4, 9), 2u);  // hidden: the header line 2, column 0
  EXPECT_EQ(d.linea_de_fila(3).linea, 6u);
  EXPECT_TRUE(d.esta_oculta(5));
  EXPECT_FALSE(d.esta_oculta(6));
  EXPECT_FALSE(d.esta_oculta(2));
}

TEST(Geometria, MapsInLayouts) {
  const Disposicion empty = Disposicion::nueva(0, 12.5f);
  // A text without lines still takes one row, so its height is never zero.
  EXPECT_EQ(empty.filas(), 1u);
  EXPECT_EQ(empty.alto_total(), 12.5f);
  // The map describes five lines and the layout has six, so the layout refuses it.
  const Disposicion dropped = Disposicion::nueva(6, 10).con_ajuste(shared(MapaAjuste::identidad(5)));
  EXPECT_EQ(dropped.mapa, nullptr);

  MapaAjuste m;
  m.lineas = 2;
  m.ancho = 4;
  m.primera_fila = {0, 2, 3};
  m.inicio_de_fila = {0, 4, 0};
  const Disposicion d = Disposicion::nueva(2, 10).con_ajuste(std::make_shared<const MapaAjuste>(m));
  EXPECT_EQ(d.fila_de_pos(0, 3), 0u);
  // A column on the boundary belongs to the row it starts, not to the one it ends.
  EXPECT_EQ(d.fila_de_pos(0, 4), 1u);
  EXPECT_EQ(d.fila_de_pos(0, 99), 1u);
  EXPECT_EQ(d.fila_de_pos(1, 0), 2u);
  EXPECT_EQ(d.linea_de_fila(1), (FilaVisual{0, 4, std::nullopt}));
  EXPECT_EQ(d.linea_de_fila(0), (FilaVisual{0, 0, 4}));
}

TEST(Geometria, VerticalMetricsAndScrolling) {
  const Disposicion d = Disposicion::nueva(100, 10);
  EXPECT_EQ(d.fila_en_y(30.0f), 3u);
  // Heights outside the text are clamped to the first or last row, and NaN gives row 0.
  EXPECT_EQ(d.fila_en_y(-5.0f), 0u);
  EXPECT_EQ(d.fila_en_y(1e9f), 99u);
  EXPECT_EQ(d.fila_en_y(std::numeric_limits<float>::quiet_NaN()), 0u);

  Viewport unknown;  // alto 0: as if 200 rows tall
  const Disposicion big = Disposicion::nueva(1000, 10);
  EXPECT_EQ(unknown.rango_visible(big).fin - unknown.rango_visible(big).primera, 202u);
  // A thousand rows of 10 less the 200 assumed to be visible.
  EXPECT_EQ(unknown.max_y(big), 10000.0f - 2000.0f);

  Viewport v;
  v.alto = 100;  // ten rows
  v.margen = 2;
  v.desplazamiento = Desplazamiento::desde_y(200, 0, big);  // rows 20 … 29 shown
  EXPECT_EQ(v.asegurar_fila_visible(big, 25), v.desplazamiento);
  EXPECT_EQ(v.asegurar_fila_visible(big, 10).fila, 8u);  // margen rows below the top
  EXPECT_EQ(v.asegurar_fila_visible(big, 1).fila, 0u);
  // Showing row 40 and two margin rows below it needs rows up to 43, excluded; ten rows fit, so
  // the top is 33.
  EXPECT_EQ(v.asegurar_fila_visible(big, 40).fila, 33u);  // its bottom plus the margin shows
  // Scrolling stops with the last ten rows in view: 1000 - 10.
  EXPECT_EQ(v.desplazar_y(big, 1e9f).fila, 990u);
  EXPECT_EQ(v.filas_completas(big), 10u);
  EXPECT_EQ(v.filas_a_materializar(big), 12u);
}

TEST(Geometria, PointToPosition) {
  const std::vector<std::string> lines = {"abcdefgh", "xy"};
  // At width 4 the first line gives rows "abcd" and "efgh", and "xy" is row 2. In the points
  // below, 10 and 7 are the insets of the text.
  const Disposicion d = Disposicion::nueva(2, 10).con_ajuste(shared(MapaAjuste::construir(4, 2, lengths(lines), source(lines))));
  ASSERT_NE(d.mapa, nullptr);
  const Monoespaciada cells(8);
  Viewport v;
  v.alto = 100;
  EXPECT_EQ(v.pos_en(d, source(lines), cells, 0, 0), (Viewport::Posicion{0, 0}));
  // Right of the first row, which continues below: the next row's start.
  EXPECT_EQ(v.pos_en(d, source(lines), cells, 10 + 200, 7 + 5), (Viewport::Posicion{0, 4}));
  // One and a half cells round up to column 2 of a row that starts at column 4, hence 6.
  EXPECT_EQ(v.pos_en(d, source(lines), cells, 10 + 12, 7 + 15), (Viewport::Posicion{0, 6}));  // row 1, 1.5 cells in
  // A huge x saturates, since converting a float out of range to an integer is undefined.
  EXPECT_EQ(cells.columna_en_x("", 1e30f), std::numeric_limits<std::size_t>::max());
}

TEST(GeometriaDeathTest, AMapInconsistentWithItselfStops) {
  MapaAjuste broken;
  broken.lineas = 2;
  broken.primera_fila = {0, 5, 6};  // claims rows the start list does not hold
  broken.inicio_de_fila = {0, 0};
  EXPECT_EXIT(broken.fila_de(1, 0), testing::ExitedWithCode(101), "soft-wrap map");
}

// --- a naive model: every visible row listed --------------------------------

struct NaiveRow {
  // An empty hasta marks the last row of a line.
  std::size_t linea, desde;
  std::optional<std::size_t> hasta;
};

// Works out the rows directly from the lines, so it shares only cortes_de_linea with the layout
// under test. Width 0 means no wrapping, spans include both ends, and minimum needs one entry per
// line.
std::vector<NaiveRow> naive_rows(const std::vector<std::string>& lines, std::size_t width,
                                 const std::vector<std::size_t>& minimum, const std::vector<TramoPlegado>& spans) {
  std::vector<NaiveRow> rows;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    bool hidden = false;
    for (const auto& t : spans) hidden = hidden || (t.desde <= l && l <= t.hasta);
    std::vector<std::size_t> starts = {0};
    if (width > 0) {
      for (std::size_t s : cortes_de_linea(lines[l], width)) starts.push_back(s);
    }
    while (starts.size() < minimum[l]) starts.push_back(MapaAjuste::kFiller);
    if (hidden) continue;
    for (std::size_t k = 0; k < starts.size(); ++k) {
      // A row ends where the next one starts, so the row before a filler row ends at kFiller; the
      // layout is expected to say the same.
      rows.push_back({l, starts[k], k + 1 < starts.size() ? std::optional<std::size_t>(starts[k + 1]) : std::nullopt});
    }
  }
  return rows;
}

// Compares random texts, widths, floors and folds with the model, row by row. The standard fixes
// the output of mt19937, so a failing seed can be run again.
TEST(Geometria, AgreesWithANaiveModel) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    // Every tenth seed may have up to 2000 lines; the others stay at 60 or fewer.
    const std::size_t n = 1 + rng() % (seed % 10 == 0 ? 2000 : 60);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < n; ++i) {
      std::string s;
      for (unsigned k = rng() % 30; k > 0; --k) s += (rng() % 5 == 0) ? ' ' : static_cast<char>('a' + rng() % 26);
      lines.push_back(s);
    }
    const std::size_t width = 1 + rng() % 12;
    std::vector<std::size_t> minimum(n, 1);
    for (auto& m : minimum) m = rng() % 6 == 0 ? 1 + rng() % 3 : 1;
    std::vector<TramoPlegado> spans;
    for (unsigned k = rng() % 6; k > 0; --k) {
      const std::size_t a = 1 + rng() % n;
      spans.push_back({a, a + rng() % 8});
    }
    auto map = MapaAjuste::construir(width, n, lengths(lines), source(lines));
    // A text in which nothing wraps yields no map, but the floor needs one to work on.
    if (!map) map = MapaAjuste::identidad(n);
    const Disposicion d = Disposicion::nueva(n, 10).con_ajuste(shared(MapaAjuste::con_piso(*map, minimum))).con_pliegues(spans);
    // Takes the spans already normalised by the layout, so this test checks the rows and leaves
    // the joining of spans to the Spans test.
    const std::vector<NaiveRow> rows = naive_rows(lines, width, minimum, d.tramos);
    ASSERT_EQ(d.filas(), std::max<std::size_t>(rows.size(), 1)) << "seed " << seed;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const FilaVisual f = d.linea_de_fila(r);
      ASSERT_EQ(f.linea, rows[r].linea) << "seed " << seed << " row " << r;
      ASSERT_EQ(f.desde, rows[r].desde) << "seed " << seed << " row " << r;
      ASSERT_EQ(f.hasta, rows[r].hasta) << "seed " << seed << " row " << r;
      // Filler rows hold no position, so only real rows can be found again from their start.
      if (f.desde != MapaAjuste::kFiller) {
        ASSERT_EQ(d.fila_de_pos(f.linea, f.desde), r) << "seed " << seed;
      }
      ASSERT_EQ(d.fila_en_y(d.y_de(r)), r);
      if (r > 0 && rows[r - 1].linea == f.linea) {
        // A line's rows are consecutive, in column order, filler rows last.
        ASSERT_TRUE(rows[r - 1].desde < f.desde || f.desde == MapaAjuste::kFiller) << "seed " << seed;
      }
    }
  }
}

}  // namespace
