// The tree's helpers against the worked values of its design, its rows on
// the headless frame, and the row painter read back from the scene.
#include "fendrix_widget_tree/tree.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace fendrix_widget_tree {
namespace {

namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;
namespace vs = platform_vector_scene;
using fendrix_widget_testing::Busca;
using fendrix_widget_testing::Cuadro;
using M = std::string;
using Rango = std::pair<std::size_t, std::size_t>;

// Each helper is checked with plain numbers, without building a view.
TEST(TreeHelpers, WorkedValues) {
  EXPECT_EQ(ventana_de_filas(100, 26, 260, 520), (Rango{2, 38}));
  // The first row would be -8 and is held at 0; the end is 520 / 26 = 20 plus 8.
  EXPECT_EQ(ventana_de_filas(100, 26, 0, 520), (Rango{0, 28}));
  EXPECT_EQ(ventana_de_filas(100, 0, 260, 520), (Rango{0, 100}));
  EXPECT_EQ(ventana_de_filas(100, 26, -50, 520), (Rango{0, 28}));
  EXPECT_EQ(ventana_de_filas(100, 26, 260, 0), (Rango{0, 100}));
  // From 160, floor(6.15) - 8 is below 0 and 260 / 26 + 8 is above 10, so both ends are held to
  // the row count.
  EXPECT_EQ(ventana_para(10, 26, 1000, 100), (Rango{0, 10})) << "the offset capped at 160";

  struct Paso {
    std::size_t count, current;
    std::int32_t step;
    std::size_t want;
  };
  // In order: no current row stepping forwards and backwards, a step held at the last row, one
  // held at the first, and an empty list, which gives 0 although no row 0 exists.
  for (const Paso& p : {Paso{5, kNinguna, 1, 0}, Paso{5, kNinguna, -1, 4}, Paso{5, 4, 1, 4}, Paso{5, 0, -3, 0},
                        Paso{0, 2, 1, 0}})
    EXPECT_EQ(step_visible(p.count, p.current, p.step), p.want) << p.current << " " << p.step;

  // 3 is there twice on purpose: a toggle erases the first match alone and keeps the order of the
  // rest.
  std::vector<std::uint64_t> sel{3, 7, 3};
  toggle_selection(sel, 3);
  EXPECT_EQ(sel, (std::vector<std::uint64_t>{7, 3}));
  sel = {3, 7, 3};
  toggle_selection(sel, 9);
  EXPECT_EQ(sel, (std::vector<std::uint64_t>{3, 7, 3, 9}));

  // 600 / 26 / 3 is about 7.7, rounded down to 7; for a viewport of 50 it is about 0.6, raised to
  // 1.
  EXPECT_EQ(cupo_de_pila(600, 26), 7u);
  EXPECT_EQ(cupo_de_pila(50, 26), 1u);
  EXPECT_EQ(cupo_de_pila(600, 0), 1u);

  // The tops 0 and 26 lie above slots 0 and 1 at 100 and 126, which fills the top. The last row
  // would end at 526, past the viewport's end at 400, so it goes to the bottom.
  const std::vector<std::pair<float, bool>> tres{{0, false}, {26, false}, {500, false}};
  EXPECT_EQ(reparto_fijadas(tres, 100, 300, 26, 2),
            (std::vector<std::optional<Placement>>{Placement{Lado::Arriba, 0}, Placement{Lado::Arriba, 1},
                                                   Placement{Lado::Abajo, 0}}));
  EXPECT_EQ(reparto_fijadas(tres, 100, 300, 0, 2), (std::vector<std::optional<Placement>>(3)));
  // Forced entries past both passes: above the middle (250) to the next free
  // top slot, below it to the next free bottom slot, none once full.
  const std::vector<std::pair<float, bool>> forzadas{{0, false}, {240, true}, {260, true}, {270, true}, {280, true}};
  // The first pass stops at 240, which is not above slot 1 at 126, and the second at once, since
  // 280 + 26 does not reach 400. The forced rows do the rest: 240 goes up, 260 and 270 go down,
  // and 280 finds the bottom full.
  EXPECT_EQ(reparto_fijadas(forzadas, 100, 300, 26, 2),
            (std::vector<std::optional<Placement>>{Placement{Lado::Arriba, 0}, Placement{Lado::Arriba, 1},
                                                   Placement{Lado::Abajo, 0}, Placement{Lado::Abajo, 1},
                                                   std::nullopt}));

  const Color a{0.1f, 0.2f, 0.3f, 0.4f}, b{0.9f, 0.8f, 0.7f, 1.0f};
  EXPECT_EQ(mezclar(a, b, -1), a);
  EXPECT_EQ(mezclar(a, b, 2), b);
  EXPECT_EQ(paleta_scroll_line_px(), 48.0f);
}

// Every handler gets a different message, so the answer to a click tells which one took it.
TreeRow<M> fila(std::string label, std::uint32_t depth, bool expandable = false, bool expanded = false,
                bool selected = false) {
  TreeRow<M> r;
  r.label = std::move(label);
  r.depth = depth;
  r.expandable = expandable;
  r.expanded = expanded;
  r.selected = selected;
  r.on_activate = "activar";
  r.on_toggle = "plegar";
  r.on_context = "contexto";
  r.on_double = "doble";
  return r;
}

// The pixel positions expected in the view tests follow from the row height 26 and indent 16 set
// here.
TreeSpec<M> arbol_de(std::vector<TreeRow<M>> rows, bool guides = true) {
  return TreeSpec<M>{std::move(rows), TreePalette{}, 26, 16, guides};
}

// Rows are move-only and an initializer list would copy its elements, so they are pushed one by
// one.
template <class... R>
std::vector<TreeRow<M>> filas(R&&... r) {
  std::vector<TreeRow<M>> v;
  (v.push_back(std::forward<R>(r)), ...);
  return v;
}

TEST(TreeRows, ToggleLabelAndMessages) {
  // Nodes are stored parents first: 0 is the tree, 1 the row, 2 its toggle cell, 3 the label's box
  // and 4 the text in it.
  const Cuadro<M> hoja(tree_view_con(arbol_de(filas(fila("hoja", 2))), {}, {}), 300, 200);
  const auto& nodos = hoja.base().m.nodes;
  EXPECT_EQ(nodos[0].semantics->role, fc::Role::Tree);
  EXPECT_EQ(nodos[1].semantics->role, fc::Role::TreeItem);
  EXPECT_EQ(*nodos[1].semantics->label, "hoja");
  EXPECT_FALSE(nodos[1].semantics->expanded) << "a leaf reports no expanded state";
  const auto toggle = *hoja.rect_de(2);
  EXPECT_EQ(toggle.x, 40.0f) << "padding 2 × 16 + 8";
  EXPECT_EQ(toggle.w, 16.0f);
  EXPECT_EQ(nodos[2].text->text, " ");
  // A leaf's cell has neither role nor handler; it only keeps the labels of leaves and branches
  // aligned.
  EXPECT_FALSE(nodos[2].semantics);
  EXPECT_FALSE(nodos[2].on_click);
  EXPECT_EQ(hoja.clic(toggle.x + 8, toggle.y + 13), std::optional<M>("activar")) << "falls through to the row";
  // y 17 is the middle of the first row: 4 of the tree's top padding plus half of 26.
  EXPECT_EQ(hoja.clic_derecho(150, 17), std::optional<M>("contexto"));
  EXPECT_EQ(hoja.doble_toque(150, 17), std::optional<M>("doble"));
  EXPECT_EQ(nodos[4].text->max_lines, std::optional<std::size_t>(1));
  EXPECT_TRUE(nodos[4].text->ellipsis);
  // The label's text inside its padding: 6 after the toggle, 8 before the row's end.
  const auto caja = *hoja.rect_de(3), texto = *hoja.rect_de(4);
  EXPECT_EQ(texto.x, toggle.x + toggle.w + 6.0f);
  EXPECT_EQ(texto.x + texto.w, caja.x + caja.w - 8.0f);
  EXPECT_EQ(hoja.clic(texto.x + 4, texto.y + 4), std::optional<M>("activar")) << "the text clicks as its row";

  // Both states of a branch: glyph, button name and expanded flag must change together, on the
  // toggle as well as on the row.
  for (const bool abierto : {false, true}) {
    const Cuadro<M> c(tree_view_con(arbol_de(filas(fila("Casa", 0, true, abierto))), {}, {}), 300, 200);
    const auto t = c.nodo(Busca::etiqueta(abierto ? "Plegar Casa" : "Desplegar Casa"));
    ASSERT_TRUE(t) << abierto;
    EXPECT_EQ(t->nodo->text->text, abierto ? "v" : ">");
    EXPECT_EQ(t->nodo->semantics->role, fc::Role::Button);
    EXPECT_EQ(t->nodo->semantics->expanded, abierto);
    EXPECT_EQ(c.base().m.nodes[1].semantics->expanded, abierto);
    // Here the toggle has a handler of its own, which takes the click before the row does.
    EXPECT_EQ(c.clic(t->rect.x + 8, t->rect.y + 13), std::optional<M>("plegar"));
    EXPECT_EQ(c.clic(200, t->rect.y + 13), std::optional<M>("activar")) << "on the label";
  }

  const Cuadro<M> sel(tree_view_con(arbol_de(filas(fila("elegida", 0, false, false, true))), {}, {}), 300, 200);
  const auto& n = sel.base().m.nodes[1];
  EXPECT_EQ(n.background, TreePalette{}.bg_selected);
  EXPECT_EQ(n.hover_background, TreePalette{}.bg_hover);
  // Selected, not checked; its level and a focus of its own.
  EXPECT_EQ(n.semantics->selected, true);
  EXPECT_FALSE(n.semantics->checked);
  EXPECT_EQ(hoja.base().m.nodes[1].semantics->selected, false);
  EXPECT_EQ(hoja.base().m.nodes[1].semantics->level, 2u);
  // No key was given, so this one is made from the label's hash and the depth.
  EXPECT_TRUE(n.rare().focus_key);
  // Two rows of one name in other places keep apart by the keys they are given.
  auto a = fila("Ana", 1), b = fila("Ana", 1);
  a.focus_key = 1;
  b.focus_key = 2;
  const Cuadro<M> dos(tree_view_con(arbol_de(filas(std::move(a), std::move(b))), {}, {}), 300, 200);
  const auto claves = fendrix_compositor::render::hit::focus_order(dos.base().m.nodes, dos.base().layout);
  EXPECT_EQ(claves, (std::vector<std::uint64_t>{1, 2}));
}

// The strokes the row painter draws on `r`.
std::vector<vs::Command> trazos(fc::PaintRect r, std::uint32_t depth, std::optional<float> progress) {
  vs::Scene s;
  // Guides are always on, so a caller that wants the bar alone passes depth 0.
  pintar_fila(s, r, depth, 16, true, progress, TreePalette{});
  return vs::decode(s.encoding());
}

TEST(TreeRows, GuidesAndProgress) {
  const Cuadro<M> plana(tree_view_con(arbol_de(filas(fila("raíz", 0))), {}, {}), 300, 200);
  // Guides are on in this spec, but a row at depth 0 has none to draw, so no painter is attached.
  EXPECT_FALSE(plana.base().m.nodes[1].painter) << "depth 0, no progress";

  const auto guias = trazos({10, 0, 300, 26}, 3, std::nullopt);
  ASSERT_EQ(guias.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto caja = guias[i].path.bounding_box();
    // The row starts at 10, then 8 + 7 to the first guide and 16 more for each level: 25, 41, 57.
    EXPECT_EQ(caja.x0, 10 + 15 + 16.0 * i);
    EXPECT_EQ(caja.y1 - caja.y0, 26.0);
    EXPECT_EQ(guias[i].stroke->width, 1.0);
    EXPECT_EQ(guias[i].stroke->start_cap, platform_geometry::Cap::Round);
    EXPECT_EQ(std::get<Color>(*guias[i].brush), TreePalette{}.guide);
  }

  // None of these values counts as visible progress, and at depth 0 there are no guides, so the
  // scene must stay empty.
  for (const float p : {0.0f, -0.1f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    EXPECT_TRUE(trazos({0, 0, 300, 26}, 0, p).empty()) << p;
  const auto lleno = trazos({0, 0, 300, 26}, 0, 1.5f);
  ASSERT_EQ(lleno.size(), 1u);
  const auto barra = lleno[0].path.bounding_box();
  // The bar starts after 8 of padding and the 16 of the toggle, and 8 stay free on the right: 300
  // - 24 - 8 = 268.
  EXPECT_EQ(barra.x0, 24.0);
  EXPECT_EQ(barra.x1, 24.0 + 268.0) << "1.5 drawn as 1: the whole available length";
  // The row's bottom at 26 less 1.5.
  EXPECT_EQ(barra.y0, 24.5);
  EXPECT_EQ(lleno[0].stroke->width, 1.5);
  // At full progress the alpha factor is 0.22 + 0.78 = 1, so the colour is the plain end of the
  // mix.
  EXPECT_EQ(std::get<Color>(*lleno[0].brush), mezclar(TreePalette{}.guide, TreePalette{}.bar_end, 1));

  // 33.2 - 24 - 8 leaves 1.2, and a tenth of that is raised to the minimum of 2.
  const auto corta = trazos({0, 0, 33.2f, 26}, 0, 0.1f);  // available 1.2
  ASSERT_EQ(corta.size(), 1u);
  EXPECT_NEAR(corta[0].path.bounding_box().width(), 2.0, 1e-9);
  EXPECT_TRUE(trazos({0, 0, 33.0f, 26}, 0, 0.5f).empty()) << "available 1";
  Color mitad = mezclar(TreePalette{}.guide, TreePalette{}.bar_end, 0.5f);
  // Halfway, the mixed colour's alpha is scaled by 0.61.
  mitad.a *= 0.22f + 0.78f * 0.5f;
  EXPECT_EQ(std::get<Color>(*trazos({0, 0, 300, 26}, 0, 0.5f)[0].brush), mitad);
}

TEST(TreeView, ScrollBodyEmptyListAndDecorator) {
  // The message carries the distance scrolled, so the text received shows how far one wheel step
  // goes.
  fendrix_widget_scroll::ScrollBinding<M> binding{fc::share<M(float)>([](float d) { return "scroll " + std::to_string(int(d)); }),
                                                  0, 200};
  std::vector<TreeRow<M>> muchas;
  // 30 rows of 26 make 780, well over the frame's 208, so there is something to scroll.
  for (int i = 0; i < 30; ++i) muchas.push_back(fila("fila " + std::to_string(i), 0));
  const Cuadro<M> con(tree_view_con(arbol_de(std::move(muchas)), {}, TreeScroll<M>{binding, std::nullopt}), 300, 208);
  const auto& nodos = con.base().m.nodes;
  // subtree_end is one past a node's last descendant. When node 1 ends where the whole tree does,
  // the root can have no second child.
  EXPECT_EQ(nodos[0].subtree_end, nodos.size());
  EXPECT_EQ(nodos[1].subtree_end, nodos.size()) << "one child: the scroll body";
  EXPECT_FALSE(nodos[1].semantics);
  // One wheel step is the default line of 48 pixels, the value paleta_scroll_line_px returns.
  EXPECT_EQ(con.rueda(100, 100, 0, 1).mensajes, (std::vector<M>{"scroll 48"}));

  const Cuadro<M> sin(tree_view_con(arbol_de(filas(fila("a", 0), fila("b", 0))), {}, {}), 300, 200);
  EXPECT_EQ(sin.base().m.nodes[1].semantics->role, fc::Role::TreeItem);
  // The first row's subtree ends exactly where the second row begins.
  EXPECT_EQ(sin.base().m.nodes[1].subtree_end, sin.nodo(Busca::etiqueta("b"))->indice) << "rows are siblings";

  const Cuadro<M> vacio(tree_view_con(arbol_de({}), {}, {}), 300, 200);
  EXPECT_EQ(vacio.base().m.nodes.size(), 1u);
  const Cuadro<M> vacio_con(tree_view_con(arbol_de({}), {}, TreeScroll<M>{binding, std::nullopt}), 300, 200);
  // The content column is the last node, and its height is the row count times 26, here 0.
  const auto columna = vacio_con.rect_de(vacio_con.base().m.nodes.size() - 1);
  EXPECT_EQ(columna->h, 0.0f) << "an empty content column";

  std::vector<std::pair<std::size_t, M>> vistos;
  // Records what it is called with and wraps the row in a labelled box, so both the call and the
  // replacement can be checked.
  TreeDecorator<M> deco = [&](fc::View<M> v, std::size_t i, M activar) {
    vistos.emplace_back(i, activar);
    fc::View<M> envoltura = fc::View<M>{}.with_children({});
    envoltura.children.push_back(std::move(v));
    return std::move(envoltura).aria_label("envuelta " + std::to_string(i));
  };
  const Cuadro<M> deco_c(tree_view_con(arbol_de(filas(fila("a", 0), fila("b", 1))), deco, {}), 300, 200);
  // One call per row in display order, each with the activation message copied before the row was
  // moved into its view.
  EXPECT_EQ(vistos, (std::vector<std::pair<std::size_t, M>>{{0, "activar"}, {1, "activar"}}));
  const auto e1 = deco_c.nodo(Busca::etiqueta("envuelta 1"));
  ASSERT_TRUE(e1);
  // The node straight after the wrapper is its first child: the row, with its role intact.
  EXPECT_EQ(deco_c.base().m.nodes[e1->indice + 1].semantics->role, fc::Role::TreeItem);
}

}  // namespace
}  // namespace fendrix_widget_tree
