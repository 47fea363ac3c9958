#pragma once
// Layout builders: a node whose content is built from its own laid-out size.
//
//   Constraints                          one builder node's measured size
//   has_layout_builder(v)                v or a descendant carries a builder
//   collect_builder_constraints(nodes, layout)   sizes of the mounted builder nodes, in list order
//   expand_rec(v, list, cursor)          every reached builder replaced by its output
//   resolve_layout_builders(build, w, h, ts)     the whole resolution, in order
//
// Builder nodes pair by order: the k-th builder met in the pre-order of the
// measuring mount gives the size of the k-th builder that expand_rec
// reaches; a builder without a measured size gets (0, 0). A built view is
// not expanded again.

#include <cstddef>
#include <vector>

#include "fendrix_compositor/render/medicion_texto.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/layout_tree.hpp"

namespace fendrix_compositor::layout_builder {

struct Constraints {
  float width = 0.0f;
  float height = 0.0f;
  friend constexpr bool operator==(const Constraints&, const Constraints&) = default;
};

template <class M>
bool has_layout_builder(const View<M>& v) {
  if (v.rare && v.rare->layout_builder) return true;
  for (const View<M>& c : v.children) {
    if (has_layout_builder(c)) return true;
  }
  return false;
}

template <class M>
std::vector<Constraints> collect_builder_constraints(const std::vector<render::montaje::MountedNode<M>>& nodes,
                                                     const fendrix_layout::ComputedLayout& layout) {
  std::vector<Constraints> out;
  for (const auto& n : nodes) {
    if (!n.has_builder) continue;
    const auto r = layout.get(n.layout_node);
    out.push_back(r ? Constraints{r->w, r->h} : Constraints{});
  }
  return out;
}

template <class M>
View<M> expand_rec(View<M>&& v, const std::vector<Constraints>& list, std::size_t& cursor) {
  if (v.rare && v.rare->layout_builder) {
    const Shared<View<M>(float, float)> builder = std::move(v.rare->layout_builder);
    v.rare->layout_builder.reset();
    const std::size_t k = cursor++;
    const Constraints c = k < list.size() ? list[k] : Constraints{};
    std::vector<View<M>> one;
    one.push_back((*builder)(c.width, c.height));
    v.children = std::move(one);
    return std::move(v);
  }
  for (View<M>& child : v.children) child = expand_rec(std::move(child), list, cursor);
  return std::move(v);
}

// The resolution the runtime runs before mounting a frame: nothing when no
// builder is present; else the declared tree is mounted and laid out for the
// window (text leaves measured), the builder nodes' sizes are read, the tree
// is built again and expanded from cursor 0.
template <class M, class Build>
View<M> resolve_layout_builders(Build&& build, float width, float height, fendrix_text::Typesetter& ts) {
  View<M> declared = build();
  if (!has_layout_builder(declared)) return declared;
  fendrix_layout::LayoutTree tree;
  const render::montaje::Mounted<M> m = render::montaje::mount(tree, std::move(declared));
  const render::medicion::LeafMeasure<M> measure(m, ts, false);
  auto layout = tree.compute_with_measure_reciclando(m.root, width, height, measure, std::nullopt);
  const std::vector<Constraints> sizes =
      layout ? collect_builder_constraints(m.nodes, *layout) : std::vector<Constraints>{};
  std::size_t cursor = 0;
  return expand_rec(build(), sizes, cursor);
}

}  // namespace fendrix_compositor::layout_builder
