#pragma once
// Test helpers of the astro-cartography map, shared by its unit and
// real-window tests: a plan's strokes by layer and how far a window pixel
// lies from them.

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "detail/astrocarto_plan.hpp"
#include "platform_geometry/bez_path.hpp"

namespace astrocarto_apoyo {

namespace d = velmor_app_fendrix::astrocarto::detail;

inline std::vector<const d::Trazo*> de_capa(const d::Plan& p, d::Capa c, std::string_view cuerpo = {}) {
  std::vector<const d::Trazo*> out;
  for (const d::Trazo& t : p.trazos)
    if (t.capa == c && (cuerpo.empty() || t.cuerpo == cuerpo)) out.push_back(&t);
  return out;
}

inline platform_geometry::Point primero(const d::Trazo& t) { return t.camino.elements().front().p[0]; }

// The shortest distance, in window pixels, from (x, y) to any stroked segment
// of the plan but the land's outlines and those `fuera` leaves out.
template <class F>
double distancia_a_lineas(const d::Plan& p, double x, double y, F fuera) {
  double mejor = 1e9;
  for (const d::Trazo& t : p.trazos) {
    if (!t.linea || t.capa == d::Capa::Tierra || fuera(t)) continue;
    platform_geometry::flatten(t.camino.elements(), 0.01, [&](platform_geometry::Point a, platform_geometry::Point b) {
      const double ax = p.ox + a.x * p.s, ay = p.oy + a.y * p.s, bx = p.ox + b.x * p.s, by = p.oy + b.y * p.s;
      const double vx = bx - ax, vy = by - ay, l2 = vx * vx + vy * vy;
      const double u = l2 > 0 ? std::clamp(((x - ax) * vx + (y - ay) * vy) / l2, 0.0, 1.0) : 0.0;
      mejor = std::min(mejor, std::hypot(ax + u * vx - x, ay + u * vy - y));
    });
  }
  return mejor;
}

// Every stroke counts, graticule included.
inline double distancia_a_lineas(const d::Plan& p, double x, double y) {
  return distancia_a_lineas(p, x, y, [](const d::Trazo&) { return false; });
}

// The lines of bodies other than the Sun's MC: what may not come near a
// pixel read as the Sun's MC (the graticule lies under it).
inline bool no_es_otro_cuerpo(const d::Trazo& t) {
  return t.capa == d::Capa::Menor || t.capa == d::Capa::Mayor || (t.capa == d::Capa::NatalMC && t.cuerpo == "sun");
}

// The window pixel of a place on the plan's map.
inline std::pair<double, double> pixel_de(const d::Plan& p, double lon, double lat) {
  return {p.ox + (lon + 180.0) / 360.0 * 320.0 * p.s, p.oy + (90.0 - lat) / 180.0 * 160.0 * p.s};
}

}  // namespace astrocarto_apoyo
