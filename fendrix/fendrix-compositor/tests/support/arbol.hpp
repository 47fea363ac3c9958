#pragma once
// Small mounted and laid-out trees for the painting tests: boxes placed by
// absolute insets inside a 400 × 300 root; the tests' typesetter and raster.

#include <utility>
#include <vector>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_text/typesetter.hpp"
#include "platform_vector_raster/rasterizer.hpp"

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

// One typesetter for every test of the process (fonts load once).
inline fendrix_text::Typesetter& typesetter() {
  static fendrix_text::Typesetter ts;
  return ts;
}

// The scene over white, w × h.
inline platform_vector_raster::Pixmap raster(const platform_vector_scene::Scene& s, std::uint32_t w, std::uint32_t h) {
  platform_vector_raster::Rasterizer r;
  platform_vector_raster::Pixmap p = platform_vector_raster::Pixmap::create(w, h);
  (void)r.render(s, p, platform_vector_scene::Color{1, 1, 1, 1});
  return p;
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
  explicit Laid(V only, float w = 400, float h = 300) : Laid(one(std::move(only)), w, h) {}

 private:
  static std::vector<V> one(V v) {
    std::vector<V> kids;
    kids.push_back(std::move(v));
    return kids;
  }
};

}  // namespace fendrix_compositor::render::prueba
