#pragma once
// Small mounted and laid-out trees for the painting tests: boxes placed by
// absolute insets inside a 400 × 300 root.

#include <utility>
#include <vector>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_layout/layout_tree.hpp"

namespace fendrix_compositor::render::prueba {

using V = View<int>;

inline V boxed(float x, float y, float w, float h) {
  namespace fl = fendrix_layout;
  V v;
  v.style.position = fl::Position::Absolute;
  v.style.inset.left = fl::Dimension::length(x);
  v.style.inset.top = fl::Dimension::length(y);
  v.style.size = {fl::Dimension::length(w), fl::Dimension::length(h)};
  return v;
}

inline V with_child(V parent, V child) {
  std::vector<V> kids;
  kids.push_back(std::move(child));
  return std::move(parent).with_children(std::move(kids));
}

struct Laid {
  fendrix_layout::LayoutTree tree;
  montaje::Mounted<int> m;
  fendrix_layout::ComputedLayout layout;
  explicit Laid(std::vector<V> kids, float w = 400, float h = 300) {
    V root;
    root.style.size = {fendrix_layout::Dimension::length(w), fendrix_layout::Dimension::length(h)};
    m = montaje::mount(tree, std::move(root).with_children(std::move(kids)));
    layout = *tree.compute(m.root, w, h);
  }
  explicit Laid(V only) : Laid(one(std::move(only))) {}

 private:
  static std::vector<V> one(V v) {
    std::vector<V> kids;
    kids.push_back(std::move(v));
    return kids;
  }
};

}  // namespace fendrix_compositor::render::prueba
