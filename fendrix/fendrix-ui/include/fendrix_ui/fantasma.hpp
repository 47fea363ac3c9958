#pragma once
// fendrix_ui::fantasma — the drag ghost: a small dark label box beside the
// pointer with the payload's label and, for several items, a count badge.
//
//   ancho_contenido(carga)        label width at 12 (+ count at 11 + 18 when ≥ 2 items)
//   caja(px, py, contenido, W, H) the box: width content + 20 in [64, 260],
//                                 height 26, 14 px right of and below the
//                                 pointer, flipped to the other side on an
//                                 axis where it would leave the surface (≥ 0)
//   vista<M>(carga, caja)         the ghost's view tree
//
// The payload the ghost shows is its label and item count.

#include <cstdint>
#include <string>

#include "fendrix_compositor/view.hpp"

namespace fendrix_ui::fantasma {

struct Carga {
  std::string etiqueta;
  std::uint64_t cuenta = 1;
};

struct Caja {
  float x = 0, y = 0, ancho = 0, alto = 0;
  friend bool operator==(const Caja&, const Caja&) = default;
};

float ancho_contenido(const Carga& carga);
Caja caja(float px, float py, float contenido, float ancho_superficie, float alto_superficie);

namespace detail {
fendrix_compositor::TextSpec texto(std::string s, float size, fendrix_compositor::Color color);
}

template <class M>
fendrix_compositor::View<M> vista(const Carga& carga, const Caja& c) {
  namespace fl = fendrix_layout;
  using fendrix_compositor::Color;
  using fendrix_compositor::View;
  View<M> caja_v = View<M>{}.border(1.0, Color::rgba8(255, 255, 255, 46));
  caja_v.style.margin = {fl::Dimension::length(c.x), fl::Dimension::length(0.0f), fl::Dimension::length(c.y),
                         fl::Dimension::length(0.0f)};
  caja_v.style.size = {fl::Dimension::length(c.ancho), fl::Dimension::length(c.alto)};
  caja_v.style.padding = {fl::LengthPercentage::length(10.0f), fl::LengthPercentage::length(10.0f),
                          fl::LengthPercentage::length(0.0f), fl::LengthPercentage::length(0.0f)};
  caja_v.style.gap = {fl::LengthPercentage::length(8.0f), fl::LengthPercentage::length(8.0f)};
  caja_v.style.align_items = fl::AlignItems::Center;
  caja_v.corner_radius = 7.0;
  caja_v.background = Color::rgba8(24, 24, 28, 236);
  View<M> etiqueta;
  etiqueta.text = detail::texto(carga.etiqueta, 12.0f, Color::rgba8(238, 238, 242));
  caja_v.children.push_back(std::move(etiqueta));
  if (carga.cuenta >= 2) {
    View<M> numero;
    numero.text = detail::texto(std::to_string(carga.cuenta), 11.0f, Color::rgba8(255, 255, 255));
    View<M> insignia;
    insignia.style.min_size = {fl::Dimension::length(18.0f), fl::Dimension::length(18.0f)};
    insignia.style.padding = {fl::LengthPercentage::length(5.0f), fl::LengthPercentage::length(5.0f),
                              fl::LengthPercentage::length(0.0f), fl::LengthPercentage::length(0.0f)};
    insignia.style.align_items = fl::AlignItems::Center;
    insignia.corner_radius = 9.0;
    insignia.background = Color::rgba8(86, 148, 246);
    insignia.children.push_back(std::move(numero));
    caja_v.children.push_back(std::move(insignia));
  }
  View<M> fuera;
  fuera.children.push_back(std::move(caja_v));
  return fuera;
}

}  // namespace fendrix_ui::fantasma
