#pragma once
// Wire-scene text records: the style of a text-measuring request (the text
// comes beside it) and its styled ranges. Plain records; their encoding on
// the wire belongs to the protocol, not to these types.
//
//   RangoWire   one styled byte range [inicio, fin): absent fields inherit
//   TextoWire   the request's style, ranges, line limit and alignment

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fendrix_text/style.hpp"

namespace fendrix_wire_escena::texto {

struct RangoWire {
  std::optional<std::string> familia;
  std::optional<float> tamano;
  std::optional<float> peso;
  std::optional<bool> cursiva;
  std::optional<bool> subrayado;
  std::optional<bool> tachado;
  std::uint32_t inicio = 0, fin = 0;
  friend bool operator==(const RangoWire&, const RangoWire&) = default;
};

struct TextoWire {
  std::string rasgos;       // font-feature settings, CSS text
  std::string variaciones;  // font-variation settings, CSS text
  std::vector<RangoWire> rangos;
  std::optional<std::string> familia;
  std::optional<std::uint32_t> max_lineas;
  float tamano = 16.0f;
  float interlineado = 1.2f;  // a factor of tamano
  float peso = 400.0f;
  float espaciado_letras = 0.0f, espaciado_palabras = 0.0f;
  float ancho_fuente = 100.0f;  // percent
  bool cursiva = false, elipsis = false, subrayado = false, tachado = false, cortar_en_cualquier_punto = false;
  fendrix_text::TextAlign alineacion = fendrix_text::TextAlign::Start;
  friend bool operator==(const TextoWire&, const TextoWire&) = default;
};

}  // namespace fendrix_wire_escena::texto
