// Controls A to H of the birth-time rectification panel ("Sistema GR").

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "estructura/orden_estable.hpp"
#include "velmor_render/gr_controles.hpp"
#include "velmor_render/math.hpp"

namespace velmor_render::gr_controles {

namespace {

using math::normalize_degrees;
using math::separation;

std::uint8_t signo8(float longitude) { return static_cast<std::uint8_t>(signo_de(longitude)); }

// Degrees into its sign beyond which cusp 1 leaves the subject's count of
// basic behaviours in doubt.
constexpr float kGradoLimite = 27.0f;

// The first angle tried (0, 15, … 180; with solo_ejes 0 and 180 alone)
// within orb of the separation s, with its orb.
std::optional<std::pair<float, std::uint16_t>> angulo_cercano(float s, float orb, bool solo_ejes) {
  // Steps of 15 mean that below an orb of 7.5 at most one angle can match; with a wider orb the
  // smaller matching angle is returned. A step of 180 visits 0 and 180 and then leaves the loop.
  for (std::uint16_t a = 0; a <= 180; a = static_cast<std::uint16_t>(a + (solo_ejes ? 180 : 15))) {
    const float o = std::fabs(s - static_cast<float>(a));
    if (o <= orb) return std::make_pair(o, a);
  }
  return std::nullopt;
}

bool lento(std::string_view key) {
  return key == "jupiter" || key == "saturn" || key == "uranus" || key == "neptune" ||
         key == "pluto";
}

}  // namespace

VeredictoFisonomia control_fisonomia(std::uint8_t signo, float casa1, float sol) {
  VeredictoFisonomia v;
  v.signo = signo;
  v.signo_casa1 = signo8(casa1);
  v.coincide = signo == v.signo_casa1;
  v.coincide_sol = signo == signo8(sol);
  return v;
}

// Gives the signed clock minutes that bring cusp 1 to the middle of the wanted sign, at 4 minutes
// per degree because 360° take 24 hours. Signs count from 0. From casa1 = 10 to sign 1 the way is
// 45 - 10 = 35°, or 140 minutes; to sign 11 it is 335°, taken as -25°, or -100 minutes. Nothing is
// returned when the cusp is already in the sign.
std::optional<float> minutos_hasta_signo(float casa1, std::uint8_t signo) {
  if (signo_de(casa1) == signo) return std::nullopt;
  float e = normalize_degrees(30.0f * static_cast<float>(signo) + 15.0f - casa1);
  if (e > 180.0f) e -= 360.0f;
  return 4.0f * e;
}

Comportamientos comportamientos(std::span<const float> cusps) {
  Comportamientos c;
  // This early return leaves signos_por_casa empty, which cuestionario_b relies on to recognise an
  // incomplete set of cusps.
  if (cusps.size() < 12) {
    c.nota = "faltan cúspides";
    return c;
  }
  c.signos_por_casa.resize(12);
  for (std::size_t h = 0; h < 12; ++h) {
    const float start = normalize_degrees(cusps[h]);
    // Normalising the difference carries a house over 0°: cusps at 350 and 20 give a span of 30.
    // Equal cusps give 0, and the house then lists only the sign of its cusp.
    const float span = normalize_degrees(normalize_degrees(cusps[(h + 1) % 12]) - start);
    std::vector<std::uint8_t>& list = c.signos_por_casa[h];
    list.push_back(signo8(start));
    // Whole degrees after the cusp; span ≤ 360, so at most 359 steps.
    for (int m = 1; static_cast<float>(m) < span; ++m) {
      const std::uint8_t s = signo8(start + static_cast<float>(m));
      if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
    }
  }
  // fmod keeps the sign of its first operand, so a cusp given as -2 leaves -2 and needs 30 added
  // to become 28° into its sign.
  float b = std::fmod(cusps[0], 30.0f);
  if (b < 0.0f) b += 30.0f;
  // Exactly 27° still counts as 12. Beyond it the count is 24, or 26 as soon as one house lists
  // sign 5 or 8.
  if (b > kGradoLimite) {
    const bool doble = std::any_of(c.signos_por_casa.begin(), c.signos_por_casa.end(),
                                   [](const std::vector<std::uint8_t>& l) {
                                     return std::find(l.begin(), l.end(), 5) != l.end() ||
                                            std::find(l.begin(), l.end(), 8) != l.end();
                                   });
    c.cantidad = doble ? 26 : 24;
    c.nota = fmt::format("la cúspide de la casa 1 está a {:.1f}° de su signo (más de {}°)", b,
                         static_cast<int>(kGradoLimite));
  } else {
    c.cantidad = 12;
  }
  return c;
}

CuestionarioB cuestionario_b(std::span<const float> cusps,
                             const std::map<std::uint8_t, std::vector<std::string>>& preguntas) {
  // Not const, because the sign lists are moved out of it house by house below.
  Comportamientos comp = comportamientos(cusps);
  CuestionarioB q;
  q.cantidad = comp.cantidad;
  const std::size_t n = std::min<std::size_t>(cusps.size(), 12);
  for (std::size_t i = 0; i < n; ++i) {
    CasaInterrogada casa;
    casa.casa = static_cast<std::uint8_t>(i + 1);
    casa.signo_cuspide = signo8(cusps[i]);
    // With fewer than 12 cusps there are no sign lists, so each house falls back to the sign on
    // its own cusp.
    if (comp.signos_por_casa.size() == 12) casa.signos = std::move(comp.signos_por_casa[i]);
    else casa.signos = {casa.signo_cuspide};
    if (const auto it = preguntas.find(casa.casa); it != preguntas.end())
      casa.preguntas = it->second;
    q.casas.push_back(std::move(casa));
  }
  return q;
}

// The order of the tests decides the diagnosis. Without a single yes or no there are no data, and
// without a no the result is Pasa even if houses remain unanswered. One to three failures give
// Faltan only when cantidad is above 12; with cantidad 12 a single failure already gives Hora, as
// do four or more in either case.
VeredictoB veredicto_b(const CuestionarioB& cuestionario) {
  VeredictoB v;
  for (const CasaInterrogada& c : cuestionario.casas) {
    if (c.respuesta == Respuesta::Si) ++v.si;
    else if (c.respuesta == Respuesta::No) v.fallan.push_back(c.casa);
  }
  v.no = v.fallan.size();
  v.sin_responder = cuestionario.casas.size() - v.si - v.no;
  if (v.si + v.no == 0) v.diagnostico = DiagnosticoB::SinDatos;
  else if (v.no == 0) v.diagnostico = DiagnosticoB::Pasa;
  else if (cuestionario.cantidad > 12 && v.no < 4) v.diagnostico = DiagnosticoB::Faltan;
  else v.diagnostico = DiagnosticoB::Hora;
  return v;
}

std::vector<Dudoso> dudosos_de_casa(std::span<const Cuerpo> bodies, std::span<const float> cusps,
                                    float orb) {
  std::vector<Dudoso> out;
  if (cusps.size() < 12) return out;
  for (const Cuerpo& b : bodies) {
    // Houses count from 1 while cusps are indexed from 0, hence the subtraction below.
    const auto casa = estructura::casa_de(b.second, cusps);
    if (!casa) continue;
    const std::size_t i = *casa - 1u;
    const float g = separation(b.second, cusps[i]);
    // The house's own cusp is tried first and ends the search, so a body near both cusps is listed
    // once, against the previous house. Near cusp 1 that neighbour is house 12.
    if (orb >= g) {
      out.push_back({b.first, g, g, *casa, static_cast<std::uint8_t>(i == 0 ? 12 : i)});
      continue;
    }
    const float h = separation(b.second, cusps[(i + 1) % 12]);
    // Close to the next cusp the doubt is with the following house: i + 2 is its number counted
    // from 1, and house 12 wraps to 1.
    if (orb >= h)
      out.push_back({b.first, g, h, *casa, static_cast<std::uint8_t>(i == 11 ? 1 : i + 2)});
  }
  estructura::detail::orden_estable(
      out, [](const Dudoso& a, const Dudoso& b) { return a.distancia < b.distancia; });
  return out;
}

std::vector<IntencionEjecucion> intencion_y_ejecucion(std::span<const Cuerpo> bodies,
                                                      std::span<const float> cusps) {
  std::vector<IntencionEjecucion> out;
  const std::size_t n = std::min<std::size_t>(cusps.size(), 12);
  for (std::size_t j = 0; j < n; ++j) {
    IntencionEjecucion ie;
    ie.cuspide = cusps[j];
    ie.casa = static_cast<std::uint8_t>(j + 1);
    for (const Cuerpo& b : bodies) {
      const float m = normalize_degrees(cusps[j] - b.second);  // from the body on to the cusp
      const float o = normalize_degrees(b.second - cusps[j]);  // from the cusp on to the body
      // Each body falls on one side of the cusp, the shorter way round. With the cusp at 100 and a
      // body at 90, m is 10 and o is 350, so it goes to antes. A body exactly on the cusp or
      // opposite it also goes there, as the two distances tie.
      auto& lado = m <= o ? ie.antes : ie.despues;
      const float d = m <= o ? m : o;
      // The strict comparison keeps the body listed first when two are equally near.
      if (!lado || d < lado->second) lado = std::make_pair(b.first, d);
    }
    out.push_back(std::move(ie));
  }
  return out;
}

// Each pair of cusps is compared once, at most 66 pairs for twelve cusps. The last value of a hit
// marks the angles 0 and 180.
std::vector<VectorEntreCuspides> vectores_entre_cuspides(std::span<const float> cusps, float orb) {
  std::vector<VectorEntreCuspides> out;
  const std::size_t n = std::min<std::size_t>(cusps.size(), 12);
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n; ++b)
      if (const auto hit = angulo_cercano(separation(cusps[a], cusps[b]), orb, false))
        out.push_back({hit->first, hit->second, static_cast<std::uint8_t>(a + 1),
                       static_cast<std::uint8_t>(b + 1), hit->second == 0 || hit->second == 180});
  estructura::detail::orden_estable(out, [](const VectorEntreCuspides& x,
                                            const VectorEntreCuspides& y) { return x.orbe < y.orbe; });
  return out;
}

// Only bodies accepted by lento() take part. One body can touch several cusps, but gives at most
// one entry for each.
std::vector<ToqueDeCuspide> toques_de_cuspide(std::span<const Cuerpo> bodies,
                                              std::span<const float> cusps, float orb,
                                              bool solo_ejes) {
  std::vector<ToqueDeCuspide> out;
  const std::size_t n = std::min<std::size_t>(cusps.size(), 12);
  for (const Cuerpo& b : bodies) {
    if (!lento(b.first)) continue;
    for (std::size_t j = 0; j < n; ++j)
      if (const auto hit = angulo_cercano(separation(b.second, cusps[j]), orb, solo_ejes))
        out.push_back({b.first, hit->first, hit->second, static_cast<std::uint8_t>(j + 1)});
  }
  estructura::detail::orden_estable(
      out, [](const ToqueDeCuspide& x, const ToqueDeCuspide& y) { return x.orbe < y.orbe; });
  return out;
}

}  // namespace velmor_render::gr_controles
