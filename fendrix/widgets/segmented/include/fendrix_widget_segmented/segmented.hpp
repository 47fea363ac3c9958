#pragma once
// The segmented control: a row of labelled segments, one selected; a click
// on a segment sends the message the caller's pick made for its index.
//
//   SegmentedPalette     five colours, filled by the caller from the theme
//   segmented_view<M>(labels, selected, pick, palette)   pick: index → message,
//                        a plain callable or the dock card's shared one;
//                        called for every label while building
//   segment_view<M>(label, selected, message, palette)   one segment
//   segmented_view_with<M>(labels, contents, selected, pick, palette)
//   segment_view_with<M>(content, label, selected, message, palette)
//                        the compact form: a view (an icon) in each segment,
//                        its label the accessible name and the tool tip
//
// An index that matches no label leaves every segment unselected.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_widget_panel/panel.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_segmented {

using fendrix_compositor::Color;

struct SegmentedPalette {
  Color bg;           // the whole control
  Color bg_selected;  // the selected segment
  Color fg_selected;  // its label
  Color fg;           // the other labels
  Color bg_hover;     // the other segments under the pointer
};

namespace detail {

// A segment's box, fill and message around what it shows (its text or its view).
template <class M>
fendrix_compositor::View<M> segment_shell(fendrix_compositor::View<M> s, std::string_view label, bool selected,
                                          M message, float padding, const SegmentedPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  s.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  s.style.flex_grow = 1.0f;
  s.style.flex_shrink = 1.0f;
  s.style.padding.left = fl::LengthPercentage::length(padding);
  s.style.padding.right = fl::LengthPercentage::length(padding);
  s.style.align_items = fl::AlignItems::Center;
  s.style.justify_content = fl::JustifyContent::Center;
  s.corner_radius = 2.0;
  if (selected) {
    s.background = p.bg_selected;
    s = std::move(s).paint_with([](platform_vector_scene::Scene& sc, fendrix_text::Typesetter&, fc::PaintRect r) {
      fendrix_widget_panel::paint_gloss(sc, r, 2.0, 28);
    });
  } else {
    s.hover_background = p.bg_hover;
  }
  return std::move(s).role(fc::Role::Tab).aria_label(label).aria_selected(selected).with_on_click(std::move(message));
}

}  // namespace detail

template <class M>
fendrix_compositor::View<M> segment_view(std::string_view label, bool selected, M message, const SegmentedPalette& p) {
  return detail::segment_shell<M>(
      fendrix_compositor::View<M>{}.with_text(std::string(label), 11.5f, selected ? p.fg_selected : p.fg), label,
      selected, std::move(message), 8.0f, p);
}

template <class M, class F>
fendrix_compositor::View<M> segmented_view(std::span<const std::string_view> labels, std::size_t selected, F pick,
                                           const SegmentedPalette& p) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> row;
  row.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(28.0f)};
  row.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(2.0f));
  row.style.gap = {fl::LengthPercentage::length(2.0f), fl::LengthPercentage::length(2.0f)};
  row.background = p.bg;
  row.corner_radius = 4.0;
  row.children.reserve(labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) row.children.push_back(segment_view<M>(labels[i], i == selected, pick(i), p));
  return row;
}

// A segment showing `content` (an icon) in place of its label: the label is
// its accessible name and its tool tip.
template <class M>
fendrix_compositor::View<M> segment_view_with(fendrix_compositor::View<M> content, std::string_view label, bool selected,
                                              M message, const SegmentedPalette& p) {
  fendrix_compositor::View<M> s = fendrix_compositor::View<M>{}.with_children({});
  s.children.push_back(std::move(content));
  s.style.min_size.width = fendrix_layout::Dimension::length(0.0f);
  return detail::segment_shell<M>(std::move(s), label, selected, std::move(message), 4.0f, p).tooltip(std::string(label));
}

// The compact form: `contents[i]` drawn in segment i, named by labels[i];
// `contents` holds one view per label.
template <class M, class F>
fendrix_compositor::View<M> segmented_view_with(std::span<const std::string_view> labels,
                                                std::vector<fendrix_compositor::View<M>> contents, std::size_t selected,
                                                F pick, const SegmentedPalette& p) {
  fendrix_compositor::View<M> row = segmented_view<M>(std::span<const std::string_view>{}, selected, pick, p);
  row.children.reserve(labels.size());
  for (std::size_t i = 0; i < labels.size() && i < contents.size(); ++i)
    row.children.push_back(segment_view_with<M>(std::move(contents[i]), labels[i], i == selected, pick(i), p));
  return row;
}

// The dock card's form: the pick shared with the card.
template <class M>
fendrix_compositor::View<M> segmented_view(std::span<const std::string_view> labels, std::size_t selected,
                                           const fendrix_compositor::Shared<M(std::size_t)>& pick,
                                           const SegmentedPalette& p) {
  return segmented_view<M>(labels, selected, [&pick](std::size_t i) { return (*pick)(i); }, p);
}

}  // namespace fendrix_widget_segmented
