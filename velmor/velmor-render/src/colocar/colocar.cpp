/*
 * Gives each wished box, in input order, the nearest free place inside the canvas, or nothing when
 * no offset fits. Every box placed joins the occupied ones, so earlier wishes take precedence over
 * later ones.
 */
#include "velmor_render/colocar.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace velmor_render::colocar {

namespace {

// Offsets in steps, nearest first (ties: smaller vertical move first, then
// up before down, left before right), within a square of 24 steps.
const std::vector<std::pair<int, int>>& co_desplazamientos() {
  // Built and sorted on the first call, then shared: 49 × 49 = 2401 offsets beginning with (0, 0),
  // so an unobstructed wish stays where it is.
  static const std::vector<std::pair<int, int>> kLista = [] {
    constexpr int kR = 24;
    std::vector<std::pair<int, int>> v;
    v.reserve((2 * kR + 1) * (2 * kR + 1));
    for (int dy = -kR; dy <= kR; ++dy)
      for (int dx = -kR; dx <= kR; ++dx) v.emplace_back(dx, dy);
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
      const int da = a.first * a.first + a.second * a.second, db = b.first * b.first + b.second * b.second;
      if (da != db) return da < db;
      if (std::abs(a.second) != std::abs(b.second)) return std::abs(a.second) < std::abs(b.second);
      if (a.second != b.second) return a.second < b.second;
      return a.first < b.first;
    });
    return v;
  }();
  return kLista;
}

bool co_dentro(const Caja& c, const Caja& limite) {
  return c.x >= limite.x && c.y >= limite.y && c.x + c.w <= limite.x + limite.w && c.y + c.h <= limite.y + limite.h;
}

}  // namespace

// Strict comparisons: boxes exactly margen apart do not overlap.
bool solapan(const Caja& a, const Caja& b, double margen) {
  return a.x < b.x + b.w + margen && b.x < a.x + a.w + margen && a.y < b.y + b.h + margen &&
         b.y < a.y + a.h + margen;
}

std::vector<std::optional<Caja>> colocar_cajas(std::span<const Caja> deseadas, const Caja& limite, double margen,
                                               std::span<const Caja> ocupadas) {
  std::vector<std::optional<Caja>> out;
  out.reserve(deseadas.size());
  std::vector<Caja> puestas(ocupadas.begin(), ocupadas.end());
  for (const Caja& d : deseadas) {
    std::optional<Caja> elegida;
    // A box larger than the canvas must stop here, since std::clamp needs its lower bound not
    // above its upper one. A NaN width or height fails the comparisons too.
    if (std::isfinite(d.x) && std::isfinite(d.y) && d.w <= limite.w && d.h <= limite.h) {
      // The wish pulled inside the canvas first: a label near an edge moves in.
      Caja base = d;
      base.x = std::clamp(base.x, limite.x, limite.x + limite.w - base.w);
      base.y = std::clamp(base.y, limite.y, limite.y + limite.h - base.h);
      // A box 20 high moves in steps of 5 and reaches at most 24 × 5 = 120 units along either
      // axis.
      const double paso = std::max(1.0, d.h / 4.0);
      for (const auto& [dx, dy] : co_desplazamientos()) {
        const Caja c{base.x + dx * paso, base.y + dy * paso, base.w, base.h};
        if (!co_dentro(c, limite)) continue;
        if (std::any_of(puestas.begin(), puestas.end(), [&](const Caja& p) { return solapan(c, p, margen); })) continue;
        elegida = c;
        break;
      }
    }
    if (elegida) puestas.push_back(*elegida);
    // Failures are pushed as well, which keeps out[i] matched to deseadas[i].
    out.push_back(elegida);
  }
  return out;
}

}  // namespace velmor_render::colocar
