// The sidebar view (rail with entries under teeth, drawer, divider, dotted
// button, auto-hide strip) on the headless frame, 800 × 600.
#include <gtest/gtest.h>

#include <cstdint>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "fendrix_compositor/accesible.hpp"
#include "fmt/format.h"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_rag_sidebar/unified.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace fendrix_widget_rag_sidebar::unified {
namespace {

namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;
using fendrix_widget_testing::Busca;
using fendrix_widget_testing::Cuadro;
using state::RagSidebarMsg;
using state::RagSidebarState;
using V = fc::View<std::string>;
using Frame = Cuadro<std::string>;

const RagSidebarPalette& pal() {
  static const RagSidebarPalette p = RagSidebarPalette::from_theme(fendrix_theme::Theme::default_());
  return p;
}

// The message's name and payload, as the tests compare them.
std::string nombre(const RagSidebarMsg& m) {
  // Writes flags as words here, while numbers go through fmt, which prints a float in its shortest
  // form: 20.0f reads "20" and -2.5f reads "-2.5".
  auto b = [](bool v) { return std::string(v ? "(true)" : "(false)"); };
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        namespace st = state;
        // A type without a branch in this chain reads "otro", so a test that expects another
        // message by name needs a branch here first.
        if constexpr (std::is_same_v<T, st::Activate>) return fmt::format("Activate({})", v.id);
        else if constexpr (std::is_same_v<T, st::ToggleFixed>) return "ToggleFixed";
        else if constexpr (std::is_same_v<T, st::ResizeBy>) return fmt::format("ResizeBy({})", v.delta);
        else if constexpr (std::is_same_v<T, st::ToggleLayoutMenu>) return "ToggleLayoutMenu";
        else if constexpr (std::is_same_v<T, st::RailHover>) return "RailHover" + b(v.entered);
        else if constexpr (std::is_same_v<T, st::ClearSearch>) return "ClearSearch";
        else if constexpr (std::is_same_v<T, st::SetSearchOpen>) return "SetSearchOpen" + b(v.value);
        else if constexpr (std::is_same_v<T, st::SearchInput>) return "SearchInput";
        else return "otro";
      },
      m);
}

fc::Shared<std::string(RagSidebarMsg)> mapa() {
  return fc::share<std::string(RagSidebarMsg)>([](RagSidebarMsg m) { return nombre(m); });
}

// A square of the asked size in the asked colour, named for the tests.
fendrix_widget_dock_rail::IconFn<std::string> icono() {
  // The size and colour that the rail asks for become the node's own size and background, so a
  // test can read both back from the frame.
  return fc::share<V(float, Color)>([](float size, Color c) {
    V v;
    v.style.size = {fl::Dimension::length(size), fl::Dimension::length(size)};
    v.background = c;
    return std::move(v).aria_label("icono");
  });
}

// Five teeth 0 … 4 labelled "Diente i", as the application fills them.
RagSidebarProps<std::string> props(std::size_t n = 5) {
  // A tooth's id equals its index, and both appear in its label, so "Diente 3" can be found by
  // text and its messages foretold. Tests that need another id change it afterwards.
  RagSidebarProps<std::string> p;
  p.body = V{}.with_text("cuerpo", 13.0f, Color{});
  p.map = mapa();
  p.on_rail_drop = fc::share<std::string(std::uint64_t)>([](std::uint64_t id) { return fmt::format("rail({})", id); });
  for (std::uint64_t id = 0; id < n; ++id) {
    RagTooth<std::string> t;
    t.id = id;
    t.label = "Diente " + std::to_string(id);
    t.icon = icono();
    p.teeth.push_back(std::move(t));
  }
  return p;
}

RagSidebarState abierto(std::uint64_t id) {
  RagSidebarState s;
  // Sets active directly instead of sending Activate, so selected stays empty and just one tooth
  // is marked.
  s.active = id;
  return s;
}

// The sidebar's width in an 800-wide row beside an 800-wide sibling that
// would squeeze anything that shrinks.
float apretado(V sidebar) {
  V otro;
  otro.style.size = {fl::Dimension::length(800.0f), fl::Dimension::percent(1.0f)};
  V fila;
  fila.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  fila.children.push_back(std::move(sidebar));
  fila.children.push_back(std::move(otro));
  // The two children ask for more than the 800 available: a 300-wide sidebar makes 1100. Flex
  // layout takes the excess from whatever may shrink, so a sidebar that may shrink would come out
  // below 300.
  const Frame c(std::move(fila), 800, 600);
  return c.rect_de(1)->w;
}

// The direct children of node i of the view layer.
std::vector<std::size_t> hijos(const Frame& c, std::size_t i) {
  // Direct children are needed because node indices run depth first: the next sibling's index
  // depends on how many nodes lie inside the one before.
  return fc::accesible::direct_children(c.base().m.nodes, i);
}
// The rail column: the parent of the first tooth.
std::size_t riel(const Frame& c) { return c.nodo(Busca::rol(fc::Role::Tab))->indice - 1; }

TEST(RagSidebarView, AutoHiddenIsOnlyTheEdgeStrip) {
  RagSidebarState s;
  // With rail_shown false and no active drawer, auto-hide leaves a strip 5 wide over the full
  // height.
  s.auto_hide = true;
  const Frame c(rag_sidebar_view(s, props(), false, pal()), 800, 600);
  const auto& n = c.base().m.nodes;
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(*c.rect_de(0), (fl::Rect{0, 0, 5, 600}));
  EXPECT_EQ(n[0].background, pal().border);
  EXPECT_EQ(n[0].hover_background, pal().accent);
  // The strip must also hold its 5 beside a sibling that asks for the whole width, or the pointer
  // would have nothing to enter.
  EXPECT_EQ(apretado(rag_sidebar_view(s, props(), false, pal())), 5.0f);
  // update turns this message into rail_shown = true, and the next view is then the full sidebar.
  EXPECT_EQ(c.entrar(2, 300), std::optional<std::string>("RailHover(true)"));
  // The strip has no leave handler; the full sidebar that replaces it reports both directions, as
  // the next test checks.
  EXPECT_FALSE(n[0].rare().on_pointer_leave);
}

TEST(RagSidebarView, AutoHideShownOrOpenIsTheFullSidebar) {
  struct Caso {
    bool shown;
    std::optional<std::uint64_t> active;
    float ancho;
  };
  // The rail alone is 40 wide, and with a drawer it is 260 + 40 = 300. In the second case
  // rail_shown is false, yet the open drawer is enough to keep the full sidebar.
  for (const Caso k : {Caso{true, std::nullopt, 40}, Caso{false, 2, 300}}) {
    RagSidebarState s;
    s.auto_hide = true;
    s.rail_shown = k.shown;
    s.active = k.active;
    const Frame c(rag_sidebar_view(s, props(), false, pal()), 800, 600);
    EXPECT_EQ(c.rect_de(0)->w, k.ancho) << k.shown;
    EXPECT_TRUE(c.nodo(Busca::etiqueta("Diente 4"))) << k.shown;
    // Auto-hidden: the root follows the pointer both ways.
    EXPECT_EQ(c.base().m.nodes[0].rare().on_pointer_enter, std::optional<std::string>("RailHover(true)"));
    EXPECT_EQ(c.base().m.nodes[0].rare().on_pointer_leave, std::optional<std::string>("RailHover(false)"));
  }
}

// Where the drawer, the rail strip and the divider sit, for both edges and
// both "Rail" options (drawer 260, rail 40).
TEST(RagSidebarView, DrawerRailAndDividerOrder) {
  struct Caso {
    bool right_edge, outside;
    float drawer_x, drawer_w, rail_x, divider_x;
  };
  // The drawer comes first in the row when right_edge and outside are equal, otherwise the rail
  // does. The divider lies on the edge away from the window's: at 300 - 6 = 294 for a left sidebar
  // and at 0 for a right one. In the third case it would cover the drawer, so 6 of padding leave
  // the drawer 260 - 6 = 254.
  const Caso casos[] = {
      {false, false, 0, 260, 260, 294},  // drawer at the window edge, rail on the content side
      {true, false, 40, 260, 0, 0},
      {false, true, 40, 254, 0, 294},  // rail at the window edge; 6 of right padding
      {true, true, 0, 260, 260, 0},
  };
  for (const Caso& k : casos) {
    RagSidebarState s = abierto(2);
    s.rail_outside = k.outside;
    const Frame c(rag_sidebar_view(s, props(), k.right_edge, pal()), 800, 600);
    const std::string at = fmt::format("right_edge {} outside {}", k.right_edge, k.outside);
    const auto& n = c.base().m.nodes;
    EXPECT_EQ(*c.rect_de(0), (fl::Rect{0, 0, 300, 600})) << at;
    // The same width must hold beside a sibling that asks for all 800.
    EXPECT_EQ(apretado(rag_sidebar_view(s, props(), k.right_edge, pal())), 300.0f) << at;
    const std::vector<std::size_t> kids = hijos(c, 0);
    ASSERT_EQ(kids.size(), 3u) << at;
    // The drawer column (100 % of its holder) is the holder's only child.
    const std::size_t holder = kids[k.drawer_x == 0 ? 0 : 1];
    const std::size_t strip = kids[k.drawer_x == 0 ? 1 : 0];
    // A node's first child directly follows it in the list.
    const fl::Rect drawer = *c.rect_de(holder + 1);
    EXPECT_EQ(drawer.x, k.drawer_x) << at;
    EXPECT_EQ(drawer.w, k.drawer_w) << at;
    EXPECT_EQ(drawer.h, 600.0f) << at;
    EXPECT_EQ(c.rect_de(holder)->w, 260.0f) << at;
    EXPECT_EQ(*c.rect_de(strip), (fl::Rect{k.rail_x, 0, 40, 600})) << at;
    EXPECT_EQ(n[strip].background, pal().header_bg) << at;
    // A tooth starts at the strip's own x, so the rail has no side padding.
    EXPECT_EQ(c.rect(Busca::etiqueta("Diente 0"))->x, k.rail_x) << at;
    // The divider last, on top: 6 wide over the full height at the inner edge.
    EXPECT_EQ(*c.rect_de(kids[2]), (fl::Rect{k.divider_x, 0, 6, 600})) << at;
    EXPECT_EQ(n[kids[2]].hover_background, pal().accent) << at;
    EXPECT_FALSE(n[kids[2]].background) << at;
    // Teeth carry their label for accessibility and not as text, so a text match finds the
    // drawer's title.
    EXPECT_EQ(c.rect(Busca::texto("Diente 2"))->x >= k.drawer_x, true) << at << ": the title in the drawer";
  }
}

TEST(RagSidebarView, DividerDragResizesOutwardsAndReleaseSaysNothing) {
  for (const bool right : {false, true}) {
    const Frame c(rag_sidebar_view(abierto(1), props(), right, pal()), 800, 600);
    // The middle of the 6-wide divider: 294 + 3 on a left sidebar, 0 + 3 on a right one.
    const float x = right ? 3.0f : 297.0f;
    // A right sidebar grows to the left, so the sign is turned: moving 20 to the right gives -20.
    // The update adds the delta to the width without knowing the edge, so the view has to do the
    // turning.
    EXPECT_EQ(c.arrastre(x, 300, {{20.0f, 0.0f}}),
              std::vector<std::string>{right ? "ResizeBy(-20)" : "ResizeBy(20)"})
        << right;
    // A move yields a message with its own horizontal step, -5 and then 2.5, not the running
    // total. The 3 downwards are dropped, and the exact list shows that the release adds nothing.
    EXPECT_EQ(c.arrastre(x, 300, {{-5.0f, 3.0f}, {2.5f, 0.0f}}),
              (std::vector<std::string>{right ? "ResizeBy(5)" : "ResizeBy(-5)", right ? "ResizeBy(-2.5)" : "ResizeBy(2.5)"}))
        << right;
  }
}

TEST(RagSidebarView, NoDrawerShowsTheDottedButtonAboveTheRail) {
  // Run with the menu open and closed, since the state must show in the pressed flag and in the
  // dots' colour.
  for (const bool open : {false, true}) {
    RagSidebarState s;
    s.layout_menu_open = open;
    const Frame c(rag_sidebar_view(s, props(), false, pal()), 800, 600);
    // With no drawer the whole sidebar is the 40-wide rail column.
    EXPECT_EQ(*c.rect_de(0), (fl::Rect{0, 0, 40, 600}));
    EXPECT_EQ(c.base().m.nodes[0].background, pal().header_bg);
    const auto b = *c.nodo(Busca::etiqueta("Opciones de disposición"));
    EXPECT_EQ(b.rect, (fl::Rect{0, 0, 40, 11}));
    EXPECT_EQ(b.nodo->semantics->role, fc::Role::Button);
    EXPECT_EQ(b.nodo->semantics->pressed, std::optional(open));
    EXPECT_EQ(b.nodo->rare().tooltip, std::optional<std::string>("Opciones de disposición"));
    EXPECT_EQ(b.nodo->hover_background, pal().button_hover);
    EXPECT_EQ(b.nodo->corner_radius, 4.0);
    EXPECT_EQ(c.clic(20, 5), std::optional<std::string>("ToggleLayoutMenu"));
    // The button is 11 high and the gap is 4, so the first tooth starts at 15.
    EXPECT_EQ(c.rect(Busca::etiqueta("Diente 0"))->y, 15.0f) << "4 below the button";
    // The painter's dots: 2 × 2 at x 6, 11, …, 31, centred at y 5.5.
    platform_vector_scene::Scene sc;
    (*b.nodo->painter)(sc, fendrix_widget_testing::tipografo(), fc::PaintRect{b.rect.x, b.rect.y, b.rect.w, b.rect.h});
    const auto cmds = platform_vector_scene::decode(sc.encoding());
    // A dot starts at 6 + 5k and must end by 40 - 6 = 34. The sixth, at 31, ends at 33; a seventh
    // would end at 38.
    ASSERT_EQ(cmds.size(), 6u);
    for (std::size_t i = 0; i < cmds.size(); ++i) {
      const auto bb = cmds[i].path.bounding_box();
      EXPECT_NEAR(bb.x0, 6.0 + 5.0 * i, 1e-5) << i;
      EXPECT_NEAR(bb.x1, 8.0 + 5.0 * i, 1e-5) << i;
      EXPECT_NEAR(bb.y0, 4.5, 1e-5) << i;
      EXPECT_NEAR(bb.y1, 6.5, 1e-5) << i;
      // The colour comes from the open menu, not from the hover: accent while it is open, muted
      // otherwise.
      EXPECT_EQ(std::get<Color>(*cmds[i].brush), open ? pal().accent : pal().text_muted) << i;
    }
    EXPECT_FALSE(c.nodo(Busca::etiqueta("Buscar"))) << "no drawer";
  }
}

TEST(RagSidebarView, PaintDottedLineCountsAndEmptyRectangles) {
  struct Caso {
    float w, h;
    std::size_t dots;
  };
  // A dot's right end stays at or before w − 6: floor((w − 14) / 5) + 1 dots.
  for (const Caso k : {Caso{40, 11, 6}, Caso{39, 11, 6}, Caso{38, 11, 5}, Caso{14, 11, 1}, Caso{13, 11, 0}, Caso{0, 11, 0},
                       Caso{40, 0, 0}, Caso{-40, 11, 0}}) {
    platform_vector_scene::Scene sc;
    // The offset (10, 20) shows that the count depends on the size and not on the position. The
    // limit is inclusive: with a width of 39 it is 43, where the sixth dot ends exactly, and with
    // 38 it is 42, so that dot is left out.
    paint_dotted_line(sc, fc::PaintRect{10, 20, k.w, k.h}, pal().accent);
    EXPECT_EQ(platform_vector_scene::decode(sc.encoding()).size(), k.dots) << k.w << " × " << k.h;
  }
}

TEST(RagSidebarView, GroupStartSeparators) {
  auto p = props();
  // Tooth 0 is marked too, to show that a group start at the top of the rail draws no separator.
  p.teeth[0].group_start = true;
  p.teeth[3].group_start = true;
  const Frame c(rag_sidebar_view(RagSidebarState{}, std::move(p), false, pal()), 800, 600);
  const auto& n = c.base().m.nodes;
  // riel takes the node just before the first tooth as the column, which holds because nothing is
  // drawn above tooth 0 inside the column.
  const std::vector<std::size_t> kids = hijos(c, riel(c));
  ASSERT_EQ(kids.size(), 6u) << "five teeth and one separator";
  // A tooth has semantics and a separator is expected to have none, which tells them apart; the
  // separator sits at index 3, right before tooth 3.
  for (const std::size_t i : {0, 1, 2, 4, 5}) EXPECT_TRUE(n[kids[i]].semantics) << i << " is a tooth";
  const std::size_t sep = kids[3];
  EXPECT_EQ(c.rect_de(sep)->h, 7.0f);
  EXPECT_EQ(c.rect_de(sep)->w, 40.0f);
  ASSERT_EQ(hijos(c, sep).size(), 1u);
  const std::size_t line = hijos(c, sep)[0];
  EXPECT_EQ(n[line].background, pal().border);
  // The line is centred in its 40 × 7 cell: 7 + 26 + 7 across and 3 + 1 + 3 down.
  EXPECT_EQ(*c.rect_de(line), (fl::Rect{7, c.rect_de(sep)->y + 3, 26, 1}));
  EXPECT_EQ(c.rect(Busca::etiqueta("Diente 3"))->y, c.rect_de(sep)->y + 7);
}

TEST(RagSidebarView, EntriesUnderAToothInOrder) {
  auto p = props();
  RagSubTooth<std::string> a{.click_msg = "sub-a", .secondary_msg = "sub-a-menu", .icon = icono(), .label = "Sub A"};
  RagSubTooth<std::string> b{.click_msg = "sub-b", .secondary_msg = std::nullopt, .icon = icono(), .label = "Sub B",
                             .active = true};
  // Tooth 1 gets all three kinds of entry and tooth 3 just one, so both the order within a tooth
  // and the return to the next tooth are tested.
  p.teeth[1].subteeth = {a, b};
  p.teeth[1].encia = RagEncia<std::string>{"12", "Doce", "encia"};
  p.teeth[1].encia_grupo = RagEncia<std::string>{"G", "Grupo", "grupo"};
  p.teeth[3].encia = RagEncia<std::string>{"3", "Tres", "encia-3"};
  const Frame c(rag_sidebar_view(RagSidebarState{}, std::move(p), false, pal()), 800, 600);
  const auto& n = c.base().m.nodes;
  const std::vector<std::size_t> kids = hijos(c, riel(c));
  // Five teeth, the sub-teeth column, the two entries of tooth 1 and the one of tooth 3 make nine.
  ASSERT_EQ(kids.size(), 9u);
  // Gives an empty string for a node without a label, so a wrong index fails the comparison
  // instead of reading an empty optional.
  auto etiqueta = [&](std::size_t i) {
    return n[i].semantics && n[i].semantics->label ? *n[i].semantics->label : std::string();
  };
  EXPECT_EQ(etiqueta(kids[1]), "Diente 1");
  // Sub-teeth column, then encia, then encia_grupo, then the next tooth.
  const std::vector<std::size_t> subs = hijos(c, kids[2]);
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(etiqueta(subs[0]), "Sub A");
  EXPECT_EQ(etiqueta(subs[1]), "Sub B");
  EXPECT_EQ(c.rect_de(kids[2])->w, 40.0f);
  EXPECT_EQ(c.rect_de(kids[2])->h, 3 + 22 + 3 + 22 + 3.0f) << "padding 3, 3 between buttons";
  // The entry sits inside a holder in the rail column, so the button is the holder's first child.
  // This one is 30 wide, while the group's fills the rail's 40.
  EXPECT_EQ(etiqueta(hijos(c, kids[3])[0]), "Doce");
  EXPECT_EQ(c.rect_de(hijos(c, kids[3])[0])->w, 30.0f);
  EXPECT_EQ(etiqueta(hijos(c, kids[4])[0]), "Grupo");
  EXPECT_EQ(c.rect_de(hijos(c, kids[4])[0])->w, 40.0f);
  EXPECT_EQ(etiqueta(kids[5]), "Diente 2");
  EXPECT_EQ(etiqueta(kids[6]), "Diente 3");
  EXPECT_EQ(etiqueta(hijos(c, kids[7])[0]), "Tres");
  EXPECT_EQ(etiqueta(kids[8]), "Diente 4");
  // The entries answer with their own messages.
  const fl::Rect ra = *c.rect_de(subs[0]), rd = *c.rect(Busca::etiqueta("Doce"));
  // The button is 22 wide, so 11 is its middle.
  EXPECT_EQ(c.clic(ra.x + 11, ra.y + 11), std::optional<std::string>("sub-a"));
  EXPECT_EQ(c.clic_derecho(ra.x + 11, ra.y + 11), std::optional<std::string>("sub-a-menu"));
  // One secondary message serves both the right click and the middle click.
  EXPECT_EQ(n[subs[0]].rare().on_middle_click, std::optional<std::string>("sub-a-menu"));
  EXPECT_EQ(c.clic(rd.x + 15, rd.y + 9), std::optional<std::string>("encia"));
  // Tooth 2 starts exactly where the last entry's holder ends, with no gap added between them.
  EXPECT_EQ(c.rect(Busca::etiqueta("Diente 2"))->y, c.rect_de(kids[4])->y + c.rect_de(kids[4])->h);
}

TEST(RagSidebarView, SubToothButtonSizesAndColours) {
  struct Caso {
    float rail, side, icon;
  };
  // A narrower rail gives smaller buttons, and in both cases the icon is 6 less than its button:
  // 22 - 6 = 16 and 16 - 6 = 10.
  for (const Caso k : {Caso{40, 22, 16}, Caso{30, 16, 10}}) {
    auto p = props(1);
    p.rail_width = k.rail;
    p.teeth[0].subteeth = {{.click_msg = "a", .secondary_msg = std::nullopt, .icon = icono(), .label = "Reposo"},
                           {.click_msg = "b", .secondary_msg = std::nullopt, .icon = icono(), .label = "Activo", .active = true}};
    const Frame c(rag_sidebar_view(RagSidebarState{}, std::move(p), false, pal()), 800, 600);
    for (const bool active : {false, true}) {
      const auto b = *c.nodo(Busca::etiqueta(active ? "Activo" : "Reposo"));
      EXPECT_EQ(b.rect.w, k.side) << k.rail;
      EXPECT_EQ(b.rect.h, k.side) << k.rail;
      EXPECT_EQ(b.nodo->semantics->role, fc::Role::Tab);
      EXPECT_EQ(b.nodo->semantics->selected, std::optional(active));
      EXPECT_EQ(b.nodo->rare().tooltip, std::optional<std::string>(active ? "Activo" : "Reposo"));
      EXPECT_EQ(b.nodo->corner_radius, 5.0);
      EXPECT_EQ(b.nodo->hover_background, pal().rail.hover_bg);
      // The icon is the button's first child, hence the next node. Its background is the colour it
      // was asked to draw in.
      const auto& ico = c.base().m.nodes[b.indice + 1];
      EXPECT_EQ(c.rect_de(b.indice + 1)->w, k.icon) << k.rail;
      EXPECT_EQ(ico.background, active ? pal().rail.accent : pal().rail.icon_muted);
      if (active) {
        EXPECT_EQ(b.nodo->background, pal().rail.active_bg);
        EXPECT_EQ(b.nodo->rare().border, (fc::Border{pal().rail.accent, 1.5}));
      } else {
        // At rest there is neither fill nor ring, and without a secondary message no right-click
        // handler is set.
        EXPECT_FALSE(b.nodo->background);
        EXPECT_FALSE(b.nodo->rare().border);
        EXPECT_FALSE(b.nodo->rare().on_right_click);
      }
    }
  }
}

TEST(RagSidebarView, ToothHighlight) {
  struct Caso {
    std::optional<std::uint64_t> active, selected;
    std::optional<bool> highlight_of_2;
    std::vector<bool> chosen;
  };
  // A tooth is marked when its id is active or selected, so the third case marks both 2 and 4. A
  // highlight given on the tooth overrides this either way: false clears the open tooth 2 in the
  // fourth case, and true marks it with nothing open in the last.
  const Caso casos[] = {
      {2, std::nullopt, std::nullopt, {false, false, true, false, false}},
      {std::nullopt, 3, std::nullopt, {false, false, false, true, false}},
      {2, 4, std::nullopt, {false, false, true, false, true}},
      {2, std::nullopt, false, {false, false, false, false, false}},
      {std::nullopt, std::nullopt, true, {false, false, true, false, false}},
  };
  for (const Caso& k : casos) {
    RagSidebarState s;
    s.active = k.active;
    s.selected = k.selected;
    auto p = props();
    p.teeth[2].highlight = k.highlight_of_2;
    const Frame c(rag_sidebar_view(s, std::move(p), false, pal()), 800, 600);
    for (std::size_t i = 0; i < 5; ++i) {
      const auto t = *c.nodo(Busca::etiqueta("Diente " + std::to_string(i)));
      // The mark is read from the accessible selected flag, so it reaches assistive technology as
      // well as the paint.
      EXPECT_EQ(t.nodo->semantics->selected, std::optional<bool>(k.chosen[i])) << i;
    }
  }
}

TEST(RagSidebarView, ActiveIdOfNoToothGivesAnUntitledFullHeader) {
  // Id 9 belongs to none of the teeth 0 to 4. The drawer still opens at full width with the body,
  // since its presence depends on active being set and not on finding the tooth.
  const Frame c(rag_sidebar_view(abierto(9), props(), false, pal()), 800, 600);
  EXPECT_EQ(c.rect_de(0)->w, 300.0f);
  const auto buscar = *c.nodo(Busca::etiqueta("Buscar"));
  EXPECT_EQ(buscar.rect.h, 26.0f) << "the full header's buttons";
  // None of the labels may appear as text, as that would mean another tooth's title was borrowed.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(c.nodo(Busca::texto("Diente " + std::to_string(i)))) << i;
  EXPECT_TRUE(c.nodo(Busca::texto("cuerpo")));
}

TEST(RagSidebarView, HoverHandlersOnlyWhenFloatingOrAutoHidden) {
  struct Caso {
    bool fixed, auto_hide, handlers;
  };
  // The expected value is !fixed || auto_hide, the same condition under which pointer_left may
  // close the drawer. A pinned sidebar that is not auto-hidden therefore sends nothing when the
  // pointer crosses it.
  for (const Caso k : {Caso{true, false, false}, Caso{false, false, true}, Caso{true, true, true}}) {
    for (const std::optional<std::uint64_t> active : {std::optional<std::uint64_t>{}, std::optional<std::uint64_t>{1}}) {
      RagSidebarState s;
      s.fixed = k.fixed;
      s.auto_hide = k.auto_hide;
      // Needed for the auto-hidden case with no drawer: otherwise the view would be the edge
      // strip, which has no leave handler.
      s.rail_shown = true;
      s.active = active;
      const Frame c(rag_sidebar_view(s, props(), false, pal()), 800, 600);
      const auto& r = c.base().m.nodes[0].rare();
      EXPECT_EQ(r.on_pointer_enter.has_value(), k.handlers) << k.fixed << k.auto_hide;
      EXPECT_EQ(r.on_pointer_leave.has_value(), k.handlers) << k.fixed << k.auto_hide;
    }
  }
}

TEST(RagSidebarView, ToothClicksDoubleTapsAndNoSecondaryClick) {
  // The teeth carry no context function or message here, so a right click on them must come to
  // nothing.
  const Frame c(rag_sidebar_view(RagSidebarState{}, props(), false, pal()), 800, 600);
  for (std::size_t i = 0; i < 5; ++i) {
    const auto r = *c.rect(Busca::etiqueta("Diente " + std::to_string(i)));
    EXPECT_EQ(c.clic(r.x + 20, r.y + 21), std::optional<std::string>(fmt::format("Activate({})", i)));
    // The message is the same for whichever tooth is tapped, as it concerns the sidebar and not
    // the tooth.
    EXPECT_EQ(c.doble_toque(r.x + 20, r.y + 21), std::optional<std::string>("ToggleFixed")) << i;
    EXPECT_FALSE(c.clic_derecho(r.x + 20, r.y + 21)) << i;
  }
  // Calls the builder directly to see which handlers are left out. An absent handler differs from
  // one that answers nothing: on_rail_drop is present even with a null function from the props,
  // and answers with an empty optional.
  const RagRail<std::string> rail = build_rail<std::string>(RagSidebarState{}, props().teeth, mapa(), nullptr, nullptr);
  EXPECT_FALSE(rail.context_at);
  EXPECT_FALSE(rail.on_hover);
  EXPECT_FALSE(rail.tab_drop.on_drop);
  EXPECT_FALSE(rail.tab_drop.spring_msg);
  EXPECT_FALSE(rail.on_tooth_drop);
  ASSERT_TRUE(rail.on_rail_drop) << "always given";
  EXPECT_FALSE(rail.on_rail_drop(3)) << "answering nothing without the props' function";
  // 77 is the id of no tooth here, which shows that the handler does not look at its argument.
  EXPECT_EQ((*rail.on_double_tap)(77), std::optional<std::string>("ToggleFixed"));
  EXPECT_EQ(rail.icons.size(), 5u);
  EXPECT_TRUE(rail.badges.empty());
  EXPECT_TRUE(rail.context_msgs.empty());
}

// The tables keyed by tooth id take the first tooth with that id, and carry
// only the teeth that have the thing.
TEST(RagSidebarView, RailTablesFromTheTeeth) {
  // Four teeth, with the last renumbered to id 1 below, so lookups by id 1 have two candidates.
  auto p = props(4);
  p.teeth[1].context_at = fc::share<std::string(float, float)>([](float x, float y) { return fmt::format("ctx1({}, {})", x, y); });
  p.teeth[1].hover_msgs = std::pair<std::string, std::string>{"in1", "out1"};
  p.teeth[1].context_msg = "menu1";
  p.teeth[1].badge = fendrix_widget_dock_rail::DockBadge{fendrix_widget_dock_rail::DockBadge::Dot{2}};
  p.teeth[2].on_drop = fc::share<std::optional<std::string>(std::uint64_t)>(
      [](std::uint64_t k) -> std::optional<std::string> { return fmt::format("drop2({})", k); });
  p.teeth[3].spring_msg = "spring3";
  p.teeth[3].id = 1;  // a second tooth 1: never asked
  p.teeth[3].context_at = fc::share<std::string(float, float)>([](float, float) { return std::string("ctx-dup"); });
  p.teeth[3].hover_msgs = std::pair<std::string, std::string>{"in-dup", "out-dup"};
  // A drag key is separate from the id: items[2] must carry 42 although the tooth's id is 2.
  p.teeth[2].drag_key = 42;
  p.teeth[0].progress = std::pair{0.5f, pal().accent};
  p.teeth[0].tint = true;
  const RagRail<std::string> rail = build_rail<std::string>(RagSidebarState{}, p.teeth, mapa(), p.on_rail_drop, nullptr);
  ASSERT_TRUE(rail.context_at);
  EXPECT_EQ((*rail.context_at)(1, 3.5f, 8.0f), std::optional<std::string>("ctx1(3.5, 8)"));
  // The table exists because tooth 1 has a function, so a tooth without one has to be answered
  // with an empty optional.
  EXPECT_FALSE((*rail.context_at)(0, 3.5f, 8.0f)) << "a tooth without one gives nothing";
  ASSERT_TRUE(rail.on_hover);
  EXPECT_EQ((*rail.on_hover)(1, true), std::optional<std::string>("in1"));
  EXPECT_EQ((*rail.on_hover)(1, false), std::optional<std::string>("out1"));
  EXPECT_FALSE((*rail.on_hover)(2, true));
  ASSERT_TRUE(rail.tab_drop.on_drop);
  // The dragged key comes first and the target tooth second: key 7 dropped on tooth 2.
  EXPECT_EQ((*rail.tab_drop.on_drop)(7, 2), std::optional<std::string>("drop2(7)"));
  EXPECT_FALSE((*rail.tab_drop.on_drop)(7, 0));
  ASSERT_TRUE(rail.tab_drop.spring_msg);
  // Tooth 1 itself has no spring message, so the first entry with id 1 in this table is the
  // renumbered tooth 3. Duplicates are settled per table, not once for the whole tooth.
  EXPECT_EQ((*rail.tab_drop.spring_msg)(1), std::optional<std::string>("spring3"));
  EXPECT_EQ(rail.on_rail_drop(3), std::optional<std::string>("rail(3)"));
  // Pairs of id and message, with an entry just for the tooth that has one.
  ASSERT_EQ(rail.context_msgs.size(), 1u);
  EXPECT_EQ(rail.context_msgs[0], (std::pair<std::uint64_t, std::string>{1, "menu1"}));
  ASSERT_EQ(rail.badges.size(), 1u);
  EXPECT_EQ(rail.badges[0].first, 1u);
  // A repeated id is not removed from the items: the four teeth give four.
  ASSERT_EQ(rail.items.size(), 4u);
  EXPECT_EQ(rail.items[2].drag_key, std::optional<std::uint64_t>(42));
  EXPECT_EQ(rail.items[0].progress, (std::optional<std::pair<float, Color>>{{0.5f, pal().accent}}));
  EXPECT_TRUE(rail.items[0].tint);
  EXPECT_EQ(rail.items[1].label, std::optional<std::string>("Diente 1"));

  // The spring needs some tooth with on_drop.
  auto q = props(2);
  q.teeth[1].spring_msg = "spring1";
  // Above, tooth 2 had an on_drop, which let the spring through. Here no tooth has one, so the
  // message set on tooth 1 is left unused.
  EXPECT_FALSE(build_rail<std::string>(RagSidebarState{}, q.teeth, mapa(), nullptr, nullptr).tab_drop.spring_msg);

  // On the rail: a secondary click at a screen position reaches the tooth's function.
  const Frame c(rag_sidebar_view(RagSidebarState{}, std::move(p), false, pal()), 800, 600);
  const auto r1 = *c.rect(Busca::etiqueta("Diente 1"));
  // The function receives the position in the frame, not one relative to the tooth, so the
  // expected text includes the tooth's own corner.
  EXPECT_EQ(c.clic_derecho(r1.x + 10, r1.y + 12), std::optional<std::string>(fmt::format("ctx1({}, {})", r1.x + 10, r1.y + 12)));
  const auto r0 = *c.rect(Busca::etiqueta("Diente 0"));
  EXPECT_FALSE(c.clic_derecho(r0.x + 10, r0.y + 12));
}

TEST(RagSidebarView, PanelSpecOfTheOpenTooth) {
  auto p = props(3);
  p.teeth[1].compact = true;
  // The standard lets push_back take an element of the same vector, even when it has to
  // reallocate. The copy then becomes a second tooth 1 that is not compact, so both the title and
  // the compact flag show which one was used.
  p.teeth.push_back(p.teeth[0]);
  p.teeth.back().id = 1;
  p.teeth.back().label = "Otro 1";
  RagSidebarState s = abierto(1);
  s.search_text = "sol";
  s.search_open = true;
  s.layout_menu_open = true;
  for (const bool right : {false, true}) {
    RagDrawerSpec<std::string> d = panel_spec<std::string>(s, p.teeth, V{}, std::nullopt, true, 0.25, right, mapa());
    EXPECT_EQ(d.title, "Diente 1") << "the first tooth with the id";
    EXPECT_TRUE(d.compact);
    // On the right edge the header's controls come before the title, so they swap sides with the
    // window edge.
    EXPECT_EQ(d.controls_first, right);
    EXPECT_EQ(d.search_text, "sol");
    EXPECT_TRUE(d.search_open);
    EXPECT_TRUE(d.layout_menu_open);
    EXPECT_TRUE(d.layout_highlight);
    EXPECT_EQ(d.pulse_clock, 0.25);
    // The spec points into the state itself, so the state must outlive the spec and must not be
    // moved meanwhile.
    EXPECT_EQ(d.search, &s.search);
    EXPECT_TRUE(d.switch_groups.empty());
    EXPECT_EQ(d.clear_msg, "ClearSearch");
    EXPECT_EQ(d.toggle_layout_msg, "ToggleLayoutMenu");
    EXPECT_EQ((*d.on_search_open)(true), "SetSearchOpen(true)");
    EXPECT_EQ((*d.on_search_event)(fendrix_widget_text_input::TextInputEvent{}), "SearchInput");
  }
  const RagDrawerSpec<std::string> cerrado =
      panel_spec<std::string>(RagSidebarState{}, p.teeth, V{}, std::nullopt, false, 0.0, false, mapa());
  // With nothing open there is no tooth to take from, so the title is empty and the header is the
  // normal one.
  EXPECT_EQ(cerrado.title, "");
  EXPECT_FALSE(cerrado.compact);
}

TEST(RagSidebarView, RailFooterAndDrops) {
  auto p = props(2);
  p.rail_footer = RagEncia<std::string>{"+", "Añadir", "pie"};
  // This handler is present but declines the drop, which must pass it on to the props' fallback
  // instead of ending it.
  p.teeth[1].on_drop = fc::share<std::optional<std::string>(std::uint64_t)>(
      [](std::uint64_t) -> std::optional<std::string> { return std::nullopt; });
  // The dragged key comes first and the target tooth's id second.
  p.on_tooth_drop = fc::share<std::optional<std::string>(std::uint64_t, std::uint64_t)>(
      [](std::uint64_t k, std::uint64_t t) -> std::optional<std::string> { return fmt::format("tooth({}, {})", k, t); });
  const Frame c(rag_sidebar_view(RagSidebarState{}, std::move(p), false, pal()), 800, 600);
  const auto pie = *c.nodo(Busca::etiqueta("Añadir"));
  const fl::Rect d1 = *c.rect(Busca::etiqueta("Diente 1"));
  EXPECT_EQ(pie.rect.y, d1.y + d1.h + 4) << "4 below the rail";
  // The button is 30 wide, and (40 - 30) / 2 leaves 5 at the side.
  EXPECT_EQ(pie.rect.x, 5.0f) << "centred in the 40-wide column";
  EXPECT_EQ(c.clic(pie.rect.x + 15, pie.rect.y + 9), std::optional<std::string>("pie"));
  // Dragging tooth 0 onto tooth 1, whose own handler answers nothing: the
  // props' fallback with tooth 1's key.
  const fl::Rect d0 = *c.rect(Busca::etiqueta("Diente 0"));
  // The drag starts near the middle of tooth 0 and goes down 42, which lands on tooth 1. Without a
  // drag_key of its own, tooth 0 is known by its id, 0.
  EXPECT_EQ(c.arrastre(d0.x + 20, d0.y + 21, {{0.0f, 42.0f}}), std::vector<std::string>{"tooth(0, 1)"});
}

// The entries a rail may carry, drawn: the picture is for looking at; the
// pixels checked are the separator's line and the selected sub-tooth's ring.
TEST(RagSidebarView, EntriesPainted) {
  auto p = props();
  p.teeth[0].badge = fendrix_widget_dock_rail::DockBadge{fendrix_widget_dock_rail::DockBadge::Count{3}};
  p.teeth[1].subteeth = {{.click_msg = "a", .secondary_msg = std::nullopt, .icon = icono(), .label = "Sub A"},
                         {.click_msg = "b", .secondary_msg = std::nullopt, .icon = icono(), .label = "Sub B", .active = true}};
  p.teeth[1].encia = RagEncia<std::string>{"12", "Doce", "encia"};
  p.teeth[1].encia_grupo = RagEncia<std::string>{"G", "Grupo", "grupo"};
  p.teeth[3].group_start = true;
  p.rail_footer = RagEncia<std::string>{"+", "Añadir", "pie"};
  // The sidebar takes 300 of the 340, which leaves a strip of the application's background in the
  // picture.
  const Frame c(rag_sidebar_view(abierto(1), std::move(p), false, pal()), 340, 600);
  const auto px = c.pixeles(fendrix_theme::Theme::default_().bg_app);
  fendrix_widget_testing::guardar_png(px, "rag-sidebar-entradas");
  // Compares red, green and blue but not alpha. Coordinates are cut to whole pixels, and the
  // theme's 0 to 1 channels are rounded to 0 to 255: 0.5 becomes 128.
  auto cerca = [&](float x, float y, Color k, int tol) {
    const auto v = px.at(std::uint32_t(x), std::uint32_t(y));
    auto b = [](float f) { return int(f * 255.0f + 0.5f); };
    return std::abs(v[0] - b(k.r)) <= tol && std::abs(v[1] - b(k.g)) <= tol && std::abs(v[2] - b(k.b)) <= tol;
  };
  const std::size_t rail = riel(c);
  // Before the separator come teeth 0 and 1, the sub-teeth column, the two entries of tooth 1, and
  // tooth 2, which makes it child 6. Adding an entry above it changes this index.
  const std::size_t sep = hijos(c, rail)[6];
  const fl::Rect linea = *c.rect_de(hijos(c, sep)[0]);
  // The line is 26 wide, so 13 is its middle, away from the ends.
  EXPECT_TRUE(cerca(linea.x + 13, linea.y, pal().border, 2));
  const fl::Rect b = *c.rect(Busca::etiqueta("Sub B"));
  // The tolerance is wide because a pixel at the edge of a stroke can be blended with what lies
  // beside it; the icon's middle, a flat fill, is held to 2.
  EXPECT_TRUE(cerca(b.x + 11, b.y + 0.5f, pal().rail.accent, 40)) << "the 1.5 ring at the top edge";
  EXPECT_TRUE(cerca(b.x + 11, b.y + 11, pal().rail.accent, 2)) << "the icon in the accent";
}

}  // namespace
}  // namespace fendrix_widget_rag_sidebar::unified
