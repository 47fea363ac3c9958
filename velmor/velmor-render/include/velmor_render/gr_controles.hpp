#pragma once
// velmor_render::gr_controles — the checks the rectification panel runs
// against a candidate birth time ("Sistema GR"), controls A to H.
//
//   signo_de(lon)                       sign index 0 … 11 (estructura::signo_de)
//   control_fisonomia(signo, asc, sol)  A: the sign the face shows against house 1 and the Sun
//   minutos_hasta_signo(asc, signo)     A: clock minutes to the middle of the wanted sign
//   comportamientos(cusps)              B: the signs each house covers, basic behaviours
//   cuestionario_b(cusps, preguntas)    B: one questioned house per cusp
//   veredicto_b(cuestionario)           B: does the time pass
//   dudosos_de_casa(bodies, cusps, orb) C: bodies within orb of a cusp of their house
//   intencion_y_ejecucion(bodies, cusps)
//                                       D: nearest body before and after each cusp
//   vectores_entre_cuspides(cusps, orb) E: cusp pairs at a multiple of 15°
//   toques_de_cuspide(bodies, cusps, orb, solo_ejes)
//                                       F, H: slow planets on the cusps
//
// Cusps are ecliptic longitudes in degrees, house 1 first; only the first
// twelve are read. Separations are folded to [0, 180]. Pure functions that
// never fail: fewer than twelve cusps give an empty or partial answer.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "velmor_render/estructura.hpp"

namespace velmor_render::gr_controles {

using estructura::Cuerpo;
using estructura::signo_de;

// ---- control A ------------------------------------------------------------

struct VeredictoFisonomia {
  std::uint8_t signo = 0;        // the chosen sign
  std::uint8_t signo_casa1 = 0;  // sign of the house-1 longitude
  bool coincide = false;         // chosen sign = house-1 sign
  bool coincide_sol = false;     // chosen sign = the Sun's sign

  bool operator==(const VeredictoFisonomia&) const = default;
};

VeredictoFisonomia control_fisonomia(std::uint8_t signo, float casa1, float sol);

// None when the Ascendant already stands in the wanted sign; otherwise 4 × e
// with e the signed arc (−180, 180] from the Ascendant to the middle of the
// sign: one degree of Ascendant taken as four minutes of clock time, positive
// for a later birth time.
std::optional<float> minutos_hasta_signo(float casa1, std::uint8_t signo);

// ---- control B ------------------------------------------------------------

struct Comportamientos {
  std::vector<std::vector<std::uint8_t>> signos_por_casa{};  // twelve lists, in order met
  std::optional<std::string> nota{};
  std::uint8_t cantidad = 0;  // basic behaviours: 0, 12, 24 or 26

  bool operator==(const Comportamientos&) const = default;
};

// A house lists the sign of its cusp and then the sign of every whole degree
// m after it with m below the house's span. When cusp 1 lies more than 27°
// into its sign the subject has 26 behaviours if a house holds virgo or
// sagittarius, else 24; otherwise 12. Twelve houses always cover the whole
// zodiac, so with twelve cusps the first branch gives 26.
Comportamientos comportamientos(std::span<const float> cusps);

enum class Respuesta : std::uint8_t { SinResponder = 0, Si = 1, No = 2 };

struct CasaInterrogada {
  std::vector<std::uint8_t> signos{};     // the signs the house covers
  std::vector<std::string> preguntas{};   // question texts for the house
  std::uint8_t signo_cuspide = 0;         // sign of the house cusp
  Respuesta respuesta = Respuesta::SinResponder;
  std::uint8_t casa = 0;                  // 1 … 12

  bool operator==(const CasaInterrogada&) const = default;
};

struct CuestionarioB {
  std::vector<CasaInterrogada> casas{};
  std::uint8_t cantidad = 0;  // from comportamientos

  bool operator==(const CuestionarioB&) const = default;
};

// One house per cusp, at most twelve, unanswered; with fewer than twelve
// cusps each house lists only its cusp's sign. Absent houses of the map get
// no questions.
CuestionarioB cuestionario_b(std::span<const float> cusps,
                             const std::map<std::uint8_t, std::vector<std::string>>& preguntas);

enum class DiagnosticoB : std::uint8_t { SinDatos = 0, Pasa = 1, Faltan = 2, Hora = 3 };

struct VeredictoB {
  std::vector<std::uint8_t> fallan{};  // houses answered No, questionnaire order
  std::size_t si = 0;
  std::size_t no = 0;
  std::size_t sin_responder = 0;
  DiagnosticoB diagnostico = DiagnosticoB::SinDatos;

  bool operator==(const VeredictoB&) const = default;
};

// SinDatos with no answers; Pasa with no "No"; Faltan when the subject has
// more than twelve behaviours and fewer than four houses fail; else Hora.
VeredictoB veredicto_b(const CuestionarioB& cuestionario);

// ---- control C ------------------------------------------------------------

struct Dudoso {
  std::string cuerpo{};
  float distancia_apertura = 0.0f;  // from the cusp that opens its house
  float distancia = 0.0f;           // from the cusp that raised the doubt
  std::uint8_t casa = 0;            // its house
  std::uint8_t casa_vecina = 0;     // the house it may belong to instead

  bool operator==(const Dudoso&) const = default;
};

// At most one per body (the opening cusp is tried first), sorted stably by
// distancia; empty with fewer than twelve cusps. The panel passes 1.5°.
std::vector<Dudoso> dudosos_de_casa(std::span<const Cuerpo> bodies, std::span<const float> cusps,
                                    float orb);

// ---- control D ------------------------------------------------------------

struct IntencionEjecucion {
  std::optional<std::pair<std::string, float>> antes{};    // nearest body before the cusp
  std::optional<std::pair<std::string, float>> despues{};  // nearest body after it
  float cuspide = 0.0f;   // the cusp as given
  std::uint8_t casa = 0;  // 1 … 12

  bool operator==(const IntencionEjecucion&) const = default;
};

// A body is "before" a cusp when the arc from it forward to the cusp is no
// longer than the arc from the cusp forward to it; each side keeps the
// strictly nearest, the earlier body on a tie.
std::vector<IntencionEjecucion> intencion_y_ejecucion(std::span<const Cuerpo> bodies,
                                                      std::span<const float> cusps);

// ---- controls E, F, H -----------------------------------------------------

struct VectorEntreCuspides {
  float orbe = 0.0f;
  std::uint16_t angulo = 0;  // multiple of 15, 0 … 180
  std::uint8_t casa_a = 0;
  std::uint8_t casa_b = 0;   // greater than casa_a
  bool eje = false;          // angle 0 or 180

  bool operator==(const VectorEntreCuspides&) const = default;
};

// Every pair of houses, the first multiple of 15° within orb; sorted stably
// by orbe. The panel passes 2°.
std::vector<VectorEntreCuspides> vectores_entre_cuspides(std::span<const float> cusps, float orb);

struct ToqueDeCuspide {
  std::string cuerpo{};
  float orbe = 0.0f;
  std::uint16_t angulo = 0;  // multiple of 15, 0 … 180
  std::uint8_t cuspide = 0;  // 1 … 12

  bool operator==(const ToqueDeCuspide&) const = default;
};

// Jupiter to Pluto only; angles 0 and 180 with solo_ejes (control H), every
// multiple of 15° without (control F); sorted stably by orbe. The panel
// passes 0.5°.
std::vector<ToqueDeCuspide> toques_de_cuspide(std::span<const Cuerpo> bodies,
                                              std::span<const float> cusps, float orb,
                                              bool solo_ejes);

}  // namespace velmor_render::gr_controles
