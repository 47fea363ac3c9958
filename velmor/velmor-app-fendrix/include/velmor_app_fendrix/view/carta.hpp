#pragma once
// The chart as lists in the tool panel, and the print sheet's palette and
// body row.
//
//   tile_carta<M>(model, theme)      label, place, date, coordinates, the angles
//   tile_cuerpos<M>(render, theme)   one row per natal body (six cells)
//   tile_layer_glyphs<M>(render, kind, source, empty, theme)
//                                    the points of one overlay layer, 40 at most
//   The rows of the angles, the bodies and the layer points are named by
//   frase_posicion, the sentence a screen reader says for them.
//   tile_uraniano<M>(groups, theme)  the Uranian groups, 40 at most
//   paleta_hoja(mono)                the print palette, or all black on white
//   print_body_sign<M>(key, lon, theme, palette)
//                                    the sheet's body_sign, 34 × 14, the sign in
//                                    the sheet palette's colour
//
// The model of tile_carta is the application's: anything with `chart`
// (a velmor_model::Chart) and `render` (a velmor_render::RenderModel).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/format.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/palette.hpp"
#include "velmor_render/render_model.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::view {

// "1990-03-15 07:05 UTC-5": the offset in hours in its shortest form, signed.
std::string texto_fecha(const velmor_model::StoredBirthData& b);
// "12.0464°S · 77.0428°W"; a coordinate not below zero (−0 too) is N or E.
std::string texto_coordenadas(double latitude, double longitude);
// Lots ("lot:…") and fixed stars ("✦…") are named; other keys are bodies.
bool clave_con_nombre(std::string_view key);
std::string texto_casa(const std::optional<std::uint8_t>& house);
velmor_render::palette::Palette paleta_hoja(bool monochrome);

inline constexpr std::size_t kFilasCapa = 40, kFilasUraniano = 40;

template <class T>
concept ModeloDeCarta = requires(const T& m) {
  { m.chart } -> std::convertible_to<const velmor_model::Chart&>;
  { m.render } -> std::convertible_to<const velmor_render::RenderModel&>;
};

namespace carta_detalle {

template <class M>
fendrix_compositor::View<M> signo(double longitude) {
  return glyphs::sign_view<M>(sign_key(longitude), 14.0f, rgba_de(sign_color(longitude)));
}

// The one-text frame of a tile with nothing to list.
template <class M>
fendrix_compositor::View<M> vacio(std::string text, const fendrix_theme::Theme& theme) {
  std::vector<fendrix_compositor::View<M>> h;
  // A hint longer than the tile is wide goes on to the next line, never
  // past the tile's edge.
  fendrix_compositor::View<M> aviso = line_wrap<M>(std::move(text), 12.0f, theme.at(10));
  aviso.style.min_size.height = fendrix_layout::Dimension::length(12.0f + 4.0f);  // a line's height at least
  h.push_back(std::move(aviso));
  return tile_container<M>(std::move(h));
}

}  // namespace carta_detalle

template <class M, ModeloDeCarta Modelo>
fendrix_compositor::View<M> tile_carta(const Modelo& model, const fendrix_theme::Theme& theme) {
  using fendrix_text::TextAlign;
  const velmor_model::Chart& chart = model.chart;
  const velmor_model::StoredBirthData& b = chart.birth_data;
  std::vector<fendrix_compositor::View<M>> h;
  h.push_back(line<M>(chart.label, 14.0f, theme.at(9)));
  h.push_back(line<M>(b.birthplace_label ? *b.birthplace_label : volka_localize::t("velmor-no-place"), 11.0f, theme.at(10)));
  h.push_back(line<M>(texto_fecha(b), 11.0f, theme.at(10)));
  h.push_back(line<M>(texto_coordenadas(b.latitude_deg, b.longitude_deg), 11.0f, theme.at(10)));
  h.push_back(section_label<M>(volka_localize::t("velmor-angles"), theme));
  static constexpr std::string_view kAngulos[4] = {"Asc", "MC", "Dsc", "IC"};
  static constexpr std::string_view kClaves[4] = {"asc", "mc", "desc", "ic"};
  const velmor_render::RenderModel& render = model.render;
  for (std::size_t i = 0; i < 4; ++i) {
    const double lon = render.angles[i];
    const std::string nombre = format::nombre_cuerpo(kClaves[i]);
    std::vector<fendrix_compositor::View<M>> c;
    // The abbreviation is read out whole: "Ascendente", not "Asc".
    c.push_back(txt_cell<M>(std::string(kAngulos[i]), 32.0f, 12.0f, theme.at(9), TextAlign::Start)
                    .role(fendrix_compositor::Role::Label)
                    .aria_label(nombre));
    c.push_back(txt_cell<M>(pos_en_signo(lon), 56.0f, 12.0f, theme.at(10), TextAlign::Start));
    c.push_back(carta_detalle::signo<M>(lon));
    h.push_back(named_row<M>(cells_row<M>(std::move(c)), frase_posicion(nombre, lon)));
  }
  return tile_container<M>(std::move(h));
}

template <class M>
fendrix_compositor::View<M> tile_cuerpos(const velmor_render::RenderModel& render, const fendrix_theme::Theme& theme) {
  using fendrix_text::TextAlign;
  std::vector<fendrix_compositor::View<M>> h;
  for (const velmor_render::Layer& l : render.layers) {
    if (l.source != "natal" || l.kind != velmor_render::LayerKind::Bodies) continue;
    for (const velmor_render::Glyph& g : l.glyphs) {
      std::vector<fendrix_compositor::View<M>> c;
      c.push_back(glyphs::body_view<M>(g.key, 16.0f, rgba_de(theme.at(9))));
      c.push_back(txt_cell<M>(pos_en_signo(g.longitude), 56.0f, 12.0f, theme.at(9), TextAlign::Start));
      c.push_back(carta_detalle::signo<M>(g.longitude));
      c.push_back(txt_cell<M>(texto_casa(g.house), 30.0f, 11.0f, theme.at(10), TextAlign::Start));
      c.push_back(txt_cell<M>(g.retrograde ? "R" : "", 14.0f, 11.0f, theme.at(12), TextAlign::Center));
      c.push_back(txt_cell<M>(g.note.value_or(""), 16.0f, 11.0f, theme.at(15), TextAlign::Center));
      h.push_back(named_row<M>(cells_row<M>(std::move(c)),
                               frase_posicion(format::nombre_cuerpo(g.key), g.longitude, g.house, g.retrograde, g.note)));
    }
  }
  return tile_container<M>(std::move(h));
}

template <class M>
fendrix_compositor::View<M> tile_layer_glyphs(const velmor_render::RenderModel& render, std::uint8_t kind,
                                              std::string_view source, std::string empty_text,
                                              const fendrix_theme::Theme& theme) {
  using fendrix_text::TextAlign;
  std::vector<const velmor_render::Glyph*> puntos;
  for (const velmor_render::Layer& l : render.layers)
    if (l.source == source && static_cast<std::uint8_t>(l.kind) == kind)
      for (const velmor_render::Glyph& g : l.glyphs) puntos.push_back(&g);
  if (puntos.empty()) return carta_detalle::vacio<M>(std::move(empty_text), theme);
  std::vector<fendrix_compositor::View<M>> h;
  for (std::size_t i = 0; i < puntos.size() && i < kFilasCapa; ++i) {
    const velmor_render::Glyph& g = *puntos[i];
    std::vector<fendrix_compositor::View<M>> c;
    if (clave_con_nombre(g.key))
      c.push_back(txt_cell<M>(g.label.value_or(g.key), 96.0f, 11.0f, theme.at(9), TextAlign::Start));
    else
      c.push_back(glyphs::body_view<M>(g.key, 16.0f, rgba_de(theme.at(9))));
    c.push_back(txt_cell<M>(pos_en_signo(g.longitude), 56.0f, 12.0f, theme.at(9), TextAlign::Start));
    c.push_back(carta_detalle::signo<M>(g.longitude));
    c.push_back(txt_cell<M>(texto_casa(g.house), 30.0f, 11.0f, theme.at(10), TextAlign::Start));
    const std::string nombre = clave_con_nombre(g.key) ? g.label.value_or(g.key) : format::nombre_cuerpo(g.key);
    h.push_back(named_row<M>(cells_row<M>(std::move(c)), frase_posicion(nombre, g.longitude, g.house)));
  }
  return tile_container<M>(std::move(h));
}

std::string texto_posicion_uraniana(double position);

template <class M>
fendrix_compositor::View<M> tile_uraniano(std::span<const velmor_render::UranianGroup> groups,
                                          const fendrix_theme::Theme& theme) {
  if (groups.empty()) return carta_detalle::vacio<M>(volka_localize::t("velmor-enable-uranian"), theme);
  std::vector<fendrix_compositor::View<M>> h;
  for (std::size_t i = 0; i < groups.size() && i < kFilasUraniano; ++i) {
    std::vector<fendrix_compositor::View<M>> c;
    c.push_back(txt_cell<M>(texto_posicion_uraniana(groups[i].position), 52.0f, 12.0f, theme.at(9),
                            fendrix_text::TextAlign::Start));
    for (const std::string& k : groups[i].members) c.push_back(glyphs::body_view<M>(k, 16.0f, rgba_de(theme.at(9))));
    h.push_back(cells_row<M>(std::move(c)));
  }
  return tile_container<M>(std::move(h));
}

template <class M>
fendrix_compositor::View<M> print_body_sign(std::string_view key, std::optional<double> longitude,
                                            const fendrix_theme::Theme& theme,
                                            const velmor_render::palette::Palette& palette) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_children({});
  v.children.push_back(glyphs::body_view<M>(key, 16.0f, rgba_de(theme.at(9))));
  if (longitude) {
    const std::string_view s = sign_key(*longitude);
    v.children.push_back(glyphs::sign_view<M>(s, 14.0f, rgba_de(color_vista(palette.sign(s)))));
  }
  v.style.size = {fl::Dimension::length(34.0f), fl::Dimension::length(14.0f)};
  v.style.align_items = fl::AlignItems::Center;
  v.style.flex_shrink = 0.0f;
  return v;
}

}  // namespace velmor_app_fendrix::view
