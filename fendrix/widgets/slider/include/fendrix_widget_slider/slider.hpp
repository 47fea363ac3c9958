#pragma once
// A labelled horizontal slider: caption, track with the part filled up to
// the value, the value as text. A drag across the track reports each move's
// change in value units through the caller's callback; the caller keeps the
// value and passes it in every frame.
//
//   SliderPalette            look and sizes (dark defaults), fill Solid or
//                            a four-colour Gradient
//   slider_view<M>(caption, value, min, max, palette, on_change)
//   fraccion(value, min, max)         (value − min) / max(max − min, EPS) in 0…1
//   value_at_x(x, width, min, max)    (value, fraction) at x
//   valor_de_gesto(start, movement, width, min, max)
//   step_value(value, a, b, step, n)  value + step · n held between a and b
//   format_value(v)                   '+5.00' below 10, '45.0' below 1000, '1250'
//
// The drag: the view's handler keeps a running sum in a cell that starts at
// 0 when the view is built. Each move adds dx · (max − min) / max(track
// width, 1) and reports the move's own change (the new sum minus the old),
// so a caller that adds every message to its value follows the pointer; the
// release reports nothing and sets the sum back to 0, so a drag within one
// frame's view starts again from 0.

#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_widget_panel/panel.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_slider {

using fendrix_compositor::Color;

inline constexpr float EPS = FLT_EPSILON;

struct Solid {
  friend bool operator==(const Solid&, const Solid&) = default;
};
struct Gradient {
  std::array<Color, 4> colors;
  friend bool operator==(const Gradient&, const Gradient&) = default;
};

struct SliderPalette {
  Color track = Color::rgba8(36, 42, 56);
  Color fill = Color::rgba8(110, 140, 220);
  Color track_hover = Color::rgba8(54, 64, 86);
  Color fg_label = Color::rgba8(140, 152, 170);
  Color fg_value = Color::rgba8(214, 222, 232);
  double radius = 5.0;
  float height = 26.0f;
  float label_width = 80.0f;
  float value_width = 56.0f;
  float track_width = 120.0f;  // used as at least 1
  float track_height = 12.0f;
  std::variant<Solid, Gradient> fill_style = Solid{};
};

float fraccion(float value, float min, float max);
std::pair<float, float> value_at_x(float x, float width, float min, float max);
std::pair<float, float> valor_de_gesto(float start, float movement, float width, float min, float max);
float step_value(float value, float a, float b, float step, std::int32_t count);
std::string format_value(float value);

namespace detail {

// The Gradient style's fill of the part at `fraction` of the track, then
// its gloss (alpha 34).
void pintar_degradado(platform_vector_scene::Scene& s, fendrix_compositor::PaintRect r, const Gradient& g,
                      float fraction, double radius);

// A caption or value cell: w × the row's height, the text's line centred
// vertically and aligned as asked.
template <class M>
fendrix_compositor::View<M> celda_texto(std::string text, float w, Color color, fendrix_text::TextAlign align) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> t = fendrix_compositor::View<M>{}.text_aligned(std::move(text), 12.0f, color, align);
  t.style.size.width = fl::Dimension::percent(1.0f);
  fendrix_compositor::View<M> c;
  c.style.size = {fl::Dimension::length(w), fl::Dimension::percent(1.0f)};
  c.style.flex_shrink = 0.0f;
  c.style.align_items = fl::AlignItems::Center;
  c.children.push_back(std::move(t));
  return c;
}

}  // namespace detail

template <class M, class F>
fendrix_compositor::View<M> slider_view(std::string caption, float value, float min, float max,
                                        const SliderPalette& p, F on_change) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  const float f = fraccion(value, min, max);

  fc::View<M> part;
  part.style.size = {fl::Dimension::percent(f), fl::Dimension::percent(1.0f)};
  if (const auto* g = std::get_if<Gradient>(&p.fill_style)) {
    part = std::move(part).paint_with([g = *g, f, radius = p.radius](platform_vector_scene::Scene& s,
                                                                     fendrix_text::Typesetter&, fc::PaintRect r) {
      detail::pintar_degradado(s, r, g, f, radius);
    });
  } else {
    part.background = p.fill;
    part.corner_radius = p.radius;
    part = std::move(part).paint_with(
        [radius = p.radius](platform_vector_scene::Scene& s, fendrix_text::Typesetter&, fc::PaintRect r) {
          fendrix_widget_panel::paint_gloss(s, r, radius, 40);
        });
  }

  fc::View<M> track;
  track.style.size = {fl::Dimension::length(p.track_width), fl::Dimension::length(p.track_height)};
  track.style.flex_shrink = 0.0f;
  track.background = p.track;
  track.hover_background = p.track_hover;
  track.corner_radius = p.radius;
  track.children.push_back(std::move(part));
  const float por_px = (max - min) / std::max(p.track_width, 1.0f);
  track = std::move(track).draggable([sum = std::make_shared<float>(0.0f), por_px, on_change = std::move(on_change)](
                                         fc::DragPhase phase, float dx, float) -> std::optional<M> {
    if (phase != fc::DragPhase::Move) {
      *sum = 0.0f;
      return std::nullopt;
    }
    const float before = *sum;
    *sum = before + dx * por_px;
    return on_change(*sum - before);
  });

  std::string value_text = format_value(value);
  fc::View<M> row;
  row.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(p.height)};
  row.style.align_items = fl::AlignItems::Center;
  row.style.gap = {fl::LengthPercentage::length(8.0f), fl::LengthPercentage::length(8.0f)};
  row.children.reserve(3);
  row.children.push_back(detail::celda_texto<M>(caption, p.label_width, p.fg_label, fendrix_text::TextAlign::Start));
  row.children.push_back(std::move(track));
  row.children.push_back(detail::celda_texto<M>(value_text, p.value_width, p.fg_value, fendrix_text::TextAlign::End));
  return std::move(row).role(fc::Role::Slider).aria_label(caption).aria_value(std::move(value_text));
}

}  // namespace fendrix_widget_slider
