// The menus' entries from fixture models, their rows for the context-menu
// widget, and the overlay laid out on the widget kit's headless frame.

#include "velmor_app_fendrix/chrome/menu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "fendrix_theme/motion.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "volka_localize/localize.hpp"

namespace menu_prueba {

namespace cm = velmor_app_fendrix::chrome::menu;
namespace vm = velmor_app_fendrix::model;
namespace lib = velmor_app_fendrix::library;
using vm::MenuCmd;
using vm::MenuKind;
using vm::NavAct;
using Cuadro = fendrix_widget_testing::Cuadro<vm::Msg>;
using fendrix_widget_testing::Busca;

// The tests compare labels as Spanish text, so the locale is set before each of them. The
// assertion in SetUp keeps a test from running at all if the locale can't be set.
class Menus : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(volka_localize::set_locale("es-PE")); }
};

// Each label as read with its mark: "[x] " or "[ ] " before a check's,
// "(•) " or "( ) " before one choice of a group's, nothing before the rest.
std::string leida(const cm::MenuEntry& e) {
  // checked has three states: no value for a plain entry, and true or false for one that carries a
  // mark. The first must be told apart from false, or plain entries would read as unticked.
  if (!e.checked) return e.label;
  return std::string(e.radio ? (*e.checked ? "(•) " : "( ) ") : (*e.checked ? "[x] " : "[ ] ")) + e.label;
}

// Covers the half-open range from desde to hasta, cut to the size of the list. Because it never
// reads past the end, a list that is too short shows up as a failed comparison, even before its
// size is asserted.
std::vector<std::string> etiquetas(const std::vector<cm::MenuEntry>& e, std::size_t desde = 0,
                                   std::size_t hasta = std::string::npos) {
  std::vector<std::string> out;
  for (std::size_t i = desde; i < std::min(hasta, e.size()); ++i) out.push_back(leida(e[i]));
  return out;
}

// A tab with just a label, which is what the menu entries show of it here.
vm::OpenTab pestana(std::string label) {
  vm::OpenTab t;
  t.chart.label = std::move(label);
  return t;
}

lib::NavNode nodo(std::string key, std::string label, lib::NavKind kind, std::optional<std::string> parent = {}) {
  lib::NavNode n;
  n.key = std::move(key);
  n.label = std::move(label);
  n.kind = kind;
  // Depth is 1 for a node with a parent and 0 for a root. The chart h:1, two levels down,
  // therefore also gets 1.
  n.depth = parent ? 1 : 0;
  n.parent = std::move(parent);
  return n;
}

// A group "Armónico" with a contact and its chart, and a second root group.
void con_arbol(vm::Model& m) {
  // The parent keys form the chain h:1, c:1, g:1, while g:2 stands alone. Which rows are visible
  // depends on this chain together with the expanded keys.
  m.nav = {nodo("g:1", "Armónico", lib::NavKind::Group), nodo("c:1", "Ana", lib::NavKind::Contact, "g:1"),
           nodo("h:1", "natal Ana", lib::NavKind::Chart, "c:1"), nodo("g:2", "Otros", lib::NavKind::Group)};
}

TEST_F(Menus, EntriesFromTheModel) {
  // One menu case: preparar changes a fresh model and comprobar checks the entries made from it. A
  // failed ASSERT inside a lambda leaves that lambda only, so the remaining cases still run.
  struct Caso {
    std::string nombre;
    std::function<void(vm::Model&)> preparar;
    std::function<void(const vm::Model&)> comprobar;
  };
  const std::vector<Caso> casos = {
      {"Archivo", [](vm::Model&) {},
       [](const vm::Model& m) {
         const auto e = cm::menu_entries(MenuKind::Archivo, m);
         // Separators are entries too and take up an index, here 4 and 6. The same index is what a
         // pick reports later, so adding an entry shifts the numbers after it.
         ASSERT_EQ(e.size(), 8u);
         EXPECT_EQ(e[1].command, MenuCmd{MenuCmd::SaveToLibrary{}});
         EXPECT_EQ(e[1].shortcut, "Ctrl+S");
         EXPECT_EQ(e[5].command, MenuCmd{MenuCmd::Print{}});
         EXPECT_EQ(e[5].shortcut, "Ctrl+P");
         EXPECT_TRUE(e[4].separator && e[6].separator);
         EXPECT_EQ(e[7].label, "Eliminar selección");
         EXPECT_TRUE(e[7].destructive);
         // There is nothing selected in a new model, so there is nothing to delete. The second
         // model below sets a selection and the entry wakes up.
         EXPECT_FALSE(e[7].enabled);
         vm::Model con;
         con.selected = "g:1";
         EXPECT_TRUE(cm::menu_entries(MenuKind::Archivo, con)[7].enabled);
       }},
      {"Editar", [](vm::Model&) {},
       [](const vm::Model& m) {
         const auto e = cm::menu_entries(MenuKind::Editar, m);
         ASSERT_EQ(e.size(), 7u);
         EXPECT_EQ(e[0].label, "Quitar selección del cuerpo");
         EXPECT_EQ(e[0].command, MenuCmd{MenuCmd::ClearWheelPick{}});
         // Depends on wheel_pick in the same way: disabled while no body is picked.
         EXPECT_FALSE(e[0].enabled);
         vm::Model con;
         con.wheel_pick = "sun";
         EXPECT_TRUE(cm::menu_entries(MenuKind::Editar, con)[0].enabled);
       }},
      {"Vista, print mode over dark",
       [](vm::Model& m) {
         // Both flags are set on purpose. Print mode wins over the dark theme, so only the third
         // choice may be marked.
         m.cfg.print_mode = true;
         m.cfg.theme_dark = true;
       },
       [](const vm::Model& m) {
         const auto e = cm::menu_entries(MenuKind::Vista, m);
         ASSERT_EQ(e.size(), 21u);
         // The last three entries, 18 to 20, form one group in which exactly one is marked.
         EXPECT_EQ(etiquetas(e, 18),
                   (std::vector<std::string>{"( ) Tema oscuro", "( ) Tema claro", "(•) Modo impresión (B/N)"}));
         EXPECT_EQ(e[20].command, MenuCmd{MenuCmd::SetThemeMode{2}});
         EXPECT_EQ(leida(e[0]), "(•) Estándar");
         EXPECT_EQ(leida(e[1]), "( ) Dial 90°");
         EXPECT_EQ(leida(e[15]), "[x] Árbol de datos");
       }},
      {"Vista, the right list [sistema] with no active item",
       [](vm::Model& m) {
         // The item is docked on the right but no item is active there. The mark follows
         // membership in the dock lists, so Sistema is still ticked.
         m.dock_left.clear();
         m.dock_right = {vm::DockItem::Sistema};
         m.dock_active_right = vm::kDockNinguno;
       },
       [](const vm::Model& m) {
         const auto e = cm::menu_entries(MenuKind::Vista, m);
         // hasta is exclusive, so this reads entries 10 to 13.
         EXPECT_EQ(etiquetas(e, 10, 14),
                   (std::vector<std::string>{"[ ] Principal", "[ ] Análisis", "[ ] Astronomía", "[x] Sistema"}));
         EXPECT_EQ(e[13].command, MenuCmd{MenuCmd::OpenToolCat{vm::ToolCat::Sistema}});
       }},
      {"Capas, one tab", [](vm::Model& m) { m.overlays = {vm::OverlayKind::Lots}; },
       [](const vm::Model& m) {
         const auto e = cm::menu_entries(MenuKind::Capas, m);
         // Without tabs to compare with there are just the eleven overlays and no comparison
         // group. The two overlays that need a second chart carry a hint to pick one.
         EXPECT_EQ(etiquetas(e), (std::vector<std::string>{
                                     "[ ] Tránsitos", "[ ] Progresiones", "[ ] Arco solar", "[ ] Revolución solar",
                                     "[ ] Sinastría (con otra carta) — elegí una carta abajo",
                                     "[ ] Compuesta (con otra carta) — elegí una carta abajo", "[ ] Uraniano",
                                     "[x] Lotes", "[ ] Estrellas fijas", "[ ] Puntos medios", "[ ] Topocéntrico"}));
         ASSERT_EQ(e.size(), 11u);
         EXPECT_EQ(e[3].command, MenuCmd{MenuCmd::ToggleOverlay{vm::OverlayKind::SolarReturn}});
         EXPECT_EQ(e[10].command, MenuCmd{MenuCmd::ToggleOverlay{vm::OverlayKind::Topocentric}});
       }},
      {"Capas, 3 tabs, a comparison tab past them",
       [](vm::Model& m) {
         m.tabs = {pestana("Ana"), pestana("Luis"), pestana("Sola")};
         // An index past the three tabs, as if the compared tab were gone.
         m.partner_tab = 5;
       },
       [](const vm::Model& m) {
         const auto e = cm::menu_entries(MenuKind::Capas, m);
         // 11 overlays, a separator, "Sin comparación" and one entry for each of the two tabs that
         // are not shown: 15.
         ASSERT_EQ(e.size(), 15u);
         // The index reaches no tab, so both labels fall back to the hint, as if no chart were
         // chosen.
         EXPECT_TRUE(e[4].label.ends_with(" — elegí una carta abajo"));
         EXPECT_TRUE(e[5].label.ends_with(" — elegí una carta abajo"));
         EXPECT_TRUE(e[11].separator);
         // partner_tab does hold a value, so "Sin comparación" is not marked even though no chart
         // matches it.
         EXPECT_EQ(leida(e[12]), "( ) Sin comparación");
       }},
      {"Capas, 3 tabs, no comparison",
       [](vm::Model& m) {
         m.tabs = {pestana("Ana"), pestana("Luis"), pestana("Sola")};
         m.active_tab = 1;
       },
       [](const vm::Model& m) {
         const auto e = cm::menu_entries(MenuKind::Capas, m);
         // Luis is tab 1, the one shown, and is left out: a chart is not offered for comparison
         // with itself.
         EXPECT_EQ(etiquetas(e, 12),
                   (std::vector<std::string>{"(•) Sin comparación", "( ) Comparar con Ana", "( ) Comparar con Sola"}));
         ASSERT_EQ(e.size(), 15u);
         EXPECT_EQ(e[12].command, MenuCmd{MenuCmd::Compare{std::nullopt}});
         // The command carries the tab's index, not its place in the group. Sola is the second
         // choice but tab 2.
         EXPECT_EQ(e[14].command, MenuCmd{MenuCmd::Compare{2}});
         vm::Model con;
         con.tabs = {pestana("Ana"), pestana("Luis")};
         con.partner_tab = 1;
         const auto p = cm::menu_entries(MenuKind::Capas, con);
         // With a valid partner, its label replaces the hint.
         EXPECT_EQ(leida(p[4]), "[ ] Sinastría (con otra carta) · Luis");
         EXPECT_EQ(leida(p.back()), "(•) Comparar con Luis");
         // An active index past the tabs leaves every tab another one.
         vm::Model sola;
         sola.tabs = {pestana("Ana")};
         // No tab matches an active index of 3, so none is skipped and Ana is offered.
         sola.active_tab = 3;
         EXPECT_EQ(leida(cm::menu_entries(MenuKind::Capas, sola).back()), "( ) Comparar con Ana");
       }},
      {"Capas, the comparison chart shown",
       [](vm::Model& m) {
         m.tabs = {pestana("Cusco"), pestana("Lima")};
         // Partner and active tab are the same here, which is the state this case is about.
         m.partner_tab = 1;
         m.active_tab = 1;
         m.overlays = {vm::OverlayKind::Synastry, vm::OverlayKind::Transit};
       },
       [](const vm::Model& m) {
         // Synastry and composite do not apply to the chart they would compare with itself.
         const auto e = cm::menu_entries(MenuKind::Capas, m);
         // 11 overlays, the separator, "Sin comparación" and the one other tab, Cusco: 14.
         ASSERT_EQ(e.size(), 14u);
         EXPECT_EQ(leida(e[0]), "[x] Tránsitos");
         // Entries 4 and 5 are synastry and composite. Synastry is among the model's overlays, yet
         // its mark is off and the entry disabled, while Tránsitos above keeps its mark.
         for (const std::size_t i : {4u, 5u}) {
           EXPECT_TRUE(e[i].label.ends_with(" — no se aplica: es la carta mostrada")) << e[i].label;
           EXPECT_EQ(e[i].checked, std::optional<bool>(false)) << e[i].label;
           EXPECT_FALSE(e[i].enabled) << e[i].label;
         }
         EXPECT_EQ(leida(e.back()), "( ) Comparar con Cusco");
         // From the other tab it compares as ever.
         vm::Model otra;
         // The same tabs and overlays, but with the active tab left at its default. Synastry is
         // ticked again, so the overlay list was not altered; only its display depends on the tab
         // shown.
         otra.tabs = {pestana("Cusco"), pestana("Lima")};
         otra.partner_tab = 1;
         otra.overlays = m.overlays;
         const auto o = cm::menu_entries(MenuKind::Capas, otra);
         EXPECT_EQ(leida(o[4]), "[x] Sinastría (con otra carta) · Lima");
         EXPECT_TRUE(o[4].enabled);
       }},
      {"Armónico, harmonic 5", [](vm::Model& m) { m.harmonic = 5; },
       [](const vm::Model& m) {
         const auto e = cm::menu_entries(MenuKind::Armonico, m);
         // The menu offers five fixed harmonics. The command carries the harmonic itself, 9 for
         // the entry at index 4, and not the index.
         EXPECT_EQ(etiquetas(e), (std::vector<std::string>{"( ) H1", "( ) H4", "(•) H5", "( ) H7", "( ) H9"}));
         ASSERT_EQ(e.size(), 5u);
         EXPECT_EQ(e[4].command, MenuCmd{MenuCmd::SetHarmonic{9}});
       }},
      {"Ayuda, and no menu", [](vm::Model&) {},
       [](const vm::Model& m) {
         const auto e = cm::menu_entries(MenuKind::Ayuda, m);
         EXPECT_EQ(etiquetas(e), (std::vector<std::string>{"Acerca de velmor"}));
         // No open menu gives an empty list and not an error.
         EXPECT_TRUE(cm::menu_entries(vm::kMenuNinguno, m).empty());
       }},
      {"chart menu with and without a picked body", [](vm::Model& m) { m.cfg.minor_aspects = true; },
       [](const vm::Model& m) {
         const auto sin = cm::ctx_entries(m);
         // The empty label is the separator. Minor aspects were switched on by the case; the other
         // three marks come from the model's defaults.
         EXPECT_EQ(etiquetas(sin), (std::vector<std::string>{"[x] Aspectos menores", "[x] Etiquetas de coordenadas",
                                                             "[x] Dial 3D", "[x] Cruz ascensional", "",
                                                             "Duplicar carta"}));
         // The option number equals the row's index when no body is picked.
         EXPECT_EQ(sin[3].command, MenuCmd{MenuCmd::ToggleWheelOption{3}});
         vm::Model con;
         con.wheel_pick = "moon";
         const auto e = cm::ctx_entries(con);
         // A picked body puts "Quitar selección" and one more entry in front, so 6 becomes 8 and
         // each later entry moves down by two. "Aspectos menores" is now at 2, unticked because
         // this second model keeps the default.
         ASSERT_EQ(e.size(), 8u);
         EXPECT_EQ(e[0].label, "Quitar selección");
         EXPECT_EQ(e[0].command, MenuCmd{MenuCmd::ClearWheelPick{}});
         EXPECT_EQ(leida(e[2]), "[ ] Aspectos menores");
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A new model for each case, so that nothing set by one reaches the next.
    vm::Model m;
    c.preparar(m);
    c.comprobar(m);
  }
}

// The kind of node decides the entries: paste is offered on a group, cut on groups and contacts,
// and duplicate on a chart.
TEST_F(Menus, TreeMenuByNodeKind) {
  vm::Model m;
  con_arbol(m);
  using Fila = std::pair<std::string, NavAct>;
  // Captures the model by reference and reduces each entry to its label and action, so separators
  // are compared as well.
  const auto filas = [&](std::string_view key) {
    std::vector<Fila> out;
    for (const auto& e : cm::nav_ctx_entries(m, key)) out.emplace_back(e.label, e.act);
    return out;
  };
  // How a separator reads in these lists: no label and the "no action" value.
  const Fila sep{"", vm::kNavActNinguna};
  EXPECT_EQ(filas("g:1"), (std::vector<Fila>{{"Nuevo subgrupo", NavAct::NewGroup},
                                             {"Nuevo contacto", NavAct::NewContact},
                                             sep,
                                             {"Renombrar", NavAct::Rename},
                                             {"Cortar", NavAct::Cut},
                                             {"Pegar aquí", NavAct::Paste},
                                             sep,
                                             {"Eliminar grupo", NavAct::Delete}}));
  EXPECT_EQ(filas("c:1"), (std::vector<Fila>{{"Nueva carta", NavAct::NewChart},
                                             sep,
                                             {"Renombrar", NavAct::Rename},
                                             {"Cortar", NavAct::Cut},
                                             sep,
                                             {"Eliminar contacto", NavAct::Delete}}));
  EXPECT_EQ(filas("h:1"), (std::vector<Fila>{{"Duplicar carta", NavAct::Duplicate},
                                             sep,
                                             {"Renombrar", NavAct::Rename},
                                             sep,
                                             {"Eliminar carta", NavAct::Delete}}));
  // A key that is not in the tree offers only a new group.
  EXPECT_EQ(filas("g:nadie"), (std::vector<Fila>{{"Nuevo grupo", NavAct::NewGroup}}));

  // Index 5 is "Pegar aquí". It stays disabled until a key has been cut, which the next lines do
  // by setting cut_key.
  EXPECT_FALSE(cm::nav_ctx_entries(m, "g:1")[5].enabled);
  m.cut_key = "c:1";
  EXPECT_TRUE(cm::nav_ctx_entries(m, "g:1")[5].enabled);
  EXPECT_TRUE(cm::nav_ctx_entries(m, "h:1")[4].destructive);
}

TEST_F(Menus, EntriesAsRows) {
  namespace w = fendrix_widget_context_menu;
  // An entry left at its defaults turns into a separator row, which is also disabled so that it
  // can't be picked. Tree entries follow the same rule.
  const w::ContextMenuItem sep = cm::MenuEntry{}.to_item();
  EXPECT_TRUE(sep.separator);
  EXPECT_FALSE(sep.enabled);
  EXPECT_TRUE(cm::NavCtxItem{}.to_item().separator);

  vm::Model m;
  const auto archivo = cm::menu_entries(MenuKind::Archivo, m);
  const w::ContextMenuItem guardar = archivo[1].to_item();
  EXPECT_EQ(guardar.label, "Guardar carta en biblioteca");
  EXPECT_EQ(guardar.shortcut, "Ctrl+S");
  // A plain command has no mark at all, which is not the same as an unticked one.
  EXPECT_EQ(guardar.checked, std::nullopt);
  EXPECT_EQ(guardar.icon, std::nullopt);
  EXPECT_TRUE(guardar.submenu.empty());
  EXPECT_TRUE(guardar.enabled && !guardar.danger && !guardar.separator);
  const w::ContextMenuItem borrar = archivo[7].to_item();
  EXPECT_TRUE(borrar.danger);
  EXPECT_FALSE(borrar.enabled);
  // An entry without a shortcut gives no value, not an empty string.
  EXPECT_EQ(borrar.shortcut, std::nullopt);

  // The values are label, enabled, destructive and action, in that order. The two flags differ on
  // purpose, so swapping them in the conversion would show up here.
  const w::ContextMenuItem pegar = cm::NavCtxItem{"Pegar aquí", false, true, NavAct::Paste}.to_item();
  EXPECT_EQ(pegar.label, "Pegar aquí");
  EXPECT_FALSE(pegar.enabled);
  EXPECT_TRUE(pegar.danger);
  EXPECT_FALSE(pegar.separator);
}

// Ties each colour of the menu to a role of the theme, so a change of theme carries over to the
// menu without separate values.
TEST_F(Menus, PaletteByRole) {
  const fendrix_theme::Theme th = vm::VelmorConfig{}.active_theme();
  const auto p = cm::menu_palette(th);
  EXPECT_EQ(p.panel_bg, th.bg_panel);
  EXPECT_EQ(p.hover_bg, th.bg_row_hover);
  EXPECT_EQ(p.active_bg, th.bg_selected);
  EXPECT_EQ(p.text_danger, th.fg_destructive);
  EXPECT_EQ(p.separator_line, th.border);
  EXPECT_EQ(p.title_text, th.fg_muted);
  // The backdrop's alpha is 64 of 255, about 0.25.
  EXPECT_FLOAT_EQ(p.backdrop.a, 64.0f / 255.0f);
  EXPECT_EQ(p.panel_style.accent, th.accent);
  EXPECT_FLOAT_EQ(p.panel_style.shade, 0.03f);
  EXPECT_DOUBLE_EQ(p.radius, 10.0);
}

// The view and the overlay laid out at the window's size.
struct Pantalla {
  // Lays out the overlay over an empty view at the model's window size. The overlay is built once,
  // in the constructor, so later changes to the model need a new Pantalla.
  Cuadro c;
  explicit Pantalla(const vm::Model& m)
      : c(fendrix_compositor::View<vm::Msg>{}, m.window_size[0], m.window_size[1],
          cm::overlay_view(m, m.theme)) {}
  // The menu's panel: the overlay root's first child.
  fendrix_layout::Rect panel() const { return c.rect_de(1).value_or(fendrix_layout::Rect{}); }
};

TEST_F(Menus, OverlayOfTheMenuBar) {
  vm::Model m;
  // With no menu open there is neither a spec nor a view.
  EXPECT_FALSE(cm::overlay_spec(m, m.theme));
  EXPECT_FALSE(cm::overlay_view(m, m.theme));

  m.open_menu = MenuKind::Archivo;
  m.menu_hover = 2;
  // Started 40 ms ago out of 80, the opening is half way, and ease_out_cubic gives 1 - 0.5³ =
  // 0.875. The curve rises by 0.75 per unit of time there, so the tolerance of 0.02 covers roughly
  // 2 ms between this line and the spec below.
  m.menu_anim = {std::chrono::steady_clock::now() - std::chrono::milliseconds(40),
                 fendrix_motion::Duration::from_millis(80), fendrix_theme::motion::ease_out_cubic, 0.0f, 1.0f};
  const auto spec = cm::overlay_spec(m, m.theme);
  ASSERT_TRUE(spec);
  // References into spec, which therefore has to outlive them.
  const auto& [s, ex] = *spec;
  EXPECT_EQ(s.title, "ARCHIVO");
  EXPECT_EQ(s.x, 84.0f);
  EXPECT_EQ(s.y, 30.0f);
  // The highlighted row comes from menu_hover, set to 2 above.
  EXPECT_EQ(s.active, 2u);
  EXPECT_EQ(s.items.size(), 8u);
  EXPECT_NEAR(ex.progress, 0.875f, 0.02f);
  EXPECT_EQ(s.viewport_w, 1200.0f);
  EXPECT_EQ(s.viewport_h, 860.0f);

  m.open_menu = MenuKind::Armonico;
  EXPECT_EQ(cm::overlay_spec(m, m.theme)->first.title, "ARMÓNICO");
  // The menu's x depends on which one is open: 84 for Archivo, 420 for Armónico.
  EXPECT_EQ(cm::overlay_spec(m, m.theme)->first.x, 420.0f);

  // Fully open, a pick and a click outside, as the runtime would see them.
  m.open_menu = MenuKind::Archivo;
  // Puts the animation at rest. The clicks below look up where the rows are, so the panel must
  // have finished opening.
  m.menu_anim = vm::tween_quieto();
  m.menu_hover = vm::kSinEntrada;
  const Pantalla p(m);
  EXPECT_EQ(p.panel().x, 84.0f);
  EXPECT_EQ(p.panel().y, 30.0f);
  // Rows are found by their label and clicked at the middle, so the test doesn't depend on row
  // heights.
  const auto imprimir = p.c.rect(Busca::etiqueta("Imprimir hoja…"));
  ASSERT_TRUE(imprimir);
  const auto pick = p.c.clic(imprimir->x + imprimir->w / 2, imprimir->y + imprimir->h / 2);
  ASSERT_TRUE(pick);
  const auto* mp = std::get_if<vm::msg::MenuPick>(&*pick);
  ASSERT_NE(mp, nullptr);
  EXPECT_EQ(mp->menu, MenuKind::Archivo);
  // 5 is the index in menu_entries with the separator at 4 counted in, the same place where the
  // first test finds the print command.
  EXPECT_EQ(mp->entry, 5u);
  const auto fuera = p.c.clic(900, 700);
  ASSERT_TRUE(fuera);
  EXPECT_TRUE(std::holds_alternative<vm::msg::MenuClose>(*fuera));
  // A disabled row takes no click: the menu closes.
  const auto borrar = p.c.rect(Busca::etiqueta("Eliminar selección"));
  ASSERT_TRUE(borrar);
  // The click lands on the row itself but gives no pick. It has the same effect as a click
  // outside.
  const auto nada = p.c.clic(borrar->x + 20, borrar->y + borrar->h / 2);
  ASSERT_TRUE(nada);
  EXPECT_TRUE(std::holds_alternative<vm::msg::MenuClose>(*nada));
}

TEST_F(Menus, OverlayOfTheContextMenus) {
  vm::Model m;
  // The position is the point where the menu was asked for, and the spec passes it on unchanged.
  m.ctx_menu = {1, 500.0f, 300.0f};
  {
    const auto spec = cm::overlay_spec(m, m.theme);
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->first.title, "RUEDA");
    EXPECT_EQ(spec->first.x, 500.0f);
    EXPECT_EQ(spec->first.y, 300.0f);
    EXPECT_EQ(spec->first.active, fendrix_widget_context_menu::kNone);
    // The context menu has no opening animation to wait for: its progress is full from the first
    // frame.
    EXPECT_EQ(spec->second.progress, 1.0f);
    const Pantalla p(m);
    const auto dup = p.c.rect(Busca::etiqueta("Duplicar carta"));
    ASSERT_TRUE(dup);
    const auto pick = p.c.clic(dup->x + 30, dup->y + 10);
    ASSERT_TRUE(pick);
    ASSERT_TRUE(std::holds_alternative<vm::msg::CtxPick>(*pick));
    // 5 is the index of "Duplicar carta" in ctx_entries with no body picked. With one picked it
    // would be 7.
    EXPECT_EQ(std::get<vm::msg::CtxPick>(*pick).entry, 5u);
    EXPECT_TRUE(std::holds_alternative<vm::msg::CtxClose>(*p.c.clic(20, 20)));
  }
  // The menu bar's menu wins over both context menus.
  m.open_menu = MenuKind::Ayuda;
  EXPECT_EQ(cm::overlay_spec(m, m.theme)->first.title, "AYUDA");

  // A fresh model drops the open menus left from above. Either of them could otherwise hide the
  // tree's menu.
  m = vm::Model{};
  con_arbol(m);
  // Only g:1 is expanded, so the visible rows are g:1, c:1 and g:2. The chart h:1 stays hidden
  // because c:1 is closed.
  m.expanded = {"g:1"};
  m.nav_w = 300.0f;
  struct Caso {
    std::string key;
    float scroll;
    std::string titulo;
    float y;
  };
  // Rows are 26 high and the first is at 75: c:1 in row 1 gives 101, and g:2 in row 2 with a
  // scroll of 10 gives 52 + 75 - 10 = 117. For the hidden h:1 a scroll of 60 would give 15, which
  // is raised to 30. An unknown key takes the first row's place and the general title.
  for (const Caso& c : std::vector<Caso>{{"c:1", 0.0f, "ANA", 101.0f},
                                         {"g:2", 10.0f, "OTROS", 2 * 26.0f + 75.0f - 10.0f},
                                         {"h:1", 0.0f, "NATAL ANA", 75.0f},   // hidden: the first row's place
                                         {"h:1", 60.0f, "NATAL ANA", 30.0f},  // raised to 30
                                         {"g:ido", 0.0f, "ÁRBOL", 75.0f}}) {
    SCOPED_TRACE(c.key);
    m.nav_ctx_key = c.key;
    m.nav_scroll = c.scroll;
    const auto spec = cm::overlay_spec(m, m.theme);
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->first.title, c.titulo);
    // x depends on the panel's width and not on the row, so it is the same for all cases.
    EXPECT_FLOAT_EQ(spec->first.x, 135.0f);
    EXPECT_FLOAT_EQ(spec->first.y, c.y);
  }
  // A panel this narrow puts the menu at x = 40.
  m.nav_w = 60.0f;
  EXPECT_EQ(cm::overlay_spec(m, m.theme)->first.x, 40.0f);
  // The key is still "g:ido" from the last case, and an unknown key has just one entry.
  EXPECT_EQ(cm::overlay_spec(m, m.theme)->first.items.size(), 1u);

  m.nav_ctx_key = "g:1";
  const Pantalla p(m);
  const auto cortar = p.c.rect(Busca::etiqueta("Cortar"));
  ASSERT_TRUE(cortar);
  const auto pick = p.c.clic(cortar->x + 30, cortar->y + 10);
  ASSERT_TRUE(pick);
  ASSERT_TRUE(std::holds_alternative<vm::msg::NavCtxPick>(*pick));
  // Index 4 of the group's entries, with the separator at 2 counted in.
  EXPECT_EQ(std::get<vm::msg::NavCtxPick>(*pick).entry, 4u);
}

// In a window smaller than the first frame's the menu stays inside it.
TEST_F(Menus, MenuInsideASmallWindow) {
  vm::Model m;
  m.window_size = {800.0f, 600.0f};
  // The point is 40 from the right and bottom edges, too close for the panel to open there without
  // being moved.
  m.ctx_menu = {1, 760.0f, 560.0f};
  const Pantalla p(m);
  const auto r = p.panel();
  // panel() falls back to an empty rectangle if nothing was laid out, and that would pass the four
  // checks below. This one makes sure that there is a panel.
  EXPECT_GT(r.w, 0.0f);
  EXPECT_GE(r.x, 0.0f);
  EXPECT_GE(r.y, 0.0f);
  EXPECT_LE(r.x + r.w, 800.0f);
  EXPECT_LE(r.y + r.h, 600.0f);
}

}  // namespace menu_prueba
