// The chart facts: twelve steps over the cusps, bodies, aspect rows and
// retrograde keys of one chart module, then a ranking by weight and house.
//
// Invariants of the result:
//   1. Every fact has nota and marco absent (referir sets marco later).
//   2. casa is 0 whenever fewer than twelve cusps were given or no house
//      holds the body; a house is otherwise 1 … 12.
//   3. The list is sorted stably by peso (highest first, NaN ties) and then
//      by casa (lowest first); equal facts keep the order of the steps.

#include <algorithm>
#include <cmath>

#include "estructura/orden_estable.hpp"
#include "velmor_render/estructura.hpp"
#include "velmor_render/math.hpp"
#include "velmor_render/tension.hpp"

namespace velmor_render::estructura {

namespace {

using math::normalize_degrees;
using tension::Naturaleza;
using tension::naturaleza;

// Orb limit of a "tight" aspect, a body on an angle and an indirect contact.
constexpr double kOrbeCerrado = 3.0;
constexpr float kOrbeAngulo = 3.0f;

bool angular(std::uint8_t casa) { return casa == 1 || casa == 4 || casa == 7 || casa == 10; }

bool mayor(std::string_view aspect) {
  return aspect == "trine" || aspect == "square" || aspect == "sextile" ||
         aspect == "opposition" || aspect == "conjunction";
}

// Square and opposition are tense, trine and sextile are not; a conjunction
// is tense when either body is malefic. Only called on major keys.
bool tenso(const AspectSummary& r) {
  if (r.aspect == "square" || r.aspect == "opposition") return true;
  if (r.aspect == "conjunction")
    return naturaleza(r.body_a) == Naturaleza::Malefica ||
           naturaleza(r.body_b) == Naturaleza::Malefica;
  return false;
}

float acotada(float v) { return std::clamp(v, -2.0f, 2.0f); }

// Byte order of keys, a prefix before the longer key.
bool antes_en_bytes(std::string_view a, std::string_view b) { return a < b; }

std::optional<Marco> marco_de_fuente(std::string_view source) {
  if (source == "transit") return Marco::Ahora;
  if (source == "progression") return Marco::Etapa;
  if (source == "solar_arc" || source == "planetary_return") return Marco::Anio;
  if (source == "synastry") return Marco::Otro;
  return std::nullopt;
}

bool lento(std::string_view key) {
  return key == "jupiter" || key == "saturn" || key == "uranus" || key == "neptune" ||
         key == "pluto" || key == "chiron";
}

struct Lector {
  std::span<const float> cusps;  // empty when fewer than twelve were given
  std::span<const Cuerpo> bodies;
  std::span<const AspectSummary> rows;

  std::uint8_t casa(float longitude) const {
    return cusps.empty() ? 0 : casa_de(longitude, cusps).value_or(0);
  }
  // House of the first body with the key; 0 without one.
  std::uint8_t casa_de_clave(std::string_view key) const {
    for (const Cuerpo& b : bodies)
      if (b.first == key) return casa(b.second);
    return 0;
  }
  float valencia(std::string_view key) const { return valencia_de_cuerpo(key, rows); }
};

Hecho hecho(Hecho::Tipo tipo, float valencia, float peso, std::uint8_t casa) {
  Hecho h;
  h.tipo = std::move(tipo);
  h.valencia = valencia;
  h.peso = peso;
  h.casa = casa;
  return h;
}

}  // namespace

std::vector<Hecho> hechos(std::span<const float> cusps_in, std::span<const Cuerpo> bodies,
                          std::span<const AspectSummary> rows,
                          std::span<const std::string> retrograde) {
  const bool con_casas = cusps_in.size() >= 12;
  const Lector lee{con_casas ? cusps_in.first(12) : std::span<const float>{}, bodies, rows};
  const std::span<const float> cusps = lee.cusps;
  std::vector<Hecho> out;

  // 1. Retrograde inner planets.
  for (const std::string& key : retrograde) {
    if (key != "mercury" && key != "venus" && key != "mars") continue;
    out.push_back(hecho(Hecho::Retrogrado{key}, 0.0f, 3.2f, lee.casa_de_clave(key)));
  }

  const std::vector<Regencia> regs = regencias(cusps, bodies);

  // 2. Rulers standing outside the house they rule.
  for (const Regencia& r : regs) {
    if (!r.casa_regente || *r.casa_regente == r.casa) continue;
    const float v = lee.valencia(r.regente);
    const float peso = 2.0f + std::fabs(v) + (angular(r.casa) ? 1.5f : 0.0f) +
                       (angular(*r.casa_regente) ? 1.5f : 0.0f);
    out.push_back(hecho(Hecho::RegenteEnCasa{r.regente, *r.casa_regente}, v, peso, r.casa));
  }

  // 3. The chart ruler: ruler of the sign of cusp 1.
  if (con_casas) {
    const std::string_view ruler = REGENTES[signo_de(cusps[0])];
    for (const Cuerpo& b : bodies) {
      if (b.first != ruler) continue;
      if (const auto h = casa_de(b.second, cusps))
        out.push_back(hecho(Hecho::QuienGobierna{b.first, *h}, lee.valencia(ruler), 7.0f, *h));
      break;
    }
  }

  // 4. A final dispositor that receives five chains or more.
  if (const auto q = quien_recibe_mas(bodies); q && q->second > 4) {
    out.push_back(hecho(Hecho::GranDispositor{q->first, q->second}, lee.valencia(q->first), 3.1f,
                        lee.casa_de_clave(q->first)));
  }

  std::vector<const Cuerpo*> contados;
  for (const Cuerpo& b : bodies)
    if (cuenta_para_reparto(b.first)) contados.push_back(&b);

  // 5. Bodies on the angles ASC, IC, DSC, MC; else the one nearest the MC.
  if (con_casas) {
    constexpr std::size_t kCuspide[4] = {0, 3, 6, 9};
    for (std::uint8_t a = 0; a < 4; ++a) {
      const float angle = normalize_degrees(cusps[kCuspide[a]]);
      for (const Cuerpo* b : contados) {
        if (math::separation(normalize_degrees(b->second), angle) <= kOrbeAngulo)
          out.push_back(hecho(Hecho::PegadaAngulo{b->first, a}, acotada(lee.valencia(b->first)),
                              6.5f, static_cast<std::uint8_t>(kCuspide[a] + 1)));
      }
    }
    if (!contados.empty()) {
      const float mc = normalize_degrees(cusps[9]);
      const Cuerpo* alta = nullptr;
      float mejor = 0.0f;
      for (const Cuerpo* b : contados) {
        const float d = math::separation(normalize_degrees(b->second), mc);
        if (alta == nullptr || d < mejor || (d == mejor && antes_en_bytes(b->first, alta->first))) {
          alta = b;
          mejor = d;
        }
      }
      if (mejor > kOrbeAngulo)
        out.push_back(hecho(Hecho::LaMasAlta{alta->first}, acotada(lee.valencia(alta->first)),
                            2.9f, lee.casa(alta->second)));
    }
  }

  // 6. Distribution over the counting bodies, from six of them on.
  const std::size_t n = contados.size();
  if (n > 5) {
    const double total = static_cast<double>(n);
    if (con_casas) {
      constexpr Hemisferio kPares[2][2] = {{Hemisferio::Bajo, Hemisferio::Sobre},
                                           {Hemisferio::Oriental, Hemisferio::Occidental}};
      for (const auto& pair : kPares) {
        std::uint64_t c[2] = {0, 0};
        for (const Cuerpo* b : contados) {
          const std::uint8_t h = lee.casa(b->second);
          for (int k = 0; k < 2; ++k)
            if (contiene(pair[k], h)) ++c[k];
        }
        const int k = c[1] > c[0] ? 1 : 0;
        if (static_cast<double>(c[k]) / total >= 0.7)
          out.push_back(hecho(Hecho::HemisferioDominante{c[k], pair[k]}, 0.0f, 2.2f, 0));
      }
    }
    for (std::uint8_t modo = 0; modo < 3; ++modo) {
      const auto count = static_cast<std::uint64_t>(
          std::count_if(contados.begin(), contados.end(),
                        [&](const Cuerpo* b) { return signo_de(b->second) % 3 == modo; }));
      if (static_cast<double>(count) / total >= 0.6)
        out.push_back(hecho(Hecho::Modo{count, modo}, 0.0f, 3.1f, 0));
    }
    for (std::uint8_t elemento = 0; elemento < 4; ++elemento) {
      std::vector<const Cuerpo*> en;
      for (const Cuerpo* b : contados)
        if (signo_de(b->second) % 4 == elemento) en.push_back(b);
      if (en.empty())
        out.push_back(hecho(Hecho::ElementoAusente{elemento}, 0.0f, 3.3f, 0));
      else if (en.size() == 1)
        out.push_back(hecho(Hecho::SolaEnElemento{en[0]->first, elemento}, 0.0f, 4.4f,
                            lee.casa(en[0]->second)));
    }
  }

  // 7. Sun–Moon phase.
  if (!bodies.empty()) {
    if (const auto f = fase_de(bodies)) out.push_back(hecho(Hecho::FaseSolLuna{*f}, 0.0f, 2.0f, 0));
  }

  // 8. Tight major aspects: contacts from other modules, then natal ones.
  if (!rows.empty()) {
    for (const AspectSummary& r : rows) {
      const auto marco = marco_de_fuente(r.source);
      if (!marco || !(std::fabs(r.orb) <= kOrbeCerrado) || !mayor(r.aspect)) continue;
      if (r.body_a == r.body_b) continue;
      if (*marco == Marco::Ahora && !lento(r.body_a)) continue;
      const bool t = tenso(r);
      const auto peso = static_cast<float>(3.5 + 1.5 * (1.0 - r.orb / 3.0));
      out.push_back(hecho(Hecho::Encuentro{r.body_a, r.body_b, t, *marco}, t ? -1.5f : 1.5f, peso,
                          lee.casa_de_clave(r.body_b)));
    }
    for (const AspectSummary& r : rows) {
      if (r.source != "natal" || !(std::fabs(r.orb) <= kOrbeCerrado) || !mayor(r.aspect)) continue;
      const bool t = tenso(r);
      const auto peso = static_cast<float>(3.3 + 2.0 * (1.0 - r.orb / 3.0));
      out.push_back(hecho(Hecho::Aspecto{r.body_a, r.body_b, t}, t ? -1.5f : 1.5f, peso, 0));
    }
  }

  // 9. Domicile or detriment; a body in an angular house not already on the angle.
  for (const Cuerpo& b : bodies) {
    const std::uint8_t h = lee.casa(b.second);
    switch (terreno(b.first, b.second)) {
      case Terreno::Comodo: out.push_back(hecho(Hecho::EnSuTerreno{b.first, true}, 1.5f, 4.9f, h)); break;
      case Terreno::Contrapelo: out.push_back(hecho(Hecho::EnSuTerreno{b.first, false}, -1.5f, 4.9f, h)); break;
      case Terreno::Neutro: break;
    }
    if (con_casas && angular(h)) {
      const bool pegada = std::any_of(out.begin(), out.end(), [&](const Hecho& f) {
        const auto* p = std::get_if<Hecho::PegadaAngulo>(&f.tipo);
        return p != nullptr && p->cuerpo == b.first;
      });
      if (!pegada)
        out.push_back(hecho(Hecho::ALaVista{b.first, h}, acotada(lee.valencia(b.first)), 5.6f, h));
    }
  }

  // 10. A counting body outside a house that touches the house only through
  // a tight aspect to its ruler.
  if (con_casas) {
    std::vector<const AspectSummary*> cerca;
    for (const AspectSummary& r : rows)
      if (r.source == "natal" && std::fabs(r.orb) <= kOrbeCerrado) cerca.push_back(&r);
    for (const Regencia& reg : regs) {
      std::vector<std::string_view> dentro;
      for (const Cuerpo& b : bodies)
        if (lee.casa(b.second) == reg.casa) dentro.push_back(b.first);
      auto en_casa = [&](std::string_view key) {
        return std::find(dentro.begin(), dentro.end(), key) != dentro.end();
      };
      for (const AspectSummary* t : cerca) {
        std::string_view otro;
        if (t->body_a == reg.regente) otro = t->body_b;
        else if (t->body_b == reg.regente) otro = t->body_a;
        else continue;
        if (!cuenta_para_reparto(otro) || otro == reg.regente || en_casa(otro)) continue;
        const bool directo = std::any_of(cerca.begin(), cerca.end(), [&](const AspectSummary* u) {
          return (u->body_a == otro && en_casa(u->body_b)) ||
                 (u->body_b == otro && en_casa(u->body_a));
        });
        if (directo) continue;
        out.push_back(hecho(Hecho::DeRebote{std::string(otro), reg.regente, reg.casa},
                            acotada(lee.valencia(otro)), 5.2f, reg.casa));
      }
    }
  }

  // 11. Configurations, in their own order.
  for (Configuracion& c : configuraciones(cusps, bodies, rows)) {
    if (auto* s = std::get_if<Configuracion::Stellium>(&c.value)) {
      float v = 0.0f;
      for (const std::string& k : s->cuerpos) {
        const Naturaleza nat = naturaleza(k);
        v += nat == Naturaleza::Benefica ? 1.0f : nat == Naturaleza::Malefica ? -1.0f : 0.0f;
      }
      const float peso = 0.5f * static_cast<float>(s->cuerpos.size()) + 2.0f +
                         (angular(s->casa) ? 1.5f : 0.0f);
      const std::uint8_t casa = s->casa;
      out.push_back(hecho(Hecho::AreaCargada{std::move(s->cuerpos)}, v, peso, casa));
    } else if (const auto* t = std::get_if<Configuracion::TCuadrada>(&c.value)) {
      const std::uint8_t casa = t->casa_apice.value_or(0);
      out.push_back(hecho(Hecho::Forma{std::move(c)}, -2.0f, 3.6f + (angular(casa) ? 1.5f : 0.0f), casa));
    } else if (std::holds_alternative<Configuracion::GranTrigono>(c.value)) {
      out.push_back(hecho(Hecho::Forma{std::move(c)}, 2.0f, 4.3f, 0));
    } else if (std::holds_alternative<Configuracion::RecepcionMutua>(c.value)) {
      out.push_back(hecho(Hecho::Forma{std::move(c)}, 1.0f, 4.0f, 0));
    } else if (const auto* u = std::get_if<Configuracion::Suelto>(&c.value)) {
      const std::uint8_t casa = u->casa.value_or(0);
      out.push_back(hecho(Hecho::Forma{std::move(c)}, 0.0f, 4.6f + (angular(casa) ? 1.5f : 0.0f), casa));
    }
  }

  // 12. Ranking.
  detail::orden_estable(out, [](const Hecho& a, const Hecho& b) {
    if (a.peso > b.peso) return true;
    if (a.peso < b.peso) return false;
    return a.casa < b.casa;  // equal or not comparable weights
  });
  return out;
}

std::vector<Hecho> referir(std::vector<Hecho> facts, Marco marco) {
  for (Hecho& h : facts) {
    h.marco = marco;
    h.peso *= 0.8f;
  }
  return facts;
}

}  // namespace velmor_render::estructura
