#pragma once
// The sidebar view (an edge rail of teeth with entries under some of them,
// the drawer with its resize divider, the dotted layout-options button and
// the auto-hide edge strip) and the layout-options popup.
//
//   RagSubTooth<M>, RagTooth<M>, RagSidebarProps<M>   what the caller describes
//   rag_sidebar_view(state, props, right_edge, palette)   the whole sidebar, rebuilt every frame
//   panel_spec(state, teeth, body, header_extra, layout_highlight, pulse_clock, right_edge, map)
//                                        the drawer description of the open tooth
//   rail_franja(content, width, palette) the full-height rail strip around `content`
//   paint_dotted_line(scene, rect, colour)   2 × 2 dots every 5 px, 6 px in from both ends
//   build_rail(state, teeth, map, on_rail_drop, on_tooth_drop)
//                                        the rail's items and per-tooth tables; .view() builds the rail
//   rail_subteeth(subteeth, rail_width, rail palette)   the column of small buttons under a tooth
//   resize_divider(right_edge, map, palette)            the drawer's draggable inner edge
//   control_dotted_button(open, rail_width, map, palette)   the layout-options button above a closed rail
//   dispo_groups(state, include, map)                  the popup's included groups, in the table's order
//   rag_multiselect_view(state, include, map, palette) multiswitch_card of them
//
// The view reads the state and consumes the props; every message it makes
// goes through `map` or is a copy of one the teeth carry. Per-tooth lookups
// take the first tooth with the id. Each group's pick holds its own share of
// `map` and returns map(Set…(i == 1)).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "fendrix_compositor/records.hpp"
#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_widget_dock_rail/lib.hpp"
#include "fendrix_widget_rag_sidebar/lib.hpp"
#include "fendrix_widget_rag_sidebar/state.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_rag_sidebar::unified {

template <class M>
std::vector<RagSwitchGroup<M>> dispo_groups(const state::RagSidebarState& s, std::array<bool, 5> include,
                                            const fendrix_compositor::Shared<M(state::RagSidebarMsg)>& map) {
  using state::RagSidebarMsg;
  std::vector<RagSwitchGroup<M>> out;
  out.reserve(4);
  auto add = [&](std::size_t k, std::string_view title, std::string_view a, std::string_view b, bool flag,
                 RagSidebarMsg (*make)(bool)) {
    if (!include[k]) return;
    const std::array<std::string_view, 2> labels{a, b};
    auto pick = fendrix_compositor::share<M(std::size_t)>(
        [map, make](std::size_t i) -> M { return (*map)(make(i == 1)); });
    out.push_back(RagSwitchGroup<M>::new_(title, labels, flag ? 1 : 0, std::move(pick)));
  };
  add(0, "Rail", "Adentro", "Afuera", s.rail_outside,
      [](bool v) { return RagSidebarMsg{state::SetRailOutside{v}}; });
  add(1, "Espacio", "Flota", "Fijo", s.fixed, [](bool v) { return RagSidebarMsg{state::SetFixed{v}}; });
  add(2, "Ocultar", "Nunca", "Autoesconde", s.auto_hide,
      [](bool v) { return RagSidebarMsg{state::SetAutoHide{v}}; });
  add(3, "Dientes", "Un paso", "Dos pasos", s.two_step,
      [](bool v) { return RagSidebarMsg{state::SetTwoStep{v}}; });
  add(4, "Fondo", "Sólido", "Vidrio", s.glass, [](bool v) { return RagSidebarMsg{state::SetGlass{v}}; });
  return out;
}

template <class M>
fendrix_compositor::View<M> rag_multiselect_view(const state::RagSidebarState& s, std::array<bool, 5> include,
                                                 const fendrix_compositor::Shared<M(state::RagSidebarMsg)>& map,
                                                 const RagSidebarPalette& p) {
  return multiswitch_card<M>(dispo_groups<M>(s, include, map), p);
}


// ---- The sidebar view ----

// A small labelled button under a tooth or the rail: short text, label
// (accessible name and tooltip), click message.
template <class M>
using RagEncia = std::tuple<std::string, std::string, M>;

template <class M>
struct RagSubTooth {
  M click_msg;
  std::optional<M> secondary_msg;  // right and middle click
  fendrix_widget_dock_rail::IconFn<M> icon;
  std::string label;  // accessible label and tooltip
  bool active = false;
};

template <class M>
struct RagTooth {
  std::uint64_t id = 0;
  std::string label;  // the rail item's label and the open drawer's title
  fendrix_widget_dock_rail::IconFn<M> icon;
  std::optional<fendrix_widget_dock_rail::DockBadge> badge;
  std::optional<std::pair<float, Color>> progress;
  std::optional<std::uint64_t> drag_key;  // drag payload and fallback drop key; id when unset
  std::optional<bool> highlight;          // unset: highlighted when selected or active
  bool tint = false;
  bool compact = false;      // the drawer header without title
  bool group_start = false;  // a separator before this tooth (never before the first)
  std::vector<RagSubTooth<M>> subteeth;
  std::optional<RagEncia<M>> encia;
  std::optional<RagEncia<M>> encia_grupo;
  std::optional<M> context_msg;  // right and middle click
  std::optional<std::pair<M, M>> hover_msgs;  // enter, leave
  fendrix_compositor::Shared<M(float x, float y)> context_at;  // screen position of a secondary click
  fendrix_compositor::Shared<std::optional<M>(std::uint64_t key)> on_drop;
  std::optional<M> spring_msg;  // effective only while some tooth has on_drop
};

template <class M>
struct RagSidebarProps {
  fendrix_compositor::View<M> body;
  std::optional<fendrix_compositor::View<M>> header_extra;
  std::optional<RagEncia<M>> rail_footer;
  fendrix_compositor::Shared<M(state::RagSidebarMsg)> map;
  fendrix_compositor::Shared<M(std::uint64_t id)> on_rail_drop;
  fendrix_compositor::Shared<std::optional<M>(std::uint64_t key, std::uint64_t target)> on_tooth_drop;
  std::vector<RagTooth<M>> teeth;
  double pulse_clock = 0.0;
  float rail_width = 40.0f;
  bool layout_highlight = false;
};

// Paints nothing on an empty rectangle.
void paint_dotted_line(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect r, Color colour);

template <class M>
RagDrawerSpec<M> panel_spec(const state::RagSidebarState& s, std::span<const RagTooth<M>> teeth,
                            fendrix_compositor::View<M> body, std::optional<fendrix_compositor::View<M>> header_extra,
                            bool layout_highlight, double pulse_clock, bool right_edge,
                            const fendrix_compositor::Shared<M(state::RagSidebarMsg)>& map) {
  namespace fc = fendrix_compositor;
  using fendrix_widget_text_input::TextInputEvent;
  std::string title;
  bool compact = false;
  if (s.active) {
    const auto it = std::find_if(teeth.begin(), teeth.end(), [&](const RagTooth<M>& t) { return t.id == *s.active; });
    if (it != teeth.end()) {
      title = it->label;
      compact = it->compact;
    }
  }
  return RagDrawerSpec<M>{
      .body = std::move(body),
      .header_extra = std::move(header_extra),
      .clear_msg = (*map)(state::ClearSearch{}),
      .toggle_layout_msg = (*map)(state::ToggleLayoutMenu{}),
      .on_search_event = fc::share<M(TextInputEvent)>(
          [map](TextInputEvent e) { return (*map)(state::SearchInput{std::move(e)}); }),
      .on_search_open = fc::share<M(bool)>([map](bool v) { return (*map)(state::SetSearchOpen{v}); }),
      .title = std::move(title),
      .search_text = s.search_text,
      .switch_groups = {},
      .search = &s.search,
      .pulse_clock = pulse_clock,
      .compact = compact,
      .search_open = s.search_open,
      .layout_highlight = layout_highlight,
      .layout_menu_open = s.layout_menu_open,
      .controls_first = right_edge,
  };
}

template <class M>
fendrix_compositor::View<M> rail_franja(fendrix_compositor::View<M> content, float width, const RagSidebarPalette& p) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> f;
  f.style.flex_direction = fl::FlexDirection::Column;
  f.style.size = {fl::Dimension::length(width), fl::Dimension::percent(1.0f)};
  f.style.flex_grow = 0.0f;
  f.style.flex_shrink = 0.0f;
  f.style.align_items = fl::AlignItems::Center;
  f.background = p.header_bg;
  f.children.push_back(std::move(content));
  return f;
}

// The rail's items and the tables it is given beside them, keyed by tooth id
// in tooth order; view() hands them to the edge rail.
template <class M>
struct RagRail {
  std::vector<fendrix_widget_dock_rail::DockRailItem> items;
  std::vector<std::pair<std::uint64_t, fendrix_widget_dock_rail::IconFn<M>>> icons;
  std::vector<std::pair<std::uint64_t, fendrix_widget_dock_rail::DockBadge>> badges;
  std::vector<std::pair<std::uint64_t, M>> context_msgs;
  fendrix_compositor::Shared<M(state::RagSidebarMsg)> map;
  fendrix_compositor::Shared<std::optional<M>(std::uint64_t, float, float)> context_at;  // some tooth has context_at
  fendrix_compositor::Shared<std::optional<M>(std::uint64_t)> on_double_tap;            // always
  fendrix_compositor::Shared<std::optional<M>(std::uint64_t, bool)> on_hover;           // some tooth has hover_msgs
  std::function<std::optional<M>(std::uint64_t)> on_rail_drop;                          // always; may answer nothing
  fendrix_compositor::Shared<std::optional<M>(std::uint64_t, std::uint64_t)> on_tooth_drop;
  fendrix_widget_dock_rail::TabDrop<M> tab_drop;  // some tooth has on_drop (and spring_msg for its second part)

  fendrix_compositor::View<M> view(float width, bool right_edge, const fendrix_widget_dock_rail::DockRailPalette& p) && {
    return fendrix_widget_dock_rail::dock_rail_view_core_at<M>(
        items, width, right_edge, p, std::move(icons), std::move(badges), std::move(map), std::move(context_msgs),
        std::move(context_at), std::move(on_double_tap), std::move(on_hover), std::move(on_rail_drop),
        std::move(on_tooth_drop), tab_drop);
  }
};

template <class M>
RagRail<M> build_rail(const state::RagSidebarState& s, std::span<const RagTooth<M>> teeth,
                      const fendrix_compositor::Shared<M(state::RagSidebarMsg)>& map,
                      const fendrix_compositor::Shared<M(std::uint64_t)>& on_rail_drop,
                      const fendrix_compositor::Shared<std::optional<M>(std::uint64_t, std::uint64_t)>& on_tooth_drop) {
  namespace fc = fendrix_compositor;
  using Id = std::uint64_t;
  RagRail<M> r;
  r.map = map;
  r.items.reserve(teeth.size());
  r.icons.reserve(teeth.size());
  std::vector<std::pair<Id, fc::Shared<M(float, float)>>> at;
  std::vector<std::pair<Id, std::pair<M, M>>> hover;
  std::vector<std::pair<Id, fc::Shared<std::optional<M>(Id)>>> drops;
  std::vector<std::pair<Id, M>> springs;
  for (const RagTooth<M>& t : teeth) {
    fendrix_widget_dock_rail::DockRailItem item;
    item.drag_key = t.drag_key;
    item.label = t.label;
    item.progress = t.progress;
    item.id = t.id;
    item.tint = t.tint;
    item.active = t.highlight.value_or(s.selected == t.id || s.active == t.id);
    r.items.push_back(std::move(item));
    r.icons.emplace_back(t.id, t.icon);
    if (t.badge) r.badges.emplace_back(t.id, *t.badge);
    if (t.context_msg) r.context_msgs.emplace_back(t.id, *t.context_msg);
    if (t.context_at) at.emplace_back(t.id, t.context_at);
    if (t.hover_msgs) hover.emplace_back(t.id, *t.hover_msgs);
    if (t.on_drop) drops.emplace_back(t.id, t.on_drop);
    if (t.spring_msg) springs.emplace_back(t.id, *t.spring_msg);
  }
  r.on_double_tap = fc::share<std::optional<M>(Id)>(
      [toggle = (*map)(state::ToggleFixed{})](Id) -> std::optional<M> { return toggle; });
  if (!at.empty()) {
    r.context_at = fc::share<std::optional<M>(Id, float, float)>(
        [at = std::move(at)](Id id, float x, float y) -> std::optional<M> {
          if (const auto* f = fendrix_widget_dock_rail::detail::lookup(at, id)) return (**f)(x, y);
          return std::nullopt;
        });
  }
  if (!hover.empty()) {
    r.on_hover = fc::share<std::optional<M>(Id, bool)>(
        [hover = std::move(hover)](Id id, bool entering) -> std::optional<M> {
          if (const auto* m = fendrix_widget_dock_rail::detail::lookup(hover, id)) return entering ? m->first : m->second;
          return std::nullopt;
        });
  }
  if (!drops.empty()) {
    r.tab_drop.on_drop = fc::share<std::optional<M>(Id, Id)>(
        [drops = std::move(drops)](Id key, Id id) -> std::optional<M> {
          if (const auto* f = fendrix_widget_dock_rail::detail::lookup(drops, id)) return (**f)(key);
          return std::nullopt;
        });
    if (!springs.empty()) {
      r.tab_drop.spring_msg = fc::share<std::optional<M>(Id)>(
          [springs = std::move(springs)](Id id) -> std::optional<M> {
            if (const auto* m = fendrix_widget_dock_rail::detail::lookup(springs, id)) return *m;
            return std::nullopt;
          });
    }
  }
  if (on_rail_drop) {
    r.on_rail_drop = [f = on_rail_drop](Id id) -> std::optional<M> { return (*f)(id); };
  } else {
    r.on_rail_drop = [](Id) -> std::optional<M> { return std::nullopt; };
  }
  r.on_tooth_drop = on_tooth_drop;
  return r;
}

template <class M>
fendrix_compositor::View<M> rail_subteeth(std::vector<RagSubTooth<M>> subteeth, float rail_width,
                                          const fendrix_widget_dock_rail::DockRailPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  const float side = std::max(rail_width - 18.0f, 16.0f);
  fc::View<M> col;
  col.style.flex_direction = fl::FlexDirection::Column;
  col.style.size.width = fl::Dimension::length(rail_width);
  col.style.padding.top = fl::LengthPercentage::length(3.0f);
  col.style.padding.bottom = fl::LengthPercentage::length(3.0f);
  col.style.gap.height = fl::LengthPercentage::length(3.0f);
  col.style.align_items = fl::AlignItems::Center;
  col.children.reserve(subteeth.size());
  for (RagSubTooth<M>& st : subteeth) {
    fc::View<M> b;
    b.style.size = {fl::Dimension::length(side), fl::Dimension::length(side)};
    b.style.align_items = fl::AlignItems::Center;
    b.style.justify_content = fl::JustifyContent::Center;
    b.corner_radius = 5.0;
    b.hover_background = p.hover_bg;
    if (st.icon) b.children.push_back((*st.icon)(side - 6.0f, st.active ? p.accent : p.icon_muted));
    if (st.active) {
      b.background = p.active_bg;
      b = std::move(b).border(1.5, p.accent);
    }
    if (st.secondary_msg) b = std::move(b).on_right_click(*st.secondary_msg).on_middle_click(*st.secondary_msg);
    b = std::move(b)
            .role(fc::Role::Tab)
            .aria_label(st.label)
            .aria_selected(st.active)
            .tooltip(std::move(st.label))
            .with_on_click(std::move(st.click_msg));
    col.children.push_back(std::move(b));
  }
  return col;
}

template <class M>
fendrix_compositor::View<M> resize_divider(bool right_edge, const fendrix_compositor::Shared<M(state::RagSidebarMsg)>& map,
                                           const RagSidebarPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  fc::View<M> d;
  d.style.position = fl::Position::Absolute;
  d.style.size.width = fl::Dimension::length(6.0f);
  d.style.inset.top = fl::Dimension::length(0.0f);
  d.style.inset.bottom = fl::Dimension::length(0.0f);
  (right_edge ? d.style.inset.left : d.style.inset.right) = fl::Dimension::length(0.0f);
  d.hover_background = p.accent;
  // Dragging outwards widens the drawer on either edge.
  const float sign = right_edge ? -1.0f : 1.0f;
  return std::move(d).draggable([map, sign](fc::DragPhase phase, float dx, float) -> std::optional<M> {
    if (phase != fc::DragPhase::Move) return std::nullopt;
    return (*map)(state::ResizeBy{dx * sign});
  });
}

template <class M>
fendrix_compositor::View<M> control_dotted_button(bool open, float rail_width,
                                                  const fendrix_compositor::Shared<M(state::RagSidebarMsg)>& map,
                                                  const RagSidebarPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  fc::View<M> b;
  b.style.size = {fl::Dimension::length(rail_width), fl::Dimension::length(11.0f)};
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.corner_radius = 4.0;
  b.hover_background = p.button_hover;
  const Color ink = open ? p.accent : p.text_muted;
  return std::move(b)
      .role(fc::Role::Button)
      .aria_label("Opciones de disposición")
      .aria_pressed(open)
      .tooltip("Opciones de disposición")
      .with_on_click((*map)(state::ToggleLayoutMenu{}))
      .paint_with([ink](platform_vector_scene::Scene& sc, fendrix_text::Typesetter&, fc::PaintRect r) {
        paint_dotted_line(sc, r, ink);
      });
}

namespace detail {

template <class M>
fendrix_compositor::View<M> encia_entry(RagEncia<M> e, float rail_width, bool grupo, const RagSidebarPalette& p) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> row;
  row.style.size.width = fl::Dimension::length(rail_width);
  row.style.align_items = fl::AlignItems::Center;
  row.style.justify_content = fl::JustifyContent::Center;
  auto& [short_text, label, msg] = e;
  row.children.push_back(grupo ? rag_encia_grupo_view<M>(short_text, std::move(label), std::move(msg), p)
                               : rag_encia_view<M>(short_text, std::move(label), std::move(msg), p));
  return row;
}

template <class M>
fendrix_compositor::View<M> separator(float rail_width, const RagSidebarPalette& p) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> line;
  line.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(1.0f)};
  line.background = p.border;
  fendrix_compositor::View<M> sep;
  sep.style.flex_direction = fl::FlexDirection::Column;
  sep.style.size = {fl::Dimension::length(rail_width), fl::Dimension::length(7.0f)};
  sep.style.padding.left = fl::LengthPercentage::length(7.0f);
  sep.style.padding.right = fl::LengthPercentage::length(7.0f);
  sep.style.align_items = fl::AlignItems::Center;
  sep.style.justify_content = fl::JustifyContent::Center;
  sep.children.push_back(std::move(line));
  return sep;
}

// A column `rail_width` wide, 4 apart, centred: `top` over `bottom`.
template <class M>
fendrix_compositor::View<M> stack(fendrix_compositor::View<M> top, fendrix_compositor::View<M> bottom, float rail_width) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> col;
  col.style.flex_direction = fl::FlexDirection::Column;
  col.style.size.width = fl::Dimension::length(rail_width);
  col.style.gap.height = fl::LengthPercentage::length(4.0f);
  col.style.align_items = fl::AlignItems::Center;
  col.children.push_back(std::move(top));
  col.children.push_back(std::move(bottom));
  return col;
}

}  // namespace detail

template <class M>
fendrix_compositor::View<M> rag_sidebar_view(const state::RagSidebarState& s, RagSidebarProps<M> props, bool right_edge,
                                             const RagSidebarPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  const auto& map = props.map;
  const float rw = props.rail_width;

  // 1. Auto-hidden: only the edge strip that brings the rail back.
  if (s.auto_hide && !s.rail_shown && !s.active) {
    fc::View<M> strip;
    strip.style.size = {fl::Dimension::length(5.0f), fl::Dimension::percent(1.0f)};
    strip.style.flex_shrink = 0.0f;
    strip.background = p.border;
    strip.hover_background = p.accent;
    return std::move(strip).on_pointer_enter((*map)(state::RailHover{true}));
  }

  // 2. The rail.
  const std::span<const RagTooth<M>> teeth(props.teeth);
  fc::View<M> rail = build_rail<M>(s, teeth, map, props.on_rail_drop, props.on_tooth_drop).view(rw, right_edge, p.rail);

  // 3. Entries under teeth, from the last tooth to the first so that the
  // indices of the earlier teeth's rows stay valid.
  for (std::size_t i = props.teeth.size(); i-- > 0;) {
    RagTooth<M>& t = props.teeth[i];
    std::vector<fc::View<M>> after;
    if (!t.subteeth.empty()) after.push_back(rail_subteeth<M>(std::move(t.subteeth), rw, p.rail));
    if (t.encia) after.push_back(detail::encia_entry<M>(std::move(*t.encia), rw, false, p));
    if (t.encia_grupo) after.push_back(detail::encia_entry<M>(std::move(*t.encia_grupo), rw, true, p));
    auto& kids = rail.children;
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(i + 1), std::make_move_iterator(after.begin()),
                std::make_move_iterator(after.end()));
    if (i > 0 && t.group_start) kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(i), detail::separator<M>(rw, p));
  }

  // 4. The rail column, with its footer button.
  fc::View<M> rail_col = std::move(rail);
  if (props.rail_footer) {
    auto& [short_text, label, msg] = *props.rail_footer;
    rail_col = detail::stack<M>(std::move(rail_col), rag_encia_view<M>(short_text, std::move(label), std::move(msg), p), rw);
  }

  fc::View<M> root;
  if (s.active) {
    // 5. The drawer beside the rail strip, and the divider at the inner edge.
    fc::View<M> strip = rail_franja<M>(std::move(rail_col), rw, p);
    fc::View<M> drawer = drawer_inner<M>(
        panel_spec<M>(s, teeth, std::move(props.body), std::move(props.header_extra), props.layout_highlight,
                      props.pulse_clock, right_edge, map),
        std::nullopt, p);
    fc::View<M> holder;
    holder.style.size = {fl::Dimension::length(s.width), fl::Dimension::percent(1.0f)};
    holder.style.flex_shrink = 0.0f;
    if (s.rail_outside && !right_edge) holder.style.padding.right = fl::LengthPercentage::length(6.0f);
    holder.children.push_back(std::move(drawer));
    root.style.flex_direction = fl::FlexDirection::Row;
    root.style.size = {fl::Dimension::length(rw + s.width), fl::Dimension::percent(1.0f)};
    root.style.flex_shrink = 0.0f;
    // "Adentro" puts the rail on the content side, "Afuera" at the window edge.
    if (s.rail_outside == right_edge) {
      root.children.push_back(std::move(holder));
      root.children.push_back(std::move(strip));
    } else {
      root.children.push_back(std::move(strip));
      root.children.push_back(std::move(holder));
    }
    root.children.push_back(resize_divider<M>(right_edge, map, p));
  } else {
    // 6. No drawer: the dotted layout-options button above the rail.
    root = rail_franja<M>(detail::stack<M>(control_dotted_button<M>(s.layout_menu_open, rw, map, p), std::move(rail_col), rw),
                          rw, p);
  }

  // 7. A floating or auto-hidden sidebar follows the pointer.
  if (s.auto_hide || !s.fixed) {
    root = std::move(root).on_pointer_enter((*map)(state::RailHover{true})).on_pointer_leave((*map)(state::RailHover{false}));
  }
  return root;
}

}  // namespace fendrix_widget_rag_sidebar::unified
