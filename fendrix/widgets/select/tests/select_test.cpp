// The select menu on the headless frame (overlay layer, 1200 × 860).
#include "fendrix_widget_select/select.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fendrix_text/draw.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace fendrix_widget_select {
namespace {

namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;
namespace vs = platform_vector_scene;
using fendrix_widget_badge::BadgeTone;
using fendrix_widget_testing::Busca;
using fendrix_widget_testing::Cuadro;
using Msg = std::string;

// Apart from the two panel colours repeated in panel_style, no two fields share a colour, so a
// colour assertion in the tests below tells exactly which palette field a node was painted with.
// Keep new entries distinct for the same reason.
const SelectMenuPalette kPaleta{
    .search_bg = Color::rgba8(30, 36, 48),
    .status_bg = Color::rgba8(28, 32, 44),
    .hover_bg = Color::rgba8(36, 44, 60),
    .active_bg = Color::rgba8(58, 78, 128),
    .text = Color::rgba8(214, 222, 232),
    .text_active = Color::rgba8(255, 255, 255),
    .text_muted = Color::rgba8(140, 152, 170),
    .placeholder = Color::rgba8(100, 108, 124),
    .text_error = Color::rgba8(230, 90, 90),
    .accent = Color::rgba8(110, 140, 220),
    .panel_bg = Color::rgba8(22, 26, 36),
    .backdrop = Color::rgba8(0, 0, 0, 40),
    .panel_style = {Color::rgba8(22, 26, 36), Color::rgba8(110, 140, 220), 10.0, 0.0f, 0.03f},
    .radius = 10.0,
};

std::vector<SelectItem> items(std::size_t n) {
  std::vector<SelectItem> v;
  for (std::size_t i = 0; i < n; ++i) v.emplace_back("Ciudad " + std::to_string(i));
  return v;
}

// The baseline request that each test adjusts: panel asked for at (100, 100), 300 wide, fully open
// so no slide is added, nothing selected or highlighted, no retry message. The callbacks write
// their argument into the message, so a simulated click or hover shows which index the menu
// passed.
SelectMenuSpec<Msg> pedido(SelectState state, std::span<const std::size_t> visible, bool search = false) {
  return {.state = state,
          .visible = visible,
          .selected = {},
          .active = kNone,
          .show_search = search,
          .query = {},
          .empty_text = "Sin resultados",
          .x = 100,
          .y = 100,
          .viewport_w = 1200,
          .viewport_h = 860,
          .width = 300,
          .progress = 1,
          .on_pick = fc::share<Msg(std::size_t)>([](std::size_t k) { return "pick " + std::to_string(k); }),
          .on_hover = fc::share<Msg(std::size_t)>([](std::size_t i) { return "hover " + std::to_string(i); }),
          .on_close = "close",
          .on_retry = std::nullopt,
          .palette = kPaleta};
}

// Lays the menu out as the overlay above an empty base view, then reads the result back by node
// index. Nodes are stored parent first: 0 is the full-viewport root, 1 the panel, 2 its column,
// and the rows start at 3. The tests address nodes by these positions, so an extra wrapper in the
// menu's tree would shift them.
struct Frame {
  Cuadro<Msg> c;
  explicit Frame(SelectMenuSpec<Msg> s, float w = 1200, float h = 860)
      : c(fc::View<Msg>{}, w, h, select_menu_view(std::move(s))) {}
  const auto& nodos() const { return c.overlay()->m.nodes; }
  fl::Rect panel() const { return *c.rect_de(1); }
  // The panel's column: node 2; its children are the rows.
  std::vector<std::size_t> filas() const {
    std::vector<std::size_t> out;
    // subtree_end is the index just past a node's last descendant, so jumping to it lands on the
    // next sibling and skips the row's inner nodes. A column without children ends at 3 and gives
    // an empty list. The search header and the status row are children too, so they count as rows
    // here.
    for (std::size_t i = 3; i < nodos()[2].subtree_end; i = nodos()[i].subtree_end) out.push_back(i);
    return out;
  }
};

TEST(SelectMenu, HeightsFromTheFixedRows) {
  const std::vector<SelectItem> v = items(3);
  // With three items the valid indices are 0 to 2, so 3 is the first one out of range. The cases
  // below hold only spans over these vectors, which must therefore outlive them.
  const std::vector<std::size_t> ninguno, fuera{3, 7, 99}, algunos{0, 2};
  struct Case {
    const char* what;
    SelectState state;
    std::span<const std::size_t> visible;
    bool search;
    float h;
    std::size_t rows;
    const char* glyph;  // of the one status row, if any
  };
  // Each height is the content plus 14 of panel frame (7 above, 7 below). A status row is 40, an
  // ordinary row 34 and the header 38: 40 + 14 = 54, 38 + 40 + 14 = 92, 2 × 34 + 14 = 82. A list
  // holding only invalid indices is not empty, so it gets no status row and adds nothing: 14, or
  // 52 with the header.
  const Case cases[] = {
      {"empty visible: the status row", Ready{v}, ninguno, false, 54, 1, "∅"},
      {"empty visible, with the header", Ready{v}, ninguno, true, 92, 2, "∅"},
      {"every index out of range: no row", Ready{v}, fuera, false, 14, 0, nullptr},
      {"every index out of range, with the header", Ready{v}, fuera, true, 52, 1, nullptr},
      {"loading, whatever visible holds", Loading{}, algunos, false, 54, 1, "⟳"},
      {"an error", Error{"Sin conexión"}, algunos, false, 54, 1, "⚠"},
      {"two rows", Ready{v}, algunos, false, 82, 2, nullptr},
  };
  for (const Case& k : cases) {
    // The computed height and the laid-out one are checked against the same number, because
    // callers of panel_height rely on it matching what the view really occupies.
    EXPECT_EQ(panel_height(k.state, k.visible, k.search), k.h) << k.what;
    const Frame f(pedido(k.state, k.visible, k.search));
    EXPECT_EQ(f.panel().h, k.h) << k.what;
    EXPECT_EQ(f.filas().size(), k.rows) << k.what;
    if (k.glyph) {
      EXPECT_TRUE(f.c.nodo(Busca::texto(k.glyph))) << k.what;
    }
  }
  const Frame vacio(pedido(Ready{v}, ninguno));
  const auto t = vacio.c.nodo(Busca::texto("Sin resultados"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->nodo->text->color, kPaleta.text_muted);
  EXPECT_EQ(vacio.nodos()[vacio.filas()[0]].background, kPaleta.status_bg);
  // The whole content of the 54 high panel: 54 − 14 = 40.
  EXPECT_EQ(vacio.c.rect_de(vacio.filas()[0])->h, 40.0f);

  const Frame cargando(pedido(Loading{}, algunos));
  EXPECT_TRUE(cargando.c.nodo(Busca::texto("Cargando…")));
  // The visible list holds index 0, yet no item is drawn: while loading, the state decides and the
  // list is ignored.
  EXPECT_FALSE(cargando.c.nodo(Busca::texto("Ciudad 0")));
}

TEST(SelectMenu, ErrorRowAndItsRetryButton) {
  // The button exists only when on_retry holds a message, and the baseline request leaves it
  // empty.
  const Frame sin(pedido(Error{"Sin conexión"}, {}));
  EXPECT_FALSE(sin.c.nodo(Busca::texto("Reintentar")));
  EXPECT_EQ(sin.c.nodo(Busca::texto("Sin conexión"))->nodo->text->color, kPaleta.text_error);
  EXPECT_EQ(sin.c.nodo(Busca::texto("⚠"))->nodo->text->color, kPaleta.text_error);

  SelectMenuSpec<Msg> s = pedido(Error{"Sin conexión"}, {});
  s.on_retry = "retry";
  const Frame con(std::move(s));
  const auto b = con.c.nodo(Busca::texto("Reintentar"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->rect.w, 74.0f);
  EXPECT_EQ(b->rect.h, 24.0f);
  EXPECT_EQ(b->nodo->background, kPaleta.active_bg);
  EXPECT_EQ(b->nodo->hover_background, kPaleta.hover_bg);
  EXPECT_EQ(b->nodo->text->size, 11.5f);
  // Right end of the row: panel 100 + 300 − 7 − 10 (row padding).
  EXPECT_EQ(b->rect.x + b->rect.w, 383.0f);
  EXPECT_EQ(con.c.clic(b->rect.x + 10, b->rect.y + 10), std::optional<Msg>("retry"));
  // The point lies inside the panel but left of the button. The row has no message of its own, so
  // the click ends up with the same result as one on the backdrop.
  EXPECT_EQ(con.c.clic(150, 120), std::optional<Msg>("close")) << "the error row itself closes";
}

TEST(SelectMenu, TenRowsShrinkIntoTheContentBox) {
  const std::vector<SelectItem> v = items(10);
  const std::vector<std::size_t> todos{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const Frame f(pedido(Ready{v}, todos));
  // Ten rows of 34 plus the frame: 340 + 14 = 354. The height does not count the 2 between
  // neighbouring rows, which is why the rows must shrink to fit.
  EXPECT_EQ(f.panel().h, 354.0f);
  EXPECT_EQ(f.c.rect_de(2)->h, 352.0f) << "the column inside the padding 1";
  // Content box 352 − 12 = 340, rows and gaps need 340 + 18 = 358.
  float suma = 0;
  for (const std::size_t r : f.filas()) {
    EXPECT_LT(f.c.rect_de(r)->h, 34.0f) << r;
    suma += f.c.rect_de(r)->h;
  }
  // Nine gaps of 2 take 18 of the 340, leaving 322 for ten rows, about 32.2 each instead of 34.
  // The tolerance absorbs rounding of the laid-out heights.
  EXPECT_NEAR(suma, 340.0f - 18.0f, 1.0f);
  const fl::Rect ultima = *f.c.rect_de(f.filas().back());
  // The last row must end at the lower edge of the content box, 447, so the shrinking neither
  // overflows the panel nor leaves a hole at the bottom.
  EXPECT_NEAR(ultima.y + ultima.h, 100 + 354 - 7, 0.5f);
}

TEST(SelectMenu, Placement) {
  const std::vector<SelectItem> v = items(30);
  std::vector<std::size_t> muchos;
  for (std::size_t i = 0; i < 30; ++i) muchos.push_back(i);
  const std::vector<std::size_t> dos{0, 1};
  struct Case {
    const char* what;
    std::span<const std::size_t> visible;
    float x, y, progress;
    fl::Rect panel;
    float alpha;
  };
  // The panel keeps 4 from the viewport's edges, and the upper and left limits win when it cannot
  // fit. For x 1100: 1200 − 300 − 4 = 896. Thirty rows give 30 × 34 + 14 = 1034, more than 860, so
  // y falls back to 4. The slide adds (1 − progress) × 8 afterwards: at the bottom, 860 − 82 − 4 =
  // 774, then + 8 = 782.
  const Case cases[] = {
      {"near the right edge: right edge 4 from the viewport's", dos, 1100, 100, 1, {896, 100, 300, 82}, 1},
      {"taller than the viewport: y 4, not cut", muchos, 100, 300, 1, {100, 4, 300, 1034}, 1},
      {"taller, half open: 4 + the slide", muchos, 100, 300, 0.5f, {100, 8, 300, 1034}, 0.5f},
      {"progress 0: 8 below its place, transparent", dos, 100, 100, 0, {100, 108, 300, 82}, 0},
      {"progress 0 at the bottom: the slide after the clamp", dos, 100, 800, 0, {100, 782, 300, 82}, 0},
      {"left of the viewport", dos, -50, -50, 1, {4, 4, 300, 82}, 1},
  };
  for (const Case& k : cases) {
    SelectMenuSpec<Msg> s = pedido(Ready{v}, k.visible);
    s.x = k.x;
    s.y = k.y;
    s.progress = k.progress;
    const Frame f(std::move(s));
    EXPECT_EQ(f.panel(), k.panel) << k.what;
    // The fade is set on the root, so progress dims backdrop and panel together rather than each
    // on its own.
    EXPECT_EQ(f.nodos()[0].alpha, k.alpha) << k.what;
  }
}

TEST(SelectMenu, RootAndPanelFrame) {
  const std::vector<SelectItem> v = items(2);
  const std::vector<std::size_t> dos{0, 1};
  const Frame f(pedido(Ready{v}, dos));
  const auto& raiz = f.nodos()[0];
  EXPECT_EQ(*f.c.rect_de(0), (fl::Rect{0, 0, 1200, 860}));
  EXPECT_EQ(raiz.background, kPaleta.backdrop);
  EXPECT_FALSE(raiz.semantics) << "no role, no label";
  EXPECT_EQ(f.c.clic(700, 700), std::optional<Msg>("close"));
  // The panel starts at x 100 and its rows at 107, so 102 is on the panel but on no row. Such a
  // click closes the menu just like one outside it.
  EXPECT_EQ(f.c.clic(102, 120), std::optional<Msg>("close")) << "the panel's padding";
  const auto& panel = f.nodos()[1];
  EXPECT_EQ(panel.background, kPaleta.panel_bg);
  EXPECT_EQ(panel.corner_radius, 10.0);
  EXPECT_FALSE(panel.clip_children);
  EXPECT_FALSE(panel.rare().shadow);
  // One less than the panel's 10, matching the padding of 1 between the two, so the column's
  // corners run parallel to the panel's.
  EXPECT_EQ(f.nodos()[2].corner_radius, 9.0);
  EXPECT_TRUE(f.nodos()[2].painter) << "the panel signature painter";
}

TEST(SelectMenu, SearchHeader) {
  const std::vector<SelectItem> v = items(2);
  const std::vector<std::size_t> dos{0, 1};
  const Frame vacia(pedido(Ready{v}, dos, true));
  const auto h = vacia.filas()[0];
  // The header takes the first slot of the column: 100 + 7 on both axes, and 300 − 14 = 286 wide.
  // It is 34 high, while the height calculation reserves 38 for it.
  EXPECT_EQ(*vacia.c.rect_de(h), (fl::Rect{107, 107, 286, 34}));
  EXPECT_EQ(vacia.nodos()[h].background, kPaleta.search_bg);
  const auto lupa = vacia.c.nodo(Busca::texto("⌕"));
  ASSERT_TRUE(lupa);
  EXPECT_EQ(lupa->nodo->text->size, 13.0f);
  EXPECT_EQ(lupa->nodo->text->color, kPaleta.text_muted);
  EXPECT_EQ(lupa->rect.w, 16.0f);
  EXPECT_EQ(vacia.c.nodo(Busca::texto("Buscar…"))->nodo->text->color, kPaleta.placeholder);
  EXPECT_EQ(vacia.c.clic(200, 120), std::optional<Msg>("close"));

  SelectMenuSpec<Msg> s = pedido(Ready{v}, dos, true);
  s.query = "lim";
  const Frame con(std::move(s));
  const auto q = con.c.nodo(Busca::texto("lim"));
  ASSERT_TRUE(q);
  EXPECT_EQ(q->nodo->text->color, kPaleta.text);
  EXPECT_EQ(q->nodo->text->size, 12.5f);
  EXPECT_FALSE(con.c.nodo(Busca::texto("Buscar…")));
}

TEST(SelectMenu, PickGetsTheItemAndHoverThePosition) {
  const std::vector<SelectItem> v = items(3);
  // An order in which no item stands at its own position (0 shows item 2, 1 shows item 0, 2 shows
  // item 1), so mixing up item index and list position fails on any row.
  const std::vector<std::size_t> orden{2, 0, 1};
  std::vector<std::size_t> hover;
  SelectMenuSpec<Msg> s = pedido(Ready{v}, orden);
  s.on_hover = fc::share<Msg(std::size_t)>([&](std::size_t i) {
    hover.push_back(i);
    return "hover " + std::to_string(i);
  });
  // This handle is taken before the request is moved away. It accounts for the 1 in the count
  // below, and the three rows for the rest.
  const auto pick = s.on_pick;
  const Frame f(std::move(s));
  // The hover messages are made in advance, one call per row during the build, rather than when
  // the pointer arrives. A callback with side effects would therefore run without any hovering.
  EXPECT_EQ(hover, (std::vector<std::size_t>{0, 1, 2})) << "evaluated while building";
  EXPECT_EQ(pick.use_count(), 1 + 3) << "each row another reference, no copy";
  // First row at y 107–141.
  EXPECT_EQ(f.c.clic(200, 124), std::optional<Msg>("pick 2"));
  EXPECT_EQ(f.c.entrar(200, 124), std::optional<Msg>("hover 0"));
  // The gap and the slightly shrunk rows put the second row at about 142, so 160 is well inside
  // it. It shows position 1, which is item 0.
  EXPECT_EQ(f.c.clic(200, 124 + 36), std::optional<Msg>("pick 0"));
  const auto& fila = f.nodos()[f.filas()[0]];
  EXPECT_EQ(fila.semantics->role, fc::Role::Button);
  EXPECT_EQ(*fila.semantics->label, "Ciudad 2");
}

TEST(SelectMenu, RowStates) {
  std::vector<SelectItem> v = items(4);
  v[1].enabled = false;
  v[2] = SelectItem("Lima").with_sublabel("Perú").with_icon("★");
  v[3] = SelectItem("Cusco").with_icon("★");
  // The order is the identity, so r[k] below is the row of item k, and the selected and active
  // numbers can be read either way.
  const std::vector<std::size_t> orden{0, 1, 2, 3};
  const std::vector<std::size_t> elegidos{1, 3};
  SelectMenuSpec<Msg> s = pedido(Ready{v}, orden);
  s.selected = elegidos;
  s.active = 2;
  const Frame f(std::move(s));
  const auto& n = f.nodos();
  const auto r = f.filas();
  ASSERT_EQ(r.size(), 4u);
  // Row: bar +1, check column +2, icon box +3 when an icon, then the texts.
  // A checked disabled row: "✓" in accent, its label muted, no messages.
  EXPECT_EQ(n[r[1] + 2].text->text, "✓");
  EXPECT_EQ(n[r[1] + 2].text->color, kPaleta.accent);
  EXPECT_EQ(n[r[1] + 4].text->color, kPaleta.text_muted);
  EXPECT_EQ(n[r[1]].semantics->pressed, std::optional(true));
  EXPECT_EQ(n[r[1]].rare().on_click_at, nullptr);
  EXPECT_EQ(n[r[1]].rare().on_pointer_enter, std::nullopt);
  EXPECT_FALSE(n[r[1]].hover_background);
  // A point in row 1, the disabled one. Having no handler, it lets the click through to the close
  // message instead of swallowing it.
  EXPECT_EQ(f.c.clic(200, 107 + 36 + 17), std::optional<Msg>("close"));
  // An ordinary row: empty check column, text colour, hover fill, not pressed.
  EXPECT_FALSE(n[r[0] + 2].text);
  EXPECT_EQ(n[r[0] + 4].text->color, kPaleta.text);
  EXPECT_EQ(n[r[0]].hover_background, kPaleta.hover_bg);
  EXPECT_EQ(n[r[0]].semantics->pressed, std::optional(false));
  EXPECT_FALSE(n[r[0] + 1].background) << "no bar";
  // The highlighted row with a second line: 46 high, active fill, accent
  // bar 3 × 55 %, icon in accent, label active, second line muted at 11.
  // 148 of rows in a content box of 148: the gaps make them shrink a little.
  EXPECT_EQ(f.panel().h, 34 + 34 + 46 + 34 + 14.0f);
  // The three gaps of 2 need 6 out of 148. Taken in proportion to height, that leaves about 44.1
  // for the tall row and 32.6 for the others, a difference near 11.5 instead of 12.
  EXPECT_NEAR(f.c.rect_de(r[2])->h - f.c.rect_de(r[0])->h, 12.0f, 1.0f);
  EXPECT_EQ(n[r[2]].background, kPaleta.active_bg);
  EXPECT_EQ(n[r[2] + 1].background, kPaleta.accent);
  EXPECT_EQ(f.c.rect_de(r[2] + 1)->w, 3.0f);
  EXPECT_NEAR(f.c.rect_de(r[2] + 1)->h, 0.55f * f.c.rect_de(r[2])->h, 0.5f);
  EXPECT_EQ(n[r[2] + 3].text->color, kPaleta.accent);
  EXPECT_EQ(f.c.rect_de(r[2] + 3)->w, 22.0f);
  EXPECT_EQ(n[r[2] + 5].text->color, kPaleta.text_active);
  EXPECT_EQ(n[r[2] + 6].text->text, "Perú");
  EXPECT_EQ(n[r[2] + 6].text->color, kPaleta.text_muted);
  EXPECT_EQ(n[r[2] + 6].text->size, 11.0f);
  // A row not highlighted: its icon muted.
  EXPECT_EQ(n[r[3] + 3].text->color, kPaleta.text_muted);
  EXPECT_EQ(n[r[3]].semantics->pressed, std::optional(true));
}

TEST(SelectMenu, ActiveDisabledOrSkippedIsNotHighlighted) {
  std::vector<SelectItem> v = items(3);
  v[0].enabled = false;
  // Position 1 is out of range: skipped, but still counted for `active`.
  const std::vector<std::size_t> orden{0, 9, 2};
  SelectMenuSpec<Msg> s = pedido(Ready{v}, orden);
  s.active = 0;
  const Frame f(std::move(s));
  EXPECT_FALSE(f.nodos()[f.filas()[0]].background) << "a disabled row is never highlighted";
  SelectMenuSpec<Msg> t = pedido(Ready{v}, orden);
  t.active = 2;
  const Frame g(std::move(t));
  ASSERT_EQ(g.filas().size(), 2u);
  // Index 1 among the drawn rows, but position 2 in the list, because the invalid entry between
  // them draws nothing. Numbering the drawn rows instead would highlight the wrong one.
  EXPECT_EQ(g.nodos()[g.filas()[1]].background, kPaleta.active_bg);
  EXPECT_EQ(g.c.entrar(200, 107 + 36 + 17), std::optional<Msg>("hover 2"));
}

TEST(SelectMenu, Badges) {
  std::vector<SelectItem> v = items(4);
  // One item per badge form: a text gives a pill, a count gives a number capped at "99+" (250
  // here), neither gives a plain dot, and the last is a text short enough to hit the pill's
  // minimum width.
  v[0].badge = SelectBadge{"Nuevo", std::nullopt, BadgeTone::Success};
  v[1].badge = SelectBadge{std::nullopt, 250, BadgeTone::Danger};
  v[2].badge = SelectBadge{std::nullopt, std::nullopt, BadgeTone::Warning};
  v[3].badge = SelectBadge{"·", std::nullopt, BadgeTone::Neutral};
  const std::vector<std::size_t> orden{0, 1, 2, 3};
  const Frame f(pedido(Ready{v}, orden));
  const auto pill = f.c.nodo(Busca::texto("Nuevo"));
  ASSERT_TRUE(pill);
  EXPECT_FLOAT_EQ(text_badge_width("Nuevo"), std::max(fendrix_text::text_width("Nuevo", 10) + 14.0f, 18.0f));
  EXPECT_NEAR(pill->rect.w, text_badge_width("Nuevo"), 0.5f) << "laid out to whole pixels";
  EXPECT_GT(pill->rect.w, 18.0f);
  EXPECT_EQ(pill->rect.h, 16.0f);
  EXPECT_EQ(pill->nodo->background, Color::rgba8(70, 180, 110)) << "tone 1";
  EXPECT_EQ(pill->nodo->text->color, Color::rgba8(248, 248, 250));
  EXPECT_EQ(pill->nodo->text->size, 10.0f);
  EXPECT_EQ(pill->nodo->corner_radius, 4.0);
  EXPECT_EQ(pill->rect.x + pill->rect.w, 383.0f) << "at the row's right end";
  EXPECT_TRUE(f.c.nodo(Busca::texto("99+"))) << "the count badge";
  EXPECT_EQ(f.c.nodo(Busca::texto("99+"))->nodo->background, Color::rgba8(220, 80, 80));
  const auto& n = f.nodos();
  const std::size_t punto = f.filas()[2] + 5;  // bar, check, texts (and its line), then the dot
  EXPECT_EQ(n[punto].background, Color::rgba8(220, 160, 40));
  EXPECT_EQ(f.c.rect_de(punto)->w, 8.0f);
  // The formula is the text's width plus 14, but at least 18, so the minimum applies to texts up
  // to 4 wide.
  EXPECT_EQ(f.c.nodo(Busca::texto("·"))->rect.w, 18.0f) << "a short text keeps the minimum 18";
}

TEST(SelectMenu, PictureInPlaceOfTheIcon) {
  // 4 × 4 pixels of four bytes each. The blob shares ownership of this buffer, and the address
  // comparison below shows that the menu kept using it.
  const auto pixeles = std::make_shared<std::vector<std::uint8_t>>(4 * 4 * 4, std::uint8_t{200});
  std::vector<SelectItem> v = items(1);
  v[0].icon = "★";
  vs::ImageBrush brush;
  brush.image.data = vs::Blob::from_shared(pixeles, *pixeles);
  brush.image.width = 4;
  brush.image.height = 4;
  v[0].image = brush;
  const std::vector<std::size_t> uno{0};
  const Frame f(pedido(Ready{v}, uno));
  const std::size_t foto = f.filas()[0] + 3;
  ASSERT_TRUE(f.nodos()[foto].rare().image);
  EXPECT_EQ(f.nodos()[foto].rare().image->image.data.data(), pixeles->data()) << "the pixels shared, not copied";
  // Across: content edge 107, row padding 8, bar 3, gap 4, check column 18, gap 4, so x is 144.
  // Down: a single row has no gaps and keeps its full 34, so the 22 high picture is centred with
  // (34 − 22) / 2 = 6 above it.
  EXPECT_EQ(*f.c.rect_de(foto), (fl::Rect{107 + 8 + 3 + 4 + 18 + 4, 107 + 6, 22, 22}));
  EXPECT_EQ(f.nodos()[foto].corner_radius, 4.0);
  EXPECT_FALSE(f.c.nodo(Busca::texto("★"))) << "no icon beside the picture";
}

// Every glyph the two menus draw as text comes from a font (none is the
// missing-glyph box, id 0): "⌕" only DejaVu Sans Mono has, reached through
// the typesetter's fallback. The three status rows are written as a PNG.
TEST(SelectMenu, StatusGlyphsComeFromAFont) {
  for (const char* g : {"⟳", "∅", "⚠", "✓", "›", "⌕"}) {
    const Cuadro<Msg> c(fc::View<Msg>{}.with_text(g, 14.0f, kPaleta.text), 100, 40);
    const vs::Scene escena = c.escena();
    std::vector<std::uint32_t> ids;
    for (const vs::Command& k : vs::decode(escena.encoding()))
      if (k.kind == vs::CommandKind::GlyphRun)
        for (const vs::Glyph& gl : k.glyphs) ids.push_back(gl.id);
    // Each string is one character, so exactly one glyph is expected. Without this check an empty
    // list would make the read of ids[0] below invalid.
    ASSERT_EQ(ids.size(), 1u) << g;
    EXPECT_NE(ids[0], 0u) << g << " is drawn as the missing glyph";
  }
  const std::vector<SelectItem> v = items(1);
  const std::vector<std::size_t> ninguno;
  // Placement follows the request's 1200 × 860 viewport, not the 500 × 400 picture, so the y
  // values are chosen to fit it without overlap: the loading panel covers 100–192, the error
  // 200–292 and the empty one 310–364.
  SelectMenuSpec<Msg> error = pedido(Error{"Sin conexión con el servidor"}, {}, true);
  error.y = 200;
  error.on_retry = "retry";
  SelectMenuSpec<Msg> vacio = pedido(Ready{v}, ninguno);
  vacio.y = 310;
  fc::View<Msg> tres;
  tres.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  tres.children.push_back(select_menu_view(pedido(Loading{}, {}, true)));
  tres.children.push_back(select_menu_view(std::move(error)));
  tres.children.push_back(select_menu_view(std::move(vacio)));
  // Out of the normal flow the three menus all start at the picture's origin. As flow children
  // they would be laid out one after another and the y values above would no longer hold.
  for (fc::View<Msg>& m : tres.children) m.style.position = fl::Position::Absolute;
  const Cuadro<Msg> c(std::move(tres), 500, 400);
  fendrix_widget_testing::guardar_png(c.pixeles(Color::rgba8(70, 78, 96)), "select-estados");
}

}  // namespace
}  // namespace fendrix_widget_select
