#pragma once
// What one paint of the astro-cartography map draws, as plain data: paths in
// map units (320 × 160, origin top-left at longitude −180°, latitude +90°)
// drawn under scale s and translation (ox, oy), with stroke widths and
// dashes in map units; labels at window pixels. The painter builds a plan and
// replays it; the tests read the plan.
//
//   planear(mapa, rect, tierra)     the plan, or nothing when the scale is not
//                                   a finite positive number
//   lineas(plan, key, α, δ, gmst, topocentrica)
//                                   one body's MC (and IC when natal), rising
//                                   and setting curves
//   reproducir(plan, scene, ts)     the plan into the scene, in order
//   reducir(lon)                    a longitude into (−180, 180]
//
// Invariants of a plan:
//  1. s > 0 and finite; k = zoom^0.15.
//  2. Trazos come in drawing order: land, minor graticule, major graticule,
//     natal lines, topocentric lines, the birth place.
//  3. No line segment of a rising or setting curve crosses the ±180°
//     meridian: a curve that wraps ends at the map's edge and goes on from
//     the opposite edge, so no stroke runs across the whole map.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fendrix_compositor/records.hpp"
#include "fendrix_text/typesetter.hpp"
#include "kirvan_geo_core/tipos.hpp"
#include "platform_geometry/bez_path.hpp"
#include "platform_vector_scene/paint.hpp"
#include "platform_vector_scene/scene.hpp"
#include "velmor_app_fendrix/astrocarto.hpp"

namespace velmor_app_fendrix::astrocarto::detail {

enum class Capa : std::uint8_t {
  Tierra,
  Menor,
  Mayor,
  NatalMC,
  NatalIC,
  NatalAsc,
  NatalDesc,
  TopoMC,
  TopoAsc,
  TopoDesc,
  Lugar,
};

struct Trazo {
  Capa capa = Capa::Tierra;
  std::string cuerpo;  // the body's key on its lines, empty elsewhere
  platform_geometry::BezPath camino;
  std::optional<platform_vector_scene::Color> relleno;  // non-zero fill, drawn first
  std::optional<platform_vector_scene::Color> linea;    // then this stroke
  double ancho = 0.0;                                   // map units
  std::vector<double> guion;                            // map units, empty: solid
};

struct Rotulo {
  std::string texto;
  double x = 0.0, y = 0.0;  // top-left, window pixels
};

struct Plan {
  double s = 0.0, ox = 0.0, oy = 0.0, k = 1.0;
  std::vector<Trazo> trazos;
  std::vector<Rotulo> rotulos;
  platform_vector_scene::Color tinta_rotulos;
};

inline constexpr float kTamRotulo = 9.5f;

double reducir(double lon);
std::optional<Plan> planear(const Mapa& mapa, fendrix_compositor::PaintRect rect,
                            const kirvan_geo_core::tipos::MapData& tierra);
void lineas(Plan& plan, std::string_view key, double alpha, double delta, double gmst, bool topocentrica);
void reproducir(const Plan& plan, platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts);

}  // namespace velmor_app_fendrix::astrocarto::detail
