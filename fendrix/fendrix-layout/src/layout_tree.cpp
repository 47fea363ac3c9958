/*
 * Wraps the layout engine so that callers see a single error type and get a finished layout as
 * rectangles keyed by node id. Building and style calls go straight to the engine, with failures
 * converted on the way out. A compute call first runs the engine's pass over the root, then
 * flatten() walks the stored results and adds up parent offsets, so the pass has to succeed before
 * the walk starts.
 */
#include "fendrix_layout/layout_tree.hpp"

#include "detail/tree.hpp"
#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"

namespace fendrix_layout {

namespace {

// Passes a success through and turns an engine error into a LayoutError. The void case needs its
// own branch because there is no value to dereference.
template <class T>
std::expected<T, LayoutError> lift(std::expected<T, EngineError> r) {
  if (!r) return std::unexpected(layout_error(r.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return *r;
  }
}

}  // namespace

std::string debug(const Rect& r) {
  using platform_base::debug_decimal_f32;
  return "Rect { x: " + debug_decimal_f32(r.x) + ", y: " + debug_decimal_f32(r.y) +
         ", w: " + debug_decimal_f32(r.w) + ", h: " + debug_decimal_f32(r.h) + " }";
}

LayoutError layout_error(const EngineError& e) { return {LayoutError::Kind::Engine, display(e)}; }

std::string display(const LayoutError& e) { return "fendrix-layout: " + e.text; }

std::string debug(const LayoutError& e) {
  // The kind is a literal here, so adding another LayoutError::Kind means changing this line too.
  return "Engine(" + platform_base::debug_quote(e.text) + ")";
}

LayoutTree::LayoutTree() : engine_(16, true) {}

std::expected<NodeId, LayoutError> LayoutTree::leaf(Style style) {
  return lift(engine_.new_leaf(std::move(style)));
}

std::expected<NodeId, LayoutError> LayoutTree::node(Style style,
                                                    std::span<const NodeId> children) {
  return lift(engine_.new_node(std::move(style), children));
}

void LayoutTree::clear() { engine_.clear(); }

const Style* LayoutTree::style(NodeId node) const { return engine_.style(node); }

std::expected<void, LayoutError> LayoutTree::set_style(NodeId node, Style style) {
  return lift(engine_.set_style(node, std::move(style)));
}

std::expected<void, LayoutError> LayoutTree::mark_dirty(NodeId node) {
  return lift(engine_.mark_dirty(node));
}

std::expected<ComputedLayout, LayoutError> LayoutTree::compute(NodeId root, float width,
                                                               float height) {
  // Leaves have no content of their own in this variant, so their size comes from style and the
  // space offered.
  auto zero = [](KnownSize, AvailableSize, NodeId, const Style&) { return Size<float>{}; };
  if (auto ok = engine_.compute_layout(
          root, {AvailableSpace::definite(width), AvailableSpace::definite(height)}, zero);
      !ok) {
    return std::unexpected(layout_error(ok.error()));
  }
  ComputedLayout out;
  if (auto ok = flatten(*this, root, 0.0f, 0.0f, out); !ok) return std::unexpected(ok.error());
  return out;
}

std::expected<ComputedLayout, LayoutError> LayoutTree::compute_with_measure_reciclando(
    NodeId root, float width, float height, MeasureFn measure,
    std::optional<ComputedLayout> reuse) {
  // Steps 1 to 3: the pass, rounding included (the engine rounds).
  if (auto ok = engine_.compute_layout(
          root, {AvailableSpace::definite(width), AvailableSpace::definite(height)}, measure);
      !ok) {
    return std::unexpected(layout_error(ok.error()));
  }
  // The reused object is taken by value and moved in, so on an error return the caller does not
  // get it back.
  ComputedLayout out = reuse ? std::move(*reuse) : ComputedLayout();
  out.limpiar();
  if (auto ok = flatten(*this, root, 0.0f, 0.0f, out); !ok) return std::unexpected(ok.error());
  return out;
}

namespace {

// Children are read by slot: a node's children are in the tree as long as
// the node is, so only the starting node can be missing.
void flatten_slot(const std::vector<detail::Node>& nodes, bool rounded, std::uint32_t slot,
                  float px, float py, ComputedLayout& out) {
  const detail::Node& n = nodes[slot];
  const Layout& l = rounded ? n.rounded : n.unrounded;
  // Engine positions are relative to the parent: a child at 10 inside a parent placed at 5 is
  // recorded at 15, and that 15 becomes px for its own children.
  const float x = px + l.x;
  const float y = py + l.y;
  out.insert(n.id, Rect{x, y, l.width, l.height});
  for (std::uint32_t c : n.child_slots) flatten_slot(nodes, rounded, c, x, y, out);
}

}  // namespace

std::expected<void, LayoutError> flatten(const LayoutTree& tree, NodeId node, float px, float py,
                                         ComputedLayout& out) {
  const Engine& e = tree.engine();
  const auto slot = detail::EngineAccess::slot(e, node);
  // The one lookup by id. It must come before the walk, which indexes nodes by slot without
  // checking.
  if (!slot) return std::unexpected(layout_error({EngineError::Kind::NodeNotInTree, node}));
  flatten_slot(detail::EngineAccess::nodes(e), e.rounding(), *slot, px, py, out);
  return {};
}

}  // namespace fendrix_layout
