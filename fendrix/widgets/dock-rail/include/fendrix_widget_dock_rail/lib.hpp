#pragma once
// The edge rail of a dock sidebar: a column of tabs that open, switch and
// close the drawer, with drags, drops, hover, context and spring messages,
// an accent edge bar with optional progress and the active tab's sheen.
//
//   DockRailItem, DockBadge, DockRailPalette::from_theme
//   dock_rail_view_core_at(tabs, width, right_edge, palette, icons, badges, map,
//                          context_msgs, context_at, on_double_tap, on_hover,
//                          on_rail_drop, on_tooth_drop, tab_drop)
//   paint_brillo      the active tab's sheen at a time
//   barra_del_borde   the edge bar's progress painter
//   paint_chevron     a small filled chevron
//   mover_grupo       an id moved onto another in a list of ids
//
// The rail holds no state: the sidebar rebuilds it every frame, and the
// messages built here (click, context, double tap, hover, spring) are copies
// for this frame's view.
//
// Clicks and drags: a press on a tab holds its click and starts a drag of its
// key; the click is sent at the release unless the pointer went more than
// 6 px from the press, so a drag from a tab does not activate it.
//
// Double taps: a tab's double-tap message is delivered besides its clicks
// (double_tap_exclusive stays off). A double click on a tab therefore sends
// Activate, the double-tap message and Activate again at the second release:
// the drawer ends as it was and only the double-tap's effect remains. With
// the flag on, every single click on a tab would wait out the 400 ms
// double-tap window first.
//
// Painters draw nothing on a rectangle of zero or negative width or height
// and take their time from the caller.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "fendrix_compositor/records.hpp"
#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_theme/acento.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_badge/badge.hpp"
#include "fendrix_widget_rag_sidebar/state.hpp"
#include "fendrix_widget_text_input/state.hpp"  // the search event inside RagSidebarMsg
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_dock_rail {

using Color = platform_vector_scene::Color;
using fendrix_compositor::Shared;
using fendrix_compositor::View;
using fendrix_widget_rag_sidebar::state::RagSidebarMsg;

struct DockRailItem {
  std::optional<std::uint64_t> drag_key;  // the drag payload and fallback drop key; id when unset
  std::optional<std::string> label;
  std::optional<std::pair<float, Color>> progress;  // fraction, colour
  std::uint64_t id = 0;
  bool active = false;
  bool tint = false;
};

struct DockBadge {
  struct Count {
    std::uint32_t count = 0;
  };
  struct Dot {
    std::uint8_t tone = 0;  // 0 to 4
  };
  std::variant<Count, Dot> valor;
};

struct DockRailPalette {
  std::optional<double> sheen_time;
  Color bg;
  Color active_bg;
  Color hover_bg;
  Color accent;
  Color icon_muted;
  std::optional<Color> idle_fill;
  std::optional<std::array<Color, 5>> active_gradient;
  float glass_blur = 0.0f;

  static DockRailPalette from_theme(const fendrix_theme::Theme& t);
};

// Fixed measures, logical pixels.
inline constexpr float kTabHeight = 42.0f;
inline constexpr float kBarWidth = 3.0f;
inline constexpr float kBarHeight = 40.0f;
inline constexpr double kBarRadius = 2.0;
inline constexpr float kIconSize = 20.0f;
inline constexpr double kInnerRadius = 8.0;
inline constexpr float kBadgeInset = 2.0f;
inline constexpr double kRailRadius = 5.0;

void paint_brillo(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect r, double t,
                  std::array<double, 4> radii);
// The edge bar's painter: a track at α × 0.16 and a fill rising from the
// bottom, at least 2 high.
std::function<fendrix_compositor::Painter> barra_del_borde(Color color, float fraction);
void paint_chevron(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect r, bool down,
                   Color color);
std::vector<std::uint64_t> mover_grupo(std::span<const std::uint64_t> order, std::uint64_t moved,
                                       std::uint64_t target);

// The active tab's radii: the corners that face the content are rounded.
inline std::array<double, 4> inner_radii(bool right_edge) {
  return right_edge ? std::array{kInnerRadius, 0.0, 0.0, kInnerRadius}
                    : std::array{0.0, kInnerRadius, kInnerRadius, 0.0};
}

template <class M>
struct TabDrop {
  Shared<std::optional<M>(std::uint64_t payload, std::uint64_t id)> on_drop;
  Shared<std::optional<M>(std::uint64_t id)> spring_msg;
};

template <class M>
using IconFn = Shared<View<M>(float size, Color colour)>;

namespace detail {

template <class T>
const T* lookup(const std::vector<std::pair<std::uint64_t, T>>& list, std::uint64_t id) {
  for (const auto& [k, v] : list) {
    if (k == id) return &v;
  }
  return nullptr;
}

// A count reads in the first tone (the rail's badges name none); a dot's
// tone past the last reads as the last.
template <class M>
View<M> badge_view(const DockBadge& b) {
  if (const auto* c = std::get_if<DockBadge::Count>(&b.valor)) {
    return fendrix_widget_badge::count_badge_view<M>(c->count, fendrix_widget_badge::BadgeTone::Info);
  }
  const auto tone = fendrix_widget_badge::badge_tone(std::get<DockBadge::Dot>(b.valor).tone);
  return fendrix_widget_badge::dot_badge_view<M>(tone.value_or(fendrix_widget_badge::BadgeTone::Neutral));
}

}  // namespace detail

template <class M>
View<M> dock_rail_view_core_at(
    std::span<const DockRailItem> tabs, float width, bool right_edge, const DockRailPalette& pal,
    std::vector<std::pair<std::uint64_t, IconFn<M>>> icons,
    std::vector<std::pair<std::uint64_t, DockBadge>> badges, Shared<M(RagSidebarMsg)> map,
    std::vector<std::pair<std::uint64_t, M>> context_msgs,
    Shared<std::optional<M>(std::uint64_t, float, float)> context_at,
    Shared<std::optional<M>(std::uint64_t)> on_double_tap,
    Shared<std::optional<M>(std::uint64_t, bool)> on_hover,
    std::function<std::optional<M>(std::uint64_t)> on_rail_drop,
    Shared<std::optional<M>(std::uint64_t, std::uint64_t)> on_tooth_drop,
    const TabDrop<M>& tab_drop) {
  using fendrix_layout::Dimension;
  using fendrix_layout::AlignItems;
  using fendrix_layout::JustifyContent;
  // Derived colours, once.
  const Color tinted{pal.icon_muted.r + 0.42f * (pal.accent.r - pal.icon_muted.r),
                     pal.icon_muted.g + 0.42f * (pal.accent.g - pal.icon_muted.g),
                     pal.icon_muted.b + 0.42f * (pal.accent.b - pal.icon_muted.b), pal.icon_muted.a};
  const Color tinted_bar = pal.accent.with_alpha(0.42f * pal.accent.a);
  const std::array<double, 4> radii = inner_radii(right_edge);
  const bool glass = pal.glass_blur > 0.0f;

  std::vector<View<M>> rows;
  rows.reserve(tabs.size());
  for (const DockRailItem& tab : tabs) {
    const std::uint64_t id = tab.id;
    const std::uint64_t key = tab.drag_key.value_or(id);
    const Color icon_colour = tab.active ? pal.accent : (tab.tint ? tinted : pal.icon_muted);

    View<M> bar;
    bar.style.size = {Dimension::length(kBarWidth), Dimension::length(kBarHeight)};
    bar.style.flex_grow = 0.0f;
    bar.style.flex_shrink = 0.0f;
    bar.corner_radius = kBarRadius;
    if (tab.active) {
      bar.background = pal.accent;
    } else if (tab.tint) {
      bar.background = tinted_bar;
    }
    if (tab.progress) bar = std::move(bar).paint_with(barra_del_borde(tab.progress->second, tab.progress->first));

    View<M> spacer;
    spacer.style.size = {Dimension::length(kBarWidth), Dimension::length(kBarHeight)};
    spacer.style.flex_shrink = 0.0f;

    View<M> cell;
    cell.style.size = {Dimension::percent(0.0f), Dimension::length(kTabHeight)};
    cell.style.flex_grow = 1.0f;
    cell.style.align_items = AlignItems::Center;
    cell.style.justify_content = JustifyContent::Center;
    if (const IconFn<M>* icon = detail::lookup(icons, id); icon && *icon) {
      cell.children.push_back((**icon)(kIconSize, icon_colour));
    } else {
      cell.children.push_back(View<M>{});
    }

    View<M> row;
    row.style.flex_direction = fendrix_layout::FlexDirection::Row;
    row.style.size = {Dimension::percent(1.0f), Dimension::length(kTabHeight)};
    row.style.flex_shrink = 0.0f;
    row.style.align_items = AlignItems::Center;
    row.hover_background = pal.hover_bg;
    if (right_edge) {
      row.children.push_back(std::move(spacer));
      row.children.push_back(std::move(cell));
      row.children.push_back(std::move(bar));
    } else {
      row.children.push_back(std::move(bar));
      row.children.push_back(std::move(cell));
      row.children.push_back(std::move(spacer));
    }
    if (const DockBadge* b = detail::lookup(badges, id)) {
      View<M> holder;
      holder.style.position = fendrix_layout::Position::Absolute;
      holder.style.inset.top = Dimension::length(kBadgeInset);
      if (right_edge) {
        holder.style.inset.left = Dimension::length(kBadgeInset);
      } else {
        holder.style.inset.right = Dimension::length(kBadgeInset);
      }
      holder.children.push_back(detail::badge_view<M>(*b));
      row.children.push_back(std::move(holder));
    }

    row = std::move(row).role(fendrix_compositor::Role::Tab).aria_selected(tab.active);
    if (tab.label) row = std::move(row).aria_label(*tab.label);
    // The click: the message built once, a copy for each click, the pointer
    // position ignored. It sits on on_click_at beside draggable_at, the one
    // pairing for which the runtime holds a press's click while it starts a
    // drag (a node with a plain draggable gets no click).
    row = std::move(row).on_click_at(
        [activate = (*map)(fendrix_widget_rag_sidebar::state::Activate{id})](float, float, float, float)
            -> std::optional<M> { return activate; });
    if (const M* ctx = detail::lookup(context_msgs, id)) {
      row = std::move(row).on_right_click(*ctx).on_middle_click(*ctx);
    }
    if (context_at) {
      row.raro().on_right_click_screen = fendrix_compositor::share<std::optional<M>(float, float, float, float)>(
          [context_at, id](float x, float y, float, float) { return (*context_at)(id, x, y); });
    }
    if (on_double_tap) {
      if (std::optional<M> m = (*on_double_tap)(id)) row = std::move(row).on_double_tap(std::move(*m));
    }
    if (on_hover) {
      if (std::optional<M> m = (*on_hover)(id, true)) row = std::move(row).on_pointer_enter(std::move(*m));
      if (std::optional<M> m = (*on_hover)(id, false)) row = std::move(row).on_pointer_leave(std::move(*m));
    }
    row = std::move(row).drag_value(key).draggable_at(
        [](fendrix_compositor::DragPhase, float, float, float, float) -> std::optional<M> { return std::nullopt; });
    row = std::move(row)
              .on_drop([drop = tab_drop.on_drop, tooth = on_tooth_drop, id,
                        key](std::uint64_t payload) -> std::optional<M> {
                if (drop) {
                  if (std::optional<M> m = (*drop)(payload, id)) return m;
                }
                if (tooth) return (*tooth)(payload, key);
                return std::nullopt;
              })
              .drop_background(pal.hover_bg);
    if (tab_drop.spring_msg) {
      if (std::optional<M> m = (*tab_drop.spring_msg)(id)) row = std::move(row).on_drag_rest(std::move(*m));
    }
    if (tab.active) {
      row = std::move(row).corner_radii(radii);
      row.background = glass ? pal.active_bg.with_alpha(pal.active_bg.a * 0.55f) : pal.active_bg;
      if (glass) row = std::move(row).backdrop_blur(pal.glass_blur);
      if (pal.active_gradient) {
        std::vector<platform_vector_scene::ColorStop> stops;
        for (std::size_t i = 0; i < 5; ++i) {
          const Color c = (*pal.active_gradient)[i];
          stops.push_back({static_cast<float>(i) * 0.25f, glass ? c.with_alpha(c.a * 0.55f) : c});
        }
        if (const auto ends = fendrix_theme::puntas_en_superficie()) {
          row = std::move(row).gradient(
              platform_vector_scene::Gradient::linear({ends->first.x, ends->first.y},
                                                      {ends->second.x, ends->second.y}, std::move(stops)),
              true);
        } else {
          row = std::move(row).gradient(
              platform_vector_scene::Gradient::linear({0.0, 0.0}, {1.0, 0.0}, std::move(stops)));
        }
      }
      if (pal.sheen_time) {
        row = std::move(row).paint_with(
            [t = *pal.sheen_time, radii](platform_vector_scene::Scene& s, fendrix_text::Typesetter&,
                                         fendrix_compositor::PaintRect r) { paint_brillo(s, r, t, radii); });
      }
    } else if (pal.idle_fill) {
      row = std::move(row).corner_radii(radii);
      row.background = *pal.idle_fill;
    }
    rows.push_back(std::move(row));
  }

  View<M> column;
  column.style.flex_direction = fendrix_layout::FlexDirection::Column;
  column.style.size.width = Dimension::length(width);
  column.style.flex_grow = 0.0f;
  column.style.flex_shrink = 0.0f;
  column.corner_radius = kRailRadius;
  column.background = glass ? pal.bg.with_alpha(0.0f) : pal.bg;
  column.children = std::move(rows);
  return std::move(column).on_drop(std::move(on_rail_drop)).drop_background(pal.hover_bg);
}

}  // namespace fendrix_widget_dock_rail
