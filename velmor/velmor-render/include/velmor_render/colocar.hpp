#pragma once
// velmor_render::colocar — where a drawing's labels go so that none covers
// another and none leaves its canvas.
//
//   Caja                                   a label's box: corner x, y and size w, h
//   solapan(a, b, margen)                  the two boxes closer than `margen`
//   colocar_cajas(deseadas, limite, margen, ocupadas)
//       each box in turn at its wish, or else at the nearest free place
//       (steps of a quarter of its height, up to six heights away), inside
//       `limite`, at least `margen` from every box placed before it and
//       from every box of `ocupadas`; a box that finds no such place is
//       left out (none), so a crowded canvas drops a label rather than
//       drawing two over each other.

#include <optional>
#include <span>
#include <vector>

namespace velmor_render::colocar {

struct Caja {
  double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
  friend bool operator==(const Caja&, const Caja&) = default;
};

bool solapan(const Caja& a, const Caja& b, double margen = 0.0);

std::vector<std::optional<Caja>> colocar_cajas(std::span<const Caja> deseadas, const Caja& limite, double margen,
                                               std::span<const Caja> ocupadas = {});

}  // namespace velmor_render::colocar
