#pragma once
// Small mounted and laid-out frames whose rectangles the styles fix: every
// box is placed absolutely, relative to its parent.

#include <utility>
#include <vector>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_layout/layout_tree.hpp"

namespace fendrix_compositor::cuadro_fijo {

using V = View<int>;

inline V at(float x, float y, float w, float h) {
  V v;
  v.style.position = fendrix_layout::Position::Absolute;
  v.style.inset.left = fendrix_layout::Dimension::length(x);
  v.style.inset.top = fendrix_layout::Dimension::length(y);
  v.style.size = {fendrix_layout::Dimension::length(w), fendrix_layout::Dimension::length(h)};
  return v;
}

template <class... T>
V kids(V v, T&&... k) {
  std::vector<V> list;
  (list.push_back(std::forward<T>(k)), ...);
  return std::move(v).with_children(std::move(list));
}

// The tree, its mount and its rectangles, laid out in a 400 × 400 window.
struct Frame {
  fendrix_layout::LayoutTree tree;
  render::montaje::Mounted<int> m;
  fendrix_layout::ComputedLayout layout;

  explicit Frame(V root) : m(render::montaje::mount(tree, std::move(root))), layout(*tree.compute(m.root, 400, 400)) {}

  // The rectangles without the one of node `skip`.
  fendrix_layout::ComputedLayout without(std::size_t skip) const {
    fendrix_layout::ComputedLayout out;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
      if (i != skip) out.insert(m.nodes[i].layout_node, *layout.get(m.nodes[i].layout_node));
    }
    return out;
  }
};

}  // namespace fendrix_compositor::cuadro_fijo
