#include "marca_geom/marca_geom.hpp"

namespace marca_geom {

bool dentro_poligono(std::span<const Punto> anillo, float x, float y) {
  bool inside = false;
  if (anillo.empty()) return inside;
  std::size_t j = anillo.size() - 1;
  for (std::size_t i = 0; i < anillo.size(); ++i) {
    const Punto a = anillo[i];
    const Punto b = anillo[j];
    if ((a.y > y) != (b.y > y)) {
      // The edge straddles the horizontal through y, so b.y − a.y is not 0.
      const float x_cross = (y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x;
      if (x_cross > x) inside = !inside;
    }
    j = i;
  }
  return inside;
}

bool dentro(float x, float y) { return dentro_poligono(CRUZ, x, y); }

}  // namespace marca_geom
