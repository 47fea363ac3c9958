#pragma once
// The framework's layout tree: the engine's node tree with rounding always
// on, and the flat map from layout node to absolute rectangle that painting,
// hit testing and accessibility read each frame.
//
//   Rect                    an absolute rectangle in window pixels; debug()
//   LayoutError             the library's error; display(), debug()
//   ComputedLayout          node → Rect, recycled from frame to frame
//     get / insert          look up, insert or overwrite
//     limpiar               empty the map, giving back storage by the 4× rule
//   LayoutTree
//     leaf / node / clear   build the tree (children keep their order)
//     style / set_style / mark_dirty   what mounting changes between frames
//     compute               a pass in which every leaf measures zero
//     compute_with_measure_reciclando  the per-frame pass (below)
//   flatten                 write a subtree's absolute rectangles into a map
//   NodeHash                a fast hash of layout nodes, seeded per instance
//
// compute_with_measure_reciclando(root, w, h, measure, reuse):
//  1. the root's available space is definite: w by h;
//  2. the engine's pass from the root with `measure` for the leaves;
//  3. the rounding step over the tree;
//  4. the map to reuse if given, else a new one;
//  5. limpiar on it;
//  6. flatten from the root with parent origin (0, 0) into it;
//  7. the map, or flatten's error (the map is dropped).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fendrix_layout/engine.hpp"
#include "fendrix_layout/style.hpp"

namespace fendrix_layout {

// x, y: the top-left corner; w, h: the size. Whole numbers after rounding.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// "Rect { x: 110.0, y: 45.0, w: 20.0, h: 10.0 }"
std::string debug(const Rect& r);

struct LayoutError {
  enum class Kind : std::uint8_t { Engine };
  Kind kind = Kind::Engine;
  std::string text;  // the engine error's display text

  friend bool operator==(const LayoutError&, const LayoutError&) = default;
};

LayoutError layout_error(const EngineError& e);
// "fendrix-layout: " followed by the carried text.
std::string display(const LayoutError& e);
// Engine("…"), the text quoted.
std::string debug(const LayoutError& e);

// A multiply-xorshift hash of a layout node with a seed drawn for each
// instance, for maps keyed by layout node (this library's and its callers').
struct NodeHash {
  NodeHash();
  std::uint64_t seed;
  std::size_t operator()(NodeId n) const noexcept {
    std::uint64_t h = (n.value ^ seed) * 0x9e3779b97f4a7c15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

// A hash map from layout node to Rect with open addressing over a power-of-
// two number of buckets, at most 7/8 full (below 8 buckets: all but one).
// Each map draws its own hash seed. Emptying keeps the storage, so a steady
// tree reuses the same storage every frame.
class ComputedLayout {
 public:
  ComputedLayout();
  // Room for at least `room` entries before the map grows.
  explicit ComputedLayout(std::size_t room);

  std::optional<Rect> get(NodeId node) const;
  void insert(NodeId node, Rect rect);  // inserts or overwrites

  std::size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  // Entries the map holds without growing.
  std::size_t capacity() const;

  // Empties the map; when it could hold more than 4 × max(size, 1) entries,
  // first shrinks it to room for 2 × max(size, 1).
  void limpiar();

 private:
  struct Slot {
    std::uint64_t key;
    Rect rect;
  };
  std::size_t bucket_of(std::uint64_t key) const;
  void rebuild(std::size_t buckets);

  std::vector<Slot> slots_;
  std::vector<std::uint8_t> full_;  // 1 where slots_ holds an entry
  std::size_t len_ = 0;
  NodeHash hash_;
};

class LayoutTree {
 public:
  // Empty, with room for 16 nodes and rounding on.
  LayoutTree();
  static LayoutTree create() { return LayoutTree(); }

  std::expected<NodeId, LayoutError> leaf(Style style);
  std::expected<NodeId, LayoutError> node(Style style, std::span<const NodeId> children);
  // Removes every node; identifiers issued before are no longer valid.
  void clear();

  // Mounting reads a style, replaces it (a different one marks the node
  // dirty) and marks nodes dirty, so that unchanged nodes keep their cache.
  const Style* style(NodeId node) const;
  std::expected<void, LayoutError> set_style(NodeId node, Style style);
  std::expected<void, LayoutError> mark_dirty(NodeId node);

  // A pass in which every leaf measures as zero, flattened into a new map.
  std::expected<ComputedLayout, LayoutError> compute(NodeId root, float width, float height);
  std::expected<ComputedLayout, LayoutError> compute_with_measure_reciclando(
      NodeId root, float width, float height, MeasureFn measure,
      std::optional<ComputedLayout> reuse);

  Engine& engine() { return engine_; }
  const Engine& engine() const { return engine_; }

 private:
  Engine engine_;
};

// Writes `node` and its subtree into `out`, parent before children and
// children in order: each Rect is the engine's (rounded) border box moved by
// the parent's absolute origin (px, py). The first error stops the walk; the
// rectangles written so far stay.
std::expected<void, LayoutError> flatten(const LayoutTree& tree, NodeId node, float px, float py,
                                         ComputedLayout& out);

}  // namespace fendrix_layout
