// The state of one house for the rectification by meanings: who occupies
// it, how its occupants are aspected and what its cusp ruler brings.

#include <algorithm>
#include <cmath>

#include "velmor_render/tension.hpp"

namespace velmor_render::tension {

Naturaleza naturaleza(std::string_view key) {
  if (key == "venus" || key == "jupiter") return Naturaleza::Benefica;
  if (key == "mars" || key == "saturn" || key == "pluto") return Naturaleza::Malefica;
  return Naturaleza::Neutra;
}

// Scores a house by adding up its occupants, their aspects and its cusp ruler. With fewer than
// twelve cusps no occupant or ruler is looked up, and the aspect rows are then skipped too.
EstadoCasa estado_de_casa(std::uint8_t casa, std::span<const float> cusps,
                          std::span<const Cuerpo> bodies, std::span<const AspectSummary> rows) {
  EstadoCasa e;
  e.casa = casa;
  const bool con_casas = cusps.size() >= 12;
  if (con_casas)
    for (const Cuerpo& b : bodies)
      if (estructura::casa_de(b.second, cusps) == casa) e.ocupantes.push_back(b.first);

  auto ocupa = [&](std::string_view key) {
    return std::find(e.ocupantes.begin(), e.ocupantes.end(), key) != e.ocupantes.end();
  };

  if (!e.ocupantes.empty()) {
    for (const std::string& k : e.ocupantes) {
      const Naturaleza n = naturaleza(k);
      if (n == Naturaleza::Benefica) e.puntaje += 2.0f;
      else if (n == Naturaleza::Malefica) e.puntaje -= 2.0f;
    }
    // When both bodies are occupants the first branch wins, so the row counts once, with body_b as
    // the other one.
    for (const AspectSummary& r : rows) {
      std::string_view otro;
      if (ocupa(r.body_a)) otro = r.body_b;
      else if (ocupa(r.body_b)) otro = r.body_a;
      else continue;
      // Full weight at orb 0, none from 8° on; the row still counts.
      const double w = 1.0 - std::min(std::fabs(r.orb) / 8.0, 1.0);
      // An orb of 2° gives a weight of 0.75 and a step of 1.125.
      const auto paso = static_cast<float>(1.5 * w);
      const std::string_view a = r.aspect;
      if (a == "trine" || a == "sextile" || a == "semi_sextile") {
        ++e.favorables;
        e.puntaje += paso;
      } else if (a == "square" || a == "opposition" || a == "quincunx" || a == "semi_square" ||
                 a == "sesquiquadrate") {
        ++e.tensas;
        e.puntaje -= paso;
      } else if (a == "conjunction") {
        // A conjunction is judged by the other body; a neutral one changes neither the counts nor
        // the score.
        const Naturaleza n = naturaleza(otro);
        if (n == Naturaleza::Benefica) {
          ++e.favorables;
          e.puntaje += paso;
        } else if (n == Naturaleza::Malefica) {
          ++e.tensas;
          e.puntaje -= paso;
        }
      }
    }
  }

  if (con_casas) {
    // The clamp keeps the index valid: house 0 reads the first cusp and 13 the twelfth.
    const std::size_t k = std::clamp<std::size_t>(casa, 1, 12);
    const std::string_view ruler = estructura::REGENTES[estructura::signo_de(cusps[k - 1])];
    // The ruler counts double in an empty house, where nothing else adds to the score.
    const float peso = e.ocupantes.empty() ? 1.5f : 0.75f;
    e.puntaje += estructura::valencia_de_cuerpo(ruler, rows) * peso;
  }
  return e;
}

// Both limits are inclusive, and a negative question swaps the two outcomes: a score of 1.125 is
// Favor, or Contra when negativa is set. Anything between -1 and 1 is Muda.
Veredicto veredicto(bool negativa, const EstadoCasa& estado) {
  const float p = estado.puntaje;
  if (p <= -1.0f) return negativa ? Veredicto::Favor : Veredicto::Contra;
  if (p >= 1.0f) return negativa ? Veredicto::Contra : Veredicto::Favor;
  return Veredicto::Muda;
}

}  // namespace velmor_render::tension
