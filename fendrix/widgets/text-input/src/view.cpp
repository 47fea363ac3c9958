// The text field view's parts and painters.

#include "fendrix_widget_text_input/view.hpp"

#include <algorithm>

#include "platform_geometry/shapes.hpp"
#include "platform_unicode/utf8.hpp"

namespace fendrix_widget_text_input {

namespace {

namespace g = platform_geometry;
namespace vs = platform_vector_scene;

// Works out how a text field looks and paints its glass sheen, selection band and caret. partes
// turns the state, placeholder, focus and palette into colours and sizes and, for a focused field,
// fills a PintorSeleccion with the shown text, selection and scroll. That painter measures columns
// only when it runs, since it needs the typesetter and the final box. It also stores the box width
// in ancho_caja, which it shares with the state.
constexpr float kInset = 10.0f;
constexpr float kBand = 16.0f;
constexpr float kCaretWidth = 1.5f;

// Counts code points, not bytes, so a cut never splits a character: two of "añb" advance i from 0
// to 1 to 3 and give "añ". An n past the end gives the whole string.
std::string first_chars(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t c = 0; c < n && i < s.size(); ++c) i += platform_unicode::decode_utf8(s, i).length;
  return std::string(s.substr(0, i));
}

void fill_rect(vs::Scene& scene, double x0, double y0, double x1, double y1, Color c) {
  scene.fill(vs::Fill::NonZero, g::Affine::identity(), vs::Brush{c}, std::nullopt, g::Rect{x0, y0, x1, y1});
}

}  // namespace

// Darker backgrounds get a stronger sheen: black gives 0.16, white 0.06.
float alfa_vidrio(Color b) {
  const float l = 0.2126f * b.r + 0.7152f * b.g + 0.0722f * b.b;
  return std::min((1.0f - l) * 0.1f + 0.06f, 0.18f);
}

std::function<fendrix_compositor::Painter> pintor_vidrio(Color background, float radius) {
  const float alpha = alfa_vidrio(background);
  return [alpha, radius](vs::Scene& scene, fendrix_text::Typesetter&, fendrix_compositor::PaintRect r) {
    // The negated tests also reject NaN sizes, which "<= 0" would let through.
    if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
    // Half the shorter side is the limit: a 20 by 10 box asked for radius 7 gets 5.
    const double rr = std::min<double>(radius, 0.5 * std::min(r.w, r.h));
    const g::RoundedRect shape{g::Rect{r.x, r.y, r.x + r.w, r.y + r.h}, g::RoundedRectRadii::uniform(rr)};
    const vs::Gradient sheen = vs::Gradient::linear(
        {r.x, r.y}, {r.x, r.y + r.h}, {{0.0f, Color{1.0f, 1.0f, 1.0f, alpha}}, {1.0f, Color{1.0f, 1.0f, 1.0f, 0.0f}}});
    scene.fill(vs::Fill::NonZero, g::Affine::identity(), vs::Brush{sheen}, std::nullopt, shape);
  };
}

void PintorSeleccion::operator()(vs::Scene& scene, fendrix_text::Typesetter& ts, fendrix_compositor::PaintRect r) const {
  // Stored before the early return, so the state learns the width of a box too narrow to draw in.
  ancho_caja->store(std::max(r.w, 0.0f), std::memory_order_relaxed);
  // A box narrower than its two insets has no text area: nothing to draw.
  if (r.w < 2.0f * kInset) return;
  const float left = r.x + kInset, right = r.x + r.w - kInset, origin = left - scroll;
  const float top = r.y + (r.h - kBand) / 2.0f;
  if (seleccion) {
    // Both ends are clamped to the text area. A selection wholly scrolled out collapses onto one
    // edge, and the b > a test then drops it.
    const float a = std::clamp(origin + ancho_con_ts(ts, first_chars(display, seleccion->first)), left, right);
    const float b = std::clamp(origin + ancho_con_ts(ts, first_chars(display, seleccion->second)), left, right);
    if (b > a) fill_rect(scene, a, top, b, top + kBand, color_seleccion);
  }
  if (show_caret) {
    const float x = std::clamp(origin + ancho_con_ts(ts, antes_del_caret), left, right);
    fill_rect(scene, x, top, x + kCaretWidth, top + kBand, color_caret);
  }
}

namespace detail {

Partes partes(const TextInputState& s, const std::string& placeholder, bool focused, const TextInputPalette& p) {
  Partes k;
  const bool empty = s.is_empty();
  k.display = empty ? placeholder : s.display_text();
  k.text_color = empty ? p.placeholder : p.text;
  k.background = focused ? p.bg_focus : p.bg;
  k.ring = focused ? p.border_focus : p.border;
  k.ring_width = focused ? 2.0f : 1.0f;
  k.blur = focused ? p.shadow_blur * 1.5 : p.shadow_blur;
  // The sum is made in int, so 250 + 16 is capped at 255 instead of wrapping in eight bits.
  k.alpha = focused ? static_cast<std::uint8_t>(std::min(p.shadow_alpha + 16, 255)) : p.shadow_alpha;
  if (!focused) return k;
  // Taken from the state, not from k.display, which holds the placeholder when the field is empty.
  // Masked text is measured as its bullets, to match what is drawn.
  const std::string shown = s.display_text();
  k.scroll = s.scroll_x(shown);
  PintorSeleccion pintor;
  pintor.antes_del_caret = first_chars(shown, s.editor.cursor.head.col);
  const auto [a, b] = s.editor.cursor.selection_range(s.editor.buffer);
  if (a != b) {
    // Columns of line 0: the field holds one line.
    pintor.seleccion = std::pair{a, b};
  }
  pintor.display = shown;
  pintor.scroll = k.scroll;
  pintor.ancho_caja = s.ancho_caja;
  pintor.color_seleccion = p.selection.with_alpha(0.4f);
  pintor.color_caret = p.caret;
  pintor.show_caret = p.show_caret;
  k.pintor = std::move(pintor);
  return k;
}

}  // namespace detail

}  // namespace fendrix_widget_text_input
