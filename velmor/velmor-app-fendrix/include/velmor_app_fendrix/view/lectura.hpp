#pragma once
// The reading tile and the reading as plain text. Both run the same
// pipeline from the render model to phrases (cusps, facts of the chart, of
// the planetary return and of the composite, the distilled axes, the
// discourse, the phrases) every time they are called: nothing is cached,
// and it all runs on the UI thread inside a frame (see bench/).
//
//   leer_modelo(render)                 the chart's phrases (12 at most) and the
//                                       encounters (6 at most); none without cusps
//   lectura_en_texto(render)            the reading as text, empty without cusps
//   marca_de_tono(matiz), color_de_marca(mark, theme)
//                                       "▲" / "▼" / "·"; colour 15, 12, else 10
//   fila_de_lectura<M>(phrase, theme)   one phrase: its mark and its text
//   filas_con_temas<M>(phrases, theme)  the phrase rows, each theme's heading
//                                       before the first phrase of a new theme
//   tile_corpus<M>(render, theme, relato)
//                                       header with the copy button, legend,
//                                       phrases, encounters, the narrative part
//
// EstadoRelato is the caller's narrative state, read in place: the narrative,
// the error text and whether a request is running.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/lectura.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_app_fendrix/view/mensajes.hpp"
#include "velmor_render/render_model.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::view {

struct EstadoRelato {
  const std::optional<std::string>& relato;
  const std::optional<std::string>& relato_error;
  const bool& relato_busy;
};

struct LecturaDelModelo {
  bool con_cuspides = false;
  std::vector<lectura::Frase> carta;
  std::vector<lectura::Frase> pasando;
};

inline constexpr std::size_t kFrasesDeCarta = 12, kFrasesPasando = 6;

LecturaDelModelo leer_modelo(const velmor_render::RenderModel& render);
std::string lectura_en_texto(const velmor_render::RenderModel& render);
std::string_view marca_de_tono(lectura::Matiz matiz);
Color color_de_marca(std::string_view marca, const fendrix_theme::Theme& theme);

template <class M>
fendrix_compositor::View<M> fila_de_lectura(const lectura::Frase& frase, const fendrix_theme::Theme& theme) {
  namespace fl = fendrix_layout;
  const std::string_view marca = marca_de_tono(frase.matiz);
  std::vector<fendrix_compositor::View<M>> c;
  c.push_back(txt_cell<M>(std::string(marca), 14.0f, 12.5f, color_de_marca(marca, theme), fendrix_text::TextAlign::Center));
  c.push_back(texto_en_fila<M>(frase.texto, 12.5f, theme.at(9)));
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_children(std::move(c));
  v.style.size.width = filas_detalle::kLleno;
  v.style.gap = {fl::LengthPercentage::length(6.0f), fl::LengthPercentage::length(6.0f)};
  v.style.flex_shrink = 0.0f;
  return v;
}

namespace lectura_detalle {

template <class M>
fendrix_compositor::View<M> titulo_de_tema(std::string_view tema, const fendrix_theme::Theme& theme) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_children({});
  v.children.push_back(texto_suelto<M>(volka_localize::t(std::string("velmor-tema-") + std::string(tema)), 10.5f,
                                       theme.at(10)));
  v.style.size = {filas_detalle::kLleno, fl::Dimension::length(20.0f)};
  v.style.padding.top = fl::LengthPercentage::length(6.0f);
  v.style.flex_shrink = 0.0f;
  return v;
}

// A box of w × h with radius 4 in colour 1 centring one label; a button
// named by the label to a screen reader.
template <class M>
fendrix_compositor::View<M> boton(std::string label, float w, float h, float size, Color colour) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> t =
      fendrix_compositor::View<M>{}.text_aligned(label, size, colour, fendrix_text::TextAlign::Center);
  t.style.size.width = filas_detalle::kLleno;
  t.style.flex_shrink = 1.0f;
  fendrix_compositor::View<M> b = fendrix_compositor::View<M>{}.with_children({});
  b.children.push_back(std::move(t));
  b.style.size = {fl::Dimension::length(w), fl::Dimension::length(h)};
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.style.flex_shrink = 0.0f;
  b.corner_radius = 4.0;
  return std::move(b).role(fendrix_compositor::Role::Button).aria_label(std::move(label));
}

template <class M>
fendrix_compositor::View<M> encabezado(const fendrix_theme::Theme& theme) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> titulo = fendrix_compositor::View<M>{}.text_aligned(
      volka_localize::t("velmor-lectura"), 11.0f, theme.at(15), fendrix_text::TextAlign::Start);
  titulo.style.flex_grow = 1.0f;
  titulo.style.flex_shrink = 1.0f;
  titulo.style.size.width = fl::Dimension::percent(0.0f);
  fendrix_compositor::View<M> copiar = boton<M>(volka_localize::t("velmor-copiar"), 64.0f, 18.0f, 10.5f, theme.at(10));
  copiar.background = theme.at(1);
  copiar.hover_background = theme.at(8);
  copiar = std::move(copiar).with_on_click(TileMessages<M>::reading_copy());
  std::vector<fendrix_compositor::View<M>> c;
  c.push_back(std::move(titulo));
  c.push_back(std::move(copiar));
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_children(std::move(c));
  v.style.size = {filas_detalle::kLleno, fl::Dimension::length(20.0f)};
  v.style.align_items = fl::AlignItems::Center;
  v.style.flex_shrink = 0.0f;
  return v;
}

template <class M>
fendrix_compositor::View<M> leyenda(std::span<const lectura::EntradaLeyenda> entradas, const fendrix_theme::Theme& theme) {
  namespace fl = fendrix_layout;
  std::vector<fendrix_compositor::View<M>> items;
  for (const auto& [marca, texto] : entradas) {
    std::vector<fendrix_compositor::View<M>> par;
    par.push_back(txt_cell<M>(std::string(marca), 10.0f, 10.0f, color_de_marca(marca, theme), fendrix_text::TextAlign::Center));
    par.push_back(texto_suelto<M>(texto, 10.0f, theme.at(10)));
    fendrix_compositor::View<M> item = fendrix_compositor::View<M>{}.with_children(std::move(par));
    item.style.gap = {fl::LengthPercentage::length(3.0f), fl::LengthPercentage::length(3.0f)};
    item.style.flex_shrink = 0.0f;
    items.push_back(std::move(item));
  }
  fendrix_compositor::View<M> v = fendrix_compositor::View<M>{}.with_children(std::move(items));
  v.style.size.width = filas_detalle::kLleno;
  v.style.flex_wrap = fl::FlexWrap::Wrap;
  v.style.gap = {fl::LengthPercentage::length(10.0f), fl::LengthPercentage::length(2.0f)};
  v.style.flex_shrink = 0.0f;
  return v;
}

template <class M>
fendrix_compositor::View<M> boton_relato(bool pidiendo, const fendrix_theme::Theme& theme) {
  if (pidiendo) {
    fendrix_compositor::View<M> b =
        boton<M>(volka_localize::t("velmor-relato-pidiendo"), 120.0f, 20.0f, 10.5f, theme.at(10));
    b.background = theme.at(1);
    return b;
  }
  fendrix_compositor::View<M> b = boton<M>(volka_localize::t("velmor-relato-btn"), 120.0f, 20.0f, 10.5f, theme.at(9));
  b.background = theme.at(1);
  b.hover_background = theme.at(8);
  return std::move(b).with_on_click(TileMessages<M>::narrative_request());
}

}  // namespace lectura_detalle

template <class M>
std::vector<fendrix_compositor::View<M>> filas_con_temas(std::span<const lectura::Frase> frases,
                                                         const fendrix_theme::Theme& theme) {
  std::vector<fendrix_compositor::View<M>> out;
  std::optional<std::string_view> previo;
  for (const lectura::Frase& f : frases) {
    const std::string_view tema = lectura::tema_de(f.etiqueta);
    if (previo != tema) out.push_back(lectura_detalle::titulo_de_tema<M>(tema, theme));
    previo = tema;
    out.push_back(fila_de_lectura<M>(f, theme));
  }
  return out;
}

template <class M>
fendrix_compositor::View<M> tile_corpus(const velmor_render::RenderModel& render, const fendrix_theme::Theme& theme,
                                        EstadoRelato relato) {
  const LecturaDelModelo l = leer_modelo(render);
  std::vector<fendrix_compositor::View<M>> h;
  h.push_back(lectura_detalle::encabezado<M>(theme));
  if (!l.carta.empty()) {
    const auto entradas = lectura::leyenda(l.carta);
    if (!entradas.empty()) h.push_back(lectura_detalle::leyenda<M>(entradas, theme));
    for (auto& f : filas_con_temas<M>(l.carta, theme)) h.push_back(std::move(f));
  } else {
    h.push_back(line_wrap<M>(volka_localize::t("velmor-lectura-vacia"), 11.5f, theme.at(10)));
  }
  if (!l.pasando.empty()) {
    h.push_back(section_label<M>(volka_localize::t("velmor-pasando"), theme));
    for (const lectura::Frase& f : l.pasando) h.push_back(fila_de_lectura<M>(f, theme));
  }
  h.push_back(section_label<M>(volka_localize::t("velmor-relato-titulo"), theme));
  h.push_back(lectura_detalle::boton_relato<M>(relato.relato_busy, theme));
  if (relato.relato_error) h.push_back(line_wrap<M>(*relato.relato_error, 10.5f, theme.at(12)));
  if (relato.relato) {
    h.push_back(line_wrap<M>(volka_localize::t("velmor-relato-aviso"), 10.0f, theme.at(10)));
    h.push_back(line_wrap<M>(*relato.relato, 12.0f, theme.at(9)));
  }
  return tile_container<M>(std::move(h));
}

}  // namespace velmor_app_fendrix::view
