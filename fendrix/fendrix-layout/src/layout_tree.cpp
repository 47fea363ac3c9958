#include "fendrix_layout/layout_tree.hpp"

#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"

namespace fendrix_layout {

namespace {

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
  ComputedLayout out = reuse ? std::move(*reuse) : ComputedLayout();
  out.limpiar();
  if (auto ok = flatten(*this, root, 0.0f, 0.0f, out); !ok) return std::unexpected(ok.error());
  return out;
}

std::expected<void, LayoutError> flatten(const LayoutTree& tree, NodeId node, float px, float py,
                                         ComputedLayout& out) {
  const Engine& e = tree.engine();
  const auto l = e.layout(node);
  if (!l) return std::unexpected(layout_error(l.error()));
  const float x = px + l->x;
  const float y = py + l->y;
  out.insert(node, Rect{x, y, l->width, l->height});
  const auto kids = e.children(node);
  if (!kids) return std::unexpected(layout_error(kids.error()));
  for (NodeId c : *kids) {
    if (auto ok = flatten(tree, c, x, y, out); !ok) return ok;
  }
  return {};
}

}  // namespace fendrix_layout
