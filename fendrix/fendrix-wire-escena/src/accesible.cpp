#include "fendrix_wire_escena/accesible.hpp"

namespace fendrix_wire_escena::accesible {

namespace {
bool enlace_valido(std::uint32_t padre, std::uint32_t hijo, std::size_t n) { return hijo > padre && hijo < n; }
}  // namespace

Injerto injertar(const ArbolAccesible& arbol, float x, float y) {
  Injerto out;
  const std::size_t n = arbol.nodos.size();
  if (n == 0) return out;
  // Forward links only, so a node's parents all come before it: one pass in
  // index order marks everything reachable.
  std::vector<bool> alcanzable(n, false);
  alcanzable[0] = true;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!alcanzable[i]) continue;
    const NodoAccesible& nodo = arbol.nodos[i];
    NodoInjertado g{i, {}, x + nodo.x, y + nodo.y, nodo.ancho, nodo.alto};
    for (const std::uint32_t h : nodo.hijos) {
      if (!enlace_valido(i, h, n)) continue;
      alcanzable[h] = true;
      g.hijos.push_back(h);
    }
    out.nodos.push_back(std::move(g));
  }
  if (arbol.foco && *arbol.foco < n && alcanzable[*arbol.foco]) out.foco = arbol.foco;
  return out;
}

}  // namespace fendrix_wire_escena::accesible
