#include "fendrix_ui/fantasma.hpp"

#include <algorithm>

#include "fendrix_text/draw.hpp"

namespace fendrix_ui::fantasma {

namespace {
constexpr float kSeparacion = 14.0f;  // between the pointer and the box
constexpr float kAlto = 26.0f;

// One axis: after the pointer, or before it when the box would leave the surface.
float lado(float p, float tam, float limite) {
  const float preferido = p + kSeparacion;
  if (preferido + tam > limite) return std::max(p - kSeparacion - tam, 0.0f);
  return preferido;
}
}  // namespace

float ancho_contenido(const Carga& carga) {
  float w = fendrix_text::text_width(carga.etiqueta, 12.0f);
  if (carga.cuenta >= 2) w += fendrix_text::text_width(std::to_string(carga.cuenta), 11.0f) + 18.0f;
  return w;
}

Caja caja(float px, float py, float contenido, float ancho_superficie, float alto_superficie) {
  const float ancho = std::min(std::max(contenido + 20.0f, 64.0f), 260.0f);
  return Caja{lado(px, ancho, ancho_superficie), lado(py, kAlto, alto_superficie), ancho, kAlto};
}

namespace detail {
fendrix_compositor::TextSpec texto(std::string s, float size, fendrix_compositor::Color color) {
  fendrix_compositor::TextSpec t = fendrix_compositor::TextSpec::of(std::move(s), size, color);
  t.weight = 400.0f;
  t.line_height = 1.2f;
  return t;
}
}  // namespace detail

}  // namespace fendrix_ui::fantasma
