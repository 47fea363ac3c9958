/*
 * Places labels one at a time, each at the first candidate position whose box keeps clear of the
 * boxes already reserved, or at the least overlapping one when none does. colocar lists polar
 * candidates, projects them to screen points, tests those against ocupadas and reserves the
 * winner. Each reservation blocks the labels after it, so the order of calls decides the result.
 */
#include <cmath>

#include "velmor_render/acomodo.hpp"
#include "velmor_render/math.hpp"

namespace velmor_render::acomodo {

namespace {

// Free space kept between two labels, screen units.
constexpr float kMargen = 2.0f;

// Nearest radius first, outward before inward: radio 100, paso_radial 5 and pasos 2 give 100, 105,
// 95, 110, 90, and with un_lado only 100, 105, 110.
void radial_variants(std::vector<std::pair<float, float>>& out, float angle,
                     const PedidoEtiqueta& p) {
  out.emplace_back(angle, p.radio);
  for (std::uint32_t k = 1; k <= p.pasos; ++k) {
    const float step = static_cast<float>(k) * p.paso_radial;
    out.emplace_back(angle, p.radio + step);
    if (!p.un_lado) out.emplace_back(angle, p.radio - step);
  }
}

}  // namespace

bool Tablero::libre(float x, float y, float medio_ancho, float medio_alto) const {
  for (const Ocupada& q : ocupadas) {
    if (q.medio_ancho + medio_ancho + kMargen > std::fabs(q.x - x) &&
        q.medio_alto + medio_alto + kMargen > std::fabs(q.y - y)) {
      return false;
    }
  }
  return true;
}

void Tablero::reservar(float x, float y, float medio_ancho, float medio_alto) {
  ocupadas.push_back(Ocupada{x, y, medio_ancho, medio_alto});
}

std::vector<std::pair<float, float>> Tablero::candidatos(const PedidoEtiqueta& p) {
  std::vector<std::pair<float, float>> out;
  radial_variants(out, p.angulo, p);
  // The fan opens in eighths, the smaller angle first: abanico 16 tries −2, +2, −4, +4 up to ±16
  // degrees, each with its full set of radii.
  if (p.abanico > 0.0f) {
    for (int l = 1; l <= 8; ++l) {
      const float offset = static_cast<float>(l) * p.abanico / 8.0f;
      radial_variants(out, math::normalize_degrees(p.angulo - offset), p);
      radial_variants(out, math::normalize_degrees(p.angulo + offset), p);
    }
  }
  return out;
}

EtiquetaColocada Tablero::colocar(const PedidoEtiqueta& p, const Proyeccion& proyeccion) {
  const auto [px, py] = proyeccion(p.angulo, p.radio);
  const std::vector<std::pair<float, float>> candidates = candidatos(p);

  std::size_t chosen = 0;
  std::pair<float, float> point = proyeccion(candidates[0].first, candidates[0].second);
  bool forzada = false;
  if (!ocupadas.empty()) {
    bool found = false;
    std::size_t best = 0;
    float best_area = INFINITY;
    std::pair<float, float> best_point = point;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const auto q = proyeccion(candidates[i].first, candidates[i].second);
      if (libre(q.first, q.second, p.medio_ancho, p.medio_alto)) {
        chosen = i;
        point = q;
        found = true;
        break;
      }
      float area = 0.0f;
      for (const Ocupada& o : ocupadas) {
        const float ox = o.medio_ancho + p.medio_ancho - std::fabs(o.x - q.first);
        const float oy = o.medio_alto + p.medio_alto - std::fabs(o.y - q.second);
        if (ox > 0.0f && oy > 0.0f) area += ox * oy;
      }
      // Strictly less, so equal overlaps keep the earlier candidate. The area leaves out kMargen:
      // a candidate that only breaks the margin scores 0, yet is still reported as forzada.
      if (area < best_area) {
        best_area = area;
        best = i;
        best_point = q;
      }
    }
    if (!found) {
      chosen = best;
      point = best_point;
      forzada = true;
    }
  }

  reservar(point.first, point.second, p.medio_ancho, p.medio_alto);
  const auto [angle, radius] = candidates[chosen];
  const float d = math::separation(angle, p.angulo);
  const bool guia = d > 0.01f || std::hypot(point.first - px, point.second - py) > p.umbral_guia;
  return EtiquetaColocada{point.first, point.second, angle, radius, guia, forzada};
}

}  // namespace velmor_render::acomodo
