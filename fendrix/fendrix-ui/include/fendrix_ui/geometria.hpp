#pragma once
// fendrix_ui::geometria — where keyed nodes of the main tree were last drawn,
// published after every full frame for any thread to read.
//
//   publicar_de(montado, layout)   collect the keyed nodes' rectangles and publish
//   publicar_geometria(g)          stamp with the next CUADRO and store
//   geometria()                    the latest record, shared, or none
//   Geometria::rect(clave)         the first measured rectangle with that key
//
// Facts:
//   1. Nothing is published until a frame has a keyed node; from then on
//      every frame publishes, an empty list included, so readers see keyed
//      nodes disappear.
//   2. CUADRO only grows; a record's `cuadro` is CUADRO after its increment.
//   3. A published record is never changed: a reader holding one keeps it
//      unchanged across later publications.
//   4. The cell behind GEOMETRIA lives until the process ends.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_layout/layout_tree.hpp"

namespace fendrix_ui::geometria {

struct Medido {
  fendrix_layout::Rect rect;
  std::uint64_t clave = 0;
  std::uint32_t indice = 0;  // position in the mounted list
};

struct Geometria {
  std::vector<Medido> medidos;  // in mounted-node order
  std::uint64_t cuadro = 0;
  std::optional<fendrix_layout::Rect> rect(std::uint64_t clave) const;
};

// Publications so far; sequentially consistent.
inline constinit std::atomic<std::uint64_t> CUADRO{0};

void publicar_geometria(Geometria g);
std::shared_ptr<const Geometria> geometria();

template <class M>
void publicar_de(const fendrix_compositor::render::montaje::Mounted<M>& montado,
                 const fendrix_layout::ComputedLayout& layout) {
  Geometria g;
  for (std::size_t i = 0; i < montado.nodes.size(); ++i) {
    const auto& nodo = montado.nodes[i];
    const auto& clave = nodo.rare().geometry_key;
    if (!clave) continue;
    if (const auto r = layout.get(nodo.layout_node)) g.medidos.push_back({*r, *clave, static_cast<std::uint32_t>(i)});
  }
  if (g.medidos.empty() && CUADRO.load() == 0) return;
  publicar_geometria(std::move(g));
}

}  // namespace fendrix_ui::geometria
