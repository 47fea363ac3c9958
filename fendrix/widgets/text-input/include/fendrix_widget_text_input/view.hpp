#pragma once
// The text field's view: a rounded box with a ring, the text or a
// placeholder, the selection band and caret while focused, a shadow and a
// glass sheen, the accessibility of a text input and pointer handlers that
// produce TextInputEvent values. It keeps no state; the painter writes the
// painted width into the state's ancho_caja.
//
//   TextInputPalette           colours and measures with their defaults
//   InputSink<M>               a message sent on click, or a shared closure from
//                              events to messages
//   build_input(state, placeholder, focused, palette, sink, framed)
//   text_input_view_full(state, placeholder, focused, palette, on_event)
//   pintor_vidrio(background, radius)     the glass sheen painter
//   PintorSeleccion            the selection band and caret, drawn over the frame

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "fendrix_compositor/view.hpp"
#include "fendrix_widget_text_input/state.hpp"

namespace fendrix_widget_text_input {

using Color = platform_vector_scene::Color;

struct TextInputPalette {
  Color bg = Color::rgba8(16, 20, 28);
  Color bg_focus = Color::rgba8(20, 26, 38);
  Color border = Color::rgba8(46, 54, 70);
  Color border_focus = Color::rgba8(110, 140, 220);
  Color text = Color::rgba8(214, 222, 232);
  Color placeholder = Color::rgba8(95, 105, 122);
  Color caret = Color::rgba8(214, 222, 232);
  Color selection = Color::rgba8(58, 78, 128);
  double shadow_blur = 4.0;
  std::uint8_t shadow_alpha = 44;
  double shadow_dy = 1.5;
  float radius = 8.0f;
  float height = 34.0f;
  bool show_caret = true;
  bool glass = true;
};

template <class M>
struct InputSink {
  struct Message {
    M message;
  };
  struct Events {
    std::shared_ptr<const std::function<M(TextInputEvent)>> to_message;
  };
  std::variant<Message, Events> valor;
};

// The glass sheen: white from α = min((1 − L) × 0.1 + 0.06, 0.18) at the top
// to 0 at the bottom, L the background's relative luminance.
float alfa_vidrio(Color background);
std::function<fendrix_compositor::Painter> pintor_vidrio(Color background, float radius);

// The selection band (α 0.4, 16 px high) and the 1.5 × 16 px caret, both kept
// inside the text area 10 px in from each side; nothing when the box is
// narrower than 20 px.
struct PintorSeleccion {
  std::string antes_del_caret;
  std::optional<std::pair<std::size_t, std::size_t>> seleccion;
  std::string display;
  float scroll = 0.0f;
  std::shared_ptr<std::atomic<float>> ancho_caja;
  Color color_seleccion;
  Color color_caret;
  bool show_caret = true;

  void operator()(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts, fendrix_compositor::PaintRect r) const;
};

namespace detail {

struct Partes {
  std::string display;
  Color text_color;
  Color background;
  Color ring;
  float ring_width = 1.0f;
  double blur = 0.0;
  std::uint8_t alpha = 0;
  float scroll = 0.0f;
  std::optional<PintorSeleccion> pintor;
};

Partes partes(const TextInputState& s, const std::string& placeholder, bool focused, const TextInputPalette& p);

}  // namespace detail

template <class M>
fendrix_compositor::View<M> build_input(const TextInputState& s, const std::string& placeholder, bool focused,
                                        const TextInputPalette& p, const InputSink<M>& sink, bool framed) {
  using fendrix_compositor::View;
  using fendrix_layout::Dimension;
  using fendrix_layout::LengthPercentage;
  const detail::Partes k = detail::partes(s, placeholder, focused, p);

  View<M> text = View<M>{}.with_text(k.display, 13.0f, k.text_color);
  // One line from the left edge, as the scroll and the painters measure it:
  // the view tree would otherwise wrap and centre a text wider than the box.
  text.text->nowrap = true;
  text.text->align = fendrix_text::TextAlign::Start;
  if (k.scroll > 0.0f) text.raro().transform = platform_geometry::Affine::translate(-k.scroll, 0.0);

  View<M> inner;
  inner.style.size = {Dimension::percent(1.0f), Dimension::percent(1.0f)};
  inner.style.padding = {LengthPercentage::length(10.0f), LengthPercentage::length(10.0f), LengthPercentage::length(0.0f),
                         LengthPercentage::length(0.0f)};
  inner.style.align_items = fendrix_layout::AlignItems::Center;
  inner.background = k.background;
  inner.corner_radius = p.radius - 1.0f;
  inner.clip_children = true;  // the scrolled text stays inside the box
  if (p.glass) inner = std::move(inner).paint_with(pintor_vidrio(k.background, p.radius - 1.0f));
  if (k.pintor) inner = std::move(inner).paint_over(*k.pintor);
  inner.children.push_back(std::move(text));

  View<M> outer;
  outer.style.size = {Dimension::percent(1.0f), Dimension::length(p.height)};
  outer.style.padding = fendrix_layout::Edges<LengthPercentage>::all(LengthPercentage::length(k.ring_width));
  outer.background = framed ? k.ring : k.background;
  outer.corner_radius = p.radius;
  outer.children.push_back(std::move(inner));
  if (p.glass) {
    outer = std::move(outer).shadow(
        fendrix_compositor::Shadow{Color{0.0f, 0.0f, 0.0f, static_cast<float>(k.alpha) / 255.0f}, k.blur, {0.0, p.shadow_dy}, -1.0});
  }
  outer = std::move(outer).role(fendrix_compositor::Role::TextInput).aria_value(s.enmascarado ? std::string() : s.text());
  outer.semantics->description =
      std::make_shared<const std::string>(s.is_empty() ? placeholder : std::string());
  if (focused) outer.semantics->focused = true;
  if (const auto* m = std::get_if<typename InputSink<M>::Message>(&sink.valor)) {
    outer = std::move(outer).with_on_click(m->message);
  } else {
    const auto to = std::get<typename InputSink<M>::Events>(sink.valor).to_message;
    outer = std::move(outer)
                .on_click_at([to](float x, float, float, float) { return (*to)(TextInputEvent{TextInputEvent::PointerDown{x, 0.0f}}); })
                .draggable_at([to](fendrix_compositor::DragPhase phase, float dx, float, float x, float) -> std::optional<M> {
                  if (phase == fendrix_compositor::DragPhase::Release) return (*to)(TextInputEvent{TextInputEvent::PointerUp{}});
                  return (*to)(TextInputEvent{TextInputEvent::PointerDrag{x, 0.0f, dx, 0.0f}});
                });
    outer.raro().on_right_click_screen = fendrix_compositor::share<std::optional<M>(float, float, float, float)>(
        [to](float x, float y, float, float) { return (*to)(TextInputEvent{TextInputEvent::SecondaryClick{x, y}}); });
  }
  return std::move(outer).cursor(fendrix_compositor::Cursor::Text);
}

template <class M, class F>
fendrix_compositor::View<M> text_input_view_full(const TextInputState& s, const std::string& placeholder, bool focused,
                                                 const TextInputPalette& p, F&& on_event) {
  InputSink<M> sink{typename InputSink<M>::Events{
      std::make_shared<const std::function<M(TextInputEvent)>>(std::forward<F>(on_event))}};
  return build_input<M>(s, placeholder, focused, p, sink, true);
}

}  // namespace fendrix_widget_text_input
