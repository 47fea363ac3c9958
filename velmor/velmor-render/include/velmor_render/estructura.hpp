#pragma once
// velmor_render::estructura — the structure of a chart read as facts: sign
// rulers, the sign and house of a longitude, aspect configurations,
// dispositor chains and the ranked chart facts the reading is built from.
//
//   REGENTES                        traditional ruler of each sign, aries … pisces
//   signo_de(lon)                   sign index 0 … 11; NaN and infinities give 0
//   casa_de(lon, cusps)             house 1 … 12 by the first twelve cusps; none
//                                   with fewer cusps or when no house holds it
//   configuraciones(cusps, bodies, rows)
//                                   stellia, T-squares, grand trines, mutual
//                                   receptions and unaspected bodies, by base score
//   dispositores_finales(bodies)    keys of the bodies that rule their own sign
//   cadena_de_dispositores(k, b)    the chain of sign rulers from k, k first
//   quien_recibe_mas(bodies)        the final dispositor most chains end in
//   regencias(cusps, bodies)        the ruler of each house and where it stands
//   valencia_de_cuerpo(key, rows)   signed sum of the body's natal aspects
//   terreno(key, lon)               domicile, detriment or neither
//   fase_de(bodies)                 Sun–Moon phase in four quarters
//   cuenta_para_reparto(key)        false for lilith, fortune, the nodes, "a:b" keys
//   contiene(hemisferio, casa)      house membership of a hemisphere
//   hechos(cusps, bodies, rows, retro)
//                                   the chart facts, ranked by weight
//   referir(facts, marco)           facts of another chart module, weighted 0.8
//
// Longitudes are ecliptic degrees in f32, reduced by math::normalize_degrees
// before use. Keys are compared exactly. Nothing here fails: missing data only
// removes facts (fewer than twelve cusps removes every house).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "velmor_render/render_model.hpp"

namespace velmor_render::estructura {

// One body of a chart: its key and its ecliptic longitude in degrees.
using Cuerpo = std::pair<std::string, float>;

// Traditional (seven-planet) rulers, indexed by sign 0 (aries) … 11 (pisces).
// The modern planets rule nothing; detriment is the ruler of the opposite sign.
inline constexpr std::array<std::string_view, 12> REGENTES = {
    "mars", "venus", "mercury", "moon", "sun", "mercury",
    "venus", "mars", "jupiter", "saturn", "saturn", "jupiter"};

// floor(x ÷ 30) of the reduced longitude, limited to 11: -0.000001 reduces to
// exactly 360.0 in f32 and still lands in pisces.
std::size_t signo_de(float longitude);

// House i holds x when w = (cusp i+1 − cusp i) mod 360 > 0 and
// (x − cusp i) mod 360 < w, every value reduced first; the first such house
// wins, so a cusp belongs to the house it opens. Only the first twelve cusps
// are read; fewer than twelve give none.
std::optional<std::uint8_t> casa_de(float longitude, std::span<const float> cusps);

// ---- configurations -------------------------------------------------------

struct Configuracion {
  // The first alternative of each variant carries no member initialisers, so
  // that the variant is default-constructible inside its enclosing class; the
  // variant value-initialises it (zeros).
  struct Stellium {  // three or more bodies in one house
    std::vector<std::string> cuerpos;
    std::uint8_t casa;
    bool operator==(const Stellium&) const = default;
  };
  struct TCuadrada {  // apice squares both ends of the opposition a–b
    std::string apice{};
    std::string a{};
    std::string b{};
    std::optional<std::uint8_t> casa_apice{};
    bool operator==(const TCuadrada&) const = default;
  };
  struct GranTrigono {  // three bodies pairwise in trine
    std::string a{};
    std::string b{};
    std::string c{};
    bool operator==(const GranTrigono&) const = default;
  };
  struct RecepcionMutua {  // each in the sign the other rules
    std::string a{};
    std::string b{};
    bool operator==(const RecepcionMutua&) const = default;
  };
  struct Suelto {  // in no major natal aspect
    std::string cuerpo{};
    std::optional<std::uint8_t> casa{};
    bool operator==(const Suelto&) const = default;
  };

  // The variant index is the kind, 0 Stellium … 4 Suelto.
  std::variant<Stellium, TCuadrada, GranTrigono, RecepcionMutua, Suelto> value{};

  bool operator==(const Configuracion&) const = default;
};

// Base score that orders configurations: Stellium 0.5 × members + 2,
// TCuadrada 3.6, GranTrigono 4.3, RecepcionMutua 4.0, Suelto 4.6.
float puntaje_base(const Configuracion& configuracion);

// Passes in order (stellia, T-squares, grand trines, mutual receptions,
// unaspected bodies), then a stable sort by base score, highest first. Only
// "natal" rows with the five major aspect keys are read, at any orb.
std::vector<Configuracion> configuraciones(std::span<const float> cusps,
                                           std::span<const Cuerpo> bodies,
                                           std::span<const AspectSummary> rows);

// ---- dispositors ----------------------------------------------------------

std::vector<std::string> dispositores_finales(std::span<const Cuerpo> bodies);

// At most 13 keys: it stops at a body that rules its own sign (not repeated),
// at a ruler missing from the bodies (appended), at the first repeated key
// (appended: ["mars", "venus", "mars"]) or after twelve steps.
std::vector<std::string> cadena_de_dispositores(std::string_view start,
                                                std::span<const Cuerpo> bodies);

// The final dispositor in which most bodies' chains end, with that count;
// equal counts go to the key first in byte order. None without finals.
std::optional<std::pair<std::string, std::uint64_t>> quien_recibe_mas(
    std::span<const Cuerpo> bodies);

// ---- chart facts ----------------------------------------------------------

// The chart module a fact came from; absent for the own chart.
enum class Marco : std::uint8_t {
  Ahora = 0,      // transits
  Etapa = 1,      // progressions
  Anio = 2,       // solar arc and planetary return
  Otro = 3,       // synastry
  Compuesta = 4,  // composite chart
};

enum class Hemisferio : std::uint8_t {
  Bajo = 0,        // houses 1–6
  Sobre = 1,       // houses 7–12
  Oriental = 2,    // houses 10, 11, 12, 1, 2, 3
  Occidental = 3,  // houses 4–9
};

// A house outside 1 … 12 belongs to no hemisphere.
bool contiene(Hemisferio hemisferio, std::uint8_t casa);

enum class Fase : std::uint8_t { Junta = 0, Creciendo = 1, Enfrentada = 2, Menguando = 3 };

enum class Terreno : std::uint8_t {
  Contrapelo = 0,  // the body rules the opposite sign (detriment)
  Comodo = 1,      // the body rules its own sign (domicile)
  Neutro = 2,
};

struct Regencia {
  std::string regente{};                     // REGENTES entry of the cusp's sign
  std::optional<float> longitud_regente{};   // first body with that key, as given
  std::uint64_t signo = 0;                   // sign index of the cusp
  std::optional<std::uint8_t> casa_regente{};  // house of that longitude
  std::uint8_t casa = 0;                     // the ruled house, 1 … 12

  bool operator==(const Regencia&) const = default;
};

// Twelve entries, houses 1 … 12, with at least twelve cusps; else empty.
std::vector<Regencia> regencias(std::span<const float> cusps, std::span<const Cuerpo> bodies);

// Over the "natal" rows that name the key: w = 1 − min(|orb| ÷ 8, 1) added
// for trine and sextile, subtracted for square and opposition, and for a
// conjunction added or subtracted by the other body's nature (benefic,
// malefic; neutral adds nothing). Other aspect keys add nothing.
float valencia_de_cuerpo(std::string_view key, std::span<const AspectSummary> rows);

Terreno terreno(std::string_view key, float longitude);

// d = (moon − sun) mod 360: Junta within 15° of 0, Enfrentada within 15° of
// 180, else Creciendo below 180 and Menguando above. None without both.
std::optional<Fase> fase_de(std::span<const Cuerpo> bodies);

// The counting bodies: every key but "lilith", "fortune", "north_node",
// "south_node" and keys holding a colon (the empty key counts).
bool cuenta_para_reparto(std::string_view key);

struct Hecho {
  struct RegenteEnCasa {  // the ruler of `casa` stands in en_casa (no initialisers: see above)
    std::string regente;
    std::uint8_t en_casa;
    bool operator==(const RegenteEnCasa&) const = default;
  };
  struct AreaCargada {  // a stellium
    std::vector<std::string> cuerpos{};
    bool operator==(const AreaCargada&) const = default;
  };
  struct Aspecto {  // a tight major natal aspect
    std::string a{};
    std::string b{};
    bool tenso = false;
    bool operator==(const Aspecto&) const = default;
  };
  struct EnSuTerreno {  // domicile (propio) or detriment
    std::string cuerpo{};
    bool propio = false;
    bool operator==(const EnSuTerreno&) const = default;
  };
  struct ALaVista {  // in an angular house
    std::string cuerpo{};
    std::uint8_t en_casa = 0;
    bool operator==(const ALaVista&) const = default;
  };
  struct DeRebote {  // cuerpo aspects the ruler of casa_regida
    std::string cuerpo{};
    std::string regente{};
    std::uint8_t casa_regida = 0;
    bool operator==(const DeRebote&) const = default;
  };
  struct QuienGobierna {  // the chart ruler and its house
    std::string cuerpo{};
    std::uint8_t en_casa = 0;
    bool operator==(const QuienGobierna&) const = default;
  };
  struct GranDispositor {  // final dispositor of `cuantos` chains
    std::string cuerpo{};
    std::uint64_t cuantos = 0;
    bool operator==(const GranDispositor&) const = default;
  };
  struct Encuentro {  // a body of another module (a) touches the natal b
    std::string a{};
    std::string b{};
    bool tenso = false;
    Marco modulo = Marco::Ahora;
    bool operator==(const Encuentro&) const = default;
  };
  struct SolaEnElemento {  // the only counting body of its element
    std::string cuerpo{};
    std::uint8_t elemento = 0;  // 0 fire, 1 earth, 2 air, 3 water
    bool operator==(const SolaEnElemento&) const = default;
  };
  struct LaMasAlta {  // nearest the MC, farther than 3°
    std::string cuerpo{};
    bool operator==(const LaMasAlta&) const = default;
  };
  struct Retrogrado {
    std::string cuerpo{};
    bool operator==(const Retrogrado&) const = default;
  };
  struct PegadaAngulo {  // within 3° of an angle
    std::string cuerpo{};
    std::uint8_t angulo = 0;  // 0 ASC, 1 IC, 2 DSC, 3 MC
    bool operator==(const PegadaAngulo&) const = default;
  };
  struct Modo {
    std::uint64_t cuantos = 0;
    std::uint8_t modo = 0;  // 0 cardinal, 1 fixed, 2 mutable
    bool operator==(const Modo&) const = default;
  };
  struct HemisferioDominante {
    std::uint64_t cuantos = 0;
    Hemisferio hemisferio = Hemisferio::Bajo;
    bool operator==(const HemisferioDominante&) const = default;
  };
  struct ElementoAusente {
    std::uint8_t elemento = 0;
    bool operator==(const ElementoAusente&) const = default;
  };
  struct FaseSolLuna {
    Fase fase = Fase::Junta;
    bool operator==(const FaseSolLuna&) const = default;
  };
  struct Forma {  // a configuration other than a stellium
    Configuracion configuracion{};
    bool operator==(const Forma&) const = default;
  };

  // The variant index is the fact's kind, 0 RegenteEnCasa … 17 Forma.
  using Tipo = std::variant<RegenteEnCasa, AreaCargada, Aspecto, EnSuTerreno, ALaVista, DeRebote,
                            QuienGobierna, GranDispositor, Encuentro, SolaEnElemento, LaMasAlta,
                            Retrogrado, PegadaAngulo, Modo, HemisferioDominante, ElementoAusente,
                            FaseSolLuna, Forma>;

  std::optional<std::string> nota{};  // carried into the relation; hechos leaves it absent
  Tipo tipo{};
  float valencia = 0.0f;  // positive favourable, negative adverse
  float peso = 0.0f;      // the list is ranked by it
  std::optional<Marco> marco{};  // absent for the own chart; set by referir
  std::uint8_t casa = 0;  // 1 … 12, 0 = none

  bool operator==(const Hecho&) const = default;
};

// The facts of one chart module, in the order of their steps, then sorted
// stably by weight (highest first; NaN weights tie) and house (lowest first).
// Only the first twelve cusps are read; with fewer, no step that needs houses
// runs and house fields are 0.
std::vector<Hecho> hechos(std::span<const float> cusps, std::span<const Cuerpo> bodies,
                          std::span<const AspectSummary> rows,
                          std::span<const std::string> retrograde);

// Every fact's marco set and its weight multiplied by 0.8 (f32); order,
// valence and payload unchanged.
std::vector<Hecho> referir(std::vector<Hecho> facts, Marco marco);

}  // namespace velmor_render::estructura
