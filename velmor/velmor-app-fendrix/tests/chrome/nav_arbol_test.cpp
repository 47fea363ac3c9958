// The library's panel laid out headless at the left drawer's 232 px: its
// rows read back, clicked for their messages, and the toolbar's buttons
// muted while they have nothing to act on.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fendrix_text/draw.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "velmor_app_fendrix/chrome/nav.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "volka_localize/localize.hpp"

namespace nav_arbol_prueba {

namespace nv = velmor_app_fendrix::chrome::nav;
namespace lib = velmor_app_fendrix::library;
namespace mdl = velmor_app_fendrix::model;
using fendrix_compositor::Role;
using fendrix_widget_testing::Busca;
using mdl::Msg;
using NavCuadro = fendrix_widget_testing::Cuadro<Msg>;

lib::NavNode nodo(std::string key, std::string label, std::optional<std::string> parent, std::size_t depth,
                  lib::NavKind kind, std::optional<velmor_model::ChartKind> ck = std::nullopt) {
  lib::NavNode n;
  n.key = std::move(key);
  n.label = std::move(label);
  n.parent = std::move(parent);
  n.depth = depth;
  n.kind = kind;
  n.chart_kind = ck;
  if (kind == lib::NavKind::Chart) n.chart_id = n.key.substr(2);
  return n;
}

// "Cartas" › Ana › (Ana radix, Ana tránsito), Beto › Beto radix.
std::vector<lib::NavNode> biblioteca() {
  using K = lib::NavKind;
  return {nodo("g:1", "Cartas", {}, 0, K::Group),
          nodo("c:1", "Ana", "g:1", 1, K::Contact),
          nodo("h:1", "Ana radix", "c:1", 2, K::Chart, velmor_model::ChartKind::Natal),
          nodo("h:2", "Ana tránsito", "c:1", 2, K::Chart, velmor_model::ChartKind::Transit),
          nodo("c:2", "Beto", "g:1", 1, K::Contact),
          nodo("h:3", "Beto radix", "c:2", 2, K::Chart)};
}

// "<tag>" or "<tag> <key>" of a message; "-" for none.
std::string que(const std::optional<Msg>& m) {
  if (!m) return "-";
  std::string out = fmt::format("{}", m->index());
  std::visit(
      [&out](const auto& p) {
        if constexpr (requires { p.key; })
          if constexpr (std::is_same_v<std::decay_t<decltype(p.key)>, std::string>) out += " " + p.key;
      },
      static_cast<const Msg::variant&>(*m));
  return out;
}

struct Panel {
  NavCuadro c;
  explicit Panel(const mdl::Model& m) : c(nv::nav_tree(m, m.theme), 232, 860) {}
  bool hay(const std::string& t) const { return c.nodo(Busca::texto(t)).has_value(); }
  std::size_t filas() const {
    std::size_t n = 0;
    for (const auto& x : c.base().m.nodes) n += x.semantics && x.semantics->role == Role::TreeItem ? 1 : 0;
    return n;
  }
  std::optional<Msg> clic(const Busca& b, float dx = 0.5f) const {
    const auto r = c.rect(b);
    if (!r) return std::nullopt;
    return c.clic(r->x + r->w * dx, r->y + r->h / 2);
  }
  std::optional<Msg> derecho(const Busca& b) const {
    const auto r = c.rect(b);
    if (!r) return std::nullopt;
    return c.clic_derecho(r->x + r->w / 2, r->y + r->h / 2);
  }
};

class NavArbol : public testing::Test {
 protected:
  mdl::Model m;
  void SetUp() override {
    ASSERT_TRUE(volka_localize::set_locale("es-PE"));
    m.nav = biblioteca();
    m.expanded = {"g:1", "c:1"};
  }
};

TEST_F(NavArbol, AnEmptyLibraryHasNoRowsAndScrollsNowhere) {
  m.nav.clear();
  m.nav_scroll = 120.0f;
  const Panel p(m);
  EXPECT_EQ(p.filas(), 0u);
  EXPECT_EQ(nv::nav_content_h(m), 8.0f);
  const auto arbol = p.c.rect(Busca::rol(Role::Tree));
  ASSERT_TRUE(arbol);
  EXPECT_EQ(arbol->y, 56.0f);  // under the header and the toolbar, not shifted
}

TEST_F(NavArbol, RowsAreTheVisibleNodesWithTheirMessages) {
  const Panel p(m);
  EXPECT_EQ(p.filas(), 5u);  // Beto is collapsed
  EXPECT_EQ(nv::nav_content_h(m), 5 * 26.0f + 8.0f);
  for (const char* t : {"Cartas", "Ana", "Ana radix", "Ana tránsito", "Beto"}) EXPECT_TRUE(p.hay(t)) << t;
  EXPECT_FALSE(p.hay("Beto radix"));
  EXPECT_TRUE(p.hay("radix"));
  EXPECT_TRUE(p.hay("tránsito"));

  // Rows 26 high from the tree's top padding, indented by 16 a level.
  const auto ana = p.c.rect(Busca::etiqueta("Ana radix"));
  ASSERT_TRUE(ana);
  EXPECT_EQ(ana->y, 56.0f + 4.0f + 2 * 26.0f);
  EXPECT_EQ(ana->h, 26.0f);

  EXPECT_EQ(que(p.clic(Busca::etiqueta("Ana radix"))), "16 h:1");
  EXPECT_EQ(que(p.derecho(Busca::etiqueta("Ana radix"))), "46 h:1");
  EXPECT_EQ(que(p.clic(Busca::etiqueta("Plegar Cartas"))), "15 g:1");
  EXPECT_EQ(que(p.clic(Busca::etiqueta("Desplegar Beto"))), "15 c:2");
  EXPECT_EQ(que(p.clic(Busca::etiqueta("Ana"), 0.3f)), "16 c:1");
}

TEST_F(NavArbol, AContactComesBackExpandedWithItsGroup) {
  m.expanded.erase("g:1");
  EXPECT_EQ(Panel(m).filas(), 1u);
  m.expanded.insert("g:1");
  const Panel p(m);
  EXPECT_EQ(p.filas(), 5u);
  EXPECT_TRUE(p.c.nodo(Busca::etiqueta("Plegar Ana")));
}

TEST_F(NavArbol, AChartOfNoKindIsDrawnAsARadix) {
  EXPECT_EQ(nv::chart_kind_label(std::nullopt), "radix");
  EXPECT_EQ(nv::chart_kind_label(velmor_model::ChartKind::Mundane), "mundana");
  EXPECT_EQ(nv::chart_kind_label(velmor_model::ChartKind::PrimaryDirection), "direc. primaria");
  // Beto's chart, of no kind, has the icon of the same row of kind 0 and
  // not that of kind 1: the 20-px icon cell after the indent and the toggle.
  m.expanded = {"g:1", "c:2"};
  const auto icono = [&](std::optional<velmor_model::ChartKind> k) {
    m.nav[5].chart_kind = k;
    const Panel p(m);
    const auto r = p.c.rect(Busca::etiqueta("Beto radix"));
    EXPECT_TRUE(r);
    const auto px = p.c.pixeles(m.theme.bg_app);
    std::vector<std::uint8_t> out;
    const auto x0 = static_cast<std::uint32_t>(r->x + 8 + 2 * 16 + 16), y0 = static_cast<std::uint32_t>(r->y);
    for (std::uint32_t y = y0; y < y0 + 26; ++y)
      for (std::uint32_t x = x0; x < x0 + 20; ++x) out.insert(out.end(), px.at(x, y).begin(), px.at(x, y).end());
    return out;
  };
  const auto ninguno = icono(std::nullopt);
  EXPECT_EQ(ninguno, icono(velmor_model::ChartKind::Natal));
  EXPECT_NE(ninguno, icono(velmor_model::ChartKind::Transit));
}

TEST_F(NavArbol, OnlyTheRootCartasGroupWearsTheNuevaPill) {
  struct Caso {
    std::string label;
    std::size_t depth;
    bool pildora;
  };
  for (const Caso& c : std::vector<Caso>{{"Cartas", 0, true}, {"Cartas", 1, false}, {"cartas", 0, false}}) {
    m.nav[0].label = c.label;
    m.nav[0].depth = c.depth;
    const Panel p(m);
    EXPECT_EQ(p.hay("Nueva"), c.pildora) << c.label << " " << c.depth;
    // The row's right end holds the pill or the plus button; both ask for a chart.
    EXPECT_EQ(que(p.clic(Busca::etiqueta(c.label), 0.94f)), "17 g:1") << c.label << " " << c.depth;
  }
  // A contact's plus button.
  EXPECT_EQ(que(Panel(m).clic(Busca::etiqueta("Ana"), 0.94f)), "17 c:1");
}

TEST_F(NavArbol, ARenamedRowShowsTheFieldAndNothingAfterIt) {
  m.renaming = "c:1";
  m.rename_input = fendrix_widget_text_input::TextInputState::create();
  const Panel p(m);
  EXPECT_TRUE(p.hay("nombre…"));
  const auto fila = p.c.rect(Busca::rol(Role::TreeItem, 1));
  ASSERT_TRUE(fila);
  // No plus button on the renamed row: its right end is the field or the row.
  EXPECT_NE(que(p.c.clic(fila->x + fila->w * 0.94f, fila->y + fila->h / 2)), "17 c:1");
  for (const char* t : {"Cartas", "Ana radix", "Ana tránsito", "Beto", "Nueva"}) EXPECT_TRUE(p.hay(t)) << t;
  EXPECT_EQ(que(p.clic(Busca::etiqueta("Beto"), 0.94f)), "17 c:2");

  m.selected = "h:1";
  const Panel visto(m);
  fendrix_widget_testing::guardar_png(visto.c.pixeles(m.theme.bg_app), "nav-arbol-renombrando");
}

TEST_F(NavArbol, TheToolbarActsOnlyOnWhatThereIs) {
  struct Caso {
    std::optional<std::string> selected, cut;
    std::vector<std::string> esperados;  // grupo, contacto, carta, Renombrar, Cortar, Pegar, Eliminar
  };
  for (const Caso& c : std::vector<Caso>{
           {{}, {}, {"18", "67", "-", "-", "-", "-", "-"}},
           {{}, "h:1", {"18", "67", "-", "-", "-", "21", "-"}},
           {"c:1", {}, {"18", "67", "68", "22", "20", "-", "19"}},
           {"c:1", "h:2", {"18", "67", "68", "22", "20", "21", "19"}},
       }) {
    m.selected = c.selected;
    m.cut_key = c.cut;
    const Panel p(m);
    std::vector<std::string> vistos;
    for (const char* b : {"grupo", "contacto", "carta", "Renombrar", "Cortar", "Pegar", "Eliminar"}) {
      vistos.push_back(que(p.clic(Busca::etiqueta(b))));
      const auto h = p.c.nodo(Busca::etiqueta(b));
      ASSERT_TRUE(h && h->nodo->semantics) << b;
      EXPECT_EQ(h->nodo->semantics->role, Role::Button) << b;
      EXPECT_EQ(h->nodo->semantics->disabled.value_or(false), vistos.back() == "-") << b;
    }
    EXPECT_EQ(vistos, c.esperados) << c.selected.value_or("-") << " " << c.cut.value_or("-");
  }
  EXPECT_EQ(que(Panel(m).clic(Busca::etiqueta("Abrir"))), "50");
  EXPECT_EQ(que(Panel(m).clic(Busca::etiqueta("Guardar"))), "52");
}

// The toolbar in the drawer's default 232 px and in a wide one: its seven
// buttons inside the row, one after another; narrow, the three text buttons
// as drawings named by their texts (screen reader and tool tip); wide, the
// texts whole, never cut mid-letter.
TEST_F(NavArbol, TheToolbarFitsItsDrawer) {
  for (const float ancho : {232.0f, 420.0f}) {
    m.left_sidebar.width = ancho;
    const NavCuadro c(nv::nav_tree(m, m.theme), ancho, 860);
    float fin = 0.0f;
    for (const char* b : {"grupo", "contacto", "carta", "Renombrar", "Cortar", "Pegar", "Eliminar"}) {
      const auto h = c.nodo(Busca::etiqueta(b));
      ASSERT_TRUE(h) << b;
      EXPECT_GE(h->rect.x, fin) << b << " after the one before";
      fin = h->rect.x + h->rect.w;
      EXPECT_LE(fin, ancho - 6.0f) << b << " inside the row's padding, at " << ancho;
    }
    const bool iconos = ancho < 300.0f;
    for (const char* b : {"grupo", "contacto", "carta"}) {
      const auto h = c.nodo(Busca::etiqueta(b));
      const auto texto = c.nodo(Busca::texto(b));
      EXPECT_EQ(texto.has_value(), !iconos) << b << " at " << ancho;
      if (iconos) {
        EXPECT_EQ(h->nodo->rare().tooltip, std::string(b));
      } else if (texto) {
        EXPECT_GE(texto->rect.w + 0.5f, fendrix_text::text_width(b, 11.0f)) << b << " whole";
      }
    }
  }
}

TEST_F(NavArbol, TheViewportKeepsSixtyPixels) {
  EXPECT_EQ(nv::nav_viewport_h(150.0f), 60.0f);
  EXPECT_EQ(nv::nav_viewport_h(208.0f), 60.0f);
  EXPECT_EQ(nv::nav_viewport_h(860.0f), 712.0f);
}

// A library longer than its pane shows the scroll bar over the panel's
// right edge: the rows then end before the bar's 10 px, their labels and
// kind texts too; a short one keeps the whole width.
TEST_F(NavArbol, RowsEndBeforeTheScrollBar) {
  const auto derecha_de_filas = [](const NavCuadro& c) {
    float fin = 0.0f;
    for (std::size_t i = 0; i < c.base().m.nodes.size(); ++i) {
      const auto& n = c.base().m.nodes[i];
      if (n.semantics && n.semantics->role == Role::TreeItem) fin = std::max(fin, c.rect_de(i)->x + c.rect_de(i)->w);
    }
    return fin;
  };
  const NavCuadro corto(nv::nav_tree(m, m.theme), 232, 860);
  EXPECT_FLOAT_EQ(derecha_de_filas(corto), 232.0f);
  for (int i = 0; i < 80; ++i) m.nav.push_back(nodo(fmt::format("h:z{}", i), fmt::format("z{}", i), "c:1", 2, lib::NavKind::Chart));
  const NavCuadro largo(nv::nav_tree(m, m.theme), 232, 860);
  EXPECT_FLOAT_EQ(derecha_de_filas(largo), 232.0f - 10.0f);
  const auto tipo = largo.rect(Busca::texto("radix"));
  ASSERT_TRUE(tipo);
  EXPECT_LE(tipo->x + tipo->w, 222.0f) << "the kind text clear of the bar";
}

TEST_F(NavArbol, TheWheelScrollsTheTreeByNavScroll) {
  for (int i = 0; i < 60; ++i) m.nav.push_back(nodo(fmt::format("h:x{}", i), fmt::format("x{}", i), "c:1", 2,
                                                    lib::NavKind::Chart));
  for (int i = 0; i < 400; ++i) m.nav.push_back(nodo(fmt::format("h:y{}", i), fmt::format("y{}", i), "c:1", 2,
                                                     lib::NavKind::Chart));
  // 5 + 460 rows; ten rows down, then so far that the offset is clamped.
  struct Caso {
    float scroll, offset;
  };
  for (const Caso& c : std::vector<Caso>{{260.0f, 260.0f}, {1e6f, 465 * 26.0f + 8.0f - 712.0f}}) {
    m.nav_scroll = c.scroll;
    const Panel p(m);
    EXPECT_LT(p.filas(), 60u);  // only the rows near the viewport are built
    // The row of visible index i sits where the whole tree would put it.
    for (int i : {0, 10, 30, 200, 464}) {
      const std::string nombre = i == 0 ? "Cartas" : i <= 64 ? fmt::format("x{}", i - 5) : fmt::format("y{}", i - 65);
      const float y = 56.0f + 4.0f + 26.0f * static_cast<float>(i) - c.offset;
      const auto r = p.c.rect(Busca::etiqueta(nombre));
      if (y + 26.0f < 56.0f - 8 * 26.0f || y > 860.0f + 8 * 26.0f) continue;
      ASSERT_TRUE(r) << nombre << " " << c.scroll;
      EXPECT_EQ(r->y, y) << nombre;
    }
  }
  m.nav_scroll = 260.0f;
  const Panel p(m);
  EXPECT_EQ(que(p.clic(Busca::etiqueta("x20"))), "16 h:x20");
  const auto rueda = p.c.rueda(100.0f, 400.0f, 0.0f, 1.0f);
  ASSERT_EQ(rueda.mensajes.size(), 1u);
  const auto* s = std::get_if<mdl::msg::NavScroll>(&rueda.mensajes[0]);
  ASSERT_TRUE(s);
  EXPECT_NE(s->delta, 0.0f);
}

}  // namespace nav_arbol_prueba
