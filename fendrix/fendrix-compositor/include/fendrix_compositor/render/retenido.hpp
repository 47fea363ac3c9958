#pragma once
// Retained layout: a view tree of the same shape as last frame's is mounted
// into last frame's layout nodes, so that the layout engine keeps what it
// measured; only nodes whose style or text-measuring inputs changed are
// marked dirty.
//
//   RetainedLayout                     what one frame leaves for the next
//   view_child_counts(view, out)       child counts in pre-order: the shape
//   measure_sig_of(node)               summary of a node's text-measuring inputs
//   mount_incremental_reciclando(tree, view, retained, previous)
//                                      the frame's mount: {mounted, retained, kept}
//   intercambiar_retenido(r, shape, signatures)   new lists current, old ones spare
//   trim_nodes(nodes)                  capacity above 4 × max(len, 1) → 2 × that
//
// Signatures: 0 without text or with coloured runs (never measured), none
// with spans (measured every frame), else a fixed hash of every measuring
// input; colour, underline and strikethrough take no part.
//
// Invariant: the retained layout nodes exist in the tree; whoever clears the
// tree by other means passes no retained state next time.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_layout/layout_tree.hpp"

namespace fendrix_compositor::render::retenido {

struct RetainedLayout {
  std::vector<fendrix_layout::NodeId> layout_ids;
  std::vector<std::size_t> shape;
  std::vector<std::optional<std::uint64_t>> signatures;
  std::vector<std::size_t> shape_spare;
  std::vector<std::optional<std::uint64_t>> signatures_spare;
  std::vector<fendrix_layout::NodeId> child_scratch;
  fendrix_layout::NodeId root{};
};

template <class M>
void view_child_counts(const View<M>& v, std::vector<std::size_t>& out) {
  out.push_back(v.children.size());
  for (const View<M>& c : v.children) view_child_counts(c, out);
}

std::optional<std::uint64_t> text_signature(const std::optional<TextSpec>& text);

template <class M>
std::optional<std::uint64_t> measure_sig_of(const montaje::MountedNode<M>& n) {
  return text_signature(n.text);
}

void intercambiar_retenido(RetainedLayout& r, std::vector<std::size_t>&& shape,
                           std::vector<std::optional<std::uint64_t>>&& signatures);

template <class T>
void trim_nodes(std::vector<T>& nodes) {
  const std::size_t need = std::max<std::size_t>(nodes.size(), 1);
  if (nodes.capacity() <= 4 * need) return;
  std::vector<T> fresh;
  fresh.reserve(2 * need);
  for (T& n : nodes) fresh.push_back(std::move(n));
  nodes.swap(fresh);
}

template <class M>
struct MontajeRetenido {
  montaje::Mounted<M> mounted;
  RetainedLayout retained;
  bool kept = false;
};

template <class M>
MontajeRetenido<M> mount_incremental_reciclando(fendrix_layout::LayoutTree& tree, View<M>&& view,
                                                std::optional<RetainedLayout> retained,
                                                std::optional<montaje::Mounted<M>> previous) {
  const bool had_state = retained.has_value();
  MontajeRetenido<M> out;
  RetainedLayout& r = out.retained;
  if (retained) r = std::move(*retained);
  // The new shape, in the spare list's storage.
  std::vector<std::size_t> shape = std::move(r.shape_spare);
  shape.clear();
  view_child_counts(view, shape);
  const bool same = had_state && shape == r.shape;
  // The previous mount's storage, emptied.
  montaje::Mounted<M>& m = out.mounted;
  if (previous) {
    m = std::move(*previous);
    m.nodes.clear();
    m.text_measures.clear();
    m.intrinsic_sizes.clear();
  }
  std::vector<std::optional<std::uint64_t>> sigs = std::move(r.signatures_spare);
  sigs.clear();
  std::vector<fendrix_layout::NodeId> scratch = std::move(r.child_scratch);
  fendrix_layout::NodeId root;
  if (same) {
    root = montaje::mount_recursive(tree, std::move(view), m.nodes, m.text_measures, m.intrinsic_sizes,
                                    std::span<const fendrix_layout::NodeId>(r.layout_ids), scratch);
    for (std::size_t j = 0; j < m.nodes.size(); ++j) {
      const std::optional<std::uint64_t> s = measure_sig_of(m.nodes[j]);
      const bool unchanged = j < r.signatures.size() && s && r.signatures[j] && *s == *r.signatures[j];
      if (!unchanged) (void)tree.mark_dirty(m.nodes[j].layout_node);
      sigs.push_back(s);
    }
  } else {
    tree.clear();
    root = montaje::mount_recursive(tree, std::move(view), m.nodes, m.text_measures, m.intrinsic_sizes, std::nullopt,
                                    scratch);
    r.layout_ids.clear();
    for (const auto& n : m.nodes) {
      r.layout_ids.push_back(n.layout_node);
      sigs.push_back(measure_sig_of(n));
    }
  }
  r.child_scratch = std::move(scratch);
  r.root = root;
  m.root = root;
  intercambiar_retenido(r, std::move(shape), std::move(sigs));
  trim_nodes(m.nodes);
  out.kept = same;
  return out;
}

}  // namespace fendrix_compositor::render::retenido
