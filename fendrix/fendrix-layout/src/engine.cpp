/*
 * Keeps the layout tree as a flat vector of nodes addressed by slot, with an index from public
 * identifiers to slots, and runs layout passes over it. Public calls translate an identifier first
 * and return an error if it is unknown. Building a node links children that already exist, and a
 * style change clears the caches from that node up to its root. A layout call then sends the root
 * through Pass::compute, which answers from a node's cache or dispatches to the leaf, block or
 * flex algorithm, and these call back into compute for children. Unrounded results stay in the
 * nodes, and rounding is a separate walk afterwards, so compute_layout must run before the layout
 * getters say anything useful.
 */
#include "fendrix_layout/engine.hpp"

#include <atomic>
#include <cmath>
#include <string>

#include "detail/tree.hpp"
#include "platform_base/stop.hpp"

namespace fendrix_layout {

namespace {

// The process-wide source of node identifiers. Every engine draws from it, so
// an identifier is never issued twice (invariant 1). Starts at 1: 0 is the
// "no node" value callers keep in records that are not mounted yet.
std::atomic<std::uint64_t> g_next_id{1};

// Identifiers stay below 2^63; running out would take 2^63 node creations.
constexpr std::uint64_t kIdLimit = std::uint64_t{1} << 63;

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. Moving a box by whole pixels therefore never changes how its edges round.
float round_px(float v) { return std::floor(v + 0.5f); }

}  // namespace

std::string display(const EngineError& e) {
  const std::string n = std::to_string(e.node.value);
  switch (e.kind) {
    case EngineError::Kind::NodeNotInTree:
      return "node " + n + " is not in this tree";
    case EngineError::Kind::ChildNotInTree:
      return "child node " + n + " is not in this tree";
    case EngineError::Kind::ChildHasParent:
      return "child node " + n + " already has a parent";
    case EngineError::Kind::ChildRepeated:
      return "child node " + n + " is listed twice";
  }
  return "layout engine error";
}

// The capacity is only a reservation; the tree can grow past it.
Engine::Engine(std::size_t capacity, bool rounding) : rounding_(rounding) {
  nodes_.reserve(capacity);
  index_.reserve(capacity);
}

// These are defaulted here because destroying or moving the node vector needs detail::Node to be a
// complete type, and its header itself includes engine.hpp.
Engine::~Engine() = default;
Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;

// Appending may reallocate nodes_, so a Node reference or pointer taken before this call must not
// be used after it. Slots stay valid, since nodes are appended and never removed singly.
std::uint32_t Engine::add(Style style) {
  // Relaxed order is enough: the counter has to hand out distinct values, and no other data is
  // published through it.
  const std::uint64_t id = g_next_id.fetch_add(1, std::memory_order_relaxed);
  if (id >= kIdLimit) platform_base::stop("fendrix-layout: node identifiers exhausted");
  const auto slot = static_cast<std::uint32_t>(nodes_.size());
  nodes_.push_back(detail::Node{});
  nodes_.back().id = NodeId{id};
  nodes_.back().style = std::move(style);
  detail::note_percentages(nodes_.back());
  index_.emplace(id, slot);
  return slot;
}

std::expected<NodeId, EngineError> Engine::new_leaf(Style style) {
  return nodes_[add(std::move(style))].id;
}

std::expected<NodeId, EngineError> Engine::new_node(Style style,
                                                    std::span<const NodeId> children) {
  // Check everything before changing anything, so a refusal leaves the tree
  // as it was.
  std::vector<std::uint32_t> slots;
  slots.reserve(children.size());
  for (NodeId c : children) {
    auto it = index_.find(c.value);
    if (it == index_.end()) return std::unexpected(EngineError{EngineError::Kind::ChildNotInTree, c});
    if (nodes_[it->second].parent != detail::kNoParent) {
      return std::unexpected(EngineError{EngineError::Kind::ChildHasParent, c});
    }
    // The parent check cannot catch a repeat, because no parent is written until the whole list
    // has passed. For {a, a} both entries look parentless, and only this scan finds the second. It
    // is quadratic in the number of children.
    for (std::uint32_t s : slots) {
      if (s == it->second) return std::unexpected(EngineError{EngineError::Kind::ChildRepeated, c});
    }
    slots.push_back(it->second);
  }
  // From here on nothing is refused. The children had no parent, so there are no ancestor caches
  // to clear, and their own caches remain usable under the new node.
  const std::uint32_t slot = add(std::move(style));
  for (std::uint32_t s : slots) nodes_[s].parent = slot;
  nodes_[slot].children.assign(children.begin(), children.end());
  nodes_[slot].child_slots = std::move(slots);
  return nodes_[slot].id;
}

std::size_t Engine::size() const { return nodes_.size(); }

// The identifier counter is not reset, so identifiers from before the call stay unknown even once
// their slots are reused.
void Engine::clear() {
  nodes_.clear();
  index_.clear();
}

std::expected<std::uint32_t, EngineError> Engine::slot_of(NodeId node,
                                                         EngineError::Kind kind) const {
  auto it = index_.find(node.value);
  if (it == index_.end()) return std::unexpected(EngineError{kind, node});
  return it->second;
}

// The pointer leads into nodes_: adding a node or clearing the engine can invalidate it. An
// unknown node gives nullptr.
const Style* Engine::style(NodeId node) const {
  auto it = index_.find(node.value);
  return it == index_.end() ? nullptr : &nodes_[it->second].style;
}

std::expected<void, EngineError> Engine::set_style(NodeId node, Style style) {
  auto slot = slot_of(node, EngineError::Kind::NodeNotInTree);
  if (!slot) return std::unexpected(slot.error());
  // Setting an equal style keeps every cache, so callers can reapply styles without forcing a new
  // layout.
  if (nodes_[*slot].style == style) return {};
  nodes_[*slot].style = std::move(style);
  // The percentage flags shape the cache keys, so they must follow the style before the next pass.
  // With an outdated flag, compute would drop a containing block size that the new style resolves
  // against.
  detail::note_percentages(nodes_[*slot]);
  return mark_dirty(node);
}

std::expected<std::span<const NodeId>, EngineError> Engine::children(NodeId node) const {
  auto slot = slot_of(node, EngineError::Kind::NodeNotInTree);
  if (!slot) return std::unexpected(slot.error());
  return std::span<const NodeId>(nodes_[*slot].children);
}

// Ancestors are cleared too because their sizes and layouts were built from this node's. If one
// kept its layout entry, compute would answer there and never descend to the change. Siblings and
// descendants keep their caches.
std::expected<void, EngineError> Engine::mark_dirty(NodeId node) {
  auto slot = slot_of(node, EngineError::Kind::NodeNotInTree);
  if (!slot) return std::unexpected(slot.error());
  for (std::uint32_t s = *slot; s != detail::kNoParent; s = nodes_[s].parent) {
    nodes_[s].cache.clear();
  }
  return {};
}

std::expected<void, EngineError> Engine::compute_layout(NodeId root, AvailableSize available,
                                                        MeasureFn measure) {
  auto slot = slot_of(root, EngineError::Kind::NodeNotInTree);
  if (!slot) return std::unexpected(slot.error());
  detail::Pass pass{nodes_, measure};
  const Style& s = nodes_[*slot].style;
  // A min-content or max-content constraint gives no containing block size on that axis, so
  // percentages there have no basis.
  const KnownSize cb{available.width.is_definite() ? std::optional(available.width.value)
                                                   : std::nullopt,
                     available.height.is_definite() ? std::optional(available.height.value)
                                                    : std::nullopt};
  const Edges<float> margin = detail::resolve_margin(s, cb.width);
  detail::LayoutInput in;
  in.parent_size = cb;
  in.available = available;
  in.run_mode = detail::RunMode::PerformLayout;
  in.sizing_mode = detail::SizingMode::InherentSize;
  // A block-level box with an auto width fills its containing block.
  if (s.size.width.is_auto() && cb.width) {
    const Edges<float> pad = detail::resolve_padding(s, cb.width);
    // The limits are applied here because own_box does not clamp a width handed down as known; it
    // only raises it to the padding. With 300 available, margins of 10 and 20 and a maximum of
    // 200, the width goes from 270 to 200.
    float w = detail::clamp(*cb.width - margin.left - margin.right,
                            detail::resolve(s.min_size.width, cb.width),
                            detail::resolve(s.max_size.width, cb.width));
    in.known.width = std::max(w, pad.left + pad.right);
  }
  const Size<float> size = pass.compute(*slot, in);
  detail::Node& n = nodes_[*slot];
  // A parent normally writes its child's location. The starting node gets its own here, at its
  // margins, where an auto margin counts as 0 and so does not centre it.
  n.unrounded = Layout{margin.left, margin.top, size.width, size.height};
  // This visits the whole subtree even when the pass was answered from caches.
  if (rounding_) round_subtree(*slot, 0.0f, 0.0f, 0.0f, 0.0f);
  return {};
}

// Rounds the absolute edges, then derives each relative location from the
// rounded absolute positions of the node and its parent, so that boxes that
// abut before rounding still abut after it and summing the relative
// locations gives the rounded absolute position.
void Engine::round_subtree(std::uint32_t slot, float parent_x, float parent_y,
                           float parent_rounded_x, float parent_rounded_y) {
  detail::Node& n = nodes_[slot];
  const float x = parent_x + n.unrounded.x;
  const float y = parent_y + n.unrounded.y;
  const float rx = round_px(x);
  const float ry = round_px(y);
  // Sizes come from the rounded edges, not from the size itself. A box at 10.4 and 10.3 wide ends
  // at 20.7, so it spans 10 to 21 and gets width 11, and a neighbour starting at 20.7 also rounds
  // to 21.
  n.rounded = Layout{rx - parent_rounded_x, ry - parent_rounded_y,
                     round_px(x + n.unrounded.width) - rx, round_px(y + n.unrounded.height) - ry};
  // Children receive the unrounded absolute position, so rounding errors do not add up with depth.
  for (std::uint32_t c : n.child_slots) round_subtree(c, x, y, rx, ry);
}

// Returns what the last pass left; a style change does not show until compute_layout runs again.
std::expected<Layout, EngineError> Engine::layout(NodeId node) const {
  auto slot = slot_of(node, EngineError::Kind::NodeNotInTree);
  if (!slot) return std::unexpected(slot.error());
  return rounding_ ? nodes_[*slot].rounded : nodes_[*slot].unrounded;
}

std::expected<Layout, EngineError> Engine::unrounded_layout(NodeId node) const {
  auto slot = slot_of(node, EngineError::Kind::NodeNotInTree);
  if (!slot) return std::unexpected(slot.error());
  return nodes_[*slot].unrounded;
}

namespace detail {

// Insets and flex-basis are left out because the flex code resolves them in the parent, outside
// the node's own compute. A percentage gap resolves against the node's own content box.
void note_percentages(Node& n) {
  const Style& s = n.style;
  auto pct = [](Dimension d) { return d.kind == Dimension::Kind::Percent; };
  auto pct_lp = [](LengthPercentage d) { return d.kind == LengthPercentage::Kind::Percent; };
  n.uses_parent_width = pct(s.size.width) || pct(s.min_size.width) || pct(s.max_size.width) ||
                        pct(s.margin.left) || pct(s.margin.right) || pct(s.margin.top) ||
                        pct(s.margin.bottom) || pct_lp(s.padding.left) ||
                        pct_lp(s.padding.right) || pct_lp(s.padding.top) ||
                        pct_lp(s.padding.bottom);
  // Vertical padding and margins are absent here because they resolve against the width.
  n.uses_parent_height = pct(s.size.height) || pct(s.min_size.height) || pct(s.max_size.height);
}

Size<float> Pass::compute(std::uint32_t slot, const LayoutInput& request) {
  // Only a size request can stop here; a layout request with both sizes known must still place the
  // children.
  if (request.run_mode == RunMode::ComputeSize && request.known.width && request.known.height) {
    return {*request.known.width, *request.known.height};
  }
  // This reference is held across the recursive calls below, so nodes must not be added during a
  // pass.
  Node& n = nodes[slot];
  // The input with every part that cannot change the result made canonical,
  // so that equivalent requests share one cache entry:
  //  - the space available along an axis whose size is known is not read;
  //  - along the block axis min-content and max-content are one size (the
  //    height at the given width);
  //  - the containing block matters only where the style has percentages.
  LayoutInput in = request;
  // With a known width of 200, requests with 300 and 500 available become the same key.
  if (in.known.width) in.available.width = AvailableSpace::max_content();
  if (in.known.height || in.available.height.kind == AvailableSpace::Kind::MinContent) {
    in.available.height = AvailableSpace::max_content();
  }
  // Whether a known height is definite matters only to children.
  if (!in.known.height || n.child_slots.empty()) in.known_height_indefinite = false;
  if (!n.uses_parent_width) in.parent_size.width.reset();
  if (!n.uses_parent_height) in.parent_size.height.reset();
  // From here on the reduced input is both the key and what the algorithms receive, so a result
  // cannot depend on a part the key left out. A layout request is met only by the layout entry,
  // which vouches for the children's positions.
  if (const Size<float>* hit = n.cache.find(in)) {
    if (in.run_mode == RunMode::PerformLayout) {
      n.unrounded.width = hit->width;
      n.unrounded.height = hit->height;
    }
    return *hit;
  }
  Size<float> size;
  // A node without children is measured as a leaf whatever its display value.
  if (n.child_slots.empty()) {
    size = leaf(slot, in);
  } else if (n.style.display == Display::Block) {
    size = block(slot, in);
  } else {
    size = flex(slot, in);
  }
  n.cache.store(in, size);
  // Size requests leave the stored layout alone, so a parent can probe a child repeatedly without
  // disturbing it.
  if (in.run_mode == RunMode::PerformLayout) {
    n.unrounded.width = size.width;
    n.unrounded.height = size.height;
  }
  return size;
}

// Percentages of the indefinite containing block count as auto, and so do
// percentage margins.
Size<float> Pass::contributions(std::uint32_t child) {
  const Edges<float> m = resolve_margin(nodes[child].style, std::nullopt);
  // The default modes stay in force: only a size is asked for, and the child's own width and
  // limits apply. A child 100 wide with margins of 5 on each side contributes 110 to both results.
  LayoutInput q;
  q.parent_size = {std::nullopt, std::nullopt};
  q.available = {AvailableSpace::min_content(), AvailableSpace::max_content()};
  const float lo = compute(child, q).width + m.left + m.right;
  q.available.width = AvailableSpace::max_content();
  const float hi = compute(child, q).width + m.left + m.right;
  return {lo, hi};
}

Size<float> Pass::leaf(std::uint32_t slot, const LayoutInput& in) {
  const Node& n = nodes[slot];
  const Style& s = n.style;
  const OwnBox b = own_box(s, in);
  const Edges<float>& margin = b.margin;
  const KnownSize& min = b.min;
  const KnownSize& max = b.max;
  const KnownSize& known = b.known;
  const float pad_w = b.pad_w();
  const float pad_h = b.pad_h();
  // The style can fix both sizes even when the parent fixed neither; the measure callback is then
  // not called.
  if (known.width && known.height) return {*known.width, *known.height};

  // The content box's known sizes and available space.
  auto content_space = [&](std::optional<float> k, AvailableSpace a, float margins, float pads,
                           std::optional<float> lo, std::optional<float> hi) {
    if (k) return AvailableSpace::definite(std::max(*k - pads, 0.0f));
    if (!a.is_definite()) return a;
    // The limits are border-box sizes, so clamping comes before the padding is taken off. With 300
    // available, margins of 20, a maximum of 200 and padding of 24, the content gets 280, then
    // 200, then 176.
    float v = clamp(a.value - margins, lo, hi) - pads;
    return AvailableSpace::definite(std::max(v, 0.0f));
  };
  const AvailableSize space{
      content_space(known.width, in.available.width, margin.left + margin.right, pad_w, min.width,
                    max.width),
      content_space(known.height, in.available.height, margin.top + margin.bottom, pad_h,
                    min.height, max.height)};
  KnownSize content_known{};
  if (known.width) content_known.width = std::max(*known.width - pad_w, 0.0f);
  if (known.height) content_known.height = std::max(*known.height - pad_h, 0.0f);
  const Size<float> m = measure(content_known, space, n.id, s);
  // The callback measures content only, so padding is added before the limits apply: 50 measured
  // plus 24 of padding is 74, which a minimum of 100 raises to 100. The last max keeps a small
  // maximum from cutting into the padding.
  const float w = known.width ? *known.width : std::max(clamp(m.width + pad_w, min.width, max.width), pad_w);
  const float h = known.height ? *known.height
                               : std::max(clamp(m.height + pad_h, min.height, max.height), pad_h);
  return {w, h};
}

}  // namespace detail

}  // namespace fendrix_layout
