// The sidebar's palette, painters, switch card, small buttons and the
// layout-options popup on the headless frame.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_rag_sidebar/lib.hpp"
#include "fendrix_widget_rag_sidebar/unified.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace fendrix_widget_rag_sidebar {
namespace {

namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;
using fendrix_widget_testing::Busca;
using fendrix_widget_testing::Cuadro;
using state::RagSidebarMsg;

// Records what f draws in a fresh scene and decodes it, so a test can count the commands and read
// their brushes and paths without rasterising.
std::vector<platform_vector_scene::Command> painted(const std::function<void(platform_vector_scene::Scene&)>& f) {
  platform_vector_scene::Scene s;
  f(s);
  return platform_vector_scene::decode(s.encoding());
}

RagSidebarPalette paleta() { return RagSidebarPalette::from_theme(fendrix_theme::Theme::default_()); }

// The message's name and payload, as the tests compare them.
std::string nombre(const RagSidebarMsg& m) {
  // std::to_string takes the bool as an int, so SetFixed{true} reads "SetFixed(1)". A message type
  // not listed here reads "otro", so a test that expects a new type by name needs a line for it.
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, state::SetRailOutside>) return "SetRailOutside(" + std::to_string(v.value) + ")";
        if constexpr (std::is_same_v<T, state::SetFixed>) return "SetFixed(" + std::to_string(v.value) + ")";
        if constexpr (std::is_same_v<T, state::SetAutoHide>) return "SetAutoHide(" + std::to_string(v.value) + ")";
        if constexpr (std::is_same_v<T, state::SetTwoStep>) return "SetTwoStep(" + std::to_string(v.value) + ")";
        if constexpr (std::is_same_v<T, state::SetGlass>) return "SetGlass(" + std::to_string(v.value) + ")";
        return "otro";
      },
      m);
}

TEST(RagSidebarLib, BotonLado) {
  // 39 is the row height of the drawer's normal header, where the drawer tests also expect 26-wide
  // buttons. At the short end the side does not shrink with the row: a height of 10 still gives
  // 20, more than the row itself.
  EXPECT_EQ(boton_lado(39.0f), 26.0f);
  EXPECT_EQ(boton_lado(27.0f), 22.0f);
  EXPECT_EQ(boton_lado(10.0f), 20.0f);
}

TEST(RagSidebarLib, PaletteFromTheTheme) {
  const fendrix_theme::Theme t = fendrix_theme::Theme::default_();
  const RagSidebarPalette p = RagSidebarPalette::from_theme(t);
  // A default-built palette supplies the expected radius, height and glass, the three input values
  // that from_theme must leave at their defaults instead of taking them from the theme.
  const fendrix_widget_text_input::TextInputPalette d;
  EXPECT_EQ(p.input.bg, t.bg_input);
  EXPECT_EQ(p.input.bg_focus, t.bg_input_focus);
  EXPECT_EQ(p.input.border, t.border);
  EXPECT_EQ(p.input.border_focus, t.border_focus);
  EXPECT_EQ(p.input.text, t.fg_text);
  EXPECT_EQ(p.input.placeholder, t.fg_placeholder);
  EXPECT_EQ(p.input.caret, t.fg_text);
  EXPECT_EQ(p.input.selection, t.bg_selected);
  EXPECT_EQ(p.input.radius, d.radius);
  EXPECT_EQ(p.input.height, d.height);
  EXPECT_EQ(p.input.glass, d.glass);
  EXPECT_EQ(p.bg, t.bg_panel);
  EXPECT_EQ(p.header_bg, t.bg_panel_alt);
  EXPECT_EQ(p.button_bg, t.bg_button);
  EXPECT_EQ(p.button_hover, t.bg_button_hover);
  EXPECT_EQ(p.button_active, t.bg_selected);
  EXPECT_EQ(p.text_muted, t.fg_muted);
  EXPECT_EQ(p.accent, t.accent);
  EXPECT_EQ(p.segmented.bg, t.bg_button);
  EXPECT_EQ(p.segmented.bg_selected, t.bg_panel);
  EXPECT_EQ(p.segmented.fg_selected, t.fg_text);
  EXPECT_EQ(p.segmented.fg, t.fg_muted);
  EXPECT_EQ(p.segmented.bg_hover, t.bg_row_hover);
  EXPECT_EQ(p.rail.accent, fendrix_widget_dock_rail::DockRailPalette::from_theme(t).accent);
}

// The three cases fit a sine of period 2 in t: the radius factor is 0.55 plus or minus 0.2 and the
// alpha 49 plus or minus 18, at rest at 0, at the peak at 0.5 and at the trough at 1.5.
TEST(RagSidebarLib, PulseHaloDecoded) {
  struct Caso {
    double t;
    int alpha;
    double k;
  } casos[] = {{0.0, 49, 0.55}, {0.5, 67, 0.75}, {1.5, 31, 0.35}};
  for (const Caso& c : casos) {
    // The halo's alpha replaces the colour's own, so an opaque colour and one at 0.2 must give the
    // same result while red passes through unchanged.
    for (float a : {1.0f, 0.2f}) {
      const auto cmds = painted([&](auto& s) { paint_pulse_halo(s, {10, 20, 26, 40}, c.t, Color{0.2f, 0.4f, 0.6f, a}); });
      ASSERT_EQ(cmds.size(), 1u) << c.t;
      const auto& col = std::get<Color>(*cmds[0].brush);
      EXPECT_NEAR(col.a * 255.0f, c.alpha, 1e-3) << c.t << " alpha " << a;
      EXPECT_NEAR(col.r, 0.2f, 1e-6);
      // The rectangle is x 10, y 20, 26 wide and 40 high, so its centre is (23, 40), and opposite
      // edges of the halo's box add up to twice that. The radius starts from 13, half the shorter
      // side: at t 0 it is 13 × 0.55 = 7.15.
      const auto bb = cmds[0].path.bounding_box();
      EXPECT_NEAR(bb.x0 + bb.x1, 2 * 23.0, 1e-3);
      EXPECT_NEAR(bb.y0 + bb.y1, 2 * 40.0, 1e-3);
      EXPECT_NEAR((bb.x1 - bb.x0) / 2.0, 13.0 * c.k, 0.05) << c.t;
    }
  }
  // A zero width or a negative height must draw nothing at all, not an empty path.
  EXPECT_TRUE(painted([](auto& s) { paint_pulse_halo(s, {0, 0, 0, 10}, 0.0, Color{}); }).empty());
  EXPECT_TRUE(painted([](auto& s) { paint_pulse_halo(s, {0, 0, 10, -1}, 0.0, Color{}); }).empty());
}

TEST(RagSidebarLib, SheenDecoded) {
  // The last two arguments are the alphas of the end stops out of 255: white at 14, clear in the
  // middle, then black at 16. The fill spans the rectangle's height, from y 5 to 5 + 100.
  const auto cmds = painted([](auto& s) { paint_sheen(s, {0, 5, 238, 100}, 10.0, 14, 16); });
  ASSERT_EQ(cmds.size(), 1u);
  const auto& g = std::get<platform_vector_scene::Gradient>(*cmds[0].brush);
  ASSERT_EQ(g.stops.size(), 3u);
  EXPECT_EQ(g.stops[0].offset, 0.0f);
  EXPECT_EQ(g.stops[1].offset, 0.5f);
  EXPECT_EQ(g.stops[2].offset, 1.0f);
  EXPECT_NEAR(g.stops[0].color.a * 255.0f, 14.0f, 1e-3);
  EXPECT_EQ(g.stops[0].color.r, 1.0f);
  EXPECT_EQ(g.stops[1].color.a, 0.0f);
  EXPECT_NEAR(g.stops[2].color.a * 255.0f, 16.0f, 1e-3);
  EXPECT_EQ(g.stops[2].color.r, 0.0f);
  const auto bb = cmds[0].path.bounding_box();
  EXPECT_NEAR(bb.y0, 5.0, 1e-6);
  EXPECT_NEAR(bb.y1, 105.0, 1e-6);
  EXPECT_TRUE(painted([](auto& s) { paint_sheen(s, {0, 0, 100, 0}, 0.0, 12, 14); }).empty());
}

TEST(RagSidebarCard, FiveGroupsAndTheirCells) {
  const RagSidebarPalette p = paleta();
  std::vector<std::size_t> picks;
  // Turning messages into text lets the frame's click result be compared with a plain string.
  auto map = fc::share<std::string(RagSidebarMsg)>([](RagSidebarMsg m) { return nombre(m); });
  auto groups = unified::dispo_groups<std::string>(state::RagSidebarState{}, {true, true, true, true, true}, map);
  ASSERT_EQ(groups.size(), 5u);
  // Too long for its 60-wide cell on purpose: the row checks below fail if the title widens the
  // cell or wraps and makes the row higher than 22.
  groups[0].title = "Un título mucho más largo que la celda";
  fc::View<std::string> root;
  // Without Start the row would stretch the card to the frame's 400, and its own height could not
  // be measured.
  root.style.align_items = fl::AlignItems::Start;
  root.children.push_back(multiswitch_card<std::string>(std::move(groups), p));
  const Cuadro<std::string> c(std::move(root), 400, 400);
  const auto card = *c.rect_de(1);
  EXPECT_EQ(card.w, 238.0f);
  EXPECT_EQ(card.h, 181.0f) << "18 + 5 × 22 + 5 × 7 + 8 + 10";
  // Nodes are stored with a parent before its children: 0 is the root, 1 the card, 2 the heading
  // and 3 the heading's text.
  const auto& nodos = c.base().m.nodes;
  EXPECT_EQ(nodos[1].background, p.header_bg);
  EXPECT_EQ(nodos[1].corner_radius, 10.0);
  ASSERT_TRUE(nodos[1].rare().border);
  EXPECT_EQ(nodos[1].rare().border->width, 1.0);
  EXPECT_EQ(nodos[1].rare().border->color, p.border);
  EXPECT_TRUE(bool(nodos[1].painter));
  EXPECT_EQ(c.rect_de(2)->h, 18.0f);
  EXPECT_EQ(nodos[3].text->text, "Disposición");
  EXPECT_EQ(nodos[3].text->size, 11.0f);
  // Rows: row, title cell, title text, control cell, segmented row, two segments.
  for (std::size_t g = 0; g < 5; ++g) {
    // The rows begin after the four nodes above, and a row takes seven, so the row of group 2 is
    // node 4 + 14 = 18. Adding a node to a row or to the heading shifts these indices.
    const std::size_t row = 4 + 7 * g;
    EXPECT_EQ(c.rect_de(row)->h, 22.0f) << g;
    EXPECT_EQ(c.rect_de(row + 1)->w, 60.0f) << g;
    EXPECT_EQ(c.rect_de(row + 3)->w, 150.0f) << g;
    EXPECT_EQ(c.rect_de(row + 3)->h, 22.0f) << g;
    EXPECT_EQ(nodos[row + 2].text->size, 11.5f);
    EXPECT_EQ(nodos[row + 2].text->color, p.text_muted);
  }
  // The default state: "Adentro", "Fijo", "Nunca", "Un paso", "Sólido".
  for (const char* l : {"Adentro", "Fijo", "Nunca", "Un paso", "Sólido"}) {
    // Looked up by label and not by index, since the label sits on the segment that also carries
    // the selected flag and the background.
    const auto h = c.nodo(Busca::etiqueta(l));
    ASSERT_TRUE(h) << l;
    EXPECT_EQ(h->nodo->semantics->selected, std::optional(true)) << l;
    EXPECT_EQ(h->nodo->background, p.segmented.bg_selected) << l;
  }
  for (const char* l : {"Afuera", "Flota", "Autoesconde", "Dos pasos", "Vidrio"})
    EXPECT_EQ(c.nodo(Busca::etiqueta(l))->nodo->semantics->selected, std::optional(false)) << l;
  const auto auto_hide = *c.rect(Busca::etiqueta("Autoesconde"));
  // The second option of a two-way group stands for true, which gives the 1 in the text.
  EXPECT_EQ(c.clic(auto_hide.x + 5, auto_hide.y + 5), std::optional<std::string>("SetAutoHide(1)"));
  const auto fijo = *c.rect(Busca::etiqueta("Fijo"));
  EXPECT_EQ(c.clic(fijo.x + 5, fijo.y + 5), std::optional<std::string>("SetFixed(1)"))
      << "the selected option gives its message again";
  const auto adentro = *c.rect(Busca::etiqueta("Adentro"));
  EXPECT_EQ(c.clic(adentro.x + 5, adentro.y + 5), std::optional<std::string>("SetRailOutside(0)"));
}

TEST(RagSidebarCard, SelectedSecondAndPicks) {
  std::vector<std::size_t> picks;
  // The vector is captured by reference, so it has to be declared before the frames that hold this
  // function and outlive them.
  auto pick = fc::share<int(std::size_t)>([&picks](std::size_t i) {
    picks.push_back(i);
    return int(i) + 100;
  });
  const std::array<std::string_view, 2> labels{"Uno", "Dos"};
  std::vector<RagSwitchGroup<int>> gs;
  gs.push_back(RagSwitchGroup<int>::new_("Grupo", labels, 1, pick));
  EXPECT_EQ(gs[0].options, (std::vector<std::string>{"Uno", "Dos"}));
  EXPECT_EQ(gs[0].selected_index, 1u);
  // One owner is this variable and the other is the group, which shares the function instead of
  // copying it.
  EXPECT_EQ(pick.use_count(), 2);
  const Cuadro<int> c(multiswitch_card<int>(std::move(gs), paleta()), 238, 200);
  EXPECT_EQ(c.nodo(Busca::etiqueta("Dos"))->nodo->semantics->selected, std::optional(true));
  EXPECT_EQ(c.nodo(Busca::etiqueta("Uno"))->nodo->semantics->selected, std::optional(false));
  picks.clear();
  const auto uno = *c.rect(Busca::etiqueta("Uno"));
  // "Uno" is option 0, and pick answers 0 + 100.
  EXPECT_EQ(c.clic(uno.x + 5, uno.y + 5), std::optional(100));

  // A card without groups keeps its heading: the three nodes are the card, the heading and its
  // text, and no row gap is added to the height.
  const Cuadro<int> vacio(multiswitch_card<int>({}, paleta()), 238, 200);
  ASSERT_EQ(vacio.base().m.nodes.size(), 3u) << "the heading alone";
  EXPECT_EQ(vacio.rect_de(0)->h, 36.0f) << "8 + 18 + 10";
}

TEST(RagSidebarCard, SmallButtons) {
  const RagSidebarPalette p = paleta();
  fc::View<int> row;
  // Start keeps the buttons at their own 18 and 20 instead of stretching them to the row's 50.
  row.style.align_items = fl::AlignItems::Start;
  row.children.push_back(rag_encia_view<int>("3", "Tres avisos", 7, p));
  row.children.push_back(rag_encia_grupo_view<int>("", "Grupo", 8, p));
  const Cuadro<int> c(std::move(row), 200, 50);
  const auto& n = c.base().m.nodes;
  // The text sits on the button's own node, so the two buttons are nodes 1 and 2 with nothing
  // between them. The second starts at x 30, where the first ends.
  EXPECT_EQ(*c.rect_de(1), (fl::Rect{0, 0, 30, 18}));
  EXPECT_EQ(*c.rect_de(2), (fl::Rect{30, 0, 40, 20}));
  EXPECT_EQ(n[1].corner_radius, 5.0);
  EXPECT_EQ(n[1].rare().border->color, p.border);
  EXPECT_EQ(n[1].text->color, p.text_muted);
  EXPECT_EQ(n[1].text->size, 13.0f);
  EXPECT_EQ(n[1].text->text, "3");
  EXPECT_EQ(n[2].corner_radius, 6.0);
  EXPECT_EQ(n[2].rare().border->color, p.rail.accent);
  EXPECT_EQ(n[2].text->color, p.rail.accent);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(n[i].hover_background, p.button_hover);
    // At rest a button has no fill of its own; the background appears on hover.
    EXPECT_FALSE(n[i].background);
    EXPECT_EQ(n[i].semantics->role, fc::Role::Button);
    EXPECT_EQ(n[i].rare().border->width, 1.0);
  }
  EXPECT_EQ(*n[1].semantics->label, "Tres avisos");
  EXPECT_EQ(*n[1].rare().tooltip, "Tres avisos");
  EXPECT_EQ(*n[2].rare().tooltip, "Grupo") << "an empty short text keeps border, hover and tooltip";
  // x 10 falls in the first button, which spans 0 to 30, and x 50 in the second, which spans 30 to
  // 70.
  EXPECT_EQ(c.clic(10, 10), std::optional(7));
  EXPECT_EQ(c.clic(50, 10), std::optional(8));
}

TEST(RagSidebarPopup, GroupsFromTheFlags) {
  auto map = fc::share<std::string(RagSidebarMsg)>([](RagSidebarMsg m) { return nombre(m); });
  const state::RagSidebarState s;
  EXPECT_TRUE(unified::dispo_groups<std::string>(s, {}, map).empty());
  // The fifth flag alone yields the "Fondo" group, so a group's place in the result depends on how
  // many flags before it are set. Callers that index the result must know which flags they passed.
  const auto fondo = unified::dispo_groups<std::string>(s, {false, false, false, false, true}, map);
  ASSERT_EQ(fondo.size(), 1u);
  EXPECT_EQ(fondo[0].title, "Fondo");
  EXPECT_EQ(fondo[0].options, (std::vector<std::string>{"Sólido", "Vidrio"}));
  auto cuatro = unified::dispo_groups<std::string>(s, {true, true, true, true, false}, map);
  ASSERT_EQ(cuatro.size(), 4u);
  // The vector is reserved to the number of set flags, so its capacity equals its size.
  EXPECT_EQ(cuatro.capacity(), 4u);
  // fondo is still in scope here and holds one share; letting it go earlier would lower the count
  // to 5.
  EXPECT_EQ(map.use_count(), 1 + 1 + 4) << "each pick holds its own share (the map, fondo's one, these four)";
  // The default state picks "Adentro", "Fijo", "Nunca" and "Un paso". "Fijo" is the second option
  // of its group, hence the lone 1.
  const std::vector<std::size_t> sel{0, 1, 0, 0};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(cuatro[i].selected_index, sel[i]) << i;
  EXPECT_EQ((*cuatro[2].on_pick)(1), "SetAutoHide(1)");
  EXPECT_EQ((*cuatro[3].on_pick)(0), "SetTwoStep(0)");

  // Picking "Autoesconde" and stepping it closes an open drawer and hides the rail.
  auto id = fc::share<RagSidebarMsg(RagSidebarMsg)>([](RagSidebarMsg m) { return m; });
  state::RagSidebarState abierto;
  abierto.active = 3;
  abierto.rail_shown = true;
  // With the identity as the map, a pick returns the message itself, which can be fed straight to
  // update.
  const auto gs = unified::dispo_groups<RagSidebarMsg>(abierto, {true, true, true, true, false}, id);
  // Option 1 of the third group becomes SetAutoHide{true}, whose branch in update_en resets active
  // and sets rail_shown to false.
  state::update(abierto, (*gs[2].on_pick)(1));
  EXPECT_TRUE(abierto.auto_hide);
  EXPECT_FALSE(abierto.active);
  EXPECT_FALSE(abierto.rail_shown);
  // The selected option again: the same message, nothing changes.
  state::RagSidebarState fijo;
  const auto gf = unified::dispo_groups<RagSidebarMsg>(fijo, {true, true, true, true, false}, id);
  // A copy taken before the update, to compare the fields with afterwards.
  const state::RagSidebarState antes = fijo;
  const RagSidebarMsg m = (*gf[1].on_pick)(1);
  ASSERT_TRUE(std::holds_alternative<state::SetFixed>(m));
  EXPECT_TRUE(std::get<state::SetFixed>(m).value);
  state::update(fijo, m);
  EXPECT_EQ(fijo.fixed, antes.fixed);
  EXPECT_EQ(fijo.active, antes.active);
  EXPECT_EQ(fijo.width, antes.width);
}

TEST(RagSidebarPopup, MultiselectIsTheCard) {
  auto map = fc::share<std::string(RagSidebarMsg)>([](RagSidebarMsg m) { return nombre(m); });
  // The fifth flag is off here, so the card must show the other groups without "Fondo".
  const Cuadro<std::string> c(
      unified::rag_multiselect_view<std::string>(state::RagSidebarState{}, {true, true, true, true, false}, map, paleta()),
      400, 400);
  EXPECT_TRUE(c.nodo(Busca::texto("Dientes")));
  EXPECT_FALSE(c.nodo(Busca::texto("Fondo")));
}

}  // namespace
}  // namespace fendrix_widget_rag_sidebar
