// The flexible box layout algorithm (CSS Flexible Box Layout Module Level 1,
// section 9), for row and column containers on one line or several, without
// reverse directions or baselines. Where the text leaves a choice, the
// choices are Chromium's, which the golden cases were made with:
//  - a container whose width is not fixed takes the fit-content width of its
//    items' min-content and max-content contributions (sums along a single
//    line row, the largest item otherwise), not the flex-fraction rule of
//    section 9.9.1;
//  - a column container of indefinite height breaks lines only at its
//    max-height.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "detail/tree.hpp"

namespace fendrix_layout::detail {

namespace {

// Lines are broken when the next item overshoots by more than this, so that
// sums of fractional sizes that fit exactly still fit (px).
constexpr float kFitSlack = 1.0f / 1024.0f;

template <class T>
T& main_of(Size<T>& s, bool row) { return row ? s.width : s.height; }
template <class T>
T& cross_of(Size<T>& s, bool row) { return row ? s.height : s.width; }
template <class T>
const T& main_of(const Size<T>& s, bool row) { return row ? s.width : s.height; }
template <class T>
const T& cross_of(const Size<T>& s, bool row) { return row ? s.height : s.width; }

template <class T>
T main_start(const Edges<T>& e, bool row) { return row ? e.left : e.top; }
template <class T>
T main_end(const Edges<T>& e, bool row) { return row ? e.right : e.bottom; }
template <class T>
T cross_start(const Edges<T>& e, bool row) { return row ? e.top : e.left; }
template <class T>
T cross_end(const Edges<T>& e, bool row) { return row ? e.bottom : e.right; }

template <class T>
Size<T> make_size(T main, T cross, bool row) {
  return row ? Size<T>{main, cross} : Size<T>{cross, main};
}

struct Item {
  std::uint32_t slot;
  AlignItems align;
  KnownSize size, min, max;  // the item's own styles, resolved
  Edges<float> margin;
  Edges<bool> margin_auto;
  float main_padding;  // padding on the main axis (the floor of its size)
  float cross_padding;
  float grow, shrink;
  float base;         // flex base size
  float min_main;     // used minimum main size (the automatic one if auto)
  std::optional<float> max_main;
  float hyp_main;     // hypothetical main size
  float target_main;  // main size after resolving flexible lengths
  float hyp_cross;
  float target_cross;
  float offset_main;
  float offset_cross;
  float violation;  // clamped minus unclamped target, in the current round
  bool frozen;
  bool stretched;  // cross size comes from the line
  bool main_definite;   // the flexed main size is definite for the children
  bool cross_definite;  // so is the cross size
  KnownSize stretch_known;  // known cross size for content queries

  float outer_main(float inner) const {
    return inner + main_start_margin + main_end_margin;
  }
  float main_start_margin = 0, main_end_margin = 0, cross_start_margin = 0, cross_end_margin = 0;
};

struct Line {
  std::size_t begin, end;  // item indices
  float cross = 0.0f;
  float offset = 0.0f;
};

bool cross_margin_auto(const Item& it, bool row) {
  return row ? (it.margin_auto.top || it.margin_auto.bottom)
             : (it.margin_auto.left || it.margin_auto.right);
}

// Resolving flexible lengths (9.7) for the items of one line.
void resolve_flexible_lengths(std::vector<Item>& items, const Line& line, float inner_main,
                              float gap) {
  const std::size_t n = line.end - line.begin;
  if (n == 0) return;
  float hyp_sum = gap * static_cast<float>(n - 1);
  for (std::size_t i = line.begin; i < line.end; ++i) hyp_sum += items[i].outer_main(items[i].hyp_main);
  const bool growing = hyp_sum < inner_main;

  // Inflexible items are frozen at their hypothetical size.
  for (std::size_t i = line.begin; i < line.end; ++i) {
    Item& it = items[i];
    it.target_main = it.hyp_main;
    const float factor = growing ? it.grow : it.shrink;
    it.frozen = factor == 0.0f || (growing && it.base > it.hyp_main) ||
                (!growing && it.base < it.hyp_main);
  }
  auto free_space = [&] {
    float used = gap * static_cast<float>(n - 1);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Item& it = items[i];
      used += it.outer_main(it.frozen ? it.target_main : it.base);
    }
    return inner_main - used;
  };
  const float initial_free = free_space();

  // Each round freezes at least one item, so n + 1 rounds always suffice.
  for (std::size_t round = 0; round <= n; ++round) {
    float grow_sum = 0.0f, scaled_sum = 0.0f;
    bool any_open = false;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Item& it = items[i];
      if (it.frozen) continue;
      any_open = true;
      grow_sum += it.grow;
      scaled_sum += it.shrink * (it.base - it.main_padding);
    }
    if (!any_open) break;
    float remaining = free_space();
    const float factor_sum = growing ? grow_sum : [&] {
      float s = 0.0f;
      for (std::size_t i = line.begin; i < line.end; ++i) {
        if (!items[i].frozen) s += items[i].shrink;
      }
      return s;
    }();
    // Factors summing below 1 take only that share of the initial free space.
    if (factor_sum < 1.0f) {
      const float share = initial_free * factor_sum;
      if (std::fabs(share) < std::fabs(remaining)) remaining = share;
    }

    float violation = 0.0f;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      Item& it = items[i];
      if (it.frozen) continue;
      float t = it.base;
      if (remaining != 0.0f) {
        if (growing) {
          if (grow_sum > 0.0f) t = it.base + remaining * (it.grow / grow_sum);
        } else if (scaled_sum > 0.0f) {
          const float scaled = it.shrink * (it.base - it.main_padding);
          t = it.base + remaining * (scaled / scaled_sum);
        }
      }
      float c = clamp(t, it.min_main, it.max_main);
      c = std::max(c, it.main_padding);
      it.target_main = c;
      it.violation = c - t;
      violation += c - t;
    }
    for (std::size_t i = line.begin; i < line.end; ++i) {
      Item& it = items[i];
      if (it.frozen) continue;
      const float v = it.violation;
      // A non-finite total (from non-finite styles) freezes everything.
      if (!std::isfinite(violation) || violation == 0.0f || (violation > 0.0f && v > 0.0f) || (violation < 0.0f && v < 0.0f)) {
        it.frozen = true;
      }
    }
  }
}

}  // namespace

Size<float> Pass::flex_intrinsic_widths(std::uint32_t slot, const LayoutInput& in) {
  const Node& n = nodes[slot];
  const Style& s = n.style;
  const bool row = s.flex_direction == FlexDirection::Row;
  const bool wrap = s.flex_wrap == FlexWrap::Wrap;
  const Edges<float> pad = resolve_padding(s, in.parent_size.width);
  // Percentages of an indefinite width count as auto, percentage gaps as 0.
  const float gap = resolve_or_zero(s.gap.width, std::nullopt);
  float min_sum = 0.0f, max_sum = 0.0f, min_max = 0.0f, max_max = 0.0f;
  std::size_t count = 0;
  for (std::uint32_t c : n.child_slots) {
    const Style& cs = nodes[c].style;
    if (cs.position == Position::Absolute) continue;
    const Size<float> w = contributions(c);
    const float lo = w.width, hi = w.height;
    min_sum += lo;
    max_sum += hi;
    min_max = std::max(min_max, lo);
    max_max = std::max(max_max, hi);
    ++count;
  }
  const float gaps = count > 1 ? gap * static_cast<float>(count - 1) : 0.0f;
  const float edges = pad.left + pad.right;
  if (!row) return {min_max + edges, max_max + edges};
  if (wrap) return {min_max + edges, max_sum + gaps + edges};
  return {min_sum + gaps + edges, max_sum + gaps + edges};
}

Size<float> Pass::flex(std::uint32_t slot, const LayoutInput& in) {
  const Style& s = nodes[slot].style;
  const bool row = s.flex_direction == FlexDirection::Row;
  const bool wrap = s.flex_wrap == FlexWrap::Wrap;
  OwnBox b = own_box(s, in);
  if (in.run_mode == RunMode::ComputeSize && b.known.width && b.known.height) {
    return {*b.known.width, *b.known.height};
  }
  if (!b.known.width) b.known.width = open_width(b, flex_intrinsic_widths(slot, in), in.available.width);

  const ContentBox content = content_box(b, in);
  const float inner_w = content.width;
  const std::optional<float> inner_h = content.height;
  const KnownSize inner = content.cb;  // the children's containing block
  const AvailableSpace avail_h = content.avail_height;
  const AvailableSize item_space{AvailableSpace::definite(inner_w), avail_h};

  // Percentages of the height resolve only against a definite one: a
  // container whose height came from its content has none, even when it is
  // laid out at that height.
  const float main_gap = row ? resolve_or_zero(s.gap.width, inner_w)
                             : resolve_or_zero(s.gap.height, inner.height);
  const float cross_gap = row ? resolve_or_zero(s.gap.height, inner.height)
                              : resolve_or_zero(s.gap.width, inner_w);
  const std::optional<float> inner_main = row ? std::optional(inner_w) : inner_h;
  const std::optional<float> inner_cross = row ? inner_h : std::optional(inner_w);

  // ---- flex items, their base and hypothetical main sizes (9.2) ----------
  std::vector<Item> items;
  bool has_absolute = false;
  for (std::uint32_t c : nodes[slot].child_slots) {
    const Style& cs = nodes[c].style;
    if (cs.position == Position::Absolute) {
      has_absolute = true;
      continue;
    }
    Item it{};
    it.slot = c;
    it.align = cs.align_self.value_or(s.align_items);
    it.size = resolve(cs.size, inner);
    it.min = resolve(cs.min_size, inner);
    it.max = resolve(cs.max_size, inner);
    it.margin = resolve_margin(cs, inner_w);
    it.margin_auto = {cs.margin.left.is_auto(), cs.margin.right.is_auto(), cs.margin.top.is_auto(),
                      cs.margin.bottom.is_auto()};
    const Edges<float> cpad = resolve_padding(cs, inner_w);
    it.main_padding = row ? cpad.left + cpad.right : cpad.top + cpad.bottom;
    it.cross_padding = row ? cpad.top + cpad.bottom : cpad.left + cpad.right;
    it.main_start_margin = main_start(it.margin, row);
    it.main_end_margin = main_end(it.margin, row);
    it.cross_start_margin = cross_start(it.margin, row);
    it.cross_end_margin = cross_end(it.margin, row);
    it.grow = cs.flex_grow;
    it.shrink = cs.flex_shrink;
    it.max_main = main_of(it.max, row);

    // The cross size known before the main size: a definite one, or on a
    // single line of definite cross size the stretched one (9.8 item 1).
    std::optional<float> cross_known =
        clamp(cross_of(it.size, row), cross_of(it.min, row), cross_of(it.max, row));
    // Only an auto cross size stretches (8.3): a percentage with nothing to
    // resolve against is sized from the content like auto, but stays put.
    it.stretched = it.align == AlignItems::Stretch && cross_of(cs.size, row).is_auto() &&
                   !cross_margin_auto(it, row);
    it.cross_definite = it.stretched || cross_of(it.size, row).has_value();
    if (!cross_known && it.stretched && !wrap && inner_cross) {
      cross_known = std::max(clamp(*inner_cross - it.cross_start_margin - it.cross_end_margin,
                                   cross_of(it.min, row), cross_of(it.max, row)),
                             it.cross_padding);
    }
    if (!cross_known && !row) {
      // In a column the width comes first, as for a block: the fit-content
      // width within the container, under the item's own width limits. The
      // content heights below are taken at that width.
      LayoutInput q;
      q.parent_size = inner;
      q.available = {AvailableSpace::definite(inner_w), avail_h};
      cross_known = compute(c, q).width;
    }
    cross_of(it.stretch_known, row) = cross_known;

    std::optional<float> basis = resolve(cs.flex_basis, main_of(inner, row));
    if (!basis && cs.flex_basis.is_auto()) basis = main_of(it.size, row);
    // 9.8 item 2, and an item whose definite basis fixes its size in a
    // container of indefinite main size (the browsers' reading).
    it.main_definite = main_of(inner, row).has_value() || basis.has_value();
    auto content_main = [&](AvailableSpace main_space) {
      LayoutInput q;
      q.known = it.stretch_known;
      q.parent_size = inner;
      q.available = make_size(main_space, cross_of(item_space, row), row);
      q.sizing_mode = SizingMode::ContentSize;
      return main_of(compute(c, q), row);
    };
    it.base = basis ? *basis : content_main(AvailableSpace::max_content());
    it.base = std::max(it.base, it.main_padding);

    if (const std::optional<float> m = main_of(it.min, row)) {
      it.min_main = *m;
    } else if (!main_of(cs.min_size, row).is_auto()) {
      it.min_main = 0.0f;  // a percentage of an indefinite size: no minimum
    } else {
      // The automatic minimum (4.5): the min-content size, capped by a
      // definite main size and by the maximum.
      float content = content_main(AvailableSpace::min_content());
      if (it.max_main) content = std::min(content, *it.max_main);
      if (const std::optional<float> sz = main_of(it.size, row)) content = std::min(content, *sz);
      it.min_main = content;
    }
    it.hyp_main = std::max(clamp(it.base, it.min_main, it.max_main), it.main_padding);
    items.push_back(it);
  }

  // ---- lines (9.3) ---------------------------------------------------------
  std::vector<Line> lines;
  {
    float limit = std::numeric_limits<float>::infinity();
    if (inner_main) {
      limit = *inner_main;
    } else if (const std::optional<float> mx = main_of(b.max, row)) {
      limit = std::max(*mx - (row ? b.pad_w() : b.pad_h()), 0.0f);
    }
    Line cur{0, 0};
    float len = 0.0f;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const float outer = items[i].outer_main(items[i].hyp_main);
      if (wrap && cur.end > cur.begin && len + main_gap + outer > limit + kFitSlack) {
        lines.push_back(cur);
        cur = Line{i, i};
        len = 0.0f;
      }
      len += (cur.end > cur.begin ? main_gap : 0.0f) + outer;
      cur.end = i + 1;
    }
    lines.push_back(cur);
  }

  // The container's inner main size.
  float used_main;
  if (inner_main) {
    used_main = *inner_main;
  } else {
    float longest = 0.0f;
    for (const Line& l : lines) {
      float len = l.end > l.begin ? main_gap * static_cast<float>(l.end - l.begin - 1) : 0.0f;
      for (std::size_t i = l.begin; i < l.end; ++i) len += items[i].outer_main(items[i].hyp_main);
      longest = std::max(longest, len);
    }
    const float edges = row ? b.pad_w() : b.pad_h();
    used_main = std::max(clamp(longest + edges, main_of(b.min, row), main_of(b.max, row)), edges) - edges;
  }

  for (const Line& l : lines) resolve_flexible_lengths(items, l, used_main, main_gap);

  // ---- cross sizes (9.4) ---------------------------------------------------
  const bool single_definite = !wrap && inner_cross.has_value();
  for (Item& it : items) {
    if (const std::optional<float> c = cross_of(it.stretch_known, row); c && !it.stretched) {
      it.hyp_cross = *c;
      continue;
    }
    if (it.stretched && single_definite) {
      it.hyp_cross = *cross_of(it.stretch_known, row);
      continue;
    }
    LayoutInput q;
    main_of(q.known, row) = it.target_main;
    q.known_height_indefinite = !row && !it.main_definite;
    q.parent_size = inner;
    q.available = make_size(AvailableSpace::definite(it.target_main),
                            shrink(cross_of(item_space, row), it.cross_start_margin + it.cross_end_margin), row);
    q.sizing_mode = SizingMode::InherentSize;
    it.hyp_cross = cross_of(compute(it.slot, q), row);
  }
  for (Line& l : lines) {
    if (single_definite) {
      l.cross = *inner_cross;
      continue;
    }
    float c = 0.0f;
    for (std::size_t i = l.begin; i < l.end; ++i) {
      c = std::max(c, items[i].hyp_cross + items[i].cross_start_margin + items[i].cross_end_margin);
    }
    l.cross = c;
  }
  if (!wrap && !inner_cross) {
    // A single line keeps within the container's own cross limits.
    const float edges = row ? b.pad_h() : b.pad_w();
    const std::optional<float> lo = cross_of(b.min, row), hi = cross_of(b.max, row);
    lines[0].cross = std::max(clamp(lines[0].cross + edges, lo, hi) - edges, 0.0f);
  }

  float lines_cross = cross_gap * static_cast<float>(lines.size() - 1);
  for (const Line& l : lines) lines_cross += l.cross;
  float used_cross;
  if (inner_cross) {
    used_cross = *inner_cross;
  } else {
    const float edges = row ? b.pad_h() : b.pad_w();
    used_cross = std::max(clamp(lines_cross + edges, cross_of(b.min, row), cross_of(b.max, row)), edges) - edges;
  }
  // align-content: stretch shares the free cross space among the lines.
  if (wrap && s.align_content == AlignContent::Stretch && used_cross > lines_cross) {
    const float extra = (used_cross - lines_cross) / static_cast<float>(lines.size());
    for (Line& l : lines) l.cross += extra;
    lines_cross = used_cross;
  }
  for (const Line& l : lines) {
    for (std::size_t i = l.begin; i < l.end; ++i) {
      Item& it = items[i];
      if (it.stretched) {
        it.target_cross = std::max(clamp(l.cross - it.cross_start_margin - it.cross_end_margin,
                                         cross_of(it.min, row), cross_of(it.max, row)),
                                   it.cross_padding);
      } else {
        it.target_cross = it.hyp_cross;
      }
    }
  }

  const Size<float> box = make_size(used_main + (row ? b.pad_w() : b.pad_h()),
                                    used_cross + (row ? b.pad_h() : b.pad_w()), row);
  if (in.run_mode == RunMode::ComputeSize) return box;

  // ---- main-axis alignment (9.5) -------------------------------------------
  for (const Line& l : lines) {
    const std::size_t count = l.end - l.begin;
    float used = main_gap * static_cast<float>(count - 1);
    int autos = 0;
    for (std::size_t i = l.begin; i < l.end; ++i) {
      const Item& it = items[i];
      used += it.outer_main(it.target_main);
      autos += (row ? it.margin_auto.left : it.margin_auto.top) ? 1 : 0;
      autos += (row ? it.margin_auto.right : it.margin_auto.bottom) ? 1 : 0;
    }
    float free = used_main - used;
    if (free > 0.0f && autos > 0) {
      const float each = free / static_cast<float>(autos);
      for (std::size_t i = l.begin; i < l.end; ++i) {
        Item& it = items[i];
        if (row ? it.margin_auto.left : it.margin_auto.top) it.main_start_margin = each;
        if (row ? it.margin_auto.right : it.margin_auto.bottom) it.main_end_margin = each;
      }
      free = 0.0f;
    }
    float start = 0.0f, between = 0.0f;
    switch (s.justify_content) {
      case JustifyContent::Start:
        break;
      case JustifyContent::End:
        start = free;
        break;
      case JustifyContent::Center:
        start = free / 2.0f;
        break;
      case JustifyContent::SpaceBetween:
        if (count > 1 && free > 0.0f) between = free / static_cast<float>(count - 1);
        break;
    }
    float cursor = (row ? b.pad.left : b.pad.top) + start;
    for (std::size_t i = l.begin; i < l.end; ++i) {
      Item& it = items[i];
      it.offset_main = cursor + it.main_start_margin;
      cursor += it.outer_main(it.target_main) + main_gap + between;
    }
  }

  // ---- cross-axis alignment (9.6) ------------------------------------------
  {
    const float free = used_cross - lines_cross;
    float start = 0.0f, between = 0.0f;
    if (wrap) {
      switch (s.align_content) {
        case AlignContent::Start:
        case AlignContent::Stretch:
          break;
        case AlignContent::End:
          start = free;
          break;
        case AlignContent::Center:
          start = free / 2.0f;
          break;
        case AlignContent::SpaceBetween:
          if (lines.size() > 1 && free > 0.0f) between = free / static_cast<float>(lines.size() - 1);
          break;
      }
    }
    float cursor = (row ? b.pad.top : b.pad.left) + start;
    for (Line& l : lines) {
      l.offset = cursor;
      cursor += l.cross + cross_gap + between;
    }
  }
  for (const Line& l : lines) {
    for (std::size_t i = l.begin; i < l.end; ++i) {
      Item& it = items[i];
      const float outer = it.target_cross + it.cross_start_margin + it.cross_end_margin;
      const float free = l.cross - outer;
      const bool auto_start = row ? it.margin_auto.top : it.margin_auto.left;
      const bool auto_end = row ? it.margin_auto.bottom : it.margin_auto.right;
      float shift = 0.0f;
      if (auto_start || auto_end) {
        if (free > 0.0f) shift = auto_start && auto_end ? free / 2.0f : (auto_start ? free : 0.0f);
      } else {
        switch (it.align) {
          case AlignItems::Start:
          case AlignItems::Stretch:
            break;
          case AlignItems::End:
            shift = free;
            break;
          case AlignItems::Center:
            shift = free / 2.0f;
            break;
        }
      }
      it.offset_cross = l.offset + it.cross_start_margin + shift;
    }
  }

  // ---- the items' own layout and location ----------------------------------
  for (const Item& it : items) {
    LayoutInput q;
    q.known = make_size(std::optional(it.target_main), std::optional(it.target_cross), row);
    q.known_height_indefinite = row ? !it.cross_definite : !it.main_definite;
    q.parent_size = inner;
    q.available = make_size(AvailableSpace::definite(it.target_main),
                            AvailableSpace::definite(it.target_cross), row);
    q.run_mode = RunMode::PerformLayout;
    compute(it.slot, q);
    const Layout shift = relative_shift(nodes[it.slot].style, inner);
    nodes[it.slot].unrounded.x = (row ? it.offset_main : it.offset_cross) + shift.x;
    nodes[it.slot].unrounded.y = (row ? it.offset_cross : it.offset_main) + shift.y;
  }
  if (has_absolute) absolute_children(slot, box, b.pad);
  return box;
}

void Pass::absolute_children(std::uint32_t slot, Size<float> box, Edges<float> pad) {
  const Style& s = nodes[slot].style;
  const bool flex_container = s.display == Display::Flex;
  const bool row = s.flex_direction == FlexDirection::Row;
  const KnownSize cb{box.width, box.height};  // the padding box: there are no borders
  for (std::uint32_t c : nodes[slot].child_slots) {
    const Style& cs = nodes[c].style;
    if (cs.position != Position::Absolute) continue;
    const auto left = resolve(cs.inset.left, cb.width), right = resolve(cs.inset.right, cb.width);
    const auto top = resolve(cs.inset.top, cb.height), bottom = resolve(cs.inset.bottom, cb.height);
    const Edges<float> m = resolve_margin(cs, cb.width);
    const KnownSize mn = resolve(cs.min_size, cb), mx = resolve(cs.max_size, cb);
    KnownSize size = resolve(cs.size, cb);
    if (!size.width && left && right) size.width = box.width - *left - *right - m.left - m.right;
    if (!size.height && top && bottom) size.height = box.height - *top - *bottom - m.top - m.bottom;
    size.width = clamp(size.width, mn.width, mx.width);
    size.height = clamp(size.height, mn.height, mx.height);

    LayoutInput q;
    q.known = size;
    q.parent_size = cb;
    q.available = {AvailableSpace::definite(std::max(box.width - left.value_or(0.0f) - right.value_or(0.0f), 0.0f)),
                   AvailableSpace::definite(std::max(box.height - top.value_or(0.0f) - bottom.value_or(0.0f), 0.0f))};
    if (!size.width || !size.height) {
      // A height from the content is not definite for the box's children;
      // one from the style or from both insets is.
      const Size<float> got = compute(c, q);
      q.known_height_indefinite = !size.height;
      q.known = {got.width, got.height};
    }
    q.run_mode = RunMode::PerformLayout;
    const Size<float> got = compute(c, q);

    // Where the box sits with auto insets: as the container's only flex item.
    auto static_offset = [&](bool horizontal, float outer) {
      const float start = horizontal ? pad.left : pad.top;
      const float inner = horizontal ? box.width - pad.left - pad.right : box.height - pad.top - pad.bottom;
      const float free = inner - outer;
      if (!flex_container) return start;
      if (horizontal == row) {
        switch (s.justify_content) {
          case JustifyContent::End:
            return start + free;
          case JustifyContent::Center:
            return start + free / 2.0f;
          default:
            return start;
        }
      }
      switch (cs.align_self.value_or(s.align_items)) {
        case AlignItems::End:
          return start + free;
        case AlignItems::Center:
          return start + free / 2.0f;
        default:
          return start;
      }
    };
    float x, y;
    if (left) {
      x = *left + m.left;
    } else if (right) {
      x = box.width - *right - m.right - got.width;
    } else {
      x = static_offset(true, got.width + m.left + m.right) + m.left;
    }
    if (top) {
      y = *top + m.top;
    } else if (bottom) {
      y = box.height - *bottom - m.bottom - got.height;
    } else {
      y = static_offset(false, got.height + m.top + m.bottom) + m.top;
    }
    nodes[c].unrounded.x = x;
    nodes[c].unrounded.y = y;
  }
}

}  // namespace fendrix_layout::detail
