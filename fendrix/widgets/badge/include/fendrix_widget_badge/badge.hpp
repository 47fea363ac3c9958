#pragma once
// Badges: a coloured dot and a numeric pill in one of five tones.
//
//   BadgeTone              Info, Success, Warning, Danger, Neutral (one byte)
//   badge_tone(n)          the tone numbered n (0–4), none past Neutral
//   tone_color(t)          its colour
//   dot_badge_view<M>(t)   8 × 8 dot with a highlight, no accessibility role
//   count_badge_view<M>(n, t)   a pill with n, or "99+" from 100, its
//                          accessible label the full count (role status)
//   count_badge_width(n)   the pill's width: max(6.5 · characters + 10, 16)

#include <cstdint>
#include <optional>
#include <string>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_widget_panel/panel.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_badge {

enum class BadgeTone : std::uint8_t { Info, Success, Warning, Danger, Neutral };

std::optional<BadgeTone> badge_tone(std::uint8_t n);
fendrix_compositor::Color tone_color(BadgeTone t);

std::string count_badge_text(std::uint32_t count);
float count_badge_width(std::uint32_t count);

template <class M>
fendrix_compositor::View<M> dot_badge_view(BadgeTone tone) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> v;
  v.style.size = {fl::Dimension::length(8.0f), fl::Dimension::length(8.0f)};
  v.style.flex_shrink = 0.0f;
  v.background = tone_color(tone);
  v.corner_radius = 4.0;
  return std::move(v).paint_with([](platform_vector_scene::Scene& s, fendrix_text::Typesetter&,
                                    fendrix_compositor::PaintRect r) { fendrix_widget_panel::paint_highlight(s, r, 0.33, 90); });
}

template <class M>
fendrix_compositor::View<M> count_badge_view(std::uint32_t count, BadgeTone tone) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_text(count_badge_text(count), 10.0f,
                                                                          fendrix_compositor::Color::rgba8(248, 248, 250));
  v.style.size = {fl::Dimension::length(count_badge_width(count)), fl::Dimension::length(16.0f)};
  v.style.padding.left = fl::LengthPercentage::length(5.0f);
  v.style.padding.right = fl::LengthPercentage::length(5.0f);
  v.style.flex_shrink = 0.0f;
  v.style.align_items = fl::AlignItems::Center;
  v.style.justify_content = fl::JustifyContent::Center;
  v.background = tone_color(tone);
  v.corner_radius = 8.0;
  return std::move(v)
      .paint_with([](platform_vector_scene::Scene& s, fendrix_text::Typesetter&, fendrix_compositor::PaintRect r) {
        fendrix_widget_panel::paint_gloss(s, r, 8.0, 35);
      })
      .role(fendrix_compositor::Role::Status)
      .aria_label(std::to_string(count));
}

}  // namespace fendrix_widget_badge
