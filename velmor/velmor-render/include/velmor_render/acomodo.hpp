#pragma once
// velmor_render::acomodo — the label board of one drawing: occupied
// rectangles, and the search for a free place near a preferred spot.
//
//   Tablero::libre(x, y, hw, hh)      no occupied rectangle within a margin of 2
//   Tablero::reservar(x, y, hw, hh)   marks a rectangle, without testing
//   Tablero::candidatos(pedido)       (angle, radius) candidates in search order
//   Tablero::colocar(pedido, proy)    the first free candidate, else the least
//                                     overlapping one; reserves it
//
// Screen units are the drawing's; angles are degrees. The projection turns
// (angle, radius) into a screen point: the wheel passes its own polar one.
// One board serves one composition; it only ever grows.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace velmor_render::acomodo {

struct Ocupada {
  float x = 0.0f;  // centre
  float y = 0.0f;
  float medio_ancho = 0.0f;  // half width
  float medio_alto = 0.0f;   // half height

  bool operator==(const Ocupada&) const = default;
};

// One placement request.
struct PedidoEtiqueta {
  float angulo = 0.0f;       // preferred angle, degrees
  float radio = 0.0f;        // preferred radius
  float medio_ancho = 0.0f;  // half extents of the label box
  float medio_alto = 0.0f;
  float paso_radial = 0.0f;  // radial step
  std::uint32_t pasos = 0;   // number of radial steps
  float abanico = 0.0f;      // angular span searched, degrees (0: none)
  float umbral_guia = 0.0f;  // leader threshold, screen units
  bool un_lado = false;      // radial candidates outward (+ step) only

  bool operator==(const PedidoEtiqueta&) const = default;
};

struct EtiquetaColocada {
  float x = 0.0f;  // the placed point
  float y = 0.0f;
  float angulo = 0.0f;  // the chosen candidate
  float radio = 0.0f;
  // A leader line from the true position is wanted: the chosen angle is more
  // than 0.01° from the preferred one, or the point lies farther than the
  // leader threshold from the preferred point.
  bool guia = false;
  // No candidate was free; the least-overlapping one was taken.
  bool forzada = false;

  bool operator==(const EtiquetaColocada&) const = default;
};

// (angle, radius) → screen point (x, y).
using Proyeccion = std::function<std::pair<float, float>(float angulo, float radio)>;

struct Tablero {
  std::vector<Ocupada> ocupadas;

  // False as soon as one rectangle q has q.hw + hw + 2 > |q.x − x| and
  // q.hh + hh + 2 > |q.y − y|; true on an empty board.
  bool libre(float x, float y, float medio_ancho, float medio_alto) const;
  void reservar(float x, float y, float medio_ancho, float medio_alto);

  // The preferred spot; its radial variants (+k·step then −k·step for
  // k = 1 … steps, outward only when one-sided); then, with a positive span,
  // for l = 1 … 8 the angle − l·span/8 and then + l·span/8 (normalised), each
  // at the preferred radius followed by its radial variants.
  static std::vector<std::pair<float, float>> candidatos(const PedidoEtiqueta& pedido);

  // Ties on overlap area go to the earlier candidate; the area is measured
  // without the margin of 2.
  EtiquetaColocada colocar(const PedidoEtiqueta& pedido, const Proyeccion& proyeccion);
};

}  // namespace velmor_render::acomodo
