// Grafting an accessible subtree under its view node.

#include "fendrix_wire_escena/accesible.hpp"

#include <gtest/gtest.h>

namespace fendrix_wire_escena::accesible {
namespace {

// Each node gets the same 10 × 5 size, so the cases differ only in links and position.
NodoAccesible nodo(std::vector<std::uint32_t> hijos, float x = 0, float y = 0) {
  NodoAccesible n;
  n.hijos = std::move(hijos);
  n.x = x;
  n.y = y;
  n.ancho = 10;
  n.alto = 5;
  return n;
}

TEST(Injerto, OnlyForwardLinksFromTheRoot) {
  // 0 → 1 (kept), 0 (self), 7 (past the end); 1 → 0 (backwards), 2; 3 is unreachable.
  const ArbolAccesible a{{nodo({1, 0, 7}), nodo({0, 2}), nodo({2, 1}), nodo({})}, 3};
  // Node 2's links, to itself and back to 1, both fail the forward rule, so it is kept with no
  // children.
  const Injerto g = injertar(a, 0, 0);
  ASSERT_EQ(g.nodos.size(), 3u);
  EXPECT_EQ(g.nodos[0].hijos, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(g.nodos[1].hijos, (std::vector<std::uint32_t>{2}));
  EXPECT_TRUE(g.nodos[2].hijos.empty());
  EXPECT_EQ(g.foco, std::nullopt) << "the focus names an unreachable node";
}

TEST(Injerto, FocusAndOffset) {
  // With no nodes the function returns before it looks at the focus, so a focus of 0 is dropped.
  EXPECT_EQ(injertar(ArbolAccesible{{}, 0}, 5, 5), Injerto{});
  // Nothing links to node 1, so the second grafted entry is index 2, at 100 + 3 and 50 + 4.
  const ArbolAccesible a{{nodo({2}), nodo({}), nodo({}, 3, 4)}, 2};
  const Injerto g = injertar(a, 100, 50);
  ASSERT_EQ(g.nodos.size(), 2u);
  EXPECT_EQ(g.nodos[1], (NodoInjertado{2, {}, 103, 54, 10, 5}));
  EXPECT_EQ(g.foco, 2u);
  EXPECT_EQ(injertar(ArbolAccesible{a.nodos, 9}, 0, 0).foco, std::nullopt) << "past the end";
}

}  // namespace
}  // namespace fendrix_wire_escena::accesible
