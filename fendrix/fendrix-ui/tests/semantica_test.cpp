/*
 * Turns mounted views into accessibility tree updates and sends actions on their nodes back as
 * application messages, checking both directions. The first group of tests needs no event loop:
 * Cuadro mounts a view, lays it out in 400 × 400, and the tests compare the update and the answers
 * to actions with literal values. The second group schedules calls on the recording back end of a
 * Corrida; correr then runs them, so what they noted is checked after it returns. Node ids tie
 * everything together: 1 is the window, 1000 + i is the node mounted i-th, and overlay and
 * external nodes have ranges of their own. Mounting goes depth first, so adding or moving a box in
 * a view shifts the ids that the expectations name.
 */
#include "fendrix_ui/a11y.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../xtests/demo/demo_app.hpp"
#include "kit/corrida.hpp"

namespace fendrix_ui::semantica_prueba {
namespace {

using fendrix_compositor::Role;
using fendrix_compositor::View;
using fendrix_wire_escena::accesible::ArbolAccesible;
using fendrix_wire_escena::accesible::NodoAccesible;
using kit::Corrida;
using platform_accessibility::Action;
using platform_accessibility::NodeId;
using platform_accessibility::TreeUpdate;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using V = View<int>;

// The position counts from the parent box, not from the window, so the expected bounds of nested
// boxes are sums along the path from the root.
V caja(float x, float y, float w, float h) { return demo::DemoApp::caja(x, y, w, h); }
template <class... T>
V con(V v, T&&... hijos) {
  // An initializer list would copy its elements, so the children are pushed one by one. The comma
  // fold runs left to right, which keeps argument order and with it the mounted indices.
  std::vector<V> lista;
  (lista.push_back(std::forward<T>(hijos)), ...);
  return std::move(v).with_children(std::move(lista));
}
// An on_click_at that notes its arguments and answers `msg`.
using Llamadas = std::shared_ptr<std::vector<std::array<float, 4>>>;
V anota_click_at(V v, const Llamadas& l, int msg) {
  // The shared pointer is captured by copy, so the test can still read the record after the view
  // has been moved into a frame.
  return std::move(v).on_click_at([l, msg](float x, float y, float w, float h) {
    l->push_back({x, y, w, h});
    return msg;
  });
}
V oculto(V v) {
  // emplace starts from a fresh value, so semantics set on the view before this call would be
  // lost.
  v.semantics.emplace().hidden = true;
  return v;
}

// One frame without a runtime. The order of the fields matters, since members are initialised in
// declaration order: mount fills tree and gives m its root, and layout is then computed from both.
struct Cuadro {
  fendrix_layout::LayoutTree tree;
  fendrix_compositor::render::montaje::Mounted<int> m;
  fendrix_layout::ComputedLayout layout;
  explicit Cuadro(V root)
      : m(fendrix_compositor::render::montaje::mount(tree, std::move(root))), layout(*tree.compute(m.root, 400, 400)) {}
  // foco is a mounted index, not a node id; without one the update's focus falls on the window, or
  // on a focused node inside an external tree.
  TreeUpdate arbol(std::optional<std::size_t> foco = std::nullopt) const {
    return a11y::build_tree(m, layout, foco, "w", platform_accessibility::TreeId{});
  }
  // Takes the mounted index of a node of the view itself and gives the message the action would
  // send, or nothing when the node has no answer to it.
  std::optional<int> propia(std::size_t i, std::uint8_t accion) const {
    return a11y::accion_propia(m, layout, i, accion);
  }
  // Takes a node id instead of an index, because the id of a grafted node holds both its owner's
  // index and its own place in the external tree.
  std::optional<int> externa(NodeId id, std::uint8_t accion) const {
    return a11y::accion_externa(m, layout, id, accion);
  }
};

// The result points into u, so the update must outlive its use: a temporary lasts just to the end
// of the full expression. An absent id gives null.
const platform_accessibility::Node* nodo(const TreeUpdate& u, NodeId id) {
  for (const auto& [i, n] : u.nodes)
    if (i == id) return &n;
  return nullptr;
}
// Keeps the update's order, so an ElementsAre over the result checks the sequence of the nodes as
// well as their presence.
std::vector<NodeId> ids(const TreeUpdate& u) {
  std::vector<NodeId> out;
  for (const auto& p : u.nodes) out.push_back(p.first);
  return out;
}

TEST(A11yTree, Identifiers) {
  // The expected value is 2^40 + 3 · 2^24 + 5: owner 3 and inner node 5 sit in separate bits of
  // the id.
  EXPECT_EQ(a11y::id_externo(3, 5), 1'099'561'959'429u);
  // Mounted nodes begin at 1000, so 999 belongs to none of them, while 1003 is 1003 − 1000 = 3.
  EXPECT_EQ(a11y::mounted_idx_for(999), std::nullopt);
  EXPECT_EQ(a11y::mounted_idx_for(1003), 3u);
  EXPECT_EQ(a11y::node_id_for(3), 1003u);
  EXPECT_EQ(a11y::rol_de(31), platform_accessibility::Role::Splitter);
  // A role code without a mapping gives the same generic container as a missing role.
  EXPECT_EQ(a11y::rol_externo(32), platform_accessibility::Role::GenericContainer);
  EXPECT_EQ(a11y::rol_externo(std::nullopt), platform_accessibility::Role::GenericContainer);
  EXPECT_TRUE(a11y::es_campo(true, 29));
  EXPECT_FALSE(a11y::es_campo(false, 1));
}

TEST(A11yTree, HiddenNodesLeaveWithTheirSubtree) {
  // 0 root, 1 hidden (2 its child), 3 a text.
  const Cuadro c(con(caja(0, 0, 300, 300), con(oculto(caja(0, 0, 50, 50)), caja(0, 0, 10, 10)),
                    caja(10, 20, 30, 40).with_text("t", 12, {})));
  const TreeUpdate u = c.arbol();
  // The text keeps 1003, from its mounted index 3, although nodes 1 and 2 are left out; ids are
  // not renumbered around hidden nodes.
  EXPECT_THAT(ids(u), ElementsAre(1, 1000, 1003));
  EXPECT_THAT(nodo(u, 1)->children, ElementsAre(1000));
  EXPECT_THAT(nodo(u, 1000)->children, ElementsAre(1003));
  // Bounds hold edges, not a size: 10 + 30 = 40 and 20 + 40 = 60.
  EXPECT_EQ(nodo(u, 1003)->bounds, (platform_accessibility::Bounds{10, 20, 40, 60}));
  EXPECT_EQ(nodo(u, 1003)->label, "t");
  EXPECT_EQ(u.focus, 1u);
  EXPECT_EQ(nodo(u, 1)->label, "w");

  // With the root itself hidden, the window node is still sent, without children.
  const Cuadro sin(oculto(con(caja(0, 0, 300, 300), caja(0, 0, 10, 10))));
  const TreeUpdate v = sin.arbol();
  EXPECT_THAT(ids(v), ElementsAre(1));
  EXPECT_THAT(nodo(v, 1)->children, IsEmpty());
}

TEST(A11yTree, ClickTargetsAndTheirActions) {
  auto boton = [](auto&&... hijos) { return con(caja(0, 0, 100, 40).role(Role::Button), std::move(hijos)...); };
  auto texto = [](int msg) { return caja(0, 0, 20, 10).with_text("x", 12, {}).with_on_click(msg); };
  // The button has no handler of its own; it takes over the click of the single clickable node
  // below it, and so answers with that text's message 7.
  const Cuadro uno(boton(texto(7)));
  EXPECT_TRUE(nodo(uno.arbol(), 1000)->has_action(Action::Click));
  EXPECT_EQ(uno.propia(0, a11y::kClick), 7);

  // With two clickable nodes below, there is no telling which one a click on the button means, so
  // the action is neither offered nor answered.
  const Cuadro dos(boton(texto(7), texto(8)));
  EXPECT_FALSE(nodo(dos.arbol(), 1000)->has_action(Action::Click));
  EXPECT_EQ(dos.propia(0, a11y::kClick), std::nullopt);

  // Expanding and collapsing have no message of their own: they reuse the click's, and just in the
  // direction that changes the state. A collapsed item with a click target answers 5 to expand and
  // nothing to collapse; without a target the expanded state alone offers no action.
  struct Caso {
    std::optional<bool> expandido;
    bool objetivo;
    bool click, expand, collapse;
    std::optional<int> al_expandir, al_colapsar;
  };
  const Caso casos[] = {
      {std::nullopt, true, true, false, false, std::nullopt, std::nullopt},
      {false, true, true, true, false, 5, std::nullopt},
      {true, true, true, false, true, std::nullopt, 5},
      {false, false, false, false, false, std::nullopt, std::nullopt},
      {true, false, false, false, false, std::nullopt, std::nullopt},
  };
  for (const Caso& k : casos) {
    V v = caja(0, 0, 100, 40).role(Role::TreeItem);
    if (k.objetivo) v = std::move(v).with_on_click(5);
    if (k.expandido) v = std::move(v).aria_expanded(*k.expandido);
    const Cuadro c(std::move(v));
    // The update needs a name here because n points into it through all the checks below.
    const TreeUpdate u = c.arbol();
    const auto* n = nodo(u, 1000);
    SCOPED_TRACE(::testing::Message() << k.expandido.value_or(-1) << " " << k.objetivo);
    EXPECT_EQ(n->has_action(Action::Click), k.click);
    EXPECT_EQ(n->has_action(Action::Expand), k.expand);
    EXPECT_EQ(n->has_action(Action::Collapse), k.collapse);
    EXPECT_EQ(c.propia(0, a11y::kExpandir), k.al_expandir);
    EXPECT_EQ(c.propia(0, a11y::kColapsar), k.al_colapsar);
  }

  // on_click_at gets the node's centre and size.
  auto llamadas = std::make_shared<std::vector<std::array<float, 4>>>();
  const Cuadro at(anota_click_at(caja(10, 10, 80, 30), llamadas, 3));
  EXPECT_EQ(at.propia(0, a11y::kClick), 3);
  // The centre is measured inside the node: 80 / 2 = 40 and 30 / 2 = 15. The node's own offset of
  // (10, 10) does not enter.
  EXPECT_THAT(*llamadas, ElementsAre(std::array<float, 4>{40, 15, 80, 30}));
  // on_click_screen gets the node's rectangle, as a pointer's click passes it.
  auto pantalla = std::make_shared<std::vector<std::array<float, 4>>>();
  // The clickable box is mounted third, after the root and its parent, hence index 2 and id 1002
  // below.
  const Cuadro combo(con(caja(0, 0, 400, 400),
                        con(caja(10, 20, 200, 100), caja(30, 40, 120, 28).on_click_screen(
                                                        [pantalla](float x, float y, float w, float h) {
                                                          pantalla->push_back({x, y, w, h});
                                                          return 9;
                                                        }))));
  EXPECT_TRUE(nodo(combo.arbol(), 1002)->has_action(Action::Click));
  EXPECT_EQ(combo.propia(2, a11y::kClick), 9);
  // Here the offsets of the ancestors are added, 10 + 30 = 40 and 20 + 40 = 60, and the point is
  // the node's corner, not its centre.
  EXPECT_THAT(*pantalla, ElementsAre(std::array<float, 4>{40, 60, 120, 28}));  // in the window
  // One answering nothing gives the action nothing to send.
  const Cuadro nada(caja(10, 10, 80, 30).on_click_at([](float, float, float, float) { return std::optional<int>(); }));
  EXPECT_EQ(nada.propia(0, a11y::kClick), std::nullopt);
}

// The clip acts on what lies below the box, not on the box itself; nested clips narrow each other.
V recorta(V v) {
  v.clip_children = true;
  return v;
}

TEST(A11yTree, WhatItsClipsHideIsOffscreen) {
  // An area 200 × 100 at y 50 clipping its rows (absolute y in the comments),
  // a clip inside it at x 100 that leaves only its top 50, an owner of an
  // external tree whose one node hangs below the area, and a box beyond the
  // area but under no clip.
  auto arbol = std::make_shared<ArbolAccesible>();
  arbol->nodos.resize(2);
  arbol->nodos[0].hijos = {1};
  // The position is relative to the owner, so the node's top is at 50 + 40 + 60 = 150, exactly
  // where the area ends.
  std::tie(arbol->nodos[1].y, arbol->nodos[1].ancho, arbol->nodos[1].alto) = std::tuple(60.0f, 10.0f, 10.0f);
  V dueno = caja(150, 40, 40, 40);  // 90–130; its node at 150–160
  dueno.raro().external_tree = arbol;
  const Cuadro c(con(caja(0, 0, 400, 400),
                     con(recorta(caja(0, 50, 200, 100)),
                         caja(0, 10, 50, 20),                                   // 1002: 60–80
                         caja(0, 90, 50, 20),                                   // 1003: 140–160, across the edge
                         caja(0, 100, 50, 20),                                  // 1004: 150–170, on the edge
                         caja(0, -30, 50, 20),                                  // 1005: 20–40, above
                         con(recorta(caja(100, 0, 50, 50)), caja(0, 60, 10, 10),  // 1006, 1007: 110–120
                             caja(0, 40, 10, 20)),                              // 1008: 90–110
                         std::move(dueno)),                                     // 1009
                     caja(0, 300, 50, 20)));                                    // 1010
  const TreeUpdate u = c.arbol();
  // Touching the clip's edge is not enough to be showing: 1004 begins at 150, where the area ends,
  // and counts as offscreen, while 1003 still has 140 to 150 inside. 1007 lies within the area's
  // 50 to 150 but under the inner clip, which ends at 100. The external node is held to its
  // owner's clips.
  const std::pair<NodeId, bool> esperado[] = {{1000, false}, {1001, false}, {1002, false}, {1003, false},
                                              {1004, true},  {1005, true},  {1006, false}, {1007, true},
                                              {1008, false}, {1009, false}, {a11y::id_externo(9, 1), true},
                                              {1010, false}};
  for (const auto& [id, fuera] : esperado) {
    // Offscreen nodes stay in the update and carry a flag, unlike hidden ones, which leave it. The
    // assertion also keeps the next line from following a null pointer.
    ASSERT_TRUE(nodo(u, id)) << id;
    EXPECT_EQ(nodo(u, id)->offscreen, fuera) << id;
  }
}

TEST(A11yTree, ExternalTrees) {
  auto externo = [](std::optional<std::uint32_t> foco) {
    auto a = std::make_shared<ArbolAccesible>();
    a->nodos.resize(4);
    // Index 9 is past the list of four, and following 0 from 0 would never end.
    a->nodos[0].hijos = {1, 0, 9, 2};  // itself and 9 are not followed
    auto& n1 = a->nodos[1];
    std::tie(n1.x, n1.y, n1.ancho, n1.alto, n1.rol, n1.pulsable) = std::tuple(10.0f, 5.0f, 20.0f, 10.0f, 0, true);
    auto& n2 = a->nodos[2];  // a text input
    // This node lies partly outside its 120 × 60 owner, with its centre at (150 + 50, −50 + 5) =
    // (200, −45), which exercises the clamping of the click point.
    std::tie(n2.hijos, n2.x, n2.y, n2.ancho, n2.alto, n2.rol) =
        std::tuple(std::vector<std::uint32_t>{1}, 150.0f, -50.0f, 100.0f, 10.0f, 1);
    a->nodos[3].pulsable = true;  // unreachable
    a->foco = foco;
    return a;
  };
  auto llamadas = std::make_shared<std::vector<std::array<float, 4>>>();
  // Builds a new view for each frame, since mounting consumes it, while every view writes to the
  // same record of calls.
  auto montar = [&](std::optional<std::uint32_t> foco) {
    V dueno = anota_click_at(caja(100, 200, 120, 60), llamadas, 6);
    // The answer carries the inner index it was given, so the test can tell which external node
    // the action reached.
    dueno.raro().on_external_action = fendrix_compositor::share<std::optional<int>(std::uint32_t)>(
        [](std::uint32_t k) -> std::optional<int> { return 900 + int(k); });
    dueno.raro().external_tree = externo(foco);
    return con(caja(0, 0, 400, 400), std::move(dueno));
  };
  // The owner is the root's first child, so its mounted index is 1.
  const NodeId e0 = a11y::id_externo(1, 0), e1 = a11y::id_externo(1, 1), e2 = a11y::id_externo(1, 2);

  const Cuadro c(montar(4));  // a focus index equal to the list length
  const TreeUpdate u = c.arbol();
  // The grafted nodes follow their owner. Node 3 is in the list, but no followed link leads to it,
  // so it gets no entry.
  EXPECT_THAT(ids(u), ElementsAre(1, 1000, 1001, e0, e1, e2));
  EXPECT_THAT(nodo(u, 1001)->children, ElementsAre(e0));
  EXPECT_THAT(nodo(u, e0)->children, ElementsAre(e1, e2));
  // Following it would hang e1 from two parents, e0 and e2.
  EXPECT_THAT(nodo(u, e2)->children, IsEmpty());  // a backward link
  // The owner's corner is added to the node's: 100 + 10 = 110 and 200 + 5 = 205, then the size of
  // 20 × 10 gives the other two edges.
  EXPECT_EQ(nodo(u, e1)->bounds, (platform_accessibility::Bounds{110, 205, 130, 215}));
  EXPECT_TRUE(nodo(u, e1)->has_action(Action::Click));
  EXPECT_TRUE(nodo(u, e2)->has_action(Action::Focus));  // a text input
  EXPECT_TRUE(nodo(u, e0)->has_action(Action::ScrollIntoView));
  // Valid indices end at 3, so a focus of 4 names no node and the window keeps the focus.
  EXPECT_EQ(u.focus, 1u);
  EXPECT_EQ(Cuadro(montar(2)).arbol().focus, e2);
  EXPECT_EQ(Cuadro(montar(2)).arbol(1).focus, e2);  // the owner's focus passes to its focused node
  // The index is within the list, but the node is not in the update; focusing it would name an id
  // that the update does not hold.
  EXPECT_EQ(Cuadro(montar(3)).arbol().focus, 1u);   // not grafted

  // A click on an external node is answered by its owner's on_click_at, at the point of that
  // node's centre.
  EXPECT_EQ(c.externa(e1, a11y::kClick), 6);
  // Focusing a text input goes the same way as a click, and therefore leaves the second entry in
  // the record.
  EXPECT_EQ(c.externa(e2, a11y::kFoco), 6);
  EXPECT_EQ(c.externa(e2, a11y::kClick), std::nullopt);  // not clickable
  EXPECT_EQ(c.externa(e1, a11y::kExpandir), std::nullopt);  // no expanded state
  // The node's centre in the 120 × 60 owner: (20, 10); (200, −45) clamped to (120, 0).
  EXPECT_THAT(*llamadas, ElementsAre(std::array<float, 4>{20, 10, 120, 60}, std::array<float, 4>{120, 0, 120, 60}));
  // Scrolling into view goes to on_external_action with the inner index instead: 900 + 2.
  EXPECT_EQ(c.externa(e2, a11y::kAlVista), 902);
  EXPECT_EQ(c.externa(e1, 16), std::nullopt);
  // Neither a node past the end of the external list nor an owner that is not mounted, here index
  // 7 of a view with two nodes, gets an answer.
  EXPECT_EQ(c.externa(a11y::id_externo(1, 4), a11y::kAlVista), std::nullopt);
  EXPECT_EQ(c.externa(a11y::id_externo(7, 0), a11y::kAlVista), std::nullopt);
}

// An overlay layer over the whole window holding a menu of three items, the
// last disabled: nodes 0 (the layer), 1 (the menu), 2 to 4 (the items).
V menu_de_tres() {
  auto item = [](const char* etiqueta, int msg, bool inactivo) {
    V v = caja(0, 0, 120, 24).role(Role::MenuItem).aria_label(etiqueta).with_on_click(msg);
    // The click handler stays on the disabled item, so the test below can see that being disabled
    // sets the flag without withdrawing the click action.
    if (inactivo) v = std::move(v).aria_disabled(true);
    return v;
  };
  V capa = caja(0, 0, 400, 400);
  capa.style.position = fendrix_layout::Position::Relative;
  return con(std::move(capa), con(caja(200, 100, 140, 90).role(Role::Menu), item("Abrir", 21, false),
                                  item("Copiar", 22, false), item("Cerrar", 23, true)));
}

TEST(A11yTree, TheOverlayIsTheWindowsSecondChild) {
  auto llamadas = std::make_shared<std::vector<std::array<float, 4>>>();
  const Cuadro c(con(caja(0, 0, 400, 400), anota_click_at(caja(10, 10, 80, 30), llamadas, 7),
                     caja(10, 60, 80, 30).with_text("t", 12, {})));
  const Cuadro menu(menu_de_tres());
  // Main view and overlay are separate frames whose mounted indices both start at 0; foco_ov
  // counts in the overlay's.
  const auto con_menu = [&](const Cuadro& ov, std::optional<std::size_t> foco_ov = std::nullopt) {
    return a11y::build_tree(c.m, c.layout, std::nullopt, "w", platform_accessibility::TreeId{},
                            a11y::capa_overlay(ov.m, ov.layout), foco_ov);
  };
  const NodeId o = a11y::kBaseOverlay;
  // The base lies far above the main tree's 1000 + i and below the external ids, so the range of
  // an id alone tells which tree it belongs to.
  ASSERT_EQ(o, NodeId{1} << 39);

  // Without an overlay, the update of before; with one, the same main nodes in
  // the same order, then the overlay's.
  const TreeUpdate solo = c.arbol();
  // An empty layer must give the very update that the call without any overlay gives.
  EXPECT_EQ(solo, a11y::build_tree(c.m, c.layout, std::nullopt, "w", platform_accessibility::TreeId{},
                                   a11y::CapaOverlay<int>{}));
  EXPECT_THAT(ids(solo), ElementsAre(1, 1000, 1001, 1002));
  const TreeUpdate u = con_menu(menu);
  EXPECT_THAT(ids(u), ElementsAre(1, 1000, 1001, 1002, o, o + 1, o + 2, o + 3, o + 4));
  // The overlay's root hangs from the window, beside the main root and not below it.
  EXPECT_THAT(nodo(u, 1)->children, ElementsAre(1000, o));
  for (const NodeId id : {NodeId{1000}, NodeId{1001}, NodeId{1002}}) EXPECT_EQ(*nodo(u, id), *nodo(solo, id)) << id;
  EXPECT_THAT(nodo(u, o)->children, ElementsAre(o + 1));
  EXPECT_EQ(nodo(u, o + 1)->role, platform_accessibility::Role::Menu);
  EXPECT_THAT(nodo(u, o + 1)->children, ElementsAre(o + 2, o + 3, o + 4));
  EXPECT_EQ(nodo(u, o + 1)->bounds, (platform_accessibility::Bounds{200, 100, 340, 190}));
  struct Item {
    NodeId id;
    const char* etiqueta;
    bool inactivo;
  };
  for (const Item& k : {Item{o + 2, "Abrir", false}, Item{o + 3, "Copiar", false}, Item{o + 4, "Cerrar", true}}) {
    const auto* n = nodo(u, k.id);
    ASSERT_NE(n, nullptr) << k.etiqueta;
    EXPECT_EQ(n->role, platform_accessibility::Role::MenuItem) << k.etiqueta;
    EXPECT_EQ(n->label, k.etiqueta);
    EXPECT_EQ(n->disabled, k.inactivo) << k.etiqueta;
    EXPECT_TRUE(n->has_action(Action::Click)) << k.etiqueta;
  }
  // An open menu has the focus: its entry, else the menu itself, whatever
  // the main tree's focus behind it.
  EXPECT_EQ(u.focus, o + 1);
  EXPECT_EQ(con_menu(menu, 2).focus, o + 2);
  // Both trees name a focus here, and the overlay's entry wins over node 1 of the main tree.
  EXPECT_EQ(a11y::build_tree(c.m, c.layout, 1, "w", platform_accessibility::TreeId{}, a11y::capa_overlay(menu.m, menu.layout), 2)
                .focus,
            o + 2);

  // A hidden overlay root: no second child, no overlay node.
  const Cuadro oculto_menu(oculto(menu_de_tres()));
  const TreeUpdate sin = con_menu(oculto_menu);
  // Comparing whole updates also covers the focus, which falls back to the window when the
  // overlay's root is hidden.
  EXPECT_EQ(sin, solo);

  // Identifiers of the overlay's range go to the overlay only.
  EXPECT_EQ(a11y::mounted_idx_for(o + 2), std::nullopt);
  EXPECT_EQ(a11y::overlay_idx_for(o + 2), 2u);
  // The start of the external range is the exclusive end of the overlay's.
  EXPECT_EQ(a11y::overlay_idx_for(a11y::kBaseExterno), std::nullopt);
  EXPECT_EQ(a11y::id_overlay(3), o + 3);
}

TEST(A11yTree, RowsNestByTheirLevel) {
  // A tree of flat rows (levels 0 1 2 2 1 0) and a scroll bar among them.
  V arbol = caja(0, 0, 200, 300).role(Role::Tree);
  // Rows are siblings in the view; their nesting in the update comes from these levels, a row
  // hanging from the nearest earlier row of a lower level.
  const std::uint32_t niveles[] = {0, 1, 2, 2, 1, 0};
  for (std::size_t k = 0; k < 6; ++k) {
    arbol.children.push_back(caja(0, 20.0f * float(k), 200, 20)
                                 .role(Role::TreeItem)
                                 .aria_label("r" + std::to_string(k))
                                 .aria_level(niveles[k])
                                 .aria_selected(k == 2));
    // The bar comes between rows 3 and 4, so rows 0 to 3 are mounted at 1 to 4 and rows 4 and 5 at
    // 6 and 7.
    if (k == 3) arbol.children.push_back(caja(190, 0, 10, 300));
  }
  const platform_accessibility::TreeUpdate u = Cuadro(std::move(arbol)).arbol();
  // Mounted: 0 the tree, rows at 1 2 3 4 6 7, the bar at 5.
  const auto id = a11y::node_id_for;
  // The bar has no level and stays a direct child of the tree, next to the two rows of level 0.
  EXPECT_THAT(nodo(u, id(0))->children, ElementsAre(id(1), id(5), id(7)));
  // Row 4, mounted at 6, still finds row 0 as its parent: the bar in between does not interrupt
  // the nesting.
  EXPECT_THAT(nodo(u, id(1))->children, ElementsAre(id(2), id(6)));
  EXPECT_THAT(nodo(u, id(2))->children, ElementsAre(id(3), id(4)));
  EXPECT_TRUE(nodo(u, id(3))->children.empty());
  EXPECT_EQ(nodo(u, id(3))->selected, true);
  EXPECT_EQ(nodo(u, id(4))->selected, false);
  EXPECT_EQ(nodo(u, id(4))->level, 2u);
}

TEST(A11yTree, TextsAreLabelsAndWhatAnOpaqueLayerCoversIsNotShowing) {
  // 1 a text, 2 a button with a text (3), 4 a panel half under the layer,
  // 5 a text wholly under it; 6 the opaque layer holding a text (7); 8 a
  // see-through layer over the button holding a text of spaces (9).
  V raiz = caja(0, 0, 400, 400);
  raiz.children.push_back(caja(0, 0, 80, 20).with_text("hola", 12, {}));
  V boton = caja(0, 30, 80, 20).role(Role::Button).aria_label("b");
  boton.children.push_back(caja(0, 0, 80, 20).with_text("b", 12, {}));
  raiz.children.push_back(std::move(boton));
  // Spans x 250 to 350 while the layer starts at 300, so its left half remains in view and it is
  // not offscreen.
  raiz.children.push_back(caja(250, 0, 100, 50));
  // Spans x 320 to 370 and y 100 to 120, entirely inside the layer.
  raiz.children.push_back(caja(320, 100, 50, 20).with_text("tapado", 12, {}));
  V capa = caja(300, 0, 100, 400);
  // The alpha of 1 is what lets the layer cover things; the later one at 0.5 lies over the first
  // text and the button and leaves them showing.
  capa.background = fendrix_compositor::Color{0.1f, 0.1f, 0.1f, 1.0f};
  capa.children.push_back(caja(0, 0, 50, 20).with_text("encima", 12, {}));
  // Later siblings lie over earlier ones, so the layer has to be pushed after the panel and the
  // text it covers. Its own text is above it and stays in view.
  raiz.children.push_back(std::move(capa));
  V velo = caja(0, 0, 200, 200);
  velo.background = fendrix_compositor::Color{0, 0, 0, 0.5f};
  velo.children.push_back(caja(0, 0, 20, 20).with_text(" ", 12, {}));
  raiz.children.push_back(std::move(velo));
  const platform_accessibility::TreeUpdate u = Cuadro(std::move(raiz)).arbol();
  const auto id = a11y::node_id_for;
  EXPECT_EQ(nodo(u, id(1))->role, platform_accessibility::Role::Label);
  EXPECT_EQ(nodo(u, id(2))->role, platform_accessibility::Role::Button);
  EXPECT_EQ(nodo(u, id(3))->role, platform_accessibility::Role::Label);
  EXPECT_EQ(nodo(u, id(4))->role, platform_accessibility::Role::GenericContainer);
  // A text made of nothing but spaces has nothing to read out, so it does not become a label.
  EXPECT_EQ(nodo(u, id(9))->role, platform_accessibility::Role::GenericContainer);
  const std::pair<std::size_t, bool> tapados[] = {{1, false}, {2, false}, {3, false}, {4, false},
                                                  {5, true},  {6, false}, {7, false}, {8, false}};
  for (const auto& [i, tapado] : tapados) EXPECT_EQ(nodo(u, id(i))->offscreen, tapado) << i;
}

// The runtime over the recording back end.
V vista_con_boton(bool con_boton) {
  V raiz = caja(0, 0, 400, 400);
  // The button is mounted at index 1 and so has id 1001, sends 7 and carries focus key 42. Without
  // it the view has no node 1001.
  if (con_boton) {
    V b = caja(10, 10, 100, 30).with_text("ok", 12, {}).with_on_click(7);
    b.raro().focus_key = 42;
    raiz = con(std::move(raiz), std::move(b));
  }
  return raiz;
}

TEST(A11yRuntime, NothingIsBuiltWhileTheBridgeIsInactive) {
  Corrida c;
  c.app.vista = [] { return vista_con_boton(true); };
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(10), [&](auto&) { c.rt->dispatch_model(1); });
  c.backend->call_at(c.t(20), [&](auto&) { c.traits.a11y->request_action({.target = 1001, .action = Action::Click}); });
  // The counter is shared by the whole program and other tests build trees too, so the check is on
  // the difference.
  const std::uint64_t antes = a11y::arboles_construidos();
  c.correr();
  // The first frame, the one after message 1 and the one after the click's message 7.
  EXPECT_EQ(c.app.vistas, 3);
  EXPECT_EQ(a11y::arboles_construidos() - antes, 0u);
  EXPECT_EQ(c.traits.a11y->update_count(), 0u);
  EXPECT_THAT(c.log->con("update 7"), ElementsAre("update 7"));  // actions still work
}

TEST(A11yRuntime, InitialTreeBeforeTheFirstFrameWaitsForIt) {
  Corrida c;
  c.app.vista = [] { return vista_con_boton(true); };
  // The counts start at 9, which no check expects, so a scheduled call that never ran would show
  // as a failure.
  std::size_t antes_del_cuadro = 9, tras_el_cuadro = 9, al_pedir_de_nuevo = 9;
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(0), [&](auto&) {
    // The request arrives at the instant of the resume, when no frame has been drawn yet; nothing
    // can be sent until there is one.
    eventloop::a11y_rt::manejar(*c.rt, EventoA11y{1, EventoA11y::ArbolPedido{}});
    c.traits.a11y->set_active(true);
    antes_del_cuadro = c.traits.a11y->update_count();
  });
  c.backend->call_at(c.t(10), [&](auto&) {
    tras_el_cuadro = c.traits.a11y->update_count();
    eventloop::a11y_rt::manejar(*c.rt, EventoA11y{1, EventoA11y::ArbolPedido{}});
    al_pedir_de_nuevo = c.traits.a11y->update_count();
  });
  c.correr();
  EXPECT_EQ(antes_del_cuadro, 0u);
  EXPECT_EQ(c.cuantos(platform_window::FakeRecord::Kind::RequestRedraw), 2u);  // the resume's and the request's
  EXPECT_EQ(tras_el_cuadro, 1u);
  EXPECT_EQ(al_pedir_de_nuevo, 2u);  // at once, with a frame at hand
  // The second request is answered from the frame already at hand, without running the view again.
  EXPECT_EQ(c.app.vistas, 1);
  const TreeUpdate u = c.traits.a11y->updates().back();
  EXPECT_EQ(nodo(u, 1)->label, "velmor · canvas (fendrix)");
  EXPECT_EQ(u.tree_id, platform_accessibility::TreeId{});
  EXPECT_EQ(c.traits.a11y->app().toolkit_name, "fendrix");
}

TEST(A11yRuntime, ActionsOnTheLastFrame) {
  Corrida c;
  bool boton = true;
  c.app.vista = [&] { return vista_con_boton(boton); };
  std::optional<std::uint64_t> foco;
  bool cache_tras_foco = true;
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(0), [&](auto&) { c.traits.a11y->request_initial_tree(); });
  c.backend->call_at(c.t(10), [&](auto&) {
    c.traits.a11y->request_action({.target = 1001, .action = Action::Click});
    // A node of the view itself has no message for scrolling into view, so this adds nothing to
    // the log.
    c.traits.a11y->request_action({.target = 1001, .action = Action::ScrollIntoView});
  });
  // Focus: the key, an invalidated render, a redraw.
  c.backend->call_at(c.t(20), [&](auto&) {
    // Calling the handler directly makes its effects readable on the next lines, before a redraw
    // fills the render cache again.
    eventloop::a11y_rt::manejar(*c.rt, EventoA11y{1, EventoA11y::Accion{1001, a11y::kFoco, {}}});
    foco = c.rt->state->foco;
    cache_tras_foco = c.rt->state->cache_render.has_value();
  });
  // The button leaves the frame: its actions do nothing.
  c.backend->call_at(c.t(30), [&](auto&) {
    // The flag must change before the message is dispatched, so that the view built for it already
    // lacks the button.
    boton = false;
    c.rt->dispatch_model(1);
  });
  c.backend->call_at(c.t(40), [&](auto&) {
    c.traits.a11y->request_action({.target = 1001, .action = Action::Click});
    c.traits.a11y->request_action({.target = 1000, .action = Action::Focus});
  });
  // Starts with a value so that the final nullopt can come just from the runtime's state.
  std::optional<std::uint64_t> foco_final = 0;
  c.backend->call_at(c.t(50), [&](auto&) { foco_final = c.rt->state->foco; });
  c.correr();
  EXPECT_THAT(c.log->con("update"), ElementsAre("update 7", "update 1"));
  EXPECT_EQ(foco, 42u);
  EXPECT_FALSE(cache_tras_foco);
  EXPECT_EQ(foco_final, std::nullopt);  // the root has no key
  const auto updates = c.traits.a11y->updates();
  // The frames: the first, the click's, the focus's, the update's, the second focus's.
  ASSERT_EQ(updates.size(), 5u);
  // A click sends its message without moving the focus, which stays on the window.
  EXPECT_EQ(updates[1].focus, 1u);
  EXPECT_EQ(updates[2].focus, 1001u);
  EXPECT_TRUE(nodo(updates[2], 1001)->has_action(Action::Focus));
  // The focused button has left the view, so no node carries the focus and it returns to the
  // window.
  EXPECT_EQ(updates[3].focus, 1u);
}

// A press that comes after a change and before its frame (a job's result
// arriving just then) still reaches the button, on the view as it now is.
TEST(A11yRuntime, APressBeforeTheChangesFrameIsNotLost) {
  Corrida c;
  c.app.vista = [] { return vista_con_boton(true); };
  bool sin_cache = false;
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(0), [&](auto&) { c.traits.a11y->request_initial_tree(); });
  c.backend->call_at(c.t(10), [&](auto&) {
    // Dispatching drops the cached render. The click comes in the same callback, so no frame can
    // be drawn in between and the action has to be resolved without that cache.
    c.rt->dispatch_model(1);
    sin_cache = !c.rt->state->cache_render.has_value();
    eventloop::a11y_rt::manejar(*c.rt, EventoA11y{1, EventoA11y::Accion{1001, a11y::kClick, {}}});
  });
  c.correr();
  EXPECT_TRUE(sin_cache);
  EXPECT_THAT(c.log->con("update"), ElementsAre("update 1", "update 7"));
}

// An assistive technology's action on an overlay node reaches that node's
// handlers; one past the overlay's nodes reaches nothing.
TEST(A11yRuntime, ActionsOnTheOverlay) {
  Corrida c;
  c.app.vista = [] { return vista_con_boton(true); };
  c.app.vista_overlay = [] { return std::optional<V>(menu_de_tres()); };
  const NodeId o = a11y::kBaseOverlay;
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(0), [&](auto&) { c.traits.a11y->request_initial_tree(); });
  // Nothing for the menu (three click targets below it; the main tree's
  // node 1 is the button 7), past the overlay's five nodes, or at the range's
  // end; then the first item's own message.
  c.backend->call_at(c.t(10), [&](auto&) {
    c.traits.a11y->request_action({.target = o + 1, .action = Action::Click});
    c.traits.a11y->request_action({.target = o + 5, .action = Action::Click});
    c.traits.a11y->request_action({.target = a11y::kBaseExterno - 1, .action = Action::Click});
  });
  // Scheduled after the three requests without effect; had one of them sent a message, the log
  // would hold more than this item's 21.
  c.backend->call_at(c.t(20), [&](auto&) { c.traits.a11y->request_action({.target = o + 2, .action = Action::Click}); });
  c.correr();
  EXPECT_THAT(c.log->con("update"), ElementsAre("update 21"));
  const auto updates = c.traits.a11y->updates();
  ASSERT_FALSE(updates.empty());
  EXPECT_THAT(nodo(updates.back(), 1)->children, ElementsAre(1000, o));
  // The main tree is still sent in full behind the open menu.
  EXPECT_EQ(nodo(updates.back(), 1001)->label, "ok");
}

}  // namespace
}  // namespace fendrix_ui::semantica_prueba
