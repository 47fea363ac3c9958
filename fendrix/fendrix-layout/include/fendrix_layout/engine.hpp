#pragma once
// The layout engine: a tree of styled nodes laid out by the CSS flexible box
// algorithm (one or several lines) and a minimal block layout, with leaves
// sized by a caller's measure callable.
//
//   NodeId                   a node's identifier, unique in the process
//   AvailableSpace           a definite length, min-content or max-content
//   MeasureFn                borrows the callable that sizes leaves
//   Layout                   a node's box relative to its parent's border box
//   EngineError, display()   a refused operation and its text
//
//   Engine::new_leaf / new_node   add a node (children in the given order)
//   Engine::style / set_style     read or replace a style (a change marks dirty)
//   Engine::children              a node's children, in order
//   Engine::mark_dirty            drop the cached results of a node and its ancestors
//   Engine::clear                 remove every node
//   Engine::compute_layout        one pass from a root, then the rounding step if on
//   Engine::layout                the rounded box (the unrounded one with rounding off)
//   Engine::unrounded_layout      the box before rounding
//
// Invariants:
//  1. An identifier is issued once per process: no other engine and no later
//     node after clear() gets it again. Identifiers stay below 2^63, leaving
//     the upper half to callers that make keys of their own.
//  2. A node has at most one parent; children never change after creation.
//  3. Each node caches the sizes computed for it, keyed by everything that
//     decides them (known sizes, containing block, available space, sizing
//     mode). A result is dropped only by mark_dirty (or set_style with a
//     different style) of the node or of a descendant; a pass over an
//     unchanged tree therefore calls the measure callable zero times.
//  4. A failed operation changes nothing.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fendrix_layout/style.hpp"

namespace fendrix_layout {

struct NodeId {
  std::uint64_t value = 0;

  friend constexpr auto operator<=>(const NodeId&, const NodeId&) = default;
};

// Space offered to a box along one axis.
struct AvailableSpace {
  enum class Kind : std::uint8_t { Definite, MinContent, MaxContent };
  Kind kind = Kind::MaxContent;
  float value = 0.0f;  // pixels when Definite, else 0

  static constexpr AvailableSpace definite(float px) { return {Kind::Definite, px}; }
  static constexpr AvailableSpace min_content() { return {Kind::MinContent, 0.0f}; }
  static constexpr AvailableSpace max_content() { return {Kind::MaxContent, 0.0f}; }

  constexpr bool is_definite() const { return kind == Kind::Definite; }
  friend constexpr bool operator==(const AvailableSpace&, const AvailableSpace&) = default;
};

using KnownSize = Size<std::optional<float>>;
using AvailableSize = Size<AvailableSpace>;

// The leaf measure callable, borrowed for the duration of the call that
// receives it. Called with the leaf's known content-box size (set where the
// style or the parent fixes it), the content-box space available per axis,
// the leaf and its style; returns the content size in pixels.
class MeasureFn {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, MeasureFn> &&
             std::is_invocable_r_v<Size<float>, F&, KnownSize, AvailableSize, NodeId, const Style&>)
  MeasureFn(F&& f)  // NOLINT: implicit on purpose, like a function reference
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* o, KnownSize k, AvailableSize a, NodeId n, const Style& s) -> Size<float> {
          return std::invoke(*static_cast<std::remove_reference_t<F>*>(o), k, a, n, s);
        }) {}

  Size<float> operator()(KnownSize known, AvailableSize available, NodeId node,
                         const Style& style) const {
    return call_(object_, known, available, node, style);
  }

 private:
  void* object_;
  Size<float> (*call_)(void*, KnownSize, AvailableSize, NodeId, const Style&);
};

// A node's border box: location relative to the parent's border box, size.
struct Layout {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  friend constexpr bool operator==(const Layout&, const Layout&) = default;
};

struct EngineError {
  enum class Kind : std::uint8_t {
    NodeNotInTree,   // the node was never in this tree, or the tree was cleared since
    ChildNotInTree,  // a child passed to new_node is not in this tree
    ChildHasParent,  // a child passed to new_node already belongs to another node
    ChildRepeated,   // a child appears twice in one list
  };
  Kind kind;
  NodeId node;

  friend constexpr bool operator==(const EngineError&, const EngineError&) = default;
};

// "node 7 is not in this tree", "child node 7 already has a parent", …
std::string display(const EngineError& e);

namespace detail {
struct Node;
struct Pass;
struct EngineAccess;
}  // namespace detail

class Engine {
 public:
  // `capacity`: nodes to make room for. With rounding on, layout() reads
  // whole pixels after every pass.
  explicit Engine(std::size_t capacity = 16, bool rounding = true);
  ~Engine();
  Engine(Engine&&) noexcept;
  Engine& operator=(Engine&&) noexcept;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  std::expected<NodeId, EngineError> new_leaf(Style style);
  std::expected<NodeId, EngineError> new_node(Style style, std::span<const NodeId> children);
  // Removes every node; identifiers issued before are no longer valid.
  void clear();

  std::size_t size() const;
  bool contains(NodeId node) const { return index_.contains(node.value); }
  bool rounding() const { return rounding_; }

  // nullptr when the node is not in this tree.
  const Style* style(NodeId node) const;
  // Replaces the style; marks the node dirty when the new style differs.
  std::expected<void, EngineError> set_style(NodeId node, Style style);
  std::expected<std::span<const NodeId>, EngineError> children(NodeId node) const;
  std::expected<void, EngineError> mark_dirty(NodeId node);

  // Lays the tree under `root` out in `available` space, then rounds it when
  // rounding is on. The root is a block-level box in a containing block of
  // the available size: an auto width fills it less the margins, an auto
  // height comes from the content, percentages resolve against it.
  std::expected<void, EngineError> compute_layout(NodeId root, AvailableSize available,
                                                  MeasureFn measure);

  std::expected<Layout, EngineError> layout(NodeId node) const;
  std::expected<Layout, EngineError> unrounded_layout(NodeId node) const;

 private:
  friend struct detail::Pass;
  friend struct detail::EngineAccess;
  std::expected<std::uint32_t, EngineError> slot_of(NodeId node, EngineError::Kind kind) const;
  std::uint32_t add(Style style);
  void round_subtree(std::uint32_t slot, float abs_x, float abs_y, float rounded_x,
                     float rounded_y);

  std::vector<detail::Node> nodes_;
  std::unordered_map<std::uint64_t, std::uint32_t> index_;
  bool rounding_;
};

}  // namespace fendrix_layout

template <>
struct std::hash<fendrix_layout::NodeId> {
  std::size_t operator()(fendrix_layout::NodeId n) const noexcept {
    return std::hash<std::uint64_t>{}(n.value);
  }
};
