// Signs, houses, rulers and the valence of a body: the tables every other
// step of the chart analysis reads.

#include <algorithm>
#include <cmath>

#include "velmor_render/estructura.hpp"
#include "velmor_render/math.hpp"
#include "velmor_render/tension.hpp"

namespace velmor_render::estructura {

using math::normalize_degrees;

// Index 0 to 11 in steps of 30°, counted from aries: 45 / 30 = 1.5 gives 1. The result is used
// directly as an index into REGENTES.
std::size_t signo_de(float longitude) {
  const float x = normalize_degrees(longitude);
  // An infinite longitude reduces to NaN: no sign, reported as aries.
  if (std::isnan(x)) return 0;
  // A quotient of 12 would index past the last sign, so the result is capped at 11.
  return std::min(static_cast<std::size_t>(std::floor(x / 30.0f)), std::size_t{11});
}

// House i + 1 runs from its cusp up to, but not including, the next. Distances are measured from
// the cusp so that a house across 0° works: with cusps 350 and 20 the width is 30, longitude 5
// lies 15 in and belongs to it, and longitude 20 lies 30 in and falls to the next house.
std::optional<std::uint8_t> casa_de(float longitude, std::span<const float> cusps) {
  if (cusps.size() < 12) return std::nullopt;
  const float x = normalize_degrees(longitude);
  for (std::size_t i = 0; i < 12; ++i) {
    const float c = normalize_degrees(cusps[i]);
    const float e = normalize_degrees(cusps[(i + 1) % 12]);
    const float d = normalize_degrees(x - c);
    const float w = normalize_degrees(e - c);
    // Two equal cusps give width 0 and a house that holds nothing. NaN fails both comparisons, so
    // an infinite longitude ends without a house.
    if (w > 0.0f && d < w) return static_cast<std::uint8_t>(i + 1);
  }
  return std::nullopt;
}

bool contiene(Hemisferio hemisferio, std::uint8_t casa) {
  // House 0 means no house in hechos; such a body counts in neither half but still in the total
  // there.
  if (casa < 1 || casa > 12) return false;
  switch (hemisferio) {
    case Hemisferio::Bajo: return casa <= 6;
    case Hemisferio::Sobre: return casa >= 7;
    case Hemisferio::Oriental: return casa >= 10 || casa <= 3;
    case Hemisferio::Occidental: return casa >= 4 && casa <= 9;
  }
  return false;
}

std::vector<Regencia> regencias(std::span<const float> cusps, std::span<const Cuerpo> bodies) {
  std::vector<Regencia> out;
  if (cusps.size() < 12) return out;
  out.reserve(12);
  for (std::uint8_t h = 1; h <= 12; ++h) {
    Regencia r;
    r.signo = signo_de(cusps[h - 1]);
    r.regente = std::string(REGENTES[r.signo]);
    const auto it = std::find_if(bodies.begin(), bodies.end(),
                                 [&](const Cuerpo& b) { return b.first == r.regente; });
    // The ruler may be absent from the chart; casa_regente then stays empty, and hechos skips that
    // house in its step on rulers.
    if (it != bodies.end()) {
      r.longitud_regente = it->second;
      r.casa_regente = casa_de(it->second, cusps);
    }
    r.casa = h;
    out.push_back(std::move(r));
  }
  return out;
}

// Sums signed weights over the natal rows that name the key on either side. An orb of 2 weighs 1 -
// 0.25 = 0.75, added for a trine and subtracted for a square. The sum has no bound of its own;
// hechos clamps it with acotada for some facts.
float valencia_de_cuerpo(std::string_view key, std::span<const AspectSummary> rows) {
  float v = 0.0f;
  for (const AspectSummary& row : rows) {
    if (row.source != "natal") continue;
    std::string_view other;
    if (row.body_a == key) other = row.body_b;
    else if (row.body_b == key) other = row.body_a;
    else continue;
    // Full weight at orb 0, none from 8° on; the aspect search's widest orb.
    const float w = static_cast<float>(1.0 - std::min(std::fabs(row.orb) * 0.125, 1.0));
    if (row.aspect == "trine" || row.aspect == "sextile") {
      v += w;
    } else if (row.aspect == "square" || row.aspect == "opposition") {
      v -= w;
    } else if (row.aspect == "conjunction") {
      // The sign comes from the other body alone, whereas tenso in hechos looks at both.
      switch (tension::naturaleza(other)) {
        case tension::Naturaleza::Benefica: v += w; break;
        case tension::Naturaleza::Malefica: v -= w; break;
        case tension::Naturaleza::Neutra: break;
      }
    }
  }
  return v;
}

Terreno terreno(std::string_view key, float longitude) {
  const std::size_t s = signo_de(longitude);
  if (REGENTES[s] == key) return Terreno::Comodo;
  // Six signs on is the opposite sign: a body in sign 1 is compared with the ruler of sign 7.
  if (REGENTES[(s + 6) % 12] == key) return Terreno::Contrapelo;
  return Terreno::Neutro;
}

std::optional<Fase> fase_de(std::span<const Cuerpo> bodies) {
  auto first = [&](std::string_view key) -> const Cuerpo* {
    for (const Cuerpo& b : bodies)
      if (b.first == key) return &b;
    return nullptr;
  };
  const Cuerpo* sun = first("sun");
  const Cuerpo* moon = first("moon");
  if (sun == nullptr || moon == nullptr) return std::nullopt;
  // Degrees the moon is ahead of the sun: sun 350 and moon 20 give 30, a waxing moon.
  const float d =
      normalize_degrees(normalize_degrees(moon->second) - normalize_degrees(sun->second));
  if (d < 15.0f || d > 345.0f) return Fase::Junta;
  // The bounds are strict: exactly 15 or 165 is Creciendo, exactly 195 is Menguando.
  if (std::fabs(d - 180.0f) < 15.0f) return Fase::Enfrentada;
  if (d < 180.0f) return Fase::Creciendo;
  return Fase::Menguando;
}

bool cuenta_para_reparto(std::string_view key) {
  if (key == "lilith" || key == "fortune" || key == "north_node" || key == "south_node")
    return false;
  // A colon anywhere in the key also excludes it. Stelliums do not use this filter and count every
  // key.
  return key.find(':') == std::string_view::npos;
}

}  // namespace velmor_render::estructura
