#pragma once
// Mounting: a frame's view tree becomes a flat pre-order list of mounted
// nodes and the layout engine's node tree.
//
//   TextMeasure        the measurable part of a text leaf's text, copied
//   MountedNode<M>     one view's fields, its layout node and subtree end
//   Mounted<M>         the node list, the two leaf maps and the root
//   mount(tree, view)  a fresh mount
//   mount_recursive    the worker, with an optional reuse list (retained
//                      layout) and a scratch stack of child layout nodes
//
// Invariants:
//  1. `nodes` is in pre-order; node i's subtree is [i, nodes[i].subtree_end).
//  2. Layout nodes are created children first: a node's layout node comes
//     after those of all its descendants.
//  3. Only layout leaves get entries in text_measures (text without runs)
//     and intrinsic_sizes.
//  4. With a reuse list no layout node is created; a node whose style is
//     unchanged is left untouched, so the engine keeps its cached results.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/layout_tree.hpp"

namespace fendrix_compositor::render::montaje {

struct TextMeasure {
  std::string text;
  std::optional<std::size_t> max_lines;
  bool ellipsis = false;
  std::optional<std::string> family;
  std::optional<std::vector<fendrix_text::TextSpan>> spans;
  float size = 0.0f;
  float weight = 400.0f;
  float line_height = 1.2f;
  float letter_spacing = 0.0f;
  float word_spacing = 0.0f;
  float font_width = 100.0f;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  bool nowrap = false;
  bool wrap_anywhere = false;
  fendrix_text::TextAlign align = fendrix_text::TextAlign::Center;
  std::string features;
  std::string variations;

  static TextMeasure of(const TextSpec& t);
};

template <class M>
struct MountedNode {
  // The view's own fields.
  std::optional<M> on_click;
  std::optional<TextSpec> text;
  Shared<Painter> painter;
  std::optional<semantics::SemanticsSpec> semantics;
  std::optional<float> alpha;
  double corner_radius = 0.0;
  std::optional<Color> background;
  std::optional<Color> hover_background;
  bool over_layer = false;
  bool clip_children = false;
  // The view's rare block, moved over as it was (absent: every default);
  // its layout_builder, memo and intrinsic_size are always empty here.
  std::unique_ptr<ViewRare<M>> rare_block;
  // What mounting adds.
  fendrix_layout::NodeId layout_node;
  std::size_t subtree_end = 0;
  std::optional<std::uint64_t> memo_key;
  bool has_builder = false;
  std::optional<platform_vector_scene::Scene> underlay;

  const ViewRare<M>& rare() const {
    static const ViewRare<M> defaults;
    return rare_block ? *rare_block : defaults;
  }
  ViewRare<M>& rare_mut() {
    if (!rare_block) rare_block = std::make_unique<ViewRare<M>>();
    return *rare_block;
  }

  MountedNode() = default;
  MountedNode(MountedNode&&) noexcept = default;
  MountedNode& operator=(MountedNode&&) noexcept = default;
  // A copy as memo splicing makes it: shared parts shared, owned parts
  // (texts, messages, lists) duplicated.
  MountedNode clone() const {
    MountedNode c;
    c.on_click = on_click;
    c.text = text;
    c.painter = painter;
    c.semantics = semantics;
    c.alpha = alpha;
    c.corner_radius = corner_radius;
    c.background = background;
    c.hover_background = hover_background;
    c.over_layer = over_layer;
    c.clip_children = clip_children;
    if (rare_block) c.rare_block = std::make_unique<ViewRare<M>>(*rare_block);
    c.layout_node = layout_node;
    c.subtree_end = subtree_end;
    c.memo_key = memo_key;
    c.has_builder = has_builder;
    c.underlay = underlay;
    return c;
  }
};

template <class M>
struct Mounted {
  std::vector<MountedNode<M>> nodes;
  std::unordered_map<fendrix_layout::NodeId, TextMeasure, fendrix_layout::NodeHash> text_measures;
  std::unordered_map<fendrix_layout::NodeId, IntrinsicSize, fendrix_layout::NodeHash> intrinsic_sizes;
  fendrix_layout::NodeId root;
};

// Stops the process (exit 101) with `what` ("layout leaf", "layout node",
// "layout reuse") and the error's text: the layout engine refuses nothing
// that mounting gives it, so a refusal is a broken invariant.
[[noreturn]] void stop_layout(const char* what, const std::string& text);

// Mounts `v` into `nodes`, `texts`, `sizes` and the tree; returns its layout
// node. With `reuse`, view number i (in pre-order) goes into reuse[i].
template <class M>
fendrix_layout::NodeId mount_recursive(
    fendrix_layout::LayoutTree& tree, View<M>&& v, std::vector<MountedNode<M>>& nodes,
    std::unordered_map<fendrix_layout::NodeId, TextMeasure, fendrix_layout::NodeHash>& texts,
    std::unordered_map<fendrix_layout::NodeId, IntrinsicSize, fendrix_layout::NodeHash>& sizes,
    std::optional<std::span<const fendrix_layout::NodeId>> reuse, std::vector<fendrix_layout::NodeId>& scratch) {
  // 1. The style and the rare block come out of the view.
  fendrix_layout::Style style = std::move(v.style);
  std::unique_ptr<ViewRare<M>> rare = std::move(v.rare);
  // 2. A memo marker mounts as a placeholder without children.
  const bool placeholder = rare && rare->memo.has_value();
  // 3. The node, before its children.
  const std::size_t i = nodes.size();
  nodes.emplace_back();
  {
    MountedNode<M>& n = nodes.back();
    n.on_click = std::move(v.on_click);
    n.text = std::move(v.text);
    n.painter = std::move(v.painter);
    n.semantics = std::move(v.semantics);
    n.alpha = v.alpha;
    n.corner_radius = v.corner_radius;
    n.background = v.background;
    n.hover_background = v.hover_background;
    n.over_layer = v.over_layer;
    n.clip_children = v.clip_children;
  }
  // 4. The rare block's fields; the builders are dropped, the intrinsic
  // size kept aside for the leaf map.
  std::optional<IntrinsicSize> intrinsic;
  if (rare) {
    MountedNode<M>& n = nodes[i];
    if (rare->memo) n.memo_key = rare->memo->key;
    n.has_builder = static_cast<bool>(rare->layout_builder);
    intrinsic = rare->intrinsic_size;
    rare->layout_builder.reset();
    rare->memo.reset();
    rare->intrinsic_size.reset();
    n.rare_block = std::move(rare);
  }
  // 5. The children, in order, collecting their layout nodes on the stack.
  const std::size_t s = scratch.size();
  if (!placeholder) {
    for (View<M>& child : v.children) {
      const fendrix_layout::NodeId c = mount_recursive(tree, std::move(child), nodes, texts, sizes, reuse, scratch);
      scratch.push_back(c);
    }
  }
  const bool leaf = scratch.size() == s;
  // 6. The layout node.
  fendrix_layout::NodeId id;
  if (reuse) {
    if (i >= reuse->size()) stop_layout("layout reuse", "no layout node listed for view " + std::to_string(i));
    id = (*reuse)[i];
    const fendrix_layout::Style* current = tree.style(id);
    if (current == nullptr) {
      stop_layout("layout reuse", "listed layout node " + std::to_string(id.value) + " is not in the tree");
    }
    // A different style replaces the old one and marks the node (and its
    // ancestors) dirty; an equal one is dropped.
    if (!(*current == style)) (void)tree.set_style(id, std::move(style));
  } else if (leaf) {
    auto made = tree.leaf(std::move(style));
    if (!made) stop_layout("layout leaf", fendrix_layout::display(made.error()));
    id = *made;
  } else {
    auto made = tree.node(std::move(style), std::span<const fendrix_layout::NodeId>(scratch).subspan(s));
    if (!made) stop_layout("layout node", fendrix_layout::display(made.error()));
    id = *made;
  }
  // 7. and 8.
  scratch.resize(s);
  nodes[i].layout_node = id;
  nodes[i].subtree_end = nodes.size();
  // 9. What the layout pass needs to measure a leaf.
  if (leaf) {
    if (intrinsic) sizes[id] = *intrinsic;
    if (nodes[i].text && !nodes[i].text->runs) texts.insert_or_assign(id, TextMeasure::of(*nodes[i].text));
  }
  // 10. A placeholder's own children go unmounted (they die with v).
  return id;
}

template <class M>
Mounted<M> mount(fendrix_layout::LayoutTree& tree, View<M>&& root) {
  Mounted<M> m;
  std::vector<fendrix_layout::NodeId> scratch;
  m.root = mount_recursive(tree, std::move(root), m.nodes, m.text_measures, m.intrinsic_sizes, std::nullopt, scratch);
  return m;
}

}  // namespace fendrix_compositor::render::montaje
