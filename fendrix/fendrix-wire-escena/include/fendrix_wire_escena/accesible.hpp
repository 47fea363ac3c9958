#pragma once
// Wire-scene records of foreign content's accessibility tree, shown inside
// one view node, and the grafting rules that the accessibility bridge
// applies to them.
//
//   NodoAccesible   one node: child links, texts, rectangle relative to the
//                   holding view node, role code, states
//   ArbolAccesible  the nodes (node 0 is the root) and the focus
//   injertar(arbol, x, y)   what is grafted under a view node at (x, y)
//
// Grafting rules:
//  1. only nodes reachable from node 0 through forward links: a child index
//     counts when it is above its parent's and below the number of nodes;
//  2. the focus only when it names a reachable node;
//  3. rectangles offset by the holding node's position.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fendrix_wire_escena::accesible {

struct NodoAccesible {
  std::vector<std::uint32_t> hijos;
  std::optional<std::string> etiqueta;
  std::optional<std::string> descripcion;
  std::optional<std::string> valor;
  float x = 0.0f, y = 0.0f;
  float ancho = 0.0f, alto = 0.0f;
  // The view's role numbering, 0 to 31; absent or larger: a generic container.
  std::optional<std::uint8_t> rol;
  bool deshabilitado = false;
  bool solo_lectura = false;
  bool requerido = false;
  bool pulsable = false;
  // Text inputs (roles 1 and 29) offer the focus action even when false.
  bool enfocable = false;
  std::optional<bool> marcado;
  // On a pulsable node, also the expand or collapse action.
  std::optional<bool> expandido;
  friend bool operator==(const NodoAccesible&, const NodoAccesible&) = default;
};

struct ArbolAccesible {
  std::vector<NodoAccesible> nodos;
  std::optional<std::uint32_t> foco;
  friend bool operator==(const ArbolAccesible&, const ArbolAccesible&) = default;
};

// One grafted node: its index in `nodos`, the child links that rule 1 keeps
// (in their order) and its rectangle in window pixels.
struct NodoInjertado {
  std::uint32_t indice = 0;
  std::vector<std::uint32_t> hijos;
  float x = 0.0f, y = 0.0f, ancho = 0.0f, alto = 0.0f;
  friend bool operator==(const NodoInjertado&, const NodoInjertado&) = default;
};

struct Injerto {
  std::vector<NodoInjertado> nodos;  // in index order, node 0 first
  std::optional<std::uint32_t> foco;
  friend bool operator==(const Injerto&, const Injerto&) = default;
};

// What is grafted of `arbol` under a view node whose top-left corner is at
// (x, y).
Injerto injertar(const ArbolAccesible& arbol, float x, float y);

}  // namespace fendrix_wire_escena::accesible
