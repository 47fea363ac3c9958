// A minimal block layout: in-flow children stacked top to bottom, each as
// wide as the container less its margins unless its width is set, heights
// from content. Every block box is its own block formatting context (a
// flow-root), so margins collapse only between adjacent siblings, never
// through a parent or through an empty box. No inline content, no floats.

#include <algorithm>

#include "detail/tree.hpp"

namespace fendrix_layout::detail {

namespace {

// Adjoining vertical margins collapse to the largest positive one plus the
// most negative one (CSS 2.2, 8.3.1).
float collapse(float a, float b) {
  return std::max({a, b, 0.0f}) + std::min({a, b, 0.0f});
}

}  // namespace

Size<float> Pass::block_intrinsic_widths(std::uint32_t slot, const LayoutInput& in) {
  const Node& n = nodes[slot];
  const Edges<float> pad = resolve_padding(n.style, in.parent_size.width);
  float lo = 0.0f, hi = 0.0f;
  for (std::uint32_t c : n.child_slots) {
    const Style& cs = nodes[c].style;
    if (cs.position == Position::Absolute) continue;
    const Edges<float> m = resolve_margin(cs, std::nullopt);
    LayoutInput q;
    q.parent_size = {std::nullopt, std::nullopt};
    q.available = {AvailableSpace::min_content(), AvailableSpace::max_content()};
    lo = std::max(lo, compute(c, q).width + m.left + m.right);
    q.available.width = AvailableSpace::max_content();
    hi = std::max(hi, compute(c, q).width + m.left + m.right);
  }
  return {lo + pad.left + pad.right, hi + pad.left + pad.right};
}

Size<float> Pass::block(std::uint32_t slot, const LayoutInput& in) {
  const Style& s = nodes[slot].style;
  const bool inherent = in.sizing_mode == SizingMode::InherentSize;
  const Edges<float> pad = resolve_padding(s, in.parent_size.width);
  const Edges<float> margin = resolve_margin(s, in.parent_size.width);
  const float pad_w = pad.left + pad.right;
  const float pad_h = pad.top + pad.bottom;
  KnownSize min{}, max{};
  KnownSize known = in.known;
  if (inherent) {
    min = resolve(s.min_size, in.parent_size);
    max = resolve(s.max_size, in.parent_size);
    const KnownSize own = resolve(s.size, in.parent_size);
    if (!known.width) known.width = clamp(own.width, min.width, max.width);
    if (!known.height) known.height = clamp(own.height, min.height, max.height);
  }
  if (known.width) known.width = std::max(*known.width, pad_w);
  if (known.height) known.height = std::max(*known.height, pad_h);
  if (in.run_mode == RunMode::ComputeSize && known.width && known.height) {
    return {*known.width, *known.height};
  }
  if (!known.width) {
    // Asked for its size by a flex container or under an intrinsic
    // constraint: the fit-content width. (A block parent fixes the width.)
    const Size<float> iw = block_intrinsic_widths(slot, in);
    float w = iw.height;
    const AvailableSpace a = in.available.width;
    if (a.kind == AvailableSpace::Kind::MinContent) {
      w = iw.width;
    } else if (a.is_definite()) {
      w = std::min(iw.height, std::max(iw.width, a.value - margin.left - margin.right));
    }
    known.width = std::max(clamp(w, min.width, max.width), pad_w);
  }
  const float inner_w = std::max(*known.width - pad_w, 0.0f);
  const std::optional<float> inner_h =
      known.height ? std::optional(std::max(*known.height - pad_h, 0.0f)) : std::nullopt;
  const KnownSize inner{inner_w, inner_h};
  const AvailableSpace avail_h =
      inner_h ? AvailableSpace::definite(*inner_h)
              : shrink(in.available.height, margin.top + margin.bottom + pad_h);
  const bool perform = in.run_mode == RunMode::PerformLayout;

  float y = pad.top;
  bool first = true;
  float pending = 0.0f;  // the previous sibling's bottom margin
  bool has_absolute = false;
  for (std::uint32_t c : nodes[slot].child_slots) {
    const Style& cs = nodes[c].style;
    if (cs.position == Position::Absolute) {
      has_absolute = true;
      continue;
    }
    Edges<float> m = resolve_margin(cs, inner_w);
    const KnownSize cmin = resolve(cs.min_size, inner), cmax = resolve(cs.max_size, inner);
    std::optional<float> w = clamp(resolve(cs.size.width, inner_w), cmin.width, cmax.width);
    if (w) {
      // Auto margins share what the width leaves; an over-constrained box
      // ignores its right margin.
      const float free = inner_w - *w - m.left - m.right;
      if (cs.margin.left.is_auto() && cs.margin.right.is_auto()) {
        m.left = std::max(free, 0.0f) / 2.0f;
      } else if (cs.margin.left.is_auto()) {
        m.left = std::max(free, 0.0f);
      }
    } else {
      w = clamp(inner_w - m.left - m.right, cmin.width, cmax.width);
    }
    LayoutInput q;
    q.known.width = w;
    q.parent_size = inner;
    q.available = {AvailableSpace::definite(inner_w), avail_h};
    const float h = compute(c, q).height;
    y += first ? m.top : collapse(pending, m.top) - pending;
    if (perform) {
      q.known.height = h;
      q.run_mode = RunMode::PerformLayout;
      compute(c, q);
      float x = pad.left + m.left;
      float yy = y;
      if (const auto l = resolve(cs.inset.left, inner_w)) {
        x += *l;
      } else if (const auto r = resolve(cs.inset.right, inner_w)) {
        x -= *r;
      }
      if (const auto t = resolve(cs.inset.top, inner_h)) {
        yy += *t;
      } else if (const auto b = resolve(cs.inset.bottom, inner_h)) {
        yy -= *b;
      }
      nodes[c].unrounded.x = x;
      nodes[c].unrounded.y = yy;
    }
    y += h + m.bottom;
    pending = m.bottom;
    first = false;
  }
  const float content_h = y + pad.bottom;
  const float height =
      known.height ? *known.height : std::max(clamp(content_h, min.height, max.height), pad_h);
  const Size<float> box{*known.width, height};
  if (perform && has_absolute) absolute_children(slot, box, pad);
  return box;
}

}  // namespace fendrix_layout::detail
