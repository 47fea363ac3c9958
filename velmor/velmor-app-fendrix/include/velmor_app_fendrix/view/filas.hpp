#pragma once
// The frame and rows every tool tile is built from, and the small data
// functions the tiles share.
//
//   tile_container(children)        the padded column framing a tile
//   section_label(text, theme)      a 16-high heading, accent colour, top margin 6
//   line(text, s, colour)           one text line s + 4 high
//   line_wrap(text, s, colour)      a wrapping text block
//   texto_en_fila(text, s, colour)  text taking the rest of a row
//   txt_cell(text, w, s, colour, a) a text cell exactly w wide
//   cells_row(children)             a table row 100 % × 20, gap 3
//   box_cell(child, background)     a 24 × 24 box centring its child
//   body_sign(key, lon, theme)      a body glyph and its sign's glyph, 34 × 20
//   named_row(row, name)            a row a screen reader reads as one sentence
//
//   sign_index(lon), sign_key(lon)  the sign holding a longitude (NaN: aries)
//   pos_en_signo(lon)               degrees and minutes within the sign
//   color_vista(rgba)               a chart colour as an 8-bit view colour
//   sign_color(lon)                 the dark palette's colour of that sign
//   body_lons(render)               natal body key → longitude, then asc and mc
//   sorted_pair(a, b)               the two keys, byte-wise smaller first
//   frase_posicion(name, lon, house, retrograde, note)
//                                   a position as said aloud: «Sol en 23°55'
//                                   Géminis, casa 11», then "retrógrado" and
//                                   the dignity the engine's mark names
//
// Every node here sets flex shrink 0 (the layout's default is CSS's 1, and
// a squeezed table cell or glyph breaks the tile's columns), except
// texto_en_fila, which is meant to give way.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_render/draw.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_app_fendrix::view {

using fendrix_compositor::Color;

inline constexpr std::array<std::string_view, 12> kSignos = {
    "aries", "taurus", "gemini", "cancer", "leo", "virgo", "libra", "scorpio", "sagittarius", "capricorn", "aquarius",
    "pisces",
};

std::size_t sign_index(double longitude);
std::string_view sign_key(double longitude);
std::string pos_en_signo(double longitude);
Color color_vista(const velmor_render::draw::Rgba& c);
Color sign_color(double longitude);
std::unordered_map<std::string, float> body_lons(const velmor_render::RenderModel& render);
std::pair<std::string, std::string> sorted_pair(std::string_view a, std::string_view b);
std::string frase_posicion(std::string_view name, double longitude, std::optional<std::uint8_t> house = std::nullopt,
                           bool retrograde = false, std::optional<std::string_view> note = std::nullopt);

inline velmor_render::draw::Rgba rgba_de(const Color& c) { return {c.r, c.g, c.b, c.a}; }

namespace filas_detalle {
namespace fl = fendrix_layout;
inline constexpr fl::Dimension kLleno = fl::Dimension::percent(1.0f);
}  // namespace filas_detalle

template <class M>
fendrix_compositor::View<M> tile_container(std::vector<fendrix_compositor::View<M>> children) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_children(std::move(children));
  v.style.flex_direction = fl::FlexDirection::Column;
  v.style.size.width = filas_detalle::kLleno;
  v.style.min_size = {fl::Dimension::length(0.0f), fl::Dimension::length(0.0f)};
  v.style.padding = {fl::LengthPercentage::length(12.0f), fl::LengthPercentage::length(12.0f),
                     fl::LengthPercentage::length(8.0f), fl::LengthPercentage::length(10.0f)};
  v.style.gap = {fl::LengthPercentage::length(3.0f), fl::LengthPercentage::length(3.0f)};
  v.style.flex_shrink = 0.0f;
  return v;
}

// A text node of its own width, not shrinking.
template <class M>
fendrix_compositor::View<M> texto_suelto(std::string text, float size, Color colour,
                                         fendrix_text::TextAlign align = fendrix_text::TextAlign::Start) {
  fendrix_compositor::View<M> t = fendrix_compositor::View<M>{}.text_aligned(std::move(text), size, colour, align);
  t.style.flex_shrink = 0.0f;
  return t;
}

template <class M>
fendrix_compositor::View<M> line(std::string text, float size, Color colour) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_children({});
  v.children.push_back(texto_suelto<M>(std::move(text), size, colour));
  v.style.size = {filas_detalle::kLleno, fl::Dimension::length(size + 4.0f)};
  v.style.align_items = fl::AlignItems::Center;
  v.style.flex_shrink = 0.0f;
  return v;
}

template <class M>
fendrix_compositor::View<M> section_label(std::string text, const fendrix_theme::Theme& theme) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_children({});
  v.children.push_back(texto_suelto<M>(std::move(text), 11.0f, theme.at(15)));
  v.style.size = {filas_detalle::kLleno, fl::Dimension::length(16.0f)};
  v.style.margin.top = fl::Dimension::length(6.0f);
  v.style.align_items = fl::AlignItems::Center;
  v.style.flex_shrink = 0.0f;
  return v;
}

template <class M>
fendrix_compositor::View<M> line_wrap(std::string text, float size, Color colour) {
  fendrix_compositor::View<M> v = texto_suelto<M>(std::move(text), size, colour);
  v.style.size.width = filas_detalle::kLleno;
  return v;
}

template <class M>
fendrix_compositor::View<M> texto_en_fila(std::string text, float size, Color colour) {
  fendrix_compositor::View<M> v =
      fendrix_compositor::View<M>{}.text_aligned(std::move(text), size, colour, fendrix_text::TextAlign::Start);
  v.style.flex_grow = 1.0f;
  v.style.flex_shrink = 1.0f;
  v.style.flex_basis = fendrix_layout::Dimension::length(0.0f);
  return v;
}

template <class M>
fendrix_compositor::View<M> txt_cell(std::string text, float width, float size, Color colour,
                                     fendrix_text::TextAlign align) {
  fendrix_compositor::View<M> v = texto_suelto<M>(std::move(text), size, colour, align);
  v.style.size.width = fendrix_layout::Dimension::length(width);
  return v;
}

template <class M>
fendrix_compositor::View<M> cells_row(std::vector<fendrix_compositor::View<M>> children) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_children(std::move(children));
  v.style.size = {filas_detalle::kLleno, fl::Dimension::length(20.0f)};
  v.style.gap = {fl::LengthPercentage::length(3.0f), fl::LengthPercentage::length(3.0f)};
  v.style.align_items = fl::AlignItems::Center;
  v.style.flex_shrink = 0.0f;
  return v;
}

template <class M>
fendrix_compositor::View<M> named_row(fendrix_compositor::View<M> row, std::string_view name) {
  return std::move(row).role(fendrix_compositor::Role::Row).aria_label(name);
}

template <class M>
fendrix_compositor::View<M> box_cell(std::optional<fendrix_compositor::View<M>> child, std::optional<Color> background) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_children({});
  if (child) v.children.push_back(std::move(*child));
  v.style.size = {fl::Dimension::length(24.0f), fl::Dimension::length(24.0f)};
  v.style.align_items = fl::AlignItems::Center;
  v.style.justify_content = fl::JustifyContent::Center;
  v.style.flex_shrink = 0.0f;
  if (background) {
    v.background = background;
    v.corner_radius = 2.0;
  }
  return v;
}

template <class M>
fendrix_compositor::View<M> body_sign(std::string_view key, std::optional<double> longitude,
                                      const fendrix_theme::Theme& theme) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_children({});
  v.children.push_back(glyphs::body_view<M>(key, 16.0f, rgba_de(theme.at(9))));
  if (longitude)
    v.children.push_back(glyphs::sign_view<M>(sign_key(*longitude), 14.0f, rgba_de(sign_color(*longitude))));
  v.style.size = {fl::Dimension::length(34.0f), fl::Dimension::length(20.0f)};
  v.style.align_items = fl::AlignItems::Center;
  v.style.flex_shrink = 0.0f;
  return v;
}

}  // namespace velmor_app_fendrix::view
