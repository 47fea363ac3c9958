// The tools panel: its height estimate and row counts on hand-built render
// models, and its view laid out headless in the 360-px tools column — the
// sections' order, chevrons and accent lines, the header clicks, the
// scrolling, and the astronomy tiles before their state exists.

#include "velmor_app_fendrix/tools.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "fendrix_compositor/render/hit.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "velmor_app_fendrix/astroview.hpp"
#include "velmor_app_fendrix/chrome/check.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_app_fendrix/view/lectura.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "vistas/lima_1990.hpp"
#include "volka_localize/localize.hpp"

namespace herramientas_prueba {

namespace tl = velmor_app_fendrix::tools;
namespace mdl = velmor_app_fendrix::model;
using fendrix_widget_testing::Busca;
using mdl::Model;
using mdl::Msg;
using mdl::ToolCat;
using mdl::ToolPanel;
using HerrCuadro = fendrix_widget_testing::Cuadro<Msg>;

// A layer with a given number of glyphs, keyed k0, k1 and so on at 10° steps. The row counts
// depend on how many there are, so the positions are arbitrary.
velmor_render::Layer capa(velmor_render::LayerKind kind, std::string source, std::size_t glifos) {
  velmor_render::Layer l;
  l.kind = kind;
  l.source = std::move(source);
  for (std::size_t i = 0; i < glifos; ++i) {
    velmor_render::Glyph g;
    g.key = "k" + std::to_string(i);
    g.longitude = 10.0f * static_cast<float>(i);
    l.glyphs.push_back(std::move(g));
  }
  return l;
}

// Every panel collapsed, nothing computed, no tabs.
Model vacio() {
  Model m;
  // Cleared explicitly, so that the expected heights do not depend on what a default model opens.
  m.expanded_panels.clear();
  m.tabs.clear();
  return m;
}

// Repeats the whole string, not a byte: 49 copies of "á" make 49 characters but 98 bytes, which
// the character counts below rely on.
std::string repetido(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// The texts in node order, skipping nodes without any. They are copied out, so the result outlives
// the column it was read from.
std::vector<std::string> textos(const HerrCuadro& c) {
  std::vector<std::string> out;
  for (const auto& n : c.base().m.nodes)
    if (n.text) out.push_back(n.text->text);
  return out;
}

// Sets the Spanish locale before each test, since titles and labels are compared as Spanish text.
class ToolsPanel : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(volka_localize::set_locale("es-PE")); }
};

// The estimate is 32 for the category title, 34 for each panel header, and rows × 20 + 22 for each
// expanded panel of that category. Six astronomy panels give 32 + 6 × 34 = 236, and two system
// panels give 100.
TEST_F(ToolsPanel, ContentHeights) {
  struct Caso {
    const char* nombre;
    // A plain function pointer is enough, because the preparing lambdas capture nothing.
    void (*prep)(Model&);
    ToolCat cat;
    float h;
  } casos[] = {
      {"principal, all collapsed: 32 + 3 × 34", [](Model&) {}, ToolCat::Principal, 134.0f},
      {"analisis, all collapsed: 32 + 7 × 34", [](Model&) {}, ToolCat::Analisis, 270.0f},
      {"astronomia, all collapsed", [](Model&) {}, ToolCat::Astronomia, 236.0f},
      {"sistema, all collapsed", [](Model&) {}, ToolCat::Sistema, 100.0f},
      {"carta expanded adds 10 × 20 + 22", [](Model& m) { m.expanded_panels = {ToolPanel::Carta}; },
       ToolCat::Principal, 134.0f + 222.0f},
      {"a panel of another category adds nothing", [](Model& m) { m.expanded_panels = {ToolPanel::Carta}; },
       ToolCat::Analisis, 270.0f},
      {"corpus without house cusps: 4 rows", [](Model& m) { m.expanded_panels = {ToolPanel::Corpus}; },
       ToolCat::Analisis, 270.0f + 4 * 20 + 22},
      {"rectificador with 3 events and 5 triggers: 26 rows",
       [](Model& m) {
         // The 26 rows are 3 events, 5 triggers and 18 fixed ones, adding 26 × 20 + 22 = 542 to
         // the collapsed 100.
         m.expanded_panels = {ToolPanel::Rectificador};
         m.rect_ages = {20.0, 31.5, 40.0};
         m.triggers.resize(5);
       },
       ToolCat::Sistema, 100.0f + 26 * 20 + 22},
      {"configuracion: 22 rows", [](Model& m) { m.expanded_panels = {ToolPanel::Configuracion}; }, ToolCat::Sistema,
       100.0f + 22 * 20 + 22},
  };
  for (const Caso& c : casos) {
    // Each case starts from its own empty model, so no preparation leaks into the next.
    Model m = vacio();
    c.prep(m);
    EXPECT_FLOAT_EQ(tl::tools_content_h(c.cat, m), c.h) << c.nombre;
  }
}

// Panels that list computed things count them with a floor of one row, while others have a fixed
// number. Aspects stop at 61 rows, which fits 60 entries and the header row that remains when
// there are none. The box graph takes 24 cells a body, 20 to a row, plus one: 14 bodies give 336 /
// 20, rounded up to 17, plus 1. No bodies count as one there.
TEST_F(ToolsPanel, PanelRows) {
  using LK = velmor_render::LayerKind;
  struct Caso {
    const char* nombre;
    void (*prep)(Model&);
    ToolPanel panel;
    std::uint64_t filas;
  } casos[] = {
      {"an aspect summary of 75 rows counts 61", [](Model& m) { m.render.aspect_summary.resize(75); },
       ToolPanel::Aspectos, 61},
      {"the same for aspectos-topo", [](Model& m) { m.render.aspect_summary.resize(75); }, ToolPanel::AspectosTopo, 61},
      {"no aspects: the header row", [](Model&) {}, ToolPanel::Aspectos, 1},
      {"no layers: cuerpos", [](Model&) {}, ToolPanel::Cuerpos, 1},
      {"no layers: lotes", [](Model&) {}, ToolPanel::Lotes, 1},
      {"no layers: estrellas-fijas", [](Model&) {}, ToolPanel::EstrellasFijas, 1},
      {"no layers: puntos-medios", [](Model&) {}, ToolPanel::PuntosMedios, 1},
      {"no layers: box-graph ⌈24 / 20⌉ + 1", [](Model&) {}, ToolPanel::BoxGraph, 3},
      {"no groups: uraniano", [](Model&) {}, ToolPanel::Uraniano, 1},
      {"14 natal bodies; the topocentric and house layers do not count",
       [](Model& m) {
         m.render.layers = {capa(LK::Bodies, "natal", 14), capa(LK::Bodies, "topocentric", 10),
                            capa(LK::Houses, "natal", 12)};
       },
       ToolPanel::Cuerpos, 14},
      {"box-graph of 14 bodies: ⌈336 / 20⌉ + 1",
       [](Model& m) { m.render.layers = {capa(LK::Bodies, "natal", 14)}; }, ToolPanel::BoxGraph, 18},
      {"lots of every source add up",
       [](Model& m) { m.render.layers = {capa(LK::Lots, "natal", 3), capa(LK::Lots, "transit", 2)}; },
       ToolPanel::Lotes, 5},
      {"fixed stars", [](Model& m) { m.render.layers = {capa(LK::Stars, "fixed_stars", 7)}; },
       ToolPanel::EstrellasFijas, 7},
      {"midpoints", [](Model& m) { m.render.layers = {capa(LK::Midpoints, "midpoints", 9)}; },
       ToolPanel::PuntosMedios, 9},
      {"three Uranian groups", [](Model& m) { m.render.uranian_groups.resize(3); }, ToolPanel::Uraniano, 3},
      {"no house cusps: corpus 4 + 0", [](Model& m) { m.render.layers = {capa(LK::Bodies, "natal", 10)}; },
       ToolPanel::Corpus, 4},
      {"rectificador: 3 events + 5 triggers + 18",
       [](Model& m) {
         // Ages and triggers each add one row to the fixed 18, so 3 + 5 + 18 = 26.
         m.rect_ages = {20.0, 31.5, 40.0};
         m.triggers.resize(5);
       },
       ToolPanel::Rectificador, 26},
      {"carta", [](Model&) {}, ToolPanel::Carta, 10},
      {"cualidades", [](Model&) {}, ToolPanel::Cualidades, 12},
      {"cielo", [](Model&) {}, ToolPanel::Cielo, 12},
      {"orto-ocaso", [](Model&) {}, ToolPanel::OrtoOcaso, 12},
      {"sundial", [](Model&) {}, ToolPanel::Sundial, 8},
      {"mareas", [](Model&) {}, ToolPanel::Mareas, 10},
      {"eclipses", [](Model&) {}, ToolPanel::Eclipses, 10},
      {"efemerides", [](Model&) {}, ToolPanel::Efemerides, 14},
      {"configuracion", [](Model&) {}, ToolPanel::Configuracion, 22},
  };
  for (const Caso& c : casos) {
    Model m = vacio();
    c.prep(m);
    EXPECT_EQ(tl::panel_rows(c.panel, m), c.filas) << c.nombre;
  }
}

// A phrase takes its characters divided by 48, rounded up and at least one line, plus one spacing
// row. Thus 97 characters give 3 + 1 = 4 rows, and "x" gives 1 + 1 = 2.
TEST_F(ToolsPanel, PhraseRowsCountCharacters) {
  auto frase = [](std::string texto) {
    // Only the text is filled in; the row count is checked with the phrase's other fields at their
    // defaults.
    velmor_app_fendrix::lectura::Frase f;
    f.texto = std::move(texto);
    return f;
  };
  struct Caso {
    const char* nombre;
    std::vector<std::string> frases;
    std::uint64_t filas;
  } casos[] = {
      {"49 characters: two lines and a spacing row", {repetido("a", 49)}, 3},
      {"49 accented characters (98 bytes) count the same", {repetido("á", 49)}, 3},
      {"48 characters: one line", {repetido("a", 48)}, 2},
      {"an empty phrase: one line and the spacing row", {""}, 2},
      {"two phrases add up", {repetido("a", 97), "x"}, 4 + 2},
      {"no phrases", {}, 0},
  };
  for (const Caso& c : casos) {
    std::vector<velmor_app_fendrix::lectura::Frase> fs;
    for (const std::string& t : c.frases) fs.push_back(frase(t));
    EXPECT_EQ(tl::detail::filas_de_frases(fs), c.filas) << c.nombre;
  }
}

// The reading of a real chart: its rows are the tile's phrases, each at
// least two rows, and the estimate carries them.
TEST_F(ToolsPanel, ReadingOfARealChartCountsItsPhrases) {
  auto r = velmor_engine::bridge::compute::compose(vistas_test::lima_1990(), 0, {}, velmor_engine::ComposeOptions{});
  // The chart is moved out of the result below, so success has to be established first.
  ASSERT_TRUE(r);
  Model m = vacio();
  m.render = std::move(*r);
  const auto lectura = velmor_app_fendrix::view::leer_modelo(m.render);
  // Without cusps the panel would count only its 4 fixed rows, and the bounds below would say
  // nothing about phrases.
  ASSERT_TRUE(lectura.con_cuspides);
  ASSERT_FALSE(lectura.carta.empty());
  const std::uint64_t n = lectura.carta.size() + lectura.pasando.size();
  const std::uint64_t filas = tl::panel_rows(ToolPanel::Corpus, m);
  // Four fixed rows plus at least two for each phrase, one line and its spacing. The upper bound
  // allows an average of 22 rows a phrase, so a runaway count fails without pinning the wording of
  // the reading.
  EXPECT_GE(filas, 4 + 2 * n);
  EXPECT_LE(filas, 4 + 2 * n + 20 * n) << "phrases of a few hundred characters at most";
  m.expanded_panels = {ToolPanel::Corpus};
  // The 270 is the collapsed height of the category; the counted rows enter at 20 px each, plus
  // the 22 px of an open panel.
  EXPECT_FLOAT_EQ(tl::tools_content_h(ToolCat::Analisis, m), 270.0f + static_cast<float>(filas) * 20.0f + 22.0f);
}

// Characters per line are 300 / (size / 2), truncated and kept to at least 1, and the text's
// length is divided by that, rounding up. At size 12 a line holds 50, so 100 characters take 2
// lines and 101 take 3.
TEST_F(ToolsPanel, SmallFunctions) {
  struct Renglon {
    std::string texto;
    float s;
    std::uint64_t lineas;
  } renglones[] = {
      {repetido("x", 100), 12.0f, 2},   // k = 300 / 6 = 50
      {"", 12.0f, 1},                   // never fewer than one line
      {repetido("é", 100), 12.0f, 2},  // characters, not bytes
      {repetido("x", 101), 12.0f, 3},
      {repetido("x", 100), 7.0f, 2},   // k = 85.7… truncated to 85
      {repetido("x", 100), 0.0f, 1},   // k = ∞ saturates
      {repetido("x", 100), -12.0f, 100},  // k at least 1
      {repetido("x", 100), std::nanf(""), 100},
  };
  for (const Renglon& r : renglones) EXPECT_EQ(tl::renglones(r.texto, r.s), r.lineas) << r.texto.size() << " " << r.s;

  // The conversion truncates towards zero, sends negatives and NaN to 0, and holds values too
  // large for the type at its maximum. The cast alone would be undefined for those inputs in C++.
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  const std::pair<float, std::uint64_t> conversiones[] = {
      {2.9f, 2}, {0.0f, 0}, {-3.0f, 0}, {std::nanf(""), 0}, {1e30f, kMax}, {INFINITY, kMax}, {16777216.0f, 16777216}};
  for (const auto& [x, n] : conversiones) EXPECT_EQ(tl::detail::a_u64(x), n) << x;

  // The viewport is the height less 92, with a floor of 60: 152 is the last height held at the
  // floor, 153 gives 61, and 860 gives 768.
  const std::pair<float, float> vistas[] = {{100.0f, 60.0f}, {152.0f, 60.0f}, {153.0f, 61.0f}, {860.0f, 768.0f}};
  for (const auto& [alto, v] : vistas) EXPECT_FLOAT_EQ(tl::detail::viewport_h(alto), v) << alto;

  const std::pair<ToolCat, const char*> titulos[] = {{ToolCat::Principal, "PRINCIPAL"},
                                                     {ToolCat::Analisis, "ANÁLISIS"},
                                                     {ToolCat::Astronomia, "ASTRONOMÍA"},
                                                     {ToolCat::Sistema, "SISTEMA"}};
  for (const auto& [cat, t] : titulos) EXPECT_EQ(tl::detail::titulo_de(cat), t);

  // A marked label gets a bullet and two spaces, an unmarked one five spaces. The prefix is there
  // even for an empty label.
  EXPECT_EQ(velmor_app_fendrix::chrome::check("Lotes", true), "\u2022  Lotes");
  EXPECT_EQ(velmor_app_fendrix::chrome::check("Lotes", false), "     Lotes");
  EXPECT_EQ(velmor_app_fendrix::chrome::check("", false), "     ");
  EXPECT_EQ(velmor_app_fendrix::chrome::check("", true), "\u2022  ");
}

// --- the view ---------------------------------------------------------------

struct Columna {
  // The category's view laid out at the column's width. It is built from the model in the
  // constructor, so later changes to the model need a new Columna.
  HerrCuadro c;
  Columna(ToolCat cat, const Model& m, float alto = 860.0f) : c(tl::dock_tool_content(cat, m, m.theme), 360.0f, alto) {}
  fendrix_layout::Rect rect(const std::string& t, std::size_t n = 0) const {
    const auto r = c.rect(Busca::texto(t, n));
    // A missing text is recorded as a failure under its name, and the zero rectangle lets the test
    // go on and report the rest.
    EXPECT_TRUE(r) << t;
    return r.value_or(fendrix_layout::Rect{});
  }
  // The header row of a section: its title's row, 28 high across the card.
  fendrix_layout::Rect cabecera(const std::string& titulo) const {
    const auto t = rect(titulo);
    // Worked out from the title rather than looked up: 14 px either side of the text's centre, and
    // the 360-px column less a 4-px margin on both sides, which leaves 352.
    return {4.0f, t.y + t.h / 2 - 14.0f, 352.0f, 28.0f};
  }
};

TEST_F(ToolsPanel, EachCategoryListsItsPanelsInOrder) {
  const std::pair<ToolCat, std::vector<std::string>> casos[] = {
      {ToolCat::Principal, {"PRINCIPAL", "Datos de la carta", "Aspectos (geo · topo)", "Cuerpos"}},
      {ToolCat::Analisis,
       {"ANÁLISIS", "Cualidades", "Uraniano", "Aspectario", "Lotes", "Estrellas fijas", "Puntos medios",
        "Interpretación"}},
      {ToolCat::Astronomia,
       {"ASTRONOMÍA", "Cielo (alt/az)", "Orto y ocaso", "Reloj de sol", "Mareas", "Eclipses", "Efemérides"}},
      {ToolCat::Sistema, {"SISTEMA", "Rectificador de hora", "Configuración"}},
  };
  const Model m = vacio();
  for (const auto& [cat, esperado] : casos) {
    const Columna col(cat, m);
    // Comparing the full list also proves that a collapsed column has no other text; the chevrons
    // are drawn, not written.
    EXPECT_EQ(textos(col.c), esperado);
    // Starts above the column so that the first title passes too; after that each title has to lie
    // strictly below the one before.
    float y = -1.0f;
    for (const std::string& t : esperado) {
      EXPECT_GT(col.rect(t).y, y) << t << ": top to bottom";
      y = col.rect(t).y;
    }
  }
}

TEST_F(ToolsPanel, HeaderClicksToggleTheirPanel) {
  const Model m = vacio();
  // The category's numeric value is its index into the panel table, which is why the loop counter
  // can be cast to ToolCat.
  for (std::size_t c = 0; c < mdl::kPanelesDe.size(); ++c) {
    const Columna col(static_cast<ToolCat>(c), m);
    for (ToolPanel p : mdl::kPanelesDe[c]) {
      const auto h = col.cabecera(std::string(mdl::kToolPanelTitle[static_cast<std::size_t>(p)]));
      // The two points lie at x = 16 and x = 336, near opposite ends of the header, so the whole
      // row has to respond and not just the title's letters.
      for (float x : {h.x + 12.0f, h.x + h.w - 20.0f}) {  // on the chevron and on the title's row
        const auto msg = col.c.clic(x, h.y + h.h / 2);
        ASSERT_TRUE(msg) << mdl::json_name(p);
        // Checked before std::get, which would throw on another alternative. The number is the
        // message's place in the Msg variant and shifts if one is inserted ahead of it.
        ASSERT_EQ(msg->index(), 112u);
        EXPECT_EQ(std::get<mdl::msg::PanelToggle>(*msg).panel, p);
      }
    }
  }
}

TEST_F(ToolsPanel, ExpandedSectionsShowTheirTiles) {
  Model m = vacio();
  m.chart = vistas_test::lima_1990();
  // The set mixes two categories on purpose: each column shows the tiles of its own open panels.
  m.expanded_panels = {ToolPanel::Carta, ToolPanel::Rectificador, ToolPanel::Configuracion};
  const Columna principal(ToolCat::Principal, m, 4000.0f);
  EXPECT_TRUE(principal.c.nodo(Busca::texto("Lima 1990"))) << "the chart's tile";
  const Columna sistema(ToolCat::Sistema, m, 4000.0f);
  EXPECT_TRUE(sistema.c.nodo(Busca::texto("+ evento"))) << "the rectification panel";
  EXPECT_TRUE(sistema.c.nodo(Busca::texto("Capas"))) << "the settings panel";
  // The settings come below the rectification panel, in the same order as their headers.
  EXPECT_GT(sistema.rect("Capas").y, sistema.rect("+ evento").y);
  m.expanded_panels.clear();
  const Columna cerrado(ToolCat::Sistema, m);
  // With the panels closed the text is gone, so finding it above really proves an open tile and
  // not a header.
  EXPECT_FALSE(cerrado.c.nodo(Busca::texto("Capas")));
}

// The chevron's ink: wider than high pointing down, higher than wide
// pointing right.
struct Tinta {
  // Both zero when no ink was found.
  float w = 0, h = 0;
};
// Scans an 18 × 24 window at the left end of the header, starting 6 px in, and returns the size of
// the box around the pixels that differ from the background.
Tinta tinta_del_chevron(const platform_vector_raster::Pixmap& px, const fendrix_layout::Rect& cab) {
  const auto x0 = static_cast<std::uint32_t>(cab.x + 6), y0 = static_cast<std::uint32_t>(cab.y);
  // The background is read from a corner of the window itself, which has to stay free of ink for
  // the comparison to work.
  const auto fondo = px.at(x0 + 1, y0 + 3);
  // The minimums start beyond the scanned coordinates and the maximums at zero, so the first inked
  // pixel sets all four.
  std::uint32_t minx = 1000, maxx = 0, miny = 1000, maxy = 0;
  for (std::uint32_t y = y0 + 2; y < y0 + 26; ++y)
    for (std::uint32_t x = x0; x < x0 + 18; ++x) {
      const auto v = px.at(x, y);
      // The differences of the three channels are added, and a sum under 60 passes as background,
      // which drops the faintest antialiased edges.
      if (std::abs(v[0] - fondo[0]) + std::abs(v[1] - fondo[1]) + std::abs(v[2] - fondo[2]) < 60) continue;
      minx = std::min(minx, x), maxx = std::max(maxx, x), miny = std::min(miny, y), maxy = std::max(maxy, y);
    }
  // The maximum is still below the minimum only if no pixel was inked.
  if (maxx < minx) return {};
  // Both ends are inked pixels, hence the + 1: columns 10 to 17 are 8 wide.
  return {static_cast<float>(maxx - minx + 1), static_cast<float>(maxy - miny + 1)};
}

TEST_F(ToolsPanel, ChevronsAndAccentLines) {
  Model m = vacio();
  m.expanded_panels = {ToolPanel::Carta};
  const Columna col(ToolCat::Principal, m);
  const auto abierta = col.cabecera("Datos de la carta"), cerrada = col.cabecera("Cuerpos");
  const auto px = col.c.pixeles(m.theme.bg_panel);
  const Tinta a = tinta_del_chevron(px, abierta), b = tinta_del_chevron(px, cerrada);
  EXPECT_GT(a.w, a.h) << "expanded: pointing down";
  EXPECT_GT(b.h, b.w) << "collapsed: pointing right";
  // Rules out a mere speck that happens to be higher than wide.
  EXPECT_GT(b.h, 3.0f);

  // One-pixel accent lines: the expanded header's at 0.3 along its whole top
  // edge, none on the collapsed ones; each card's at 0.30117649 inside its
  // rounded corners.
  const auto& acc = m.theme.accent;
  std::vector<platform_geometry::Rect> cabeceras, tarjetas;
  for (const auto& cmd : col.c.comandos()) {
    // Only fills with a solid colour are of interest; strokes and other brushes are passed over.
    if (cmd.kind != platform_vector_scene::CommandKind::Fill || !cmd.brush) continue;
    const auto* color = std::get_if<platform_vector_scene::Color>(&*cmd.brush);
    // Exact comparison works because the lines keep the accent's red, green and blue untouched and
    // differ from it only in alpha.
    if (!color || color->r != acc.r || color->g != acc.g || color->b != acc.b) continue;
    const auto caja = cmd.path.bounding_box();
    // The two alphas are only about 0.0012 apart, so the tolerance has to be much finer than that
    // to keep header lines and card lines in separate lists.
    if (std::fabs(color->a - 0.3f * acc.a) < 1e-5f) cabeceras.push_back(caja);
    if (std::fabs(color->a - 0.30117649f * acc.a) < 1e-5f) tarjetas.push_back(caja);
  }
  ASSERT_EQ(cabeceras.size(), 1u);
  EXPECT_NEAR(cabeceras[0].y0, abierta.y, 0.5);
  EXPECT_NEAR(cabeceras[0].y1 - cabeceras[0].y0, 1.0, 1e-6);
  EXPECT_NEAR(cabeceras[0].x0, abierta.x, 0.5);
  EXPECT_NEAR(cabeceras[0].x1, abierta.x + abierta.w, 0.5);
  EXPECT_EQ(tarjetas.size(), 3u) << "every card";
  for (const auto& t : tarjetas) EXPECT_NEAR(t.x0, 4.0 + 8.0, 0.5);
}

TEST_F(ToolsPanel, ScrollViewportOffsetAndWheel) {
  Model m = vacio();
  // Lays out a new column for each offset and reports where the title lands. It writes to the
  // shared model, and the window height goes to both the model and the column so that the two
  // agree.
  const auto titulo_y = [&](float offset, float ventana) {
    m.tools_scroll = offset;
    m.window_size = {1200.0f, ventana};
    const Columna col(ToolCat::Principal, m, ventana);
    return col.rect("PRINCIPAL").y;
  };
  // A window 100 high leaves the 60-px minimum; the content is 134.
  {
    m.window_size = {1200.0f, 100.0f};
    const Columna col(ToolCat::Principal, m, 100.0f);
    const auto area = col.c.rect_de(1);
    ASSERT_TRUE(area);
    EXPECT_FLOAT_EQ(area->h, 60.0f);
    // The pointer sits at y = 30, inside the 60-px viewport, and one unit of wheel movement
    // becomes a 48-px scroll.
    const auto rueda = col.c.rueda(100.0f, 30.0f, 0.0f, 1.0f);
    ASSERT_EQ(rueda.mensajes.size(), 1u);
    ASSERT_EQ(rueda.mensajes[0].index(), 14u);
    EXPECT_FLOAT_EQ(std::get<mdl::msg::ToolsScroll>(rueda.mensajes[0]).delta, 48.0f);
  }
  const float arriba = titulo_y(0.0f, 100.0f);
  EXPECT_FLOAT_EQ(titulo_y(30.0f, 100.0f), arriba - 30.0f);
  // The furthest offset is 134 − 60 = 74, so a huge one stops there; a negative one stops at 0. In
  // an 860-px window the viewport is 768, more than the content, and nothing scrolls.
  EXPECT_FLOAT_EQ(titulo_y(1e6f, 100.0f), arriba - (134.0f - 60.0f)) << "held at H − V";
  EXPECT_FLOAT_EQ(titulo_y(-50.0f, 100.0f), arriba);
  EXPECT_FLOAT_EQ(titulo_y(50.0f, 860.0f), arriba) << "content shorter than the viewport: at 0";
}

// The row estimate falls short of the rectification panel and the settings
// as laid out; once a frame has painted the column, its foot can be reached.
TEST_F(ToolsPanel, ThePaintedHeightBringsTheFootOfTheSettingsIntoReach) {
  Model m = vacio();
  m.expanded_panels = {ToolPanel::Rectificador, ToolPanel::Configuracion};
  m.window_size = {1200.0f, 860.0f};
  const float estimado = tl::tools_content_h(ToolCat::Sistema, m);
  // This has to come before any scene is drawn for this category, since painting is what replaces
  // the estimate.
  EXPECT_EQ(tl::tools_scroll_h(ToolCat::Sistema, m), estimado) << "nothing painted yet";
  {
    // The column is needed only for the side effect of painting. The test assigns nothing to the
    // model here, yet the scroll height asked for next is different.
    const Columna col(ToolCat::Sistema, m);
    (void)col.c.escena();
  }
  // The margin of 100 px makes sure the estimate is clearly exceeded, not just by rounding.
  EXPECT_GT(tl::tools_scroll_h(ToolCat::Sistema, m), estimado + 100.0f);
  EXPECT_EQ(tl::tools_scroll_h(ToolCat::Principal, m), tl::tools_content_h(ToolCat::Principal, m))
      << "each category keeps its own height";

  // Far beyond the end, so the view has to hold it at the largest offset, which now follows from
  // the painted height.
  m.tools_scroll = 1e6f;
  const Columna col(ToolCat::Sistema, m);
  const auto area = col.c.rect_de(1);
  ASSERT_TRUE(area);
  const auto ultimo = col.rect("Revolución solar");
  // The last text must lie wholly inside the scroll area; with the range taken from the estimate
  // it would stay below the lower edge.
  EXPECT_GE(ultimo.y, area->y);
  EXPECT_LE(ultimo.y + ultimo.h, area->y + area->h);
}

// Tab walks the column's enabled buttons, each its own key from frame to
// frame, and focus on one below the viewport sends the scroll that brings
// it in, after which it sends nothing.
TEST_F(ToolsPanel, TabReachesEveryEnabledButtonAndFocusScrollsItIn) {
  namespace hit = fendrix_compositor::render::hit;
  Model m = vacio();
  m.expanded_panels = {ToolPanel::Rectificador, ToolPanel::Configuracion};
  m.window_size = {900.0f, 650.0f};
  // Builds and paints a new column on each call, then returns the focus keys in Tab order. Calling
  // it twice therefore compares two separate frames.
  const auto claves = [&] {
    const Columna col(ToolCat::Sistema, m, 650.0f);
    (void)col.c.escena();  // the painted height, for the scroll's range
    return hit::focus_order(col.c.base().m.nodes, col.c.base().layout);
  };
  const std::vector<std::uint64_t> orden = claves();
  {
    const Columna col(ToolCat::Sistema, m, 650.0f);
    std::size_t activos = 0;
    for (const auto& n : col.c.base().m.nodes) {
      if (!n.semantics || n.semantics->role != fendrix_compositor::Role::Button) continue;
      // A button counts as active when it is not disabled and has a click message; exactly those
      // must carry a focus key.
      const bool activo = !n.semantics->disabled.value_or(false) && n.on_click;
      activos += activo;
      EXPECT_EQ(n.rare().focus_key.has_value(), activo) << (n.semantics->label ? *n.semantics->label : "");
    }
    // Keeps the comparisons from passing on a column with hardly any buttons.
    EXPECT_GT(activos, 10u);
    EXPECT_EQ(orden.size(), activos);
    // A set drops duplicates, so equal sizes mean that no two buttons share a key.
    EXPECT_EQ(std::set<std::uint64_t>(orden.begin(), orden.end()).size(), orden.size()) << "a key each";
    EXPECT_EQ(claves(), orden) << "the same keys on the next frame";
  }
  // Asks, at the model's current scroll, what message would bring the last button of the Tab order
  // into view.
  const auto mover = [&] {
    const Columna col(ToolCat::Sistema, m, 650.0f);
    return hit::reveal_focus(col.c.base().m.nodes, col.c.base().layout, orden.back());
  };
  const std::optional<Msg> paso = mover();
  // The first condition guards the second: an empty optional must not be dereferenced.
  ASSERT_TRUE(paso && std::holds_alternative<mdl::msg::ToolsScroll>(*paso));
  EXPECT_GT(std::get<mdl::msg::ToolsScroll>(*paso).delta, 0.0f);
  // No update loop runs here, so the test applies the message's delta itself before asking again.
  m.tools_scroll += std::get<mdl::msg::ToolsScroll>(*paso).delta;
  EXPECT_FALSE(mover()) << "the last button now lies inside the viewport";
}

// Opening this panel leaves heights and texts as they were in each of the categories, although
// panel_rows does give it rows of its own.
TEST_F(ToolsPanel, AspectosTopoChangesNothing) {
  for (std::size_t c = 0; c < mdl::kPanelesDe.size(); ++c) {
    const auto cat = static_cast<ToolCat>(c);
    Model m = vacio();
    m.expanded_panels = {ToolPanel::Carta};
    const float h = tl::tools_content_h(cat, m);
    // The column is a temporary, which is fine because the strings are copied out before it goes.
    const auto antes = textos(Columna(cat, m).c);
    m.expanded_panels.push_back(ToolPanel::AspectosTopo);
    EXPECT_FLOAT_EQ(tl::tools_content_h(cat, m), h) << c;
    EXPECT_EQ(textos(Columna(cat, m).c), antes) << c;
  }
}

TEST_F(ToolsPanel, AstronomyTilesWaitForTheirState) {
  Model m = vacio();
  m.chart = vistas_test::lima_1990();
  // Index 2 is the astronomy category, so its six panels are opened together.
  m.expanded_panels.assign(mdl::kPanelesDe[2].begin(), mdl::kPanelesDe[2].end());
  {
    const Columna col(ToolCat::Astronomia, m, 4000.0f);
    // The seven texts are the category's title and its six headers, just as when collapsed.
    EXPECT_EQ(textos(col.c).size(), 7u) << "the placeholders carry no text";
  }
  // Filling in the state is the only change between the two layouts, so the new texts come from
  // it.
  m.astro = velmor_app_fendrix::astroview::compute_astro(m.chart, false);
  const Columna col(ToolCat::Astronomia, m, 4000.0f);
  const std::string primera = velmor_app_fendrix::astroview::primera_fila(*m.astro);
  std::size_t n = 0;
  // Counts exact matches of the shared first row; six means one for each open tile.
  for (const std::string& t : textos(col.c)) n += t == primera ? 1 : 0;
  EXPECT_EQ(n, 6u) << "each tile opens with the instant and the place";
}

}  // namespace herramientas_prueba
