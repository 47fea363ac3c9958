#pragma once
// The process-wide accent gradient: five colour stops that stand in for the
// accent colour, and optionally the horizontal screen span over which they
// are laid out so that neighbouring surfaces continue one gradient.
//
//   publicar_acento_gradiente(stops)  exactly five stops: stored (8 bits a
//                                     channel) and switched on; anything
//                                     else switches the gradient off
//   acento_gradiente_vigente()        the five stops read back, or none
//   relleno_activo(base)              each stop mixed half and half with
//                                     base, base's alpha; none when off
//   fijar_tramo_de_pantalla(span)     (offset, width) with width > 0 sets
//                                     the span; anything else clears it
//   puntas_en_superficie()            the gradient line's ends (−o, 0) and
//                                     (w − o, 0) in the surface's coordinates
//
// The state is a handful of atomics: the readers take no lock and allocate
// nothing. Writers store the words before the flag (release), readers load
// the flag first (acquire); a reader racing a publisher may mix stops of two
// successive gradients.

#include <array>
#include <optional>
#include <span>
#include <utility>

#include "fendrix_theme/theme.hpp"

namespace fendrix_theme {

struct Punto {
  double x = 0, y = 0;
  friend bool operator==(const Punto&, const Punto&) = default;
};

void publicar_acento_gradiente(std::optional<std::span<const Color>> stops);
std::optional<std::array<Color, 5>> acento_gradiente_vigente();
std::optional<std::array<Color, 5>> relleno_activo(const Color& base);

void fijar_tramo_de_pantalla(std::optional<std::pair<float, float>> span);
std::optional<std::pair<Punto, Punto>> puntas_en_superficie();

}  // namespace fendrix_theme
