// The dock's drawer on the headless frame.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_rag_sidebar/lib.hpp"
#include "fendrix_widget_testing/cuadro.hpp"

namespace fendrix_widget_rag_sidebar {
namespace {

namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;
using fendrix_widget_testing::Busca;
using fendrix_widget_testing::Cuadro;
using fendrix_widget_text_input::TextInputEvent;
using fendrix_widget_text_input::TextInputState;

const RagSidebarPalette& paleta_cajon() {
  // Built on the first call and kept for the rest of the run, so the reference stays valid for the
  // frames that compare colours with it.
  static const RagSidebarPalette p = RagSidebarPalette::from_theme(fendrix_theme::Theme::default_());
  return p;
}

// The defaults describe a normal header with the search closed and empty and no layout card, so a
// test sets just the fields in which it differs.
struct CasoCajon {
  bool compact = false, search_open = false, menu = false, controls_first = false;
  std::string texto;
  std::size_t grupos = 0;
};

// The spec keeps the address of search and not a copy, so the caller's TextInputState must outlive
// the spec and whatever reads through it. The messages are plain strings named after the state
// messages, which lets a click be checked by text.
RagDrawerSpec<std::string> spec_cajon(const CasoCajon& c, const TextInputState& search) {
  fc::View<std::string> body;
  body.background = Color::rgba8(200, 60, 60);
  // A body of fixed height and full width: below a 40-high header in a 600-high frame it leaves
  // space free.
  body.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(500.0f)};
  fc::View<std::string> extra = fc::View<std::string>{}.with_text("extra", 11.0f, Color{});
  std::vector<RagSwitchGroup<std::string>> gs;
  const std::array<std::string_view, 2> labels{"A", "B"};
  for (std::size_t i = 0; i < c.grupos; ++i)
    gs.push_back(RagSwitchGroup<std::string>::new_("G" + std::to_string(i), labels, 0,
                                                   fc::share<std::string(std::size_t)>([](std::size_t i) {
                                                     // The text carries the option's index but not the
                                                     // group's, so equal options of two groups answer
                                                     // alike.
                                                     return "pick(" + std::to_string(i) + ")";
                                                   })));
  // Designated initialisers must follow the order in which RagDrawerSpec declares its fields, so
  // reordering them there stops this from compiling.
  return RagDrawerSpec<std::string>{
      .body = std::move(body),
      .header_extra = std::move(extra),
      .clear_msg = "ClearSearch",
      .toggle_layout_msg = "ToggleLayoutMenu",
      .on_search_event = fc::share<std::string(TextInputEvent)>([](TextInputEvent) { return std::string("SearchInput"); }),
      .on_search_open = fc::share<std::string(bool)>([](bool v) { return "SetSearchOpen(" + std::to_string(v) + ")"; }),
      .title = "Carta",
      .search_text = c.texto,
      .switch_groups = std::move(gs),
      .search = &search,
      .pulse_clock = 0.0,
      .compact = c.compact,
      .search_open = c.search_open,
      .layout_highlight = false,
      .layout_menu_open = c.menu,
      .controls_first = c.controls_first,
  };
}

TEST(RagDrawer, NormalHeader) {
  const TextInputState search;
  // Without a given size the drawer fills its frame.
  const Cuadro<std::string> c(drawer_inner(spec_cajon({}, search), std::nullopt, paleta_cajon()), 300, 600);
  const auto& n = c.base().m.nodes;
  EXPECT_EQ(*c.rect_de(0), (fl::Rect{0, 0, 300, 600}));
  // The block is the 39-high row plus the 1-high rule below it.
  EXPECT_EQ(c.rect_de(1)->h, 40.0f) << "the header block";
  EXPECT_EQ(c.rect_de(2)->h, 39.0f) << "the row";
  EXPECT_EQ(n[2].background, paleta_cajon().header_bg);
  EXPECT_TRUE(bool(n[2].painter)) << "the sheen";
  const auto buscar = *c.nodo(Busca::etiqueta("Buscar"));
  EXPECT_EQ(buscar.rect.w, 26.0f);
  EXPECT_EQ(buscar.rect.h, 26.0f);
  EXPECT_EQ(buscar.nodo->semantics->role, fc::Role::Button);
  EXPECT_EQ(buscar.nodo->semantics->pressed, std::optional(false));
  EXPECT_EQ(buscar.nodo->background, paleta_cajon().button_bg);
  EXPECT_EQ(buscar.nodo->corner_radius, 8.0);
  // Half of 26 is 13, so the click lands in the middle of the button. The search is closed, so the
  // message asks to open it.
  EXPECT_EQ(c.clic(buscar.rect.x + 13, buscar.rect.y + 13), std::optional<std::string>("SetSearchOpen(1)"));
  const auto gear = *c.nodo(Busca::etiqueta("Opciones de disposición"));
  EXPECT_EQ(gear.rect.w, 26.0f);
  EXPECT_TRUE(bool(gear.nodo->painter)) << "the halo";
  EXPECT_EQ(c.clic(gear.rect.x + 13, gear.rect.y + 13), std::optional<std::string>("ToggleLayoutMenu"));
  EXPECT_GT(gear.rect.x, buscar.rect.x);
  const auto titulo = *c.nodo(Busca::texto("Carta"));
  EXPECT_EQ(titulo.nodo->text->size, 13.0f);
  EXPECT_EQ(titulo.nodo->text->color, paleta_cajon().text);
  EXPECT_TRUE(c.nodo(Busca::texto("extra")));
  // The rule at y 39, 1 high, in border.
  bool regla_vista = false;
  // The rule has neither label nor text, so it is found by its colour, its height and its place
  // right under the row.
  for (std::size_t i = 0; i < n.size(); ++i)
    if (n[i].background == paleta_cajon().border && c.rect_de(i)->y == 39.0f && c.rect_de(i)->h == 1.0f) regla_vista = true;
  EXPECT_TRUE(regla_vista);
  // With the search closed and no text, the header has no input box at all.
  EXPECT_FALSE(c.nodo(Busca::rol(fc::Role::TextInput)));
}

}  // namespace
}  // namespace fendrix_widget_rag_sidebar

namespace fendrix_widget_rag_sidebar {
namespace {

using fendrix_widget_testing::Busca;
using fendrix_widget_testing::Cuadro;
namespace fc2 = fendrix_compositor;

TEST(RagDrawer, CompactAndSearchOpen) {
  TextInputState search;
  CasoCajon k;
  k.compact = true;
  // Compact lowers the header from 40 to 28 and its buttons from 26 to 22. The title goes, but the
  // extra content stays.
  const Cuadro<std::string> c(drawer_inner(spec_cajon(k, search), std::nullopt, paleta_cajon()), 300, 600);
  EXPECT_EQ(c.rect_de(1)->h, 28.0f);
  EXPECT_EQ(c.rect(Busca::etiqueta("Buscar"))->w, 22.0f);
  EXPECT_FALSE(c.nodo(Busca::texto("Carta"))) << "no title when compact";
  EXPECT_TRUE(c.nodo(Busca::texto("extra")));

  k.search_open = true;
  const Cuadro<std::string> abierto(drawer_inner(spec_cajon(k, search), std::nullopt, paleta_cajon()), 300, 600);
  const auto caja = *abierto.nodo(Busca::rol(fc2::Role::TextInput));
  EXPECT_EQ(caja.rect.h, 22.0f);
  // An open search shows its box as focused, without a separate focus message.
  EXPECT_EQ(caja.nodo->semantics->focused, true);

  CasoCajon n;
  n.search_open = true;
  const Cuadro<std::string> normal(drawer_inner(spec_cajon(n, search), std::nullopt, paleta_cajon()), 300, 600);
  const auto caja_n = *normal.nodo(Busca::rol(fc2::Role::TextInput));
  EXPECT_EQ(caja_n.rect.h, 28.0f);
  EXPECT_EQ(caja_n.nodo->corner_radius, 7.0);
  EXPECT_FALSE(normal.nodo(Busca::texto("Carta"))) << "the box instead of the title";
  EXPECT_FALSE(normal.nodo(Busca::texto("extra"))) << "and instead of the extra";
  // The 1 asks for a second node with that label, counting from 0.
  EXPECT_FALSE(normal.nodo(Busca::etiqueta("Buscar", 1)));
  const auto cerrar = *normal.nodo(Busca::etiqueta("Cerrar el buscador"));
  EXPECT_EQ(cerrar.nodo->semantics->pressed, std::optional(true));
  EXPECT_EQ(cerrar.nodo->background, paleta_cajon().button_active);
  // One message is enough to close: ClearSearch empties the text and also sets search_open to
  // false in the state.
  EXPECT_EQ(normal.clic(cerrar.rect.x + 13, cerrar.rect.y + 13), std::optional<std::string>("ClearSearch"));
  // A press inside the open box is passed on as an editor event through on_search_event.
  EXPECT_EQ(normal.clic(caja_n.rect.x + 30, caja_n.rect.y + 10), std::optional<std::string>("SearchInput"));
}

TEST(RagDrawer, ClosedWithTextAndSizes) {
  TextInputState search;
  CasoCajon k;
  // Text left in a closed search keeps the box visible but unfocused, so an active filter is not
  // hidden. A click on the box opens the search again, while the button still offers to close and
  // clear.
  k.texto = "sol";
  const Cuadro<std::string> c(drawer_inner(spec_cajon(k, search), std::nullopt, paleta_cajon()), 300, 600);
  const auto caja = *c.nodo(Busca::rol(fc2::Role::TextInput));
  EXPECT_NE(caja.nodo->semantics->focused, true);
  EXPECT_EQ(c.clic(caja.rect.x + 30, caja.rect.y + 10), std::optional<std::string>("SetSearchOpen(1)"));
  EXPECT_TRUE(c.nodo(Busca::etiqueta("Cerrar el buscador")));

  // A size of (300, 30): the body container is 0 high, never negative.
  const Cuadro<std::string> bajo(drawer_inner(spec_cajon({}, search), std::pair{300.0f, 30.0f}, paleta_cajon()), 400, 600);
  EXPECT_EQ(*bajo.rect_de(0), (fl::Rect{0, 0, 300, 30}));
  const auto& n = bajo.base().m.nodes;
  bool visto = false;
  // Starts at 1 to leave out the root, which is 30 high, and stops at the first node in the panel
  // colour.
  for (std::size_t i = 1; i < n.size(); ++i)
    if (n[i].background == paleta_cajon().bg) {
      EXPECT_EQ(bajo.rect_de(i)->h, 0.0f);
      visto = true;
      break;
    }
  EXPECT_TRUE(visto);
}

TEST(RagDrawer, CardAndOrder) {
  TextInputState search;
  CasoCajon k;
  k.menu = true;
  // An open menu without groups draws no card, yet the gear still shows as pressed.
  const Cuadro<std::string> sin(drawer_inner(spec_cajon(k, search), std::nullopt, paleta_cajon()), 300, 600);
  EXPECT_FALSE(sin.nodo(Busca::texto("Disposición")));
  const auto gear = *sin.nodo(Busca::etiqueta("Opciones de disposición"));
  EXPECT_EQ(gear.nodo->semantics->pressed, std::optional(true));
  EXPECT_EQ(gear.nodo->background, paleta_cajon().button_active);
  k.grupos = 2;
  const Cuadro<std::string> con(drawer_inner(spec_cajon(k, search), std::nullopt, paleta_cajon()), 300, 600);
  const auto& n = con.base().m.nodes;
  // 0 doubles as "not found", which works because node 0 is the drawer's root and not the card.
  std::size_t tarjeta = 0;
  for (std::size_t i = 0; i < n.size(); ++i)
    if (n[i].corner_radius == 10.0 && n[i].background == paleta_cajon().header_bg) tarjeta = i;
  ASSERT_NE(tarjeta, 0u);
  const auto r = *con.rect_de(tarjeta);
  // The card hangs from the 40-high header with a gap of 2, and its right edge is 300 - 8 = 292.
  // With two rows its height is 18 + 44 + 14 + 18 = 94.
  EXPECT_EQ(r.y, 42.0f) << "top h + 2";
  EXPECT_EQ(r.x + r.w, 292.0f) << "right 8";
  EXPECT_EQ(r.h, 18.0f + 2 * 22 + 2 * 7 + 8 + 10);
  // Both groups have an option "B", and index 1 takes the second group's.
  const auto b = *con.rect(Busca::etiqueta("B", 1));
  EXPECT_EQ(con.clic(b.x + 5, b.y + 5), std::optional<std::string>("pick(1)"));

  CasoCajon f;
  // controls_first puts the gear, then the search button, before the title and the extra; in the
  // normal order the gear stands to the right of the search button.
  f.controls_first = true;
  const Cuadro<std::string> primero(drawer_inner(spec_cajon(f, search), std::nullopt, paleta_cajon()), 300, 600);
  const float xg = primero.rect(Busca::etiqueta("Opciones de disposición"))->x;
  const float xb = primero.rect(Busca::etiqueta("Buscar"))->x;
  const float xt = primero.rect(Busca::texto("Carta"))->x;
  const float xe = primero.rect(Busca::texto("extra"))->x;
  EXPECT_LT(xg, xb);
  EXPECT_LT(xb, xt);
  EXPECT_LT(xt, xe);
}

}  // namespace
}  // namespace fendrix_widget_rag_sidebar
