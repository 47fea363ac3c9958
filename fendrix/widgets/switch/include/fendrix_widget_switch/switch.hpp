#pragma once
// The switch: an on/off pill whose knob sits at the position the caller
// gives (0 off … 1 on, so the caller may animate it); a click sends the
// caller's message.
//
//   SwitchPalette                     track_off, track_on, knob (from the theme)
//   switch_view<M>(position, on_click, palette)   position held to 0…1
//   mezcla_pista(palette, p)          the track's colour at p, all four
//                                     components interpolated

#include <algorithm>
#include <cmath>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_widget_panel/panel.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_switch {

using fendrix_compositor::Color;

struct SwitchPalette {
  Color track_off;
  Color track_on;
  Color knob;
};

float posicion(float p);  // held to 0…1 (a NaN counts as 0)
Color mezcla_pista(const SwitchPalette& palette, float p);

template <class M>
fendrix_compositor::View<M> switch_view(float position, M on_click, const SwitchPalette& palette) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  const float p = posicion(position);
  fc::View<M> knob;
  knob.style.position = fl::Position::Absolute;
  knob.style.inset.left = fl::Dimension::length(2.0f + 18.0f * p);
  knob.style.inset.top = fl::Dimension::length(2.0f);
  knob.style.size = {fl::Dimension::length(18.0f), fl::Dimension::length(18.0f)};
  knob.corner_radius = 9.0;
  knob.background = palette.knob;
  knob = std::move(knob).paint_with([](platform_vector_scene::Scene& s, fendrix_text::Typesetter&, fc::PaintRect r) {
    fendrix_widget_panel::paint_highlight(s, r, 0.32, 70);
  });
  fc::View<M> track;
  track.style.size = {fl::Dimension::length(40.0f), fl::Dimension::length(22.0f)};
  track.style.flex_shrink = 0.0f;
  track.corner_radius = 11.0;
  track.background = mezcla_pista(palette, p);
  track.children.push_back(std::move(knob));
  return std::move(track)
      .paint_with([](platform_vector_scene::Scene& s, fendrix_text::Typesetter&, fc::PaintRect r) {
        fendrix_widget_panel::paint_gloss(s, r, 11.0, 28);
      })
      .role(fc::Role::Button)
      .aria_pressed(p >= 0.5f)
      .with_on_click(std::move(on_click));
}

}  // namespace fendrix_widget_switch
