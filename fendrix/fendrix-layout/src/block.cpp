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
    const Size<float> w = contributions(c);
    lo = std::max(lo, w.width);
    hi = std::max(hi, w.height);
  }
  return {lo + pad.left + pad.right, hi + pad.left + pad.right};
}

Size<float> Pass::block(std::uint32_t slot, const LayoutInput& in) {
  const Style& s = nodes[slot].style;
  OwnBox b = own_box(s, in);
  if (in.run_mode == RunMode::ComputeSize && b.known.width && b.known.height) {
    return {*b.known.width, *b.known.height};
  }
  // Asked for its size by a flex container or under an intrinsic constraint
  // (a block parent fixes the width).
  if (!b.known.width) b.known.width = open_width(b, block_intrinsic_widths(slot, in), in.available.width);
  const ContentBox content = content_box(b, in);
  const float inner_w = content.width;
  const KnownSize& inner = content.cb;
  const bool perform = in.run_mode == RunMode::PerformLayout;

  float y = b.pad.top;
  bool first = true;
  float pending = 0.0f;  // the previous sibling's bottom b.margin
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
      // ignores its right b.margin.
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
    q.available = {AvailableSpace::definite(inner_w), content.avail_height};
    const float h = compute(c, q).height;
    y += first ? m.top : collapse(pending, m.top) - pending;
    if (perform) {
      // A child of auto height (or one whose percentage found no definite
      // height here) is laid out at its content height, which stays
      // indefinite for its own children.
      q.known.height = h;
      q.known_height_indefinite = !resolve(cs.size.height, inner.height);
      q.run_mode = RunMode::PerformLayout;
      compute(c, q);
      const Layout shift = relative_shift(cs, inner);
      nodes[c].unrounded.x = b.pad.left + m.left + shift.x;
      nodes[c].unrounded.y = y + shift.y;
    }
    y += h + m.bottom;
    pending = m.bottom;
    first = false;
  }
  const float content_h = y + b.pad.bottom;
  const float height =
      b.known.height ? *b.known.height : std::max(clamp(content_h, b.min.height, b.max.height), b.pad_h());
  const Size<float> box{*b.known.width, height};
  if (perform && has_absolute) absolute_children(slot, box, b.pad);
  return box;
}

}  // namespace fendrix_layout::detail
