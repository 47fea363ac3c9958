#pragma once
// Memoised subtrees: a marked view mounts as a placeholder; its subtree is
// built, mounted and laid out in a layout tree of its own only when its
// version or its placeholder's size changed, and spliced, as copies,
// behind the placeholder every frame.
//
//   MemoBuilder<M>      (key, version, builder, the marked view's style)
//   MemoEntry<M>        a cached subtree: its tree, nodes (0 the wrapper root), rectangles
//                       relative to the wrapper's corner, version and size
//   MemoRegistry<M>     entries by key and the keys seen in the last pass
//   take_memo_builders(view, out)     builders moved out of their markers, pre-order
//   splice_memos(nodes, layout, records, registry, ts)
//
// Spliced nodes get layout identifiers no layout tree hands out, counting
// down from 2^64 − 1 across one pass; their rectangles live only in the
// frame's ComputedLayout. A layout error of a rebuilt subtree stops the
// process (it cannot happen on what mounting builds).

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fendrix_compositor/render/medicion_texto.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_text/typesetter.hpp"

namespace fendrix_compositor::render::memo {

template <class M>
struct MemoBuilder {
  std::uint64_t key = 0;
  std::uint64_t version = 0;
  Shared<View<M>()> builder;
  fendrix_layout::Style style;
};

template <class M>
struct MemoEntry {
  fendrix_layout::LayoutTree tree;
  std::vector<montaje::MountedNode<M>> nodes;
  std::vector<fendrix_layout::Rect> rects;
  std::uint64_t version = 0;
  float width = 0.0f;
  float height = 0.0f;
};

template <class M>
struct MemoRegistry {
  std::unordered_map<std::uint64_t, MemoEntry<M>> entries;
  std::unordered_set<std::uint64_t> seen;
};

template <class M>
void take_memo_builders(View<M>& v, std::vector<MemoBuilder<M>>& out) {
  if (v.rare && v.rare->memo && v.rare->memo->builder) {
    MemoNode<M>& marker = *v.rare->memo;
    out.push_back({marker.key, marker.version, std::move(marker.builder), v.style});
    marker.builder.reset();
  }
  for (View<M>& c : v.children) take_memo_builders(c, out);
}

namespace detail {

// Builds, mounts and lays out the record's subtree at (w, h) into `e`.
template <class M>
void rebuild(MemoEntry<M>& e, const MemoBuilder<M>& rec, float w, float h, fendrix_text::Typesetter& ts) {
  View<M> wrapper;
  wrapper.style = rec.style;
  wrapper.children.push_back((*rec.builder)());
  e.tree.clear();
  e.nodes.clear();
  e.rects.clear();
  montaje::Mounted<M> m = montaje::mount(e.tree, std::move(wrapper));
  // Text leaves only: steps 1 and 3 of leaf measuring.
  medicion::LeafMeasure<M> measure(m, ts, false);
  auto laid = e.tree.compute_with_measure_reciclando(m.root, w, h, measure, std::nullopt);
  if (!laid) montaje::stop_layout("layout memo", fendrix_layout::display(laid.error()));
  const auto corner = laid->get(m.nodes.front().layout_node);
  const float ox = corner ? corner->x : 0.0f, oy = corner ? corner->y : 0.0f;
  e.rects.reserve(m.nodes.size());
  for (const auto& n : m.nodes) {
    const fendrix_layout::Rect r = laid->get(n.layout_node).value_or(fendrix_layout::Rect{});
    e.rects.push_back({r.x - ox, r.y - oy, r.w, r.h});
  }
  e.nodes = std::move(m.nodes);
  e.version = rec.version;
  e.width = w;
  e.height = h;
}

}  // namespace detail

template <class M>
void splice_memos(std::vector<montaje::MountedNode<M>>& nodes, fendrix_layout::ComputedLayout& layout,
                  const std::vector<MemoBuilder<M>>& records, MemoRegistry<M>& registry, fendrix_text::Typesetter& ts) {
  registry.seen.clear();
  std::uint64_t next_id = std::numeric_limits<std::uint64_t>::max();
  for (const MemoBuilder<M>& rec : records) {
    registry.seen.insert(rec.key);
    std::size_t p = 0;
    while (p < nodes.size() && nodes[p].memo_key != rec.key) ++p;
    if (p == nodes.size()) continue;
    const auto place = layout.get(nodes[p].layout_node);
    if (!place) continue;
    auto it = registry.entries.find(rec.key);
    const bool reuse = it != registry.entries.end() && it->second.version == rec.version &&
                       it->second.width == place->w && it->second.height == place->h;
    if (!reuse) {
      // The old entry's tree is recycled; its nodes and rectangles go.
      MemoEntry<M> e;
      if (it != registry.entries.end()) {
        e.tree = std::move(it->second.tree);
        registry.entries.erase(it);
      }
      detail::rebuild(e, rec, place->w, place->h, ts);
      it = registry.entries.emplace(rec.key, std::move(e)).first;
    }
    const MemoEntry<M>& e = it->second;
    if (e.nodes.size() < 2) continue;
    const std::size_t m = e.nodes.size() - 1;
    std::vector<montaje::MountedNode<M>> copies;
    copies.reserve(m);
    for (std::size_t i = 1; i < e.nodes.size(); ++i) {
      montaje::MountedNode<M> c = e.nodes[i].clone();
      c.layout_node = fendrix_layout::NodeId{next_id--};
      c.subtree_end = e.nodes[i].subtree_end + p;
      layout.insert(c.layout_node, {e.rects[i].x + place->x, e.rects[i].y + place->y, e.rects[i].w, e.rects[i].h});
      copies.push_back(std::move(c));
    }
    for (auto& n : nodes) {
      if (n.subtree_end > p) n.subtree_end += m;
    }
    nodes.insert(nodes.begin() + std::ptrdiff_t(p + 1), std::make_move_iterator(copies.begin()),
                 std::make_move_iterator(copies.end()));
  }
  std::erase_if(registry.entries, [&](const auto& kv) { return !registry.seen.contains(kv.first); });
}

}  // namespace fendrix_compositor::render::memo
