/*
 * Builds the view tree of a sidebar drawer from plain state, with messages of the caller's type M
 * attached to its controls. The caller fills a spec and hands it over by value; the builder moves
 * the body, the messages and the switch groups out of it into the new views. Nothing here keeps
 * state between frames: whether the search is open, the menu is shown or the halo has advanced
 * comes in with the spec, and clicks only produce messages. The palette is read while building,
 * and painters capture the few values they need. The templates live in the header because M is
 * chosen by the caller.
 */
#pragma once
// The dock sidebar's palette, painters, switch card and small buttons.
//
//   RagSidebarPalette::from_theme    the colours of the whole sidebar
//   boton_lado(h)                    the header buttons' side: min(26, max(20, h − 5))
//   paint_sheen(scene, r, radius, a, c)      white a/255 → clear → black c/255, top to bottom
//   paint_pulse_halo(scene, r, t, colour)    a circle pulsing with a 2-second cycle
//   RagSwitchGroup<M>::new_(title, labels, selected, pick)
//   multiswitch_card(groups, palette)        "Disposición" and one segmented row per group
//   rag_encia_view / rag_encia_grupo_view    the small bordered buttons of a rail tooth
//   RagDrawerSpec<M>, drawer_inner(d, size, palette)
//       the drawer: header (title or search box, search and layout buttons),
//       the 1-px rule, the body and, with the layout menu open, the switch card
//
// The header icons are drawn over the whole of their 18 × 18 boxes (the icon
// node fills its box). The drawer never sends SetSearchOpen(false).
//
// Everything is built every frame; painters draw nothing on a rectangle of
// zero or negative width or height.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_compositor/records.hpp"
#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_text/style.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_dock_rail/lib.hpp"
#include "fendrix_widget_segmented/segmented.hpp"
#include "fendrix_icons/icon.hpp"
#include "fendrix_icons/paint.hpp"
#include "fendrix_widget_text_input/state.hpp"
#include "fendrix_widget_text_input/view.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_rag_sidebar {

using Color = platform_vector_scene::Color;

// Passed by const reference to the builders below, which copy colours out of it; a builder that
// needs a variation changes its own copy.
struct RagSidebarPalette {
  fendrix_widget_dock_rail::DockRailPalette rail;
  fendrix_widget_text_input::TextInputPalette input;
  Color bg, header_bg, input_bg, input_bg_focus, button_bg, button_hover, button_active, text, text_muted, border,
      accent;
  fendrix_widget_segmented::SegmentedPalette segmented;

  static RagSidebarPalette from_theme(const fendrix_theme::Theme& t);
};

float boton_lado(float h);

// The caller passes the radius separately from the view's corner radius, so the two have to be
// kept equal by hand.
void paint_sheen(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect r, double radius,
                 std::uint8_t top_alpha, std::uint8_t bottom_alpha);
void paint_pulse_halo(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect r, double t, Color color);

// One row of the switch card: a title and a set of options of which one is marked. The group
// doesn't change selected_index itself; on_pick turns a picked index into a message, and the
// caller supplies the new selection with the next build.
template <class M>
struct RagSwitchGroup {
  std::string title;
  std::vector<std::string> options;
  std::size_t selected_index = 0;
  fendrix_compositor::Shared<M(std::size_t)> on_pick;

  // Copies the title and labels into owned strings, so the caller's views need to last only for
  // this call. The selected index is stored as given, without a check against the number of
  // labels.
  static RagSwitchGroup new_(std::string_view title, std::span<const std::string_view> labels,
                             std::size_t selected_index, fendrix_compositor::Shared<M(std::size_t)> on_pick) {
    RagSwitchGroup g;
    g.title = std::string(title);
    g.options.reserve(labels.size());
    for (std::string_view l : labels) g.options.emplace_back(l);
    g.selected_index = selected_index;
    g.on_pick = std::move(on_pick);
    return g;
  }
};

// Takes the groups by value because their titles are moved into the rows. An empty list still
// gives a card with its heading, so the drawer checks for that before calling.
template <class M>
fendrix_compositor::View<M> multiswitch_card(std::vector<RagSwitchGroup<M>> groups, const RagSidebarPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  using fendrix_text::TextAlign;
  fc::View<M> heading;
  heading.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(18.0f)};
  heading.style.align_items = fl::AlignItems::Center;
  heading.children.push_back(fc::View<M>{}.text_aligned("Disposición", 11.0f, p.text_muted, TextAlign::Start));

  fc::View<M> card;
  card.style.flex_direction = fl::FlexDirection::Column;
  // The width is fixed and the height follows the content, so the card grows by one 22 high row
  // and a 7 gap with each group.
  card.style.size = {fl::Dimension::length(238.0f), fl::Dimension::automatic()};
  card.style.padding.left = fl::LengthPercentage::length(10.0f);
  card.style.padding.right = fl::LengthPercentage::length(10.0f);
  card.style.padding.top = fl::LengthPercentage::length(8.0f);
  card.style.padding.bottom = fl::LengthPercentage::length(10.0f);
  card.style.gap.height = fl::LengthPercentage::length(7.0f);
  card.background = p.header_bg;
  card.corner_radius = 10.0;
  // One place per group and one for the heading.
  card.children.reserve(groups.size() + 1);
  card.children.push_back(std::move(heading));
  for (RagSwitchGroup<M>& g : groups) {
    // These views point into g.options, so the strings must stay untouched until the segmented
    // control has been built.
    std::vector<std::string_view> labels(g.options.begin(), g.options.end());
    fc::View<M> control;
    // A zero base width with grow 1 gives the control whatever the 60 wide title cell and the 8
    // gap leave, so the segments line up from row to row.
    control.style.size = {fl::Dimension::length(0.0f), fl::Dimension::length(22.0f)};
    control.style.flex_grow = 1.0f;
    control.children.push_back(fendrix_widget_segmented::segmented_view<M>(labels, g.selected_index, g.on_pick,
                                                                            p.segmented));
    fc::View<M> title_cell;
    title_cell.style.size = {fl::Dimension::length(60.0f), fl::Dimension::length(22.0f)};
    title_cell.style.flex_shrink = 0.0f;
    title_cell.style.align_items = fl::AlignItems::Center;
    // Only the title is moved out of the group; its options are still referred to by the labels
    // above.
    title_cell.children.push_back(fc::View<M>{}.text_aligned(std::move(g.title), 11.5f, p.text_muted, TextAlign::Start));
    fc::View<M> row;
    row.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(22.0f)};
    row.style.gap.width = fl::LengthPercentage::length(8.0f);
    row.style.align_items = fl::AlignItems::Center;
    row.children.push_back(std::move(title_cell));
    row.children.push_back(std::move(control));
    card.children.push_back(std::move(row));
  }
  groups.clear();
  // The sheen's radius repeats the card's corner_radius of 10; change both together or the sheen
  // no longer follows the corners.
  return std::move(card).border(1.0, p.border).paint_with(
      [](platform_vector_scene::Scene& s, fendrix_text::Typesetter&, fc::PaintRect r) { paint_sheen(s, r, 10.0, 14, 16); });
}

namespace detail {
// Common builder of the two rail buttons, which differ only in size, radius and colours. The
// visible text is short, so the full label goes to both the accessible name and the tooltip.
template <class M>
fendrix_compositor::View<M> small_button(std::string_view short_text, std::string label, M click, float w, float h,
                                         double radius, Color edge, Color ink, const RagSidebarPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  fc::View<M> b = fc::View<M>{}.with_text(std::string(short_text), 13.0f, ink);
  b.style.size = {fl::Dimension::length(w), fl::Dimension::length(h)};
  b.style.flex_shrink = 0.0f;
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.corner_radius = radius;
  b.hover_background = p.button_hover;
  // The chain's order matters: the label is passed to aria_label first and moved into the tooltip
  // after. C++17 evaluates the earlier calls of a chain before the arguments of the later ones.
  return std::move(b)
      .border(1.0, edge)
      .role(fc::Role::Button)
      .aria_label(label)
      .tooltip(std::move(label))
      .with_on_click(std::move(click));
}
}  // namespace detail

// The plain variant: 30 × 18, with a neutral border and muted text.
template <class M>
fendrix_compositor::View<M> rag_encia_view(const std::string& short_text, std::string label, M click,
                                           const RagSidebarPalette& p) {
  return detail::small_button<M>(short_text, std::move(label), std::move(click), 30.0f, 18.0f, 5.0, p.border,
                                 p.text_muted, p);
}

// The group variant: larger, 40 × 20, with the rail's accent for both border and text.
template <class M>
fendrix_compositor::View<M> rag_encia_grupo_view(const std::string& short_text, std::string label, M click,
                                                 const RagSidebarPalette& p) {
  return detail::small_button<M>(short_text, std::move(label), std::move(click), 40.0f, 20.0f, 6.0, p.rail.accent,
                                 p.rail.accent, p);
}


// Everything one drawer needs for one build. It is consumed: pass it with std::move and fill a new
// one for the next frame.
template <class M>
struct RagDrawerSpec {
  fendrix_compositor::View<M> body;
  // Shown only while the title form of the header is in use; the search box takes its place.
  std::optional<fendrix_compositor::View<M>> header_extra;
  // Sent by the search button while the box is shown, whether it is open or merely still holds
  // text.
  M clear_msg;
  M toggle_layout_msg;
  // Called for events of the open search box, so it must be set when search_open is true.
  fendrix_compositor::Shared<M(fendrix_widget_text_input::TextInputEvent)> on_search_event;
  // Called during the build, not at the click, whenever search_open is false, so it must be set
  // then. Its result is stored as the message.
  fendrix_compositor::Shared<M(bool)> on_search_open;
  std::string title;
  // Decides only whether the box stays visible after closing; the field itself is built from the
  // state behind search.
  std::string search_text;
  std::vector<RagSwitchGroup<M>> switch_groups;
  // Dereferenced only when the box is shown, so null is acceptable with the search closed and
  // search_text empty.
  const fendrix_widget_text_input::TextInputState* search = nullptr;  // valid while the drawer is built
  // Time handed to the halo painter; the halo moves only if the caller advances it between builds.
  double pulse_clock = 0.0;
  bool compact = false;
  bool search_open = false;
  bool layout_highlight = false;
  bool layout_menu_open = false;
  bool controls_first = false;
};

namespace detail {
// Square button for the drawer's header. The active flag sets both the background and the pressed
// state announced to assistive technology, so the two can't disagree.
template <class M>
fendrix_compositor::View<M> header_button(fendrix_icons::Icon icon, Color ink, float side, bool active,
                                          std::string_view label, M click, const RagSidebarPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  fc::View<M> glyph = fendrix_icons::icon_view<M>(icon, ink, 1.9f);
  glyph.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  fc::View<M> box;
  box.style.size = {fl::Dimension::length(18.0f), fl::Dimension::length(18.0f)};
  box.style.align_items = fl::AlignItems::Center;
  box.style.justify_content = fl::JustifyContent::Center;
  box.children.push_back(std::move(glyph));
  fc::View<M> b;
  b.style.size = {fl::Dimension::length(side), fl::Dimension::length(side)};
  b.style.flex_shrink = 0.0f;
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.background = active ? p.button_active : p.button_bg;
  b.hover_background = p.button_hover;
  b.corner_radius = 8.0;
  b.children.push_back(std::move(box));
  return std::move(b).role(fc::Role::Button).aria_label(label).aria_pressed(active).with_on_click(std::move(click));
}
}  // namespace detail

// Builds the drawer as a column of header and container, with the switch card as an optional
// overlay. With a size the drawer gets fixed dimensions; without one it fills its parent by
// percentages.
template <class M>
fendrix_compositor::View<M> drawer_inner(RagDrawerSpec<M> d, std::optional<std::pair<float, float>> size,
                                         const RagSidebarPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  using fl::Dimension;
  const float h = d.compact ? 28.0f : 40.0f;
  // The strip is one less than the header because of the rule: 39 gives a button side of 26, and
  // 27 in compact form gives 22.
  const float b = boton_lado(h - 1.0f);
  // Height of the search box: 40 − 6 = 34 is cut to 28, while compact gives 28 − 6 = 22.
  const float s = std::min(28.0f, std::max(20.0f, h - 6.0f));
  // True while the box replaces the title. Text left in a closed search keeps it visible, so an
  // active filter isn't hidden.
  const bool r = d.search_open || !d.search_text.empty();

  // mutable_control: the layout-options button with its halo under the icon.
  const Color gear = d.layout_highlight || d.layout_menu_open ? p.accent : p.text_muted;
  fc::View<M> mutable_control =
      detail::header_button<M>(fendrix_icons::Icon::settings, gear, b, d.layout_menu_open, "Opciones de disposición",
                               std::move(d.toggle_layout_msg), p)
          .paint_with([gear, t = d.pulse_clock](platform_vector_scene::Scene& sc, fendrix_text::Typesetter&,
                                                fc::PaintRect rect) { paint_pulse_halo(sc, rect, t, gear); });

  // The title cell, or search_box.
  fc::View<M> title_cell;
  // The zero base width with grow 1 makes this cell absorb the free space, which keeps the buttons
  // at their edge even when the cell is empty.
  title_cell.style.size = {Dimension::length(0.0f), Dimension::length(r ? s : h - 1.0f)};
  title_cell.style.flex_grow = 1.0f;
  title_cell.style.align_items = fl::AlignItems::Center;
  if (r) {
    title_cell.style.min_size.width = Dimension::length(60.0f);
    // A copy, since the radius and height set here apply to this box only.
    fendrix_widget_text_input::TextInputPalette ip = p.input;
    ip.radius = 7.0f;
    ip.height = s;
    // Open, the box forwards its events through on_search_event. Closed but with text, it gets a
    // single ready message instead, the one that opens the search.
    fc::View<M> search_box =
        d.search_open
            ? fendrix_widget_text_input::text_input_view_full<M>(
                  *d.search, "Buscar…", true, ip,
                  [ev = d.on_search_event](fendrix_widget_text_input::TextInputEvent e) { return (*ev)(std::move(e)); })
            : fendrix_widget_text_input::build_input<M>(
                  *d.search, "Buscar…", false, ip,
                  fendrix_widget_text_input::InputSink<M>{
                      typename fendrix_widget_text_input::InputSink<M>::Message{(*d.on_search_open)(true)}},
                  true);
    title_cell.children.push_back(std::move(search_box));
    title_cell = std::move(title_cell).aria_label("Buscar");
  } else if (!d.compact) {
    // A compact header has no title; its cell stays empty and only fills the space.
    title_cell.children.push_back(fc::View<M>{}.with_text(std::move(d.title), 13.0f, p.text));
  }

  // One button with two roles: with the box shown it clears, otherwise it asks to open. Only the
  // chosen message is made or moved.
  fc::View<M> search_button = detail::header_button<M>(
      fendrix_icons::Icon::search, r ? p.accent : p.text_muted, b, r, r ? "Cerrar el buscador" : "Buscar",
      r ? std::move(d.clear_msg) : (*d.on_search_open)(true), p);

  std::optional<fc::View<M>> extra;
  if (!r && d.header_extra) extra = std::move(*d.header_extra);
  d.header_extra.reset();

  // strip: the header row.
  fc::View<M> strip;
  // Together with the 1 high rule this adds up to the header's height h.
  strip.style.size = {Dimension::percent(1.0f), Dimension::length(h - 1.0f)};
  strip.style.padding.left = fl::LengthPercentage::length(8.0f);
  strip.style.padding.right = fl::LengthPercentage::length(8.0f);
  strip.style.gap.width = fl::LengthPercentage::length(6.0f);
  strip.style.align_items = fl::AlignItems::Center;
  strip.background = p.header_bg;
  // Controls first mirrors the row: the layout button is outermost on either side, with the search
  // button next to it.
  if (d.controls_first) {
    strip.children.push_back(std::move(mutable_control));
    strip.children.push_back(std::move(search_button));
    strip.children.push_back(std::move(title_cell));
    if (extra) strip.children.push_back(std::move(*extra));
  } else {
    strip.children.push_back(std::move(title_cell));
    if (extra) strip.children.push_back(std::move(*extra));
    strip.children.push_back(std::move(search_button));
    strip.children.push_back(std::move(mutable_control));
  }
  strip = std::move(strip).paint_with([](platform_vector_scene::Scene& sc, fendrix_text::Typesetter&,
                                         fc::PaintRect rect) { paint_sheen(sc, rect, 0.0, 12, 14); });

  fc::View<M> rule;
  rule.style.size = {Dimension::percent(1.0f), Dimension::length(1.0f)};
  rule.style.flex_shrink = 0.0f;
  rule.background = p.border;

  fc::View<M> header;
  header.style.flex_direction = fl::FlexDirection::Column;
  header.style.size = {Dimension::percent(1.0f), Dimension::length(h)};
  header.style.flex_grow = 0.0f;
  header.style.flex_shrink = 0.0f;
  header.children.push_back(std::move(strip));
  header.children.push_back(std::move(rule));

  fc::View<M> container;
  container.style.flex_direction = fl::FlexDirection::Column;
  container.style.flex_shrink = 1.0f;
  container.background = p.bg;
  // Without a fixed size the body sits in a wrapper that may shrink to zero, so a long body
  // doesn't force the drawer to grow. With a size, the container's height can be computed
  // directly.
  if (!size) {
    fc::View<M> wrap;
    wrap.style.size = {Dimension::percent(1.0f), Dimension::percent(1.0f)};
    wrap.style.min_size = {Dimension::length(0.0f), Dimension::length(0.0f)};
    wrap.style.flex_grow = 1.0f;
    wrap.style.flex_shrink = 1.0f;
    wrap.children.push_back(std::move(d.body));
    container.style.size = {Dimension::percent(1.0f), Dimension::automatic()};
    container.style.min_size = {Dimension::length(0.0f), Dimension::length(0.0f)};
    container.style.flex_grow = 1.0f;
    container.children.push_back(std::move(wrap));
  } else {
    // A drawer 600 high leaves 560 below a normal header; one shorter than its header gives 0
    // instead of a negative length.
    container.style.size = {Dimension::percent(1.0f), Dimension::length(std::max(size->second - h, 0.0f))};
    container.style.flex_grow = 0.0f;
    container.children.push_back(std::move(d.body));
  }

  fc::View<M> drawer;
  drawer.style.flex_direction = fl::FlexDirection::Column;
  drawer.style.size = size ? fl::Size<Dimension>{Dimension::length(size->first), Dimension::length(size->second)}
                           : fl::Size<Dimension>{Dimension::percent(1.0f), Dimension::percent(1.0f)};
  drawer.background = p.bg;
  drawer.children.push_back(std::move(header));
  drawer.children.push_back(std::move(container));
  // An open menu without groups adds nothing, which avoids a card with only a heading. The layout
  // button still shows as active.
  if (d.layout_menu_open && !d.switch_groups.empty()) {
    fc::View<M> holder;
    // Absolute position takes the card out of the column, so opening the menu doesn't move the
    // header or the body.
    holder.style.position = fl::Position::Absolute;
    // Two units below the header: 42 from the drawer's top, or 30 when compact.
    holder.style.inset.top = Dimension::length(h + 2.0f);
    holder.style.inset.right = Dimension::length(8.0f);
    holder.children.push_back(multiswitch_card<M>(std::move(d.switch_groups), p));
    drawer.children.push_back(std::move(holder));
  }
  d.switch_groups.clear();
  return drawer;
}

}  // namespace fendrix_widget_rag_sidebar
