// The window's root view and its overlay, mounted and laid out headless at
// the window's start size: the menu bar's pieces, the body and the status
// line; which floating layer shows, and the city drop-down above it.

#include "velmor_app_fendrix/velmor.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fendrix_widget_testing/cuadro.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_vista_prueba {

namespace vm = velmor_app_fendrix::model;
namespace fwt = fendrix_widget_testing;
using velmor_app_fendrix::Velmor;
using Cuadro = fwt::Cuadro<vm::Msg>;
using fendrix_layout::Rect;

// The fixed heights below add up to this one: 30 for the bar, 808 for the body and 22 for the
// status line make 860.
constexpr float kAncho = 1200.0f, kAlto = 860.0f;

// The children of node i of a layer, in order (mounting is pre-order).
std::vector<std::size_t> hijos(const Cuadro::Capa& capa, std::size_t i) {
  // Starts at the node after i and jumps from each child to its subtree_end, the index just past
  // its last descendant, so grandchildren are skipped. If node 0 ends at 6 and its child 1 ends at
  // 4, the result is 1 and 4. A leaf gives an empty list.
  std::vector<std::size_t> v;
  for (std::size_t j = i + 1; j < capa.m.nodes[i].subtree_end; j = capa.m.nodes[j].subtree_end) v.push_back(j);
  return v;
}
// The rectangle is in window coordinates, not relative to the parent. A node without a layout
// makes value() throw, which fails the test.
Rect rect_de(const Cuadro::Capa& capa, std::size_t i) { return capa.layout.get(capa.m.nodes[i].layout_node).value(); }

// The text of the status line's one text node.
const fendrix_compositor::render::montaje::MountedNode<vm::Msg>& texto_de_estado(const Cuadro& c) {
  const auto& base = c.base();
  // The status line is the root's third child, after the bar and the body. at() throws if the tree
  // has another shape instead of reading past the end.
  const std::size_t estado = hijos(base, 0).at(2);
  // The reference points into the frame's base layer, so the Cuadro must outlive it.
  return base.m.nodes.at(hijos(base, estado).at(0));
}

TEST(VelmorVista, FrameLaidOutAtTheStartSize) {
  vm::Model m;
  // Both sides are closed so that the body holds the central column alone, which the last checks
  // of this test rely on.
  m.nav_open = false;
  m.tools_open = false;
  m.chart.label = "Lima 1990";
  m.open_menu = vm::MenuKind::Capas;
  // Only the base view is mounted, without an overlay, so the open menu shows here solely as the
  // highlight of its title.
  const Cuadro c(Velmor{}.view(m), kAncho, kAlto);
  const auto& base = c.base();
  EXPECT_EQ(base.m.nodes[0].background, m.theme.bg_app);
  const auto partes = hijos(base, 0);
  // Fatal, since the code below indexes the three parts directly.
  ASSERT_EQ(partes.size(), 3u);

  const Rect barra = rect_de(base, partes[0]);
  EXPECT_EQ(barra.y, 0.0f);
  EXPECT_EQ(barra.w, kAncho);
  EXPECT_EQ(barra.h, 30.0f);
  EXPECT_EQ(base.m.nodes[partes[0]].background, m.theme.bg_panel);
  const auto en_barra = hijos(base, partes[0]);
  ASSERT_EQ(en_barra.size(), 9u);  // chip, six titles, spacer, label
  const Rect chip = rect_de(base, en_barra[0]);
  // The chip ends at 8 + 68 = 76, which leaves 8 px before the first title at 84. The 5 px above
  // and below centre its 20 px in the bar of 30.
  EXPECT_EQ((std::array{chip.x, chip.y, chip.w, chip.h}), (std::array{8.0f, 5.0f, 68.0f, 20.0f}));
  EXPECT_EQ(base.m.nodes[en_barra[0]].background, m.theme.accent);
  EXPECT_EQ(base.m.nodes[en_barra[0]].corner_radius, 4.0);
  const char* titulos[] = {"Archivo", "Editar", "Vista", "Capas", "Armónico", "Ayuda"};
  for (std::size_t i = 0; i < 6; ++i) {
    const auto r = c.rect(fwt::Busca::etiqueta(titulos[i]));
    ASSERT_TRUE(r) << titulos[i];
    // Titles are 84 wide and start one width in: Archivo at 84, Ayuda at 504.
    EXPECT_EQ((std::array{r->x, r->y, r->w, r->h}), (std::array{84.0f * (i + 1), 0.0f, 84.0f, 30.0f})) << titulos[i];
    // Child 0 is the chip, so title i is child 1 + i.
    const auto& n = base.m.nodes[en_barra[1 + i]];
    EXPECT_EQ(n.hover_background, m.theme.bg_row_hover) << titulos[i];
    // Compares two truth values, so the one line demands the selected colour for Capas at index 3
    // and forbids it for the other five.
    EXPECT_EQ(n.background == std::optional(m.theme.bg_selected), i == 3) << "only the open menu's title";
    // The middle of the title: half of 84 across and half of 30 down.
    const auto clic = c.clic(r->x + 42.0f, 15.0f);
    ASSERT_TRUE(clic && std::holds_alternative<vm::msg::MenuToggle>(*clic)) << titulos[i];
    // The clicked menu's number must equal the title's position, which ties the order drawn in the
    // bar to the order of MenuKind.
    EXPECT_EQ(static_cast<std::size_t>(std::get<vm::msg::MenuToggle>(*clic).menu), i);
  }
  // Index 8 follows the chip, six titles and the spacer. The box is 260 wide and flush with the
  // right edge, from 940 to 1200.
  const Rect rotulo = rect_de(base, en_barra[8]);
  EXPECT_EQ((std::array{rotulo.x, rotulo.w, rotulo.h}), (std::array{kAncho - 260.0f, 260.0f, 30.0f}));
  const auto etiqueta = c.rect(fwt::Busca::texto("Lima 1990"));
  ASSERT_TRUE(etiqueta);
  EXPECT_EQ(etiqueta->x + etiqueta->w, kAncho - 12.0f) << "the label ends at the right padding";

  const Rect estado = rect_de(base, partes[2]);
  // 838 is 860 − 22, also where the body ends: 30 + 808.
  EXPECT_EQ((std::array{estado.x, estado.y, estado.w, estado.h}), (std::array{0.0f, 838.0f, kAncho, 22.0f}));
  EXPECT_EQ(base.m.nodes[partes[2]].background, m.theme.bg_panel);

  // No sidebar on either side: the central column is the body's whole width.
  const Rect cuerpo = rect_de(base, partes[1]);
  EXPECT_EQ((std::array{cuerpo.y, cuerpo.h}), (std::array{30.0f, 808.0f}));
  const auto fila = hijos(base, partes[1]);
  ASSERT_EQ(fila.size(), 1u);
  // The central column sits one level further down, inside the row that would also hold the
  // sidebars.
  const auto centro = hijos(base, fila[0]);
  ASSERT_EQ(centro.size(), 1u);
  const Rect central = rect_de(base, centro[0]);
  EXPECT_EQ((std::array{central.x, central.y, central.w, central.h}), (std::array{0.0f, 30.0f, kAncho, 808.0f}));
}

// A side that gives no sidebar leaves its width to the central column.
TEST(VelmorVista, SidebarsAroundTheCentralColumn) {
  for (const bool derecha : {false, true}) {
    // The left side is not touched, so both passes rely on the model's default of showing it; just
    // the right one is switched.
    vm::Model m;
    m.tools_open = derecha;
    const Cuadro c(Velmor{}.view(m), kAncho, kAlto);
    const auto& base = c.base();
    // Goes from the root to the body, then to its single row, then to that row's children: the
    // left sidebar, the central column and, if open, the right sidebar.
    const auto fila = hijos(base, hijos(base, hijos(base, 0).at(1)).at(0));
    ASSERT_EQ(fila.size(), derecha ? 3u : 2u) << derecha;
    const Rect izquierda = rect_de(base, fila[0]);
    const Rect central = rect_de(base, fila[1]);
    EXPECT_EQ(izquierda.x, 0.0f);
    EXPECT_GT(izquierda.w, 0.0f);
    EXPECT_EQ(central.x, izquierda.w);
    const float resto = derecha ? rect_de(base, fila[2]).w : 0.0f;
    // The widths must add up to the window exactly, without gap or overlap. With the right side
    // closed its share is 0.
    EXPECT_EQ(central.w, kAncho - izquierda.w - resto) << derecha;
  }
}

// Each row changes a fresh model, then checks the frame mounted from it. The status line shows the
// error before the notice and the notice before the summary; among the floating layers the layout
// popup and the dialog each come before a menu, which is then not built.
TEST(VelmorVista, StatusLineAndOverlayPrecedence) {
  struct Caso {
    const char* que;
    std::function<void(vm::Model&)> estado;
    std::function<void(vm::Model&, const Cuadro&)> comprueba;
  };
  const auto con_dialogo = [](vm::Model& m) {
    m.dialog = velmor_app_fendrix::dialog::Dialog(velmor_app_fendrix::dialog::NewChartForm{});
    m.dialog_field = velmor_app_fendrix::dialog::DialogField::Label;
  };
  // The rows keep their own copies of con_dialogo, so the dialog is set first and a row can add a
  // menu or the drop-down on top.
  const Caso casos[] = {
      {"status and notice both set",
       [](vm::Model& m) {
         m.status = "sin conexión";
         // The notice is set too, so the row shows that it is dropped while there is an error. The
         // error also gains the prefix "error: " and the destructive colour.
         m.notice = "guardado";
       },
       [](vm::Model& m, const Cuadro& c) {
         const auto& t = texto_de_estado(c).text;
         ASSERT_TRUE(t);
         EXPECT_EQ(t->text, "error: sin conexión");
         EXPECT_EQ(t->color, m.theme.fg_destructive);
       }},
      {"the notice alone",
       [](vm::Model& m) { m.notice = "guardado"; },
       [](vm::Model& m, const Cuadro& c) {
         const auto& t = texto_de_estado(c).text;
         ASSERT_TRUE(t);
         EXPECT_EQ(t->text, "guardado");
         EXPECT_EQ(t->color, m.theme.fg_muted);
       }},
      {"neither, no tab",
       [](vm::Model& m) { m.tabs.clear(); },
       [](vm::Model& m, const Cuadro& c) {
         const auto& t = texto_de_estado(c).text;
         ASSERT_TRUE(t);
         // With no tab the label becomes a dash instead of an index into an empty list, and the
         // counts read 0.
         EXPECT_EQ(t->text, "—  ·  0 ms  ·  0 capas  ·  0 aspectos  ·  0 overlays");
         EXPECT_EQ(t->color, m.theme.fg_muted);
       }},
      {"neither, the active tab's label and the render's counts",
       [](vm::Model& m) {
         m.tabs.resize(2);
         m.tabs[1].chart.label = "Cusco";
         // The second tab is made active, so a line that took the first tab's label would fail.
         m.active_tab = 1;
         m.render.elapsed_ms = 12;
         // The counts are the sizes of the render's lists. The four numbers all differ, so two
         // swapped fields would show.
         m.render.layers.resize(3);
         m.render.aspect_summary.resize(17);
         m.render.overlays.resize(1);
       },
       [](vm::Model&, const Cuadro& c) {
         EXPECT_EQ(texto_de_estado(c).text.value().text, "Cusco  ·  12 ms  ·  3 capas  ·  17 aspectos  ·  1 overlays");
       }},
      {"nothing floats", [](vm::Model&) {}, [](vm::Model&, const Cuadro& c) { EXPECT_FALSE(c.overlay()); }},
      {"a menu alone",
       [](vm::Model& m) { m.open_menu = vm::MenuKind::Vista; },
       [](vm::Model&, const Cuadro& c) {
         ASSERT_TRUE(c.overlay());
         // The popup writes its title in capitals while the bar writes "Vista", so this text can
         // only come from the popup.
         EXPECT_TRUE(c.nodo(fwt::Busca::texto("VISTA")));
       }},
      {"a dialog and a menu open",
       [con_dialogo](vm::Model& m) {
         con_dialogo(m);
         m.open_menu = vm::MenuKind::Vista;
       },
       [](vm::Model&, const Cuadro& c) {
         ASSERT_TRUE(c.overlay());
         // The expected title goes through the same localisation call, so the check does not
         // depend on the language in use.
         EXPECT_TRUE(c.nodo(fwt::Busca::texto(volka_localize::t("velmor-new-chart")))) << "the dialog's title";
         EXPECT_FALSE(c.nodo(fwt::Busca::texto("VISTA"))) << "the menu is not built";
       }},
      {"the drop-down for a field 120 wide at (300, 400, 120, 28)",
       [con_dialogo](vm::Model& m) {
         con_dialogo(m);
         m.city_picker.abierto = true;
         // The panel hangs from the field's lower edge, 400 + 28 = 428, and keeps its x of 300.
         // Its width is 260 although the field is only 120 wide.
         m.city_picker.ancla = {300.0f, 400.0f, 120.0f, 28.0f};
       },
       [](vm::Model& m, const Cuadro& c) {
         const auto& capa = c.overlay();
         ASSERT_TRUE(capa);
         const auto pila = hijos(*capa, 0);
         // Later children lie on top, so this order is what puts the drop-down above the dialog.
         ASSERT_EQ(pila.size(), 2u) << "the dialog's layer, then the drop-down's";
         std::optional<Rect> panel;
         // Looks through the drop-down's whole subtree for the panel, known by its border colour
         // used as background. There is no break, so the last match would win.
         for (std::size_t i = pila[1]; i < capa->m.nodes[pila[1]].subtree_end; ++i)
           if (capa->m.nodes[i].background == m.theme.border) panel = rect_de(*capa, i);
         ASSERT_TRUE(panel);
         EXPECT_EQ((std::array{panel->x, panel->y, panel->w}), (std::array{300.0f, 428.0f, 260.0f}));
         // Its backdrop takes the click above the dialog's.
         const auto clic = c.clic(20.0f, 20.0f);
         // (20, 20) is outside the panel, so the click must close the drop-down rather than reach
         // the dialog under it.
         EXPECT_TRUE(clic && std::holds_alternative<vm::msg::CityMenuClose>(*clic));
       }},
      {"the left popup open with a drawer 200 wide",
       [](vm::Model& m) {
         m.left_sidebar.layout_menu_open = true;
         m.left_sidebar.width = 200.0f;
         // The menu is open as well, so the row also proves which of the two is built.
         m.open_menu = vm::MenuKind::Vista;
       },
       [](vm::Model&, const Cuadro& c) {
         const auto& capa = c.overlay();
         ASSERT_TRUE(capa);
         const auto partes = hijos(*capa, 0);
         ASSERT_EQ(partes.size(), 2u) << "the backdrop, then the popup";
         EXPECT_EQ(rect_de(*capa, partes[1]).x, 2.0f);
         EXPECT_EQ(rect_de(*capa, partes[1]).y, 48.0f);
         EXPECT_FALSE(c.nodo(fwt::Busca::texto("VISTA"))) << "the popup before the menu";
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.que);
    vm::Model m;
    caso.estado(m);
    const Velmor app;
    // The base and the overlay come from the same model after the row's changes, and the check
    // gets that model too, so the colours are compared with the theme that drew them.
    const Cuadro c(app.view(m), kAncho, kAlto, app.view_overlay(m));
    caso.comprueba(m, c);
  }
}

TEST(VelmorVista, StackedLayerCoversTheWindowWithoutFillOrClick) {
  const auto capa = velmor_app_fendrix::view_overlay::apilado(fendrix_compositor::View<vm::Msg>{}.with_text(
      "x", 11.0f, fendrix_compositor::Color{1, 1, 1, 1}));
  EXPECT_EQ(capa.style.position, fendrix_layout::Position::Absolute);
  // Zero insets on all four sides of an absolute box stretch it over its container, so the layer
  // needs no size of its own.
  EXPECT_EQ(capa.style.inset, fendrix_layout::Edges<fendrix_layout::Dimension>::all(fendrix_layout::Dimension::length(0)));
  EXPECT_EQ(capa.style.flex_direction, fendrix_layout::FlexDirection::Row);
  // A fill would hide what lies beneath, and a click handler would catch clicks meant for the
  // layer's content; both are left to the child.
  EXPECT_FALSE(capa.background);
  EXPECT_FALSE(capa.on_click);
  ASSERT_EQ(capa.children.size(), 1u);
}

}  // namespace velmor_vista_prueba
