#pragma once
// velmor_corpus::sabana — the chart sheet: per body of a chart, how strongly
// it speaks to each reading axis.
//
//   AspectoConOrbe      an aspect of the chart with its orb (degrees; sign ignored)
//   Sabana              filas: one label per placement; ejes: every axis of the
//                       archetypes given, in byte order; valores: the cells row
//                       by row, in [0, 1]; fuerzas: each row's aspect strength.
//                       No rows or no columns: valores and fuerzas empty.
//     pico()            the strongest cell (row, column, value), the first in
//                       row-major order among equals; nothing without cells
//     por_dimension()   per column, the sum of its cells
//   sabana(arquetipos, colocaciones, aspectos)
//                       the sheet: each cell the mean weight of the body's,
//                       the sign's and the house's ("c"+house) archetypes that
//                       exist, times the row's strength, clamped to [0, 1]
//   fuerzas_por_aspecto(cuerpos, aspectos)
//                       each body's total of 1 − |orb| / 8 (clamped to [0, 1])
//                       over its aspects, divided by the greatest total; all 1
//                       when that total is ≤ 1.1920929e-7
//
// A cell beyond the end of valores reads as 0. Labels returned by pico and
// por_dimension point into the sheet.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmor_corpus/carta.hpp"
#include "velmor_corpus/corpus.hpp"

namespace velmor_corpus::sabana {

struct AspectoConOrbe {
  std::string cuerpo_a{};
  std::string aspecto{};
  std::string cuerpo_b{};
  float orbe = 0.0f;
};

struct Sabana {
  std::vector<std::string> filas{};
  std::vector<std::string> ejes{};
  std::vector<float> valores{};
  std::vector<float> fuerzas{};

  struct Celda {
    std::string_view fila;
    std::string_view eje;
    float valor = 0.0f;
  };
  std::optional<Celda> pico() const;
  std::vector<std::pair<std::string_view, float>> por_dimension() const;
};

Sabana sabana(std::span<const Arquetipo> arquetipos, std::span<const Colocacion> colocaciones,
              std::span<const AspectoConOrbe> aspectos);
std::vector<float> fuerzas_por_aspecto(std::span<const std::string> cuerpos, std::span<const AspectoConOrbe> aspectos);

}  // namespace velmor_corpus::sabana
