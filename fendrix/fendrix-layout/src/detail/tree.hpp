#pragma once
// Internals of the engine: the node record, its size cache and the per-pass
// context through which the box algorithms call each other.
//
// Protocol: a parent asks a child for its border-box size with
// Pass::compute(child, input). In RunMode::ComputeSize nothing but the size is
// wanted; in RunMode::PerformLayout the child also lays its own subtree out
// and stores its size, and the parent then writes the child's location.
// Every answer goes through the child's cache (invariant 3 of engine.hpp).

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "fendrix_layout/engine.hpp"

namespace fendrix_layout::detail {

enum class RunMode : std::uint8_t { ComputeSize, PerformLayout };
// InherentSize: the node's own size, min and max styles apply.
// ContentSize: they are ignored, for the content-based sizes of flex items.
enum class SizingMode : std::uint8_t { ContentSize, InherentSize };

struct LayoutInput {
  KnownSize known;        // border-box sizes fixed by the parent
  // The known height is the used size of a box whose height came from its
  // content (a block of auto height, a flex item not stretched): the box is
  // laid out at that height, but its children's percentage heights have
  // nothing definite to resolve against (CSS 2 10.5, Flexbox 9.8).
  bool known_height_indefinite = false;
  KnownSize parent_size;  // the containing block, for percentages
  AvailableSize available;  // space for the node's margin box
  RunMode run_mode = RunMode::ComputeSize;
  SizingMode sizing_mode = SizingMode::InherentSize;
};

struct CacheEntry {
  KnownSize known;
  bool known_height_indefinite = false;
  KnownSize parent_size;
  AvailableSize available;
  SizingMode sizing_mode = SizingMode::InherentSize;
  Size<float> size;

  bool matches(const LayoutInput& in) const {
    return known == in.known && known_height_indefinite == in.known_height_indefinite &&
           parent_size == in.parent_size && available == in.available &&
           sizing_mode == in.sizing_mode;
  }
};

// Sizes computed for one node since it was last marked dirty. A layout entry
// also means the node's subtree holds the layout made for that input.
struct Cache {
  static constexpr std::size_t kSizeSlots = 8;
  std::optional<CacheEntry> layout;
  std::array<CacheEntry, kSizeSlots> sizes{};
  std::uint8_t used = 0;
  std::uint8_t next = 0;

  const Size<float>* find(const LayoutInput& in) const {
    if (layout && layout->matches(in)) return &layout->size;
    if (in.run_mode == RunMode::PerformLayout) return nullptr;
    for (std::size_t i = 0; i < used; ++i) {
      if (sizes[i].matches(in)) return &sizes[i].size;
    }
    return nullptr;
  }

  void store(const LayoutInput& in, Size<float> size) {
    CacheEntry e{in.known, in.known_height_indefinite, in.parent_size, in.available,
                 in.sizing_mode, size};
    if (in.run_mode == RunMode::PerformLayout) {
      layout = e;
      return;
    }
    // Round robin: the first passes fill the slots; later misses replace the
    // oldest entry.
    sizes[next] = e;
    next = static_cast<std::uint8_t>((next + 1) % kSizeSlots);
    if (used < kSizeSlots) ++used;
  }

  void clear() {
    layout.reset();
    used = 0;
    next = 0;
  }
};

inline constexpr std::uint32_t kNoParent = 0xffffffffu;

struct Node {
  NodeId id;
  Style style;
  // Whether the style resolves percentages against the containing block's
  // width (sizes, padding, margins) or height; if not, that part of the
  // containing block cannot change the node's results and is left out of its
  // cache keys.
  bool uses_parent_width = false;
  bool uses_parent_height = false;
  std::vector<NodeId> children;
  std::vector<std::uint32_t> child_slots;
  std::uint32_t parent = kNoParent;
  Layout unrounded;
  Layout rounded;
  Cache cache;
};

void note_percentages(Node& n);

// What the layout tree reads of an engine without going through identifiers.
struct EngineAccess {
  static const std::vector<Node>& nodes(const Engine& e) { return e.nodes_; }
  static std::optional<std::uint32_t> slot(const Engine& e, NodeId n) {
    auto it = e.index_.find(n.value);
    if (it == e.index_.end()) return std::nullopt;
    return it->second;
  }
};

// One layout pass over an engine's nodes.
struct Pass {
  std::vector<Node>& nodes;
  MeasureFn measure;

  Size<float> compute(std::uint32_t slot, const LayoutInput& in);
  Size<float> leaf(std::uint32_t slot, const LayoutInput& in);
  Size<float> flex(std::uint32_t slot, const LayoutInput& in);
  Size<float> block(std::uint32_t slot, const LayoutInput& in);
  // A child's min-content (width) and max-content (height) width
  // contributions: its outer widths under those constraints.
  Size<float> contributions(std::uint32_t child);
  // Min-content and max-content border-box widths of a container.
  Size<float> flex_intrinsic_widths(std::uint32_t slot, const LayoutInput& in);
  Size<float> block_intrinsic_widths(std::uint32_t slot, const LayoutInput& in);
  // Lays out the absolutely positioned children of a container whose border
  // box is `box`. A child whose insets are auto on an axis sits where it would
  // as the container's only flex item (a block container: at its content box).
  void absolute_children(std::uint32_t slot, Size<float> box, Edges<float> padding);
};

// ---- small arithmetic on optional lengths -------------------------------

inline std::optional<float> resolve(Dimension d, std::optional<float> basis) {
  switch (d.kind) {
    case Dimension::Kind::Length:
      return d.value;
    case Dimension::Kind::Percent:
      if (basis) return *basis * d.value;
      return std::nullopt;
    case Dimension::Kind::Auto:
      break;
  }
  return std::nullopt;
}

inline float resolve_or_zero(LengthPercentage d, std::optional<float> basis) {
  if (d.kind == LengthPercentage::Kind::Length) return d.value;
  return basis ? *basis * d.value : 0.0f;
}

inline float resolve_or_zero(Dimension d, std::optional<float> basis) {
  return resolve(d, basis).value_or(0.0f);
}

inline KnownSize resolve(const Size<Dimension>& s, const KnownSize& basis) {
  return {resolve(s.width, basis.width), resolve(s.height, basis.height)};
}

// CSS clamping: the minimum wins over the maximum.
inline float clamp(float v, std::optional<float> lo, std::optional<float> hi) {
  if (hi && v > *hi) v = *hi;
  if (lo && v < *lo) v = *lo;
  return v;
}

inline std::optional<float> clamp(std::optional<float> v, std::optional<float> lo,
                                  std::optional<float> hi) {
  if (!v) return v;
  return clamp(*v, lo, hi);
}

// Padding resolves against the containing block's width on every side.
inline Edges<float> resolve_padding(const Style& s, std::optional<float> cb_width) {
  return {resolve_or_zero(s.padding.left, cb_width), resolve_or_zero(s.padding.right, cb_width),
          resolve_or_zero(s.padding.top, cb_width), resolve_or_zero(s.padding.bottom, cb_width)};
}

// Margins resolve against the containing block's width; auto counts as 0.
inline Edges<float> resolve_margin(const Style& s, std::optional<float> cb_width) {
  return {resolve_or_zero(s.margin.left, cb_width), resolve_or_zero(s.margin.right, cb_width),
          resolve_or_zero(s.margin.top, cb_width), resolve_or_zero(s.margin.bottom, cb_width)};
}

// The space left inside a margin box of `space` for the content box.
inline AvailableSpace shrink(AvailableSpace space, float by) {
  if (!space.is_definite()) return space;
  float v = space.value - by;
  return AvailableSpace::definite(v < 0.0f ? 0.0f : v);
}

// A box's own edges and the sizes it knows before laying out its content:
// those the parent fixed, else (sizing its inherent size) its style's,
// clamped by its limits; never less than its padding.
struct OwnBox {
  Edges<float> pad;
  Edges<float> margin;
  KnownSize min, max;  // absent when ignored (content sizing) or auto
  KnownSize known;
  float pad_w() const { return pad.left + pad.right; }
  float pad_h() const { return pad.top + pad.bottom; }
};

inline OwnBox own_box(const Style& s, const LayoutInput& in) {
  OwnBox b;
  b.pad = resolve_padding(s, in.parent_size.width);
  b.margin = resolve_margin(s, in.parent_size.width);
  b.known = in.known;
  if (in.sizing_mode == SizingMode::InherentSize) {
    b.min = resolve(s.min_size, in.parent_size);
    b.max = resolve(s.max_size, in.parent_size);
    const KnownSize own = resolve(s.size, in.parent_size);
    if (!b.known.width) b.known.width = clamp(own.width, b.min.width, b.max.width);
    if (!b.known.height) b.known.height = clamp(own.height, b.min.height, b.max.height);
  }
  if (b.known.width) b.known.width = std::max(*b.known.width, b.pad_w());
  if (b.known.height) b.known.height = std::max(*b.known.height, b.pad_h());
  return b;
}

// The width of a container that its parent left open, from its min-content
// and max-content widths (`intrinsic`: width = min, height = max): the one
// asked for under an intrinsic constraint, else the fit-content width of the
// space available to its margin box.
inline float open_width(const OwnBox& b, Size<float> intrinsic, AvailableSpace a) {
  float w = intrinsic.height;
  if (a.kind == AvailableSpace::Kind::MinContent) {
    w = intrinsic.width;
  } else if (a.is_definite()) {
    w = std::min(intrinsic.height,
                 std::max(intrinsic.width, a.value - b.margin.left - b.margin.right));
  }
  return std::max(clamp(w, b.min.width, b.max.width), b.pad_w());
}

// A container's content box once its width is known: its used size, the
// containing block of its children (no height when its own is not definite)
// and the height available to them.
struct ContentBox {
  float width;
  std::optional<float> height;
  KnownSize cb;
  AvailableSpace avail_height;
};

inline ContentBox content_box(const OwnBox& b, const LayoutInput& in) {
  ContentBox c;
  c.width = std::max(*b.known.width - b.pad_w(), 0.0f);
  if (b.known.height) c.height = std::max(*b.known.height - b.pad_h(), 0.0f);
  // Only a height the parent handed down as a used size can be indefinite;
  // one from the box's own style resolved and so is definite.
  const bool definite = !(in.known.height && in.known_height_indefinite);
  c.cb = {c.width, definite ? c.height : std::nullopt};
  c.avail_height = c.height ? AvailableSpace::definite(*c.height)
                            : shrink(in.available.height, b.margin.top + b.margin.bottom + b.pad_h());
  return c;
}

// The shift of a relatively positioned box by its insets (left over right,
// top over bottom), resolved against its containing block.
inline Layout relative_shift(const Style& s, const KnownSize& cb) {
  Layout d;
  if (const auto l = resolve(s.inset.left, cb.width)) {
    d.x = *l;
  } else if (const auto r = resolve(s.inset.right, cb.width)) {
    d.x = -*r;
  }
  if (const auto t = resolve(s.inset.top, cb.height)) {
    d.y = *t;
  } else if (const auto b = resolve(s.inset.bottom, cb.height)) {
    d.y = -*b;
  }
  return d;
}

}  // namespace fendrix_layout::detail
