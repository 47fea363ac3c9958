#pragma once
// Boundary suggestions, a development aid: large subtrees that stay the same
// frame after frame but are no repaint boundaries.
//
//   SugerenciaBoundary      one suggestion: label, root index, size, rectangle, still frames
//   DetectorBoundaries      the subtrees tracked last frame and this one, by index range
//     observar(m, layout, hovered, drop)   this frame's suggestions, in node order
//   describir(s)            "  nodo 3 · 20 nodos · (10,20 300×40) · 30 cuadros quieto «…»"
//
// A subtree is tracked when it is free (no ancestor opens a layer,
// transform or clip), holds at least min_nodos nodes, is not under the
// pointer or a drop, and has nothing the cache would paint live. Its still
// frames count up while its boundary hash stays the same; at umbral_cuadros
// it is suggested and its descendants are not looked at. Declared
// boundaries and their descendants are never suggested.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fendrix_compositor/render/cache.hpp"

namespace fendrix_compositor::sugerencia {

struct SugerenciaBoundary {
  std::optional<std::string> etiqueta;
  std::size_t nodo = 0;
  std::size_t nodos = 0;
  PaintRect rect;
  std::uint32_t cuadros = 0;
  friend bool operator==(const SugerenciaBoundary&, const SugerenciaBoundary&) = default;
};

struct RangeHash {
  render::cache::SeededKeyHash mix;
  std::size_t operator()(const std::pair<std::size_t, std::size_t>& r) const {
    return mix((std::uint64_t(r.first) << 32) ^ std::uint64_t(r.second) ^ (std::uint64_t(r.second) << 61));
  }
};

class DetectorBoundaries {
 public:
  using Mapa =
      std::unordered_map<std::pair<std::size_t, std::size_t>, std::pair<std::uint64_t, std::uint32_t>, RangeHash>;

  DetectorBoundaries() = default;
  static DetectorBoundaries nuevo() { return {}; }
  static DetectorBoundaries con(std::size_t min_nodos, std::uint32_t umbral_cuadros) {
    DetectorBoundaries d;
    d.min_nodos = min_nodos;
    d.umbral_cuadros = umbral_cuadros;
    return d;
  }
  void clear() {
    anteriores.clear();
    actuales.clear();
  }

  template <class M>
  std::vector<SugerenciaBoundary> observar(const render::montaje::Mounted<M>& m,
                                           const fendrix_layout::ComputedLayout& layout,
                                           std::optional<std::size_t> hovered, std::optional<std::size_t> drop_target);

  Mapa anteriores, actuales;
  std::size_t min_nodos = 16;
  std::uint32_t umbral_cuadros = 30;
};

std::string describir(const SugerenciaBoundary& s);

template <class M>
std::vector<SugerenciaBoundary> DetectorBoundaries::observar(const render::montaje::Mounted<M>& m,
                                                             const fendrix_layout::ComputedLayout& layout,
                                                             std::optional<std::size_t> hovered,
                                                             std::optional<std::size_t> drop_target) {
  actuales.clear();
  std::vector<SugerenciaBoundary> out;
  std::vector<std::size_t> layering, covered;
  const std::size_t count = m.nodes.size();
  auto inside = [](std::optional<std::size_t> k, std::size_t s, std::size_t e) { return k && *k >= s && *k < e; };
  for (std::size_t i = 0; i < count; ++i) {
    const auto& n = m.nodes[i];
    while (!layering.empty() && layering.back() <= i) layering.pop_back();
    const bool free = layering.empty();
    while (!covered.empty() && covered.back() <= i) covered.pop_back();
    const bool boundary = n.rare().repaint_boundary.has_value();
    if (!covered.empty() || boundary) {
      if (boundary) covered.push_back(n.subtree_end);
    } else if (const std::size_t e = n.subtree_end;
               free && e - i >= min_nodos && !inside(hovered, i, e) && !inside(drop_target, i, e)) {
      bool live = false;
      for (std::size_t j = i; j < e && !live; ++j) live = render::cache::paints_live(m.nodes[j]);
      if (!live) {
        const auto r = layout.get(n.layout_node);
        const float ox = r ? r->x : 0.0f, oy = r ? r->y : 0.0f;
        const std::uint64_t h = render::cache::boundary_hash(m.nodes, layout, i, e, ox, oy);
        std::uint32_t frames = 1;
        if (auto prior = anteriores.find({i, e}); prior != anteriores.end() && prior->second.first == h) {
          frames = prior->second.second + 1;
        }
        actuales[{i, e}] = {h, frames};
        if (frames >= umbral_cuadros) {
          SugerenciaBoundary s;
          for (std::size_t j = i; j < e && !s.etiqueta; ++j) {
            if (m.nodes[j].text) s.etiqueta = m.nodes[j].text->text;
          }
          s.nodo = i;
          s.nodos = e - i;
          if (r) s.rect = PaintRect{r->x, r->y, r->w, r->h};
          s.cuadros = frames;
          out.push_back(std::move(s));
          covered.push_back(e);
        }
      }
    }
    if (render::cache::opens_for_descendants(n)) layering.push_back(n.subtree_end);
  }
  std::swap(anteriores, actuales);
  return out;
}

}  // namespace fendrix_compositor::sugerencia
