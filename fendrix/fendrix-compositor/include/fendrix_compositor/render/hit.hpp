#pragma once
// Questions about a pointer position in one mounted, laid-out frame: the
// topmost node that reacts to a kind of input, the focusable node under the
// pointer, the Tab order, and the scrollable nodes under the pointer with the
// sharing of a wheel delta among them. Pure reads; nothing is kept.
//
//   hit_test_pred(nodes, layout, x, y, pred)   the last qualifying node in
//       paint order, one inside an over-layer subtree before any other
//   hit_test_click … hit_test_pointer_move     hit_test_pred with the
//       predicate of their kind of input
//   hit_test_regions                            the enter/leave containers under the point
//   hit_test_cursor, hit_test_focusable         the cursor or focus key found
//   focus_order, next_focus                     Tab order and its step
//   reveal_delta, reveal_focus                  the move that brings the
//                                               focused node into its
//                                               scroll area
//   hit_test_scroll_chain                       scrollable nodes, innermost first
//   consume_scroll_chain(_rest), clamp_rest     the wheel delta handed inwards-out
//
// The walk goes once over the list in pre-order. It keeps the accumulated
// transform with a stack of saved values, and, as painting does, a stack of
// sticky viewports (the rectangles of clip_children nodes): a sticky node is
// shifted against the nearest one, so it is hit where it is drawn. A
// degenerate accumulated transform (|det| < 1e-9) hides a whole subtree, as
// does a clipping node that does not contain the point. Edges: left and top
// inclusive, right and bottom exclusive.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/render/transformacion.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "platform_geometry/affine.hpp"

namespace fendrix_compositor::render::hit {

template <class M>
using Nodes = std::vector<montaje::MountedNode<M>>;

namespace detail {

struct Saved {
  std::size_t end;
  platform_geometry::Affine t;
};
struct Clip {
  std::size_t end;
  pintado::Viewport v;
};

// Visits the nodes that contain (x, y) in list order, calling
// inside(i, in_over) for each; in_over tells whether i lies in an
// over-layer subtree (only tracked when track_over).
template <class M, class F>
void visit_under_point(const Nodes<M>& nodes, const fendrix_layout::ComputedLayout& layout, float x, float y,
                       bool track_over, F&& inside) {
  platform_geometry::Affine t = platform_geometry::Affine::identity();
  std::vector<Saved> saved;
  std::vector<Clip> clips;
  std::size_t over_end = 0;
  std::size_t i = 0;
  while (i < nodes.size()) {
    while (!saved.empty() && saved.back().end <= i) {
      t = saved.back().t;
      saved.pop_back();
    }
    while (!clips.empty() && clips.back().end <= i) clips.pop_back();
    const montaje::MountedNode<M>& n = nodes[i];
    const std::size_t end = n.subtree_end > i ? n.subtree_end : i + 1;
    if (track_over && n.over_layer && i >= over_end) over_end = end;
    const std::optional<fendrix_layout::Rect> r = layout.get(n.layout_node);
    if (!r) {
      ++i;
      continue;
    }
    const ViewRare<M>& rare = n.rare();
    const pintado::NodeBox box{r->x, r->y, r->w, r->h};
    if (rare.sticky) {
      const pintado::Viewport v = clips.empty() ? pintado::Viewport{} : clips.back().v;
      const auto [dx, dy] = pintado::sticky_offset(*rare.sticky, box, v);
      if (dx != 0.0f || dy != 0.0f) {
        saved.push_back({end, t});
        t = t * platform_geometry::Affine::translate(dx, dy);
      }
    }
    if (n.clip_children) clips.push_back({end, pintado::Viewport{r->x, r->y, r->x + r->w, r->y + r->h}});
    if (const auto nt = pintado::resolve_node_transform(rare.transform, rare.translate_fraction,
                                                        rare.transform_origin, box)) {
      saved.push_back({end, t});
      t = t * *nt;
    }
    double px = x, py = y;
    if (!saved.empty()) {
      const double det = t.determinant();
      if (std::abs(det) < 1e-9) {
        i = end;
        continue;
      }
      // The inverse written out, so that a transform that is not finite
      // leaves the point not finite (outside everything) instead of
      // hiding the subtree.
      const double dx = double(x) - t.e, dy = double(y) - t.f;
      px = (t.d * dx - t.c * dy) / det;
      py = (t.a * dy - t.b * dx) / det;
    }
    const bool in = px >= double(r->x) && px < double(r->x + r->w) && py >= double(r->y) &&
                    py < double(r->y + r->h);
    if (!in) {
      i = n.clip_children ? end : i + 1;
      continue;
    }
    inside(i, i < over_end);
    ++i;
  }
}

}  // namespace detail

template <class M, class P>
std::optional<std::size_t> hit_test_pred(const Nodes<M>& nodes, const fendrix_layout::ComputedLayout& layout,
                                         float x, float y, P&& pred) {
  std::optional<std::size_t> over, plain;
  detail::visit_under_point(nodes, layout, x, y, true, [&](std::size_t i, bool in_over) {
    if (!pred(nodes[i])) return;
    (in_over ? over : plain) = i;
  });
  return over ? over : plain;
}

// The predicates of the named tests, one per kind of input.
namespace pred {
template <class M>
bool drop(const montaje::MountedNode<M>& n) { return bool(n.rare().on_drop); }
template <class M>
bool click(const montaje::MountedNode<M>& n) {
  const ViewRare<M>& r = n.rare();
  return n.on_click || r.on_click_at || r.on_click_screen || r.draggable || r.draggable_at || r.draggable_screen;
}
template <class M>
bool hover(const montaje::MountedNode<M>& n) { return n.hover_background.has_value(); }
template <class M>
bool scale(const montaje::MountedNode<M>& n) { return bool(n.rare().on_scale); }
template <class M>
bool ripple(const montaje::MountedNode<M>& n) { return n.rare().ripple.has_value(); }
template <class M>
bool rotate(const montaje::MountedNode<M>& n) { return bool(n.rare().on_rotate); }
template <class M>
bool double_tap(const montaje::MountedNode<M>& n) { return n.rare().on_double_tap || n.rare().on_double_tap_at; }
template <class M>
bool long_press(const montaje::MountedNode<M>& n) { return n.rare().on_long_press || n.rare().on_long_press_at; }
template <class M>
bool selectable(const montaje::MountedNode<M>& n) { return n.rare().selectable.has_value(); }
template <class M>
bool right_click(const montaje::MountedNode<M>& n) {
  const ViewRare<M>& r = n.rare();
  return r.on_right_click || r.on_right_click_at || r.on_right_click_screen;
}
template <class M>
bool middle_click(const montaje::MountedNode<M>& n) { return n.rare().on_middle_click.has_value(); }
template <class M>
bool pointer_move(const montaje::MountedNode<M>& n) { return bool(n.rare().on_pointer_move); }
template <class M>
bool cursor(const montaje::MountedNode<M>& n) { return n.rare().cursor != kNoCursor; }
template <class M>
bool focusable(const montaje::MountedNode<M>& n) { return n.rare().focus_key.has_value(); }
}  // namespace pred

#define FENDRIX_HIT_TEST(name)                                                                             \
  template <class M>                                                                                       \
  std::optional<std::size_t> hit_test_##name(const Nodes<M>& nodes, const fendrix_layout::ComputedLayout& l, \
                                             float x, float y) {                                           \
    return hit_test_pred(nodes, l, x, y, pred::name<M>);                                                   \
  }
FENDRIX_HIT_TEST(drop)
FENDRIX_HIT_TEST(click)
FENDRIX_HIT_TEST(hover)
FENDRIX_HIT_TEST(scale)
FENDRIX_HIT_TEST(ripple)
FENDRIX_HIT_TEST(rotate)
FENDRIX_HIT_TEST(double_tap)
FENDRIX_HIT_TEST(long_press)
FENDRIX_HIT_TEST(selectable)
FENDRIX_HIT_TEST(right_click)
FENDRIX_HIT_TEST(middle_click)
FENDRIX_HIT_TEST(pointer_move)
#undef FENDRIX_HIT_TEST

// The nodes that follow the pointer over their whole rectangle: an enter or
// leave message and no hover colour (a container such as a sidebar, whose
// children take the hover themselves). Every one that contains (x, y), in
// list order, so an ancestor comes before its descendants.
template <class M>
std::vector<std::size_t> hit_test_regions(const Nodes<M>& nodes, const fendrix_layout::ComputedLayout& layout,
                                          float x, float y) {
  std::vector<std::size_t> out;
  detail::visit_under_point(nodes, layout, x, y, false, [&](std::size_t i, bool) {
    const montaje::MountedNode<M>& n = nodes[i];
    if (n.hover_background) return;
    if (n.rare().on_pointer_enter || n.rare().on_pointer_leave) out.push_back(i);
  });
  return out;
}

template <class M>
std::optional<Cursor> hit_test_cursor(const Nodes<M>& nodes, const fendrix_layout::ComputedLayout& layout, float x,
                                      float y) {
  const auto i = hit_test_pred(nodes, layout, x, y, pred::cursor<M>);
  if (!i) return std::nullopt;
  return nodes[*i].rare().cursor;
}

template <class M>
std::optional<std::uint64_t> hit_test_focusable(const Nodes<M>& nodes, const fendrix_layout::ComputedLayout& layout,
                                                float x, float y) {
  const auto i = hit_test_pred(nodes, layout, x, y, pred::focusable<M>);
  if (!i) return std::nullopt;
  return nodes[*i].rare().focus_key;
}

// The focus key of every laid-out node that has one, in list order,
// duplicates kept.
template <class M>
std::vector<std::uint64_t> focus_order(const Nodes<M>& nodes, const fendrix_layout::ComputedLayout& layout) {
  std::vector<std::uint64_t> out;
  for (const montaje::MountedNode<M>& n : nodes) {
    const auto& key = n.rare().focus_key;
    if (key && layout.get(n.layout_node)) out.push_back(*key);
  }
  return out;
}

// The key after (or before) the first occurrence of `current`, wrapping;
// the first (or last) key when `current` is absent or not in the order.
std::optional<std::uint64_t> next_focus(const std::vector<std::uint64_t>& order,
                                        std::optional<std::uint64_t> current, bool backwards);

// The move of a viewport [top, bottom) that brings [y0, y1) inside it: 0
// when it is inside already, else the least move, the box's top first when
// it is taller than the viewport.
float reveal_delta(float y0, float y1, float top, float bottom);

// The message that moves the scroll area nearest around the node with focus
// key `key` (its innermost ancestor with on_scroll_by) so that the node lies
// inside the area's box; none when it does already, or when the node, its
// rectangle or such an ancestor is missing.
template <class M>
std::optional<M> reveal_focus(const Nodes<M>& nodes, const fendrix_layout::ComputedLayout& layout,
                              std::optional<std::uint64_t> key) {
  if (!key) return std::nullopt;
  std::size_t i = 0;
  while (i < nodes.size() && nodes[i].rare().focus_key != key) ++i;
  if (i == nodes.size()) return std::nullopt;
  const auto r = layout.get(nodes[i].layout_node);
  if (!r) return std::nullopt;
  // Ancestors come before a node and their subtrees hold it: the nearest is
  // the last such one before it.
  for (std::size_t j = i; j-- > 0;) {
    if (nodes[j].subtree_end <= i || !nodes[j].rare().on_scroll_by) continue;
    const auto area = layout.get(nodes[j].layout_node);
    if (!area) return std::nullopt;
    const float d = reveal_delta(r->y, r->y + r->h, area->y, area->y + area->h);
    if (d == 0.0f) return std::nullopt;
    return (*nodes[j].rare().on_scroll_by)(d);
  }
  return std::nullopt;
}

// The nodes under the point with a scroll handler, innermost first.
template <class M>
std::vector<std::size_t> hit_test_scroll_chain(const Nodes<M>& nodes, const fendrix_layout::ComputedLayout& layout,
                                               float x, float y) {
  std::vector<std::size_t> chain;
  detail::visit_under_point(nodes, layout, x, y, false, [&](std::size_t i, bool) {
    const ViewRare<M>& r = nodes[i].rare();
    if (r.on_scroll || r.on_wheel) chain.push_back(i);
  });
  return {chain.rbegin(), chain.rend()};
}

// The rest r a handler returned, kept within [0, d] (or [d, 0] for a
// negative delta): it can neither reverse the delta nor grow it.
float clamp_rest(float r, float d);

// What a wheel delta gave along a chain: the messages, and the rest no
// handler used (in lines), which the application's own wheel handling gets.
template <class M>
struct ScrollChainResult {
  std::vector<M> messages;
  float rest_x = 0.0f;
  float rest_y = 0.0f;
};

// Offers (dx, dy) along the chain: a rest-returning handler passes on what
// it did not take, a plain wheel handler that answers with a message takes
// everything. Stops once both rests are within 1e-4 of zero.
template <class M>
ScrollChainResult<M> consume_scroll_chain_rest(const Nodes<M>& nodes, const std::vector<std::size_t>& chain, float dx,
                                               float dy) {
  ScrollChainResult<M> out;
  float rx = dx, ry = dy;
  for (const std::size_t i : chain) {
    if (std::abs(double(rx)) <= 1e-4 && std::abs(double(ry)) <= 1e-4) break;
    const ViewRare<M>& r = nodes[i].rare();
    if (r.on_scroll) {
      auto [msg, rest_x, rest_y] = (*r.on_scroll)(rx, ry);
      if (msg) out.messages.push_back(std::move(*msg));
      rx = clamp_rest(rest_x, rx);
      ry = clamp_rest(rest_y, ry);
    } else if (r.on_wheel) {
      std::optional<M> msg = (*r.on_wheel)(rx, ry);
      if (msg) {
        out.messages.push_back(std::move(*msg));
        rx = ry = 0.0f;
        break;
      }
    }
  }
  out.rest_x = rx;
  out.rest_y = ry;
  return out;
}

// The messages alone.
template <class M>
std::vector<M> consume_scroll_chain(const Nodes<M>& nodes, const std::vector<std::size_t>& chain, float dx,
                                    float dy) {
  return consume_scroll_chain_rest(nodes, chain, dx, dy).messages;
}

}  // namespace fendrix_compositor::render::hit
