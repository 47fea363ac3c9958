// The context menu on the headless frame (overlay layer, 1200 × 860 unless a
// case says otherwise), and the keys' navigation.
#include "fendrix_widget_context_menu/context_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fendrix_icons/paint.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace fendrix_widget_context_menu {
namespace {

namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;
namespace vs = platform_vector_scene;
using fendrix_widget_testing::Busca;
using fendrix_widget_testing::Cuadro;
using Msg = std::string;
using Item = ContextMenuItem;

// Every colour distinct, so that a wrong slot shows.
ContextMenuPalette paleta() {
  ContextMenuPalette p;
  p.hover_bg = Color::rgba8(36, 44, 60);
  p.active_bg = Color::rgba8(58, 78, 128);
  p.text = Color::rgba8(214, 222, 232);
  p.text_active = Color::rgba8(255, 255, 255);
  p.shortcut_text = Color::rgba8(140, 152, 170);
  p.text_disabled = Color::rgba8(90, 96, 110);
  p.text_danger = Color::rgba8(230, 90, 90);
  p.title_text = Color::rgba8(120, 130, 150);
  p.glyph = Color::rgba8(150, 160, 180);
  p.accent = Color::rgba8(110, 140, 220);
  p.panel_bg = Color::rgba8(22, 26, 36);
  p.separator_line = Color::rgba8(46, 54, 70);
  p.backdrop = Color::rgba8(0, 0, 0, 40);
  p.panel_style = {Color::rgba8(22, 26, 36), Color::rgba8(110, 140, 220), 10.0, 0.0f, 0.03f};
  p.radius = 10.0;
  return p;
}

// Labels carry the row number, so a test can find a row again with Frame::fila("Fila 3").
std::vector<Item> filas(std::size_t n) {
  std::vector<Item> v;
  for (std::size_t i = 0; i < n; ++i) v.emplace_back("Fila " + std::to_string(i));
  return v;
}

// No title, no active row. A pick answers "pick i" and closing answers "close", so the message a
// click returns tells which handler took it. The viewport of 1200 × 860 has to agree with Frame's
// default size.
ContextMenuSpec<Msg> pedido(std::vector<Item> items, float x = 100, float y = 100) {
  return {std::move(items), std::nullopt, x, y, 1200, 860, kNone,
          fc::share<Msg(std::size_t)>([](std::size_t i) { return "pick " + std::to_string(i); }), "close", paleta()};
}

// Both indices go into the submenu's message, parent row first and then submenu row. The hover
// message carries the flag too, so a test can tell a row with a submenu from one without.
ContextMenuEx<Msg> ex_sub(std::optional<std::size_t> open) {
  ContextMenuEx<Msg> e;
  e.open_sub = open;
  e.on_pick_sub = fc::share<Msg(std::size_t, std::size_t)>(
      [](std::size_t i, std::size_t j) { return "sub " + std::to_string(i) + " " + std::to_string(j); });
  e.on_hover = fc::share<Msg(bool, std::size_t)>(
      [](bool s, std::size_t i) { return std::string(s ? "hover true " : "hover false ") + std::to_string(i); });
  return e;
}

// Builds the menu as the overlay above an empty main view and answers questions about the
// resulting nodes. Nodes are stored in one flat list with each parent before its descendants, so
// tests reach the parts of a row by adding small offsets to its index.
struct Frame {
  Cuadro<Msg> c;
  Frame(ContextMenuSpec<Msg> s, ContextMenuEx<Msg> e = {}, float w = 1200, float h = 860)
      : c(fc::View<Msg>{}, w, h, context_menu_view_ex(std::move(s), std::move(e))) {}
  const auto& nodos() const { return c.overlay()->m.nodes; }
  // The panels are the root's children: node 1, then the submenu.
  std::vector<std::size_t> paneles() const {
    std::vector<std::size_t> out;
    // Starting at 1 skips the root, and jumping to subtree_end passes over a panel's own
    // descendants. What remains is one index for each direct child of the root.
    for (std::size_t i = 1; i < nodos().size(); i = nodos()[i].subtree_end) out.push_back(i);
    return out;
  }
  fl::Rect panel(std::size_t k = 0) const { return *c.rect_de(paneles().at(k)); }
  // Looks a row up by its semantic label, not by its drawn text. The label must exist in the
  // frame, since the result is dereferenced at once.
  std::size_t fila(std::string_view label) const { return c.nodo(Busca::etiqueta(label))->indice; }
};

// The frame takes 7 above and below, hence 14 for an empty menu, and a title adds 26. Three items
// give 14 + 32 + 9 + 32 = 87, and the laid-out panel must come to the same size as the computed
// one.
TEST(ContextMenu, PanelSizeFromTheFixedRowHeights) {
  EXPECT_EQ(panel_size(false, {}), (PanelSize{268, 14}));
  EXPECT_EQ(panel_size(true, {}), (PanelSize{268, 40}));
  const std::vector<Item> tres{Item("a"), Item::make_separator(), Item("b")};
  EXPECT_EQ(panel_size(false, tres), (PanelSize{268, 87}));
  const Frame f(pedido(tres));
  EXPECT_EQ(f.panel().h, 87.0f);
  EXPECT_EQ(f.panel().w, 268.0f);
}

// Three rows are 3 × 32 + 14 = 110 high. Progress drives two things at once, the panel's slide and
// the root's alpha, so each case checks both.
TEST(ContextMenu, Placement) {
  struct Case {
    const char* what;
    std::size_t rows;
    float x, y, w, h, progress;
    fl::Rect panel;
    float alpha;
  };
  const Case cases[] = {
      {"anchor near the right edge: 1200 − 268 − 4", 3, 1100, 200, 1200, 860, 1, {928, 200, 268, 110}, 1},
      {"a viewport narrower than 276", 3, 100, 200, 270, 860, 1, {4, 200, 268, 110}, 1},
      {"40 rows (1294) cut to H − 8, at y 4", 40, 100, 300, 1200, 860, 1, {100, 4, 268, 852}, 1},
      {"progress 0: 8 lower, transparent", 3, 100, 100, 1200, 860, 0, {100, 108, 268, 110}, 0},
      {"progress 0 at maxY stays at maxY", 3, 100, 800, 1200, 860, 0, {100, 746, 268, 110}, 0},
      {"progress past 1 is clamped", 3, 100, 100, 1200, 860, 7, {100, 100, 268, 110}, 1},
  };
  for (const Case& k : cases) {
    ContextMenuSpec<Msg> s = pedido(filas(k.rows), k.x, k.y);
    // The spec's viewport and the frame's size are separate inputs. They are set to the same
    // values here so that the placement and the layout work on the same area.
    s.viewport_w = k.w;
    s.viewport_h = k.h;
    ContextMenuEx<Msg> e;
    e.progress = k.progress;
    const Frame f(std::move(s), std::move(e), k.w, k.h);
    EXPECT_EQ(f.panel(), k.panel) << k.what;
    EXPECT_EQ(f.nodos()[0].alpha, k.alpha) << k.what;
  }
}

TEST(ContextMenu, ATallPanelShrinksItsRowsAndClipsTheRest) {
  const Frame f(pedido(filas(40)));
  const auto& p = f.nodos()[f.paneles()[0]];
  EXPECT_TRUE(p.clip_children);
  EXPECT_EQ(p.rare().shadow, (fc::Shadow{Color{0, 0, 0, 56.0f / 255.0f}, 18, {0, 7}, -2}));
  // 40 rows need 1280 in a content box of 852 − 14 = 838: they shrink and fit.
  const fl::Rect r0 = *f.c.rect_de(f.fila("Fila 0"));
  const fl::Rect r39 = *f.c.rect_de(f.fila("Fila 39"));
  // 838 / 40 is 20.95, which is not a whole pixel, hence the tolerance of 1.
  EXPECT_NEAR(r0.h, 838.0f / 40.0f, 1.0f);
  // The panel runs from 4 to 856, and its bottom frame of 7 leaves 849 as the lowest edge a row
  // may reach.
  EXPECT_LE(r39.y + r39.h, 4.0f + 852.0f - 7.0f);
  // 80 rows shrink to their content (the label's line, 15) and the rest
  // runs past the panel, where the clip cuts it.
  const Frame g(pedido(filas(80)));
  const fl::Rect s0 = *g.c.rect_de(g.fila("Fila 0"));
  const fl::Rect s79 = *g.c.rect_de(g.fila("Fila 79"));
  EXPECT_NEAR(s0.h, 15.0f, 1.0f) << "not below their content";
  // Eighty rows of about 15 need some 1200, far more than the 838 available, so the last row
  // starts below the panel's bottom edge at 856.
  EXPECT_GT(s79.y, 4.0f + 852.0f);
}

TEST(ContextMenu, RootFillsTheOverlayAndCloses) {
  ContextMenuSpec<Msg> s = pedido({Item("Abrir"), Item::make_separator(), Item("Cerrar")});
  // A disabled row keeps its place in the layout but takes no click, so the click falls through to
  // the root and closes the menu.
  s.items[2].enabled = false;
  s.title = "Archivo";
  const Frame f(std::move(s));
  const auto& raiz = f.nodos()[0];
  EXPECT_EQ(*f.c.rect_de(0), (fl::Rect{0, 0, 1200, 860}));
  EXPECT_EQ(raiz.background, paleta().backdrop);
  EXPECT_EQ(raiz.semantics->role, fc::Role::Button);
  EXPECT_EQ(*raiz.semantics->label, "Cerrar el menú");
  // Outside, the title, the separator, the disabled row, the padding: close.
  // Panel at (100, 100): title 107–133, Abrir 133–165, separator 165–174.
  for (auto [x, y] : {std::pair{600.0f, 600.0f}, {200.0f, 120.0f}, {200.0f, 170.0f}, {200.0f, 190.0f}, {102.0f, 150.0f}})
    EXPECT_EQ(f.c.clic(x, y), std::optional<Msg>("close")) << x << ", " << y;
  // Same height as the last closing click, but x has moved from the left padding (100–107) into
  // the row.
  EXPECT_EQ(f.c.clic(200, 150), std::optional<Msg>("pick 0"));
}

// Drawing does not wrap an index that is out of range: 9 with five rows highlights nothing.
// step_active treats the same index differently and walks on from it to row 0.
TEST(ContextMenu, ActiveIndexPastTheEndMarksNoRow) {
  ContextMenuSpec<Msg> s = pedido(filas(5));
  s.active = 9;
  const Frame f(std::move(s));
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& n = f.nodos()[f.fila("Fila " + std::to_string(i))];
    EXPECT_FALSE(n.background) << i;
  }
}

// A submenu needs an open index within the items, a row that has submenu rows, and on_pick_sub.
// Three cases each break one of these and the fourth leaves the index unset. The frame after the
// loop meets all three and gets a second panel.
TEST(ContextMenu, SubmenuShownOnlyUnderItsThreeConditions) {
  std::vector<Item> items = filas(4);
  items[2] = Item("Exportar").with_submenu({Item("PNG"), Item("SVG"), Item("PDF")});
  struct Case {
    const char* what;
    std::optional<std::size_t> open;
    bool with_pick_sub;
  };
  for (const Case& k : {Case{"a row without submenu rows", 1, true}, Case{"past the end", 4, true},
                        Case{"without on_pick_sub", 2, false}, Case{"none open", std::nullopt, true}}) {
    ContextMenuEx<Msg> e = ex_sub(k.open);
    if (!k.with_pick_sub) e.on_pick_sub = nullptr;
    const Frame f(pedido(items), std::move(e));
    EXPECT_EQ(f.paneles().size(), 1u) << k.what;
  }
  const Frame abierto(pedido(items), ex_sub(2));
  EXPECT_EQ(abierto.paneles().size(), 2u);
}

TEST(ContextMenu, SubmenuBesideItsRow) {
  std::vector<Item> items = filas(4);
  // A separator before the parent row makes the offset depend on real row heights. Counting two
  // full rows would give 64 where 32 + 9 = 41 is right.
  items[1] = Item::make_separator();
  items[2] = Item("Exportar").with_submenu({Item("PNG"), Item("SVG"), Item("PDF")});
  ContextMenuSpec<Msg> s = pedido(items, 1100, 200);
  s.title = "Menú";
  const Frame f(std::move(s), ex_sub(2));
  ASSERT_EQ(f.paneles().size(), 2u);
  EXPECT_EQ(f.panel(0).x, 928.0f);
  // V = 33 + 32 + 9; opens on the left: 928 + 262 + 272 > 1200, so 928 − 262.
  EXPECT_EQ(f.panel(1), (fl::Rect{666, 200 + 33 + 32 + 9, 268, 3 * 32 + 14}));
  EXPECT_FALSE(f.c.nodo(Busca::texto("MENÚ", 1))) << "the submenu has no title";
  // A click on a submenu row picks through on_pick_sub; the pointer
  // entering the parent row says it has a submenu.
  EXPECT_EQ(f.c.clic(700, 200 + 74 + 7 + 32 + 16), std::optional<Msg>("sub 2 1"));
  // The submenu ends at 666 + 268 = 934 and overlaps the main panel by 6, so x 1000 is clear of it
  // and hits the parent row.
  EXPECT_EQ(f.c.entrar(1000, 200 + 74 + 16), std::optional<Msg>("hover true 2"));
  EXPECT_EQ(f.c.entrar(1000, 200 + 33 + 16), std::optional<Msg>("hover false 0"));
  EXPECT_EQ(f.c.clic(1000, 200 + 33 + 16), std::optional<Msg>("pick 0"));
}

TEST(ContextMenu, SubmenuFollowsTheViewportRules) {
  std::vector<Item> items = filas(3);
  // Forty rows would need 1294, so the submenu is cut to 852. That leaves 860 − 852 − 4 = 4 as its
  // only possible y, whatever the parent row's height on screen.
  items[0] = Item("Exportar").with_submenu(filas(40));
  struct Case {
    const char* what;
    float x, y;
    fl::Rect sub;
  };
  const Case cases[] = {
      // 100 + 262; the submenu cut to H − 8 and held at 4.
      {"opens right, cut to the viewport", 100, 100, {362, 4, 268, 852}},
      {"opens left near the right edge", 1100, 100, {666, 4, 268, 852}},
  };
  for (const Case& k : cases) {
    const Frame f(pedido(items, k.x, k.y), ex_sub(0));
    EXPECT_EQ(f.panel(1), k.sub) << k.what;
  }
  // At progress 0 the submenu slides with the panel.
  ContextMenuSpec<Msg> s = pedido({Item("a").with_submenu(filas(2)), Item("b")}, 100, 100);
  ContextMenuEx<Msg> e = ex_sub(0);
  e.progress = 0;
  const Frame f(std::move(s), std::move(e));
  EXPECT_EQ(f.panel(0).y, 108.0f);
  // The parent is row 0, so y is 100 + 7 for the frame + 8 for the slide. The height is 2 × 32 +
  // 14 = 78.
  EXPECT_EQ(f.panel(1), (fl::Rect{362, 115, 268, 78}));
}

TEST(ContextMenu, TitleRow) {
  ContextMenuSpec<Msg> s = pedido(filas(1));
  s.title = "Ajustes de ñandú";
  const Frame f(std::move(s));
  const auto t = f.c.nodo(Busca::texto("AJUSTES DE ÑANDÚ"));
  ASSERT_TRUE(t) << "full Unicode upper-casing";
  EXPECT_EQ(t->nodo->text->size, 9.5f);
  EXPECT_EQ(t->nodo->text->color, paleta().title_text);
  EXPECT_EQ(t->nodo->text->align, fendrix_text::TextAlign::Start);
  // The title's text node comes straight after the row that holds it, so index − 1 is that row.
  const auto& fila = f.nodos()[t->indice - 1];
  // With no click handler of its own, the title leaves a click to the root, which closes the menu.
  EXPECT_EQ(fila.rare().on_click_at, nullptr);
  const fl::Rect r = *f.c.rect_de(t->indice - 1);
  // The row spans the panel's width less the frame on both sides: 268 − 14 = 254.
  EXPECT_EQ(r, (fl::Rect{107, 107, 254, 26}));
  EXPECT_EQ(t->rect.x, 107.0f + 41.0f) << "padding left 41";
  EXPECT_NEAR(t->rect.y + 0.5f * t->rect.h, 107.0f + 2.0f + 12.0f, 0.5f) << "centred below the top padding 2";
}

TEST(ContextMenu, RowsShareTheCallablesAndHoverIsBuilt) {
  ContextMenuSpec<Msg> s = pedido(filas(4));
  s.items[3].enabled = false;
  const auto pick = s.on_pick;
  ContextMenuEx<Msg> e = ex_sub(std::nullopt);
  // Filled through a reference while the frame is being built, so it is declared before the frame
  // and read only afterwards.
  std::vector<std::size_t> llamadas;
  e.on_hover = fc::share<Msg(bool, std::size_t)>([&](bool, std::size_t i) {
    llamadas.push_back(i);
    return "hover " + std::to_string(i);
  });
  const Frame f(std::move(s), std::move(e));
  // The local pick holds one reference and the three enabled rows hold one each. The spec was
  // moved into the view, so it no longer adds one, and the disabled row takes none.
  EXPECT_EQ(pick.use_count(), 1 + 3) << "one more reference per enabled row, no copy";
  EXPECT_EQ(llamadas, (std::vector<std::size_t>{0, 1, 2})) << "evaluated while building, enabled rows only";
  EXPECT_EQ(f.nodos()[f.fila("Fila 3")].rare().on_pointer_enter, std::nullopt);
  // The node stores the finished message, not the callable. Hover messages are therefore fixed at
  // build time, and a row that must answer differently needs a new view.
  EXPECT_EQ(f.nodos()[f.fila("Fila 1")].rare().on_pointer_enter, std::optional<Msg>("hover 1"));
}

// Gives a row that has a label but cannot be selected, so a skip in the navigation tests is due to
// the disabled state and not to a missing label.
Item apagada(std::string label) {
  Item it(std::move(label));
  it.enabled = false;
  return it;
}

TEST(ContextMenu, KeyboardNavigation) {
  // Nothing here is selectable, so each search has to stop after one round and report kNone.
  const std::vector<Item> muertas{apagada("a"), Item::make_separator(), apagada("b")};
  // Selectable rows are 0, 3 and 4. From 4, +1 lands on the separator at 5, wraps to 0 and stops
  // there. From 0, −1 wraps to 5, is refused and goes on to 4.
  const std::vector<Item> mezcla{Item("abrir"), Item::make_separator(), apagada("borrar"), Item("bajar"),
                                 Item("cerrar"), Item::make_separator()};
  // Two labels share a first letter, which shows that the search starts after the active row. From
  // 0 it finds 1, and from 1 it passes 2 and wraps to 0.
  const std::vector<Item> aes{Item("abrir"), Item("archivar"), Item("copiar")};
  struct Case {
    const char* what;
    std::size_t got, want;
  };
  const Case cases[] = {
      {"step: no items", step_active({}, kNone, 1), kNone},
      {"step: every row disabled or a separator", step_active(muertas, kNone, 1), kNone},
      {"step: same, backwards from a row", step_active(muertas, 0, -1), kNone},
      {"step: from none with −1, the last selectable", step_active(mezcla, kNone, -1), 4},
      {"step: from none with +1, the first", step_active(mezcla, kNone, 1), 0},
      {"step: +1 skips a separator and a disabled row", step_active(mezcla, 0, 1), 3},
      {"step: +1 wraps past the end over the separator", step_active(mezcla, 4, 1), 0},
      {"step: −1 wraps before the start", step_active(mezcla, 0, -1), 4},
      {"step: an index past the end wraps to 0", step_active(mezcla, 9, 1), 0},
      {"type: 'B' finds \"bajar\" (disabled \"borrar\" skipped)", type_ahead(mezcla, 0, U'B'), 3},
      {"type: 'b' the same", type_ahead(mezcla, 0, U'b'), 3},
      {"type: no active row, 'a' gives the second row", type_ahead(aes, kNone, U'a'), 1},
      {"type: from 1, 'a' wraps to 0", type_ahead(aes, 1, U'a'), 0},
      {"type: from 0, 'a' gives 1", type_ahead(aes, 0, U'a'), 1},
      {"type: no match", type_ahead(aes, kNone, U'z'), kNone},
      {"type: no items", type_ahead({}, kNone, U'a'), kNone},
      {"type: a non-ASCII capital is not folded", type_ahead(std::vector<Item>{Item("ñandú")}, kNone, U'Ñ'), kNone},
      {"type: the first code point, not the first byte", type_ahead(std::vector<Item>{Item("ñandú")}, kNone, U'ñ'), 0},
      {"edge: first selectable", edge_active(mezcla, false), 0},
      {"edge: last selectable", edge_active(mezcla, true), 4},
      {"edge: all disabled", edge_active(muertas, false), kNone},
      {"edge: all disabled, from the end", edge_active(muertas, true), kNone},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
}

// The stroke colours a node's painter draws on a 15 × 15 box.
std::vector<Color> trazos(const fc::Shared<fc::Painter>& painter) {
  vs::Scene s;
  (*painter)(s, fendrix_widget_testing::tipografo(), fc::PaintRect{0, 0, 15, 15});
  std::vector<Color> out;
  for (const vs::Command& c : vs::decode(s.encoding()))
    if (c.kind == vs::CommandKind::Stroke && c.brush && std::holds_alternative<Color>(*c.brush))
      out.push_back(std::get<Color>(*c.brush));
  return out;
}

TEST(ContextMenu, RowColoursAndGlyphs) {
  const ContextMenuPalette p = paleta();
  std::vector<Item> items;
  items.emplace_back("Marcada").checked = true;
  items.emplace_back("Desmarcada").checked = false;
  Item apagada_marcada("Apagada");
  apagada_marcada.enabled = false;
  // Checked and disabled together, to show which colour wins: the mark is expected in
  // text_disabled, not in accent.
  apagada_marcada.checked = true;
  items.push_back(apagada_marcada);
  items.emplace_back("Icono ajeno").icon = "@";
  Item peligro = Item("Borrar").with_shortcut("Supr");
  // The danger colour belongs to the label alone. The shortcut on the same row is expected to keep
  // shortcut_text.
  peligro.danger = true;
  items.push_back(peligro);
  items.push_back(Item("Activa").with_shortcut("Ctrl+A"));
  items.emplace_back("Con icono").icon = "✓";
  Item elegida("Elegida");
  elegida.checked = true;
  elegida.radio = true;
  items.push_back(elegida);
  ContextMenuSpec<Msg> s = pedido(items);
  // Index 5 is "Activa". It is the one row here whose fill, bar, label and shortcut should take
  // the active colours.
  s.active = 5;
  const Frame f(std::move(s));
  const auto& n = f.nodos();
  // Row r: bar r + 1, glyph column r + 2 (its icon box r + 3 when an icon).
  const auto icono = [&](std::string_view label) -> const auto& { return n[f.fila(label) + 3]; };

  EXPECT_EQ(trazos(icono("Marcada").painter), std::vector<Color>{p.accent}) << "checked on: the check icon in accent";
  const fl::Rect caja = *f.c.rect_de(f.fila("Marcada") + 3);  // centred in the column, to whole pixels
  // Content edge 107, row padding 10, bar 3, gap 10, then 4.5 to centre a 15-wide box in a column
  // of 24.
  EXPECT_NEAR(caja.x, 107 + 10 + 3 + 10 + 4.5f, 0.5f);
  // Centred in the row's height: (32 − 15) / 2 = 8.5.
  EXPECT_NEAR(caja.y, 107 + 8.5f, 0.5f);
  EXPECT_EQ(caja.w, 15.0f);
  EXPECT_EQ(caja.h, 15.0f);
  const auto& vacia = n[f.fila("Desmarcada") + 2];
  // A subtree that ends at the very next index has no children. The column is still there, which
  // keeps the labels of marked and unmarked rows aligned.
  EXPECT_EQ(vacia.subtree_end, f.fila("Desmarcada") + 3) << "checked off: an empty column";
  EXPECT_FALSE(vacia.text);
  EXPECT_EQ(trazos(icono("Apagada").painter), std::vector<Color>{p.text_disabled});
  // The label is at + 4 here because the icon box takes + 3. On a row without an icon box, such as
  // "Borrar", the label is at + 3 and the shortcut at + 4.
  EXPECT_EQ(n[f.fila("Apagada") + 4].text->color, p.text_disabled);
  EXPECT_EQ(n[f.fila("Apagada")].semantics->disabled, std::optional(true));
  EXPECT_FALSE(n[f.fila("Apagada")].hover_background);
  const auto& ajeno = n[f.fila("Icono ajeno") + 2];
  ASSERT_TRUE(ajeno.text) << "a glyph naming no icon is text";
  EXPECT_EQ(ajeno.text->text, "@");
  EXPECT_EQ(ajeno.text->size, 13.0f);
  EXPECT_EQ(ajeno.text->color, p.glyph);
  EXPECT_EQ(trazos(icono("Con icono").painter), std::vector<Color>{p.glyph}) << "an icon not checked: glyph colour";

  const std::size_t b = f.fila("Borrar");
  EXPECT_EQ(n[b + 3].text->color, p.text_danger);
  EXPECT_EQ(n[b + 4].text->text, "Supr");
  EXPECT_EQ(n[b + 4].text->color, p.shortcut_text);
  EXPECT_EQ(n[b + 4].text->size, 11.0f);
  EXPECT_EQ(n[b + 4].text->align, fendrix_text::TextAlign::End);
  EXPECT_EQ(n[b].hover_background, p.hover_bg);
  EXPECT_FALSE(n[b].background);

  const std::size_t a = f.fila("Activa");
  EXPECT_EQ(n[a].background, p.active_bg);
  EXPECT_EQ(n[a].semantics->role, fc::Role::MenuItem);
  EXPECT_EQ(n[a + 1].background, p.accent);
  const fl::Rect fila = *f.c.rect_de(a), barra = *f.c.rect_de(a + 1);
  EXPECT_EQ(barra.w, 3.0f);
  // 55 % of the row's 32 is 17.6, and the tolerance covers rounding to whole pixels.
  EXPECT_NEAR(barra.h, 0.55f * 32.0f, 0.5f);
  EXPECT_EQ(barra.x, fila.x + 10.0f);
  EXPECT_EQ(n[a + 3].text->color, p.text_active);
  EXPECT_EQ(n[a + 4].text->color, p.text_active);
  // A minimum width, not a fixed one: a longer shortcut may make the column wider.
  EXPECT_GE(f.c.rect_de(a + 4)->w, 58.0f);
  EXPECT_FALSE(n[f.fila("Borrar") + 1].background) << "the bar is invisible on other rows";

  // The mark is the row's state, its name only the label.
  struct Estado {
    const char* fila;
    std::optional<bool> checked;
    bool radio;
  };
  for (const Estado& e : {Estado{"Marcada", true, false}, Estado{"Desmarcada", false, false},
                          Estado{"Apagada", true, false}, Estado{"Con icono", std::nullopt, false},
                          Estado{"Elegida", true, true}}) {
    const auto& sem = *n[f.fila(e.fila)].semantics;
    EXPECT_EQ(sem.checked, e.checked) << e.fila;
    EXPECT_EQ(sem.radio, e.radio) << e.fila;
    EXPECT_EQ(*sem.label, e.fila);
  }
  EXPECT_TRUE(f.c.nodo(Busca::texto("•"))) << "one of a group: a bullet in the column";
}

// A row can carry both a shortcut and a submenu, but both use the same place at the end of the
// row. The arrow wins, and the shortcut is not drawn at all.
TEST(ContextMenu, SubmenuArrowInTheLabelColour) {
  ContextMenuSpec<Msg> s = pedido({Item("Exportar").with_shortcut("Ctrl+E").with_submenu({Item("PNG")})});
  const Frame f(std::move(s));
  const auto flecha = f.c.nodo(Busca::texto("›"));
  ASSERT_TRUE(flecha) << "the arrow in place of the shortcut";
  EXPECT_EQ(flecha->nodo->text->color, paleta().text);
  EXPECT_FALSE(f.c.nodo(Busca::texto("Ctrl+E")));
}

// The exit ends only the child process that EXPECT_EXIT starts, so the test run goes on. Both the
// exit code and the message on stderr must match.
TEST(ContextMenuDeathTest, DummyPickStops) {
  EXPECT_EXIT(dummy_pick<Msg>(3), ::testing::ExitedWithCode(101),
              "internal error: entered unreachable code: submenu item usa on_pick_sub, no on_pick");
}

}  // namespace
}  // namespace fendrix_widget_context_menu
