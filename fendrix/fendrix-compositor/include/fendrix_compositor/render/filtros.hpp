#pragma once
// The passes that the GPU compositors apply to the rendered frame: colour
// filters and blurs of a node's filter list, and backdrop blurs.
//
//   FilterPass, BackdropBlur
//   collect_filters(m, layout)         every non-drop-shadow filter of the outermost filtered nodes
//   collect_backdrop_blurs(m, layout)  the backdrop blur of the outermost such nodes

#include <vector>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_layout/layout_tree.hpp"

namespace fendrix_compositor::render::pintado {

struct FilterPass {
  FilterOp op;
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

struct BackdropBlur {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  float std_dev = 0.0f;
  friend constexpr bool operator==(const BackdropBlur&, const BackdropBlur&) = default;
};

// A filtered node's descendants are not collected, even when its list held
// only drop shadows (those are painted into the scene).
template <class M>
std::vector<FilterPass> collect_filters(const montaje::Mounted<M>& m, const fendrix_layout::ComputedLayout& layout) {
  std::vector<FilterPass> out;
  for (std::size_t i = 0; i < m.nodes.size();) {
    const auto& n = m.nodes[i];
    const auto r = layout.get(n.layout_node);
    if (n.rare().filters.empty() || !r) {
      ++i;
      continue;
    }
    for (const FilterOp& op : n.rare().filters) {
      if (op.index() != 2) out.push_back({op, r->x, r->y, r->w, r->h});
    }
    i = std::max(i + 1, n.subtree_end);
  }
  return out;
}

template <class M>
std::vector<BackdropBlur> collect_backdrop_blurs(const montaje::Mounted<M>& m,
                                                 const fendrix_layout::ComputedLayout& layout) {
  std::vector<BackdropBlur> out;
  for (std::size_t i = 0; i < m.nodes.size();) {
    const auto& n = m.nodes[i];
    const auto r = layout.get(n.layout_node);
    if (!n.rare().backdrop_blur || !r) {
      ++i;
      continue;
    }
    out.push_back({r->x, r->y, r->w, r->h, *n.rare().backdrop_blur});
    i = std::max(i + 1, n.subtree_end);
  }
  return out;
}

}  // namespace fendrix_compositor::render::pintado
