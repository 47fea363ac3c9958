#pragma once
// velmor_render::discurso — chart facts turned into relations (who takes
// part, in what role, what is said of them, with what nuance), merged so
// that one sentence can name several elements.
//
//   Elemento, Rol, Matiz, Predicado, Relacion   the discourse records
//   display(matiz), debug(matiz)                "Favorable", "Adverso", "Callado"
//   relacion_de(fact)                           at most one relation per fact
//   agregar(relations)                          sorted, then merged
//   discurso(facts)                             agregar of the facts' relations
//
// Pure functions: nothing is shared, nothing fails.

#include <cstdint>
#include <compare>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "velmor_render/estructura.hpp"

namespace velmor_render::discurso {

// Every Casa sorts before every Fuerza; houses by number, keys byte by byte
// (a prefix before the longer key).
struct Elemento {
  struct Casa {
    std::uint8_t numero;  // 1 … 12; no initialiser, so the variant stays default-constructible
    auto operator<=>(const Casa&) const = default;
  };
  struct Fuerza {
    std::string clave{};  // a body key, "mars"
    auto operator<=>(const Fuerza&) const = default;
  };

  std::variant<Casa, Fuerza> value{};

  auto operator<=>(const Elemento&) const = default;
};

Elemento casa(std::uint8_t numero);
Elemento fuerza(std::string clave);

enum class Rol : std::uint8_t {
  Via = 0,    // the channel or place something plays out through
  Parte = 1,  // the party involved
};

enum class Matiz : std::uint8_t { Favorable = 0, Adverso = 1, Callado = 2 };

std::string display(Matiz matiz);
std::string debug(Matiz matiz);

// Twenty-one predicates; the variant index is the predicate's number. Two
// predicates are equal when variant and payload are.
struct Predicado {
  struct Via { bool operator==(const Via&) const = default; };
  struct Concentra { bool operator==(const Concentra&) const = default; };
  struct Descarga { bool operator==(const Descarga&) const = default; };
  struct Prestan { bool operator==(const Prestan&) const = default; };
  struct Traban { bool operator==(const Traban&) const = default; };
  struct Potencian { bool operator==(const Potencian&) const = default; };
  struct Terreno { bool operator==(const Terreno&) const = default; };
  struct ALaVista { bool operator==(const ALaVista&) const = default; };
  struct Rebote { bool operator==(const Rebote&) const = default; };
  struct Gobierna { bool operator==(const Gobierna&) const = default; };
  struct TodoPasa { bool operator==(const TodoPasa&) const = default; };
  struct HaciaAdentro { bool operator==(const HaciaAdentro&) const = default; };
  struct Encuentro {
    bool duro = false;
    std::uint8_t marco = 0;  // 0 now, 1 stage of life, 2 this year, 3 the other person
    bool operator==(const Encuentro&) const = default;
  };
  struct Sola {
    std::uint8_t elemento = 0;  // 0 fire, 1 earth, 2 air, 3 water
    bool operator==(const Sola&) const = default;
  };
  struct MasAlta { bool operator==(const MasAlta&) const = default; };
  struct Angulo {
    std::uint8_t angulo = 0;  // 0 Ascendant, 1 IC, 2 Descendant, 3 MC
    bool operator==(const Angulo&) const = default;
  };
  struct Modo {
    std::uint8_t modo = 0;  // 0 cardinal, 1 fixed, 2 mutable
    bool operator==(const Modo&) const = default;
  };
  struct Hemisferio {
    std::uint8_t hemisferio = 0;  // 0 below, 1 above, 2 eastern, 3 western
    bool operator==(const Hemisferio&) const = default;
  };
  struct Falta {
    std::uint8_t elemento = 0;
    bool operator==(const Falta&) const = default;
  };
  struct Fase {
    std::uint8_t fase = 0;  // 0 together, 1 waxing, 2 facing, 3 waning
    bool operator==(const Fase&) const = default;
  };
  struct Suelto { bool operator==(const Suelto&) const = default; };

  std::variant<Via, Concentra, Descarga, Prestan, Traban, Potencian, Terreno, ALaVista, Rebote,
               Gobierna, TodoPasa, HaciaAdentro, Encuentro, Sola, MasAlta, Angulo, Modo,
               Hemisferio, Falta, Fase, Suelto>
      value{};

  bool operator==(const Predicado&) const = default;
};

struct Relacion {
  std::vector<Elemento> elementos{};                     // what the sentence is about
  std::vector<std::pair<Rol, Elemento>> participantes{};
  std::optional<std::string> asunto{};  // the fact's nota (a meaning axis)
  float peso = 0.0f;                    // the fact's weight
  Predicado predicado{};
  Matiz matiz = Matiz::Callado;
  std::uint8_t modulo = 0;  // the fact's marco; 5 for the own chart

  bool operator==(const Relacion&) const = default;
};

// The module tag of a fact of the own chart, whose marco is absent.
inline constexpr std::uint8_t kModuloPropio = 5;

// Nuance Favorable at valence ≥ 0.6, Adverso at ≤ −0.6, else Callado (NaN
// included). No relation for a stellium wrapped as a Forma, nor for a
// T-square or an unaspected body without a house.
std::optional<Relacion> relacion_de(const estructura::Hecho& fact);

// Stable sort by weight (highest first; NaN ties) and elements (ascending,
// lexicographic); then Prestan, Traban, Potencian and Encuentro relations
// are kept as they are, and any other relation is absorbed by the first kept
// one with equal predicate, participants, nuance, subject and module, which
// takes the elements it does not hold yet and keeps its own weight.
std::vector<Relacion> agregar(std::vector<Relacion> relations);

std::vector<Relacion> discurso(std::span<const estructura::Hecho> facts);

}  // namespace velmor_render::discurso
