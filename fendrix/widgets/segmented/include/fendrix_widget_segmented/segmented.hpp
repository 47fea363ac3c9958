#pragma once
// The segmented control: a row of labelled segments, one selected; a click
// on a segment sends the message the caller's pick made for its index.
//
//   SegmentedPalette     five colours, filled by the caller from the theme
//   segmented_view<M>(labels, selected, pick, palette)   pick: index → message,
//                        a plain callable or the dock card's shared one;
//                        called for every label while building
//   segment_view<M>(label, selected, message, palette)   one segment
//
// An index that matches no label leaves every segment unselected.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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

template <class M>
fendrix_compositor::View<M> segment_view(std::string_view label, bool selected, M message, const SegmentedPalette& p) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  fc::View<M> s = fc::View<M>{}.with_text(std::string(label), 11.5f, selected ? p.fg_selected : p.fg);
  s.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  s.style.flex_grow = 1.0f;
  s.style.flex_shrink = 1.0f;
  s.style.padding.left = fl::LengthPercentage::length(8.0f);
  s.style.padding.right = fl::LengthPercentage::length(8.0f);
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
  return std::move(s).role(fc::Role::Tab).aria_label(label).aria_pressed(selected).with_on_click(std::move(message));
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

// The dock card's form: the pick shared with the card.
template <class M>
fendrix_compositor::View<M> segmented_view(std::span<const std::string_view> labels, std::size_t selected,
                                           const fendrix_compositor::Shared<M(std::size_t)>& pick,
                                           const SegmentedPalette& p) {
  return segmented_view<M>(labels, selected, [&pick](std::size_t i) { return (*pick)(i); }, p);
}

}  // namespace fendrix_widget_segmented
