// Foreign axes of chart facts from the corpus's archetype profiles.

#include "velmor_engine/ejes.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform_base/overloaded.hpp"
#include "platform_base/stable_order.hpp"
#include "velmor_corpus/destilar.hpp"

namespace velmor_engine::ejes {

namespace {

using velmor_corpus::Arquetipo;
using velmor_corpus::Perfil;
using velmor_render::estructura::Hecho;

// Matches the name exactly and returns the first hit, so a duplicate further on is ignored. The
// pointer leads into the caller's archetypes and is valid only as long as they are; an unknown
// name gives null.
const Perfil* perfil_de(std::span<const Arquetipo> arquetipos, std::string_view nombre) {
  for (const Arquetipo& a : arquetipos) {
    if (a.nombre == nombre) return &a.perfil;
  }
  return nullptr;
}

// House profiles sit among the archetypes under "c" plus the number, so house 7 is looked up as
// "c7".
std::string nombre_de_casa(std::uint8_t casa) { return fmt::format("c{}", casa); }

// The second house of the kinds that carry one.
std::optional<std::uint8_t> segunda_casa(const Hecho& hecho) {
  return std::visit(platform_base::Overloaded{
                        [](const Hecho::RegenteEnCasa& h) -> std::optional<std::uint8_t> { return h.en_casa; },
                        [](const Hecho::ALaVista& h) -> std::optional<std::uint8_t> { return h.en_casa; },
                        [](const Hecho::QuienGobierna& h) -> std::optional<std::uint8_t> { return h.en_casa; },
                        [](const auto&) -> std::optional<std::uint8_t> { return std::nullopt; },
                    },
                    hecho.tipo);
}

// The body keys of a fact as its kind names them; the first is the one that
// carries the own axis where the kind has one.
std::vector<std::string> cuerpos(const Hecho& hecho) {
  using V = std::vector<std::string>;
  // The order inside each list matters to eje_propio, which takes the front key. Sorting belongs
  // in fuerzas_de, not here.
  return std::visit(platform_base::Overloaded{
                        [](const Hecho::RegenteEnCasa& h) { return V{h.regente}; },
                        [](const Hecho::AreaCargada& h) { return h.cuerpos; },
                        [](const Hecho::Aspecto& h) { return V{h.a, h.b}; },
                        [](const Hecho::EnSuTerreno& h) { return V{h.cuerpo}; },
                        [](const Hecho::ALaVista& h) { return V{h.cuerpo}; },
                        [](const Hecho::DeRebote& h) { return V{h.cuerpo, h.regente}; },
                        [](const Hecho::QuienGobierna& h) { return V{h.cuerpo}; },
                        [](const Hecho::GranDispositor& h) { return V{h.cuerpo}; },
                        [](const Hecho::Encuentro& h) { return V{h.a, h.b}; },
                        [](const Hecho::SolaEnElemento& h) { return V{h.cuerpo}; },
                        [](const Hecho::LaMasAlta& h) { return V{h.cuerpo}; },
                        [](const Hecho::Retrogrado& h) { return V{h.cuerpo}; },
                        [](const Hecho::PegadaAngulo& h) { return V{h.cuerpo}; },
                        [](const auto&) { return V{}; },
                    },
                    hecho.tipo);
}

// propio_de switches on the raw variant index. This stops the build when the number of kinds
// changes, but not when kinds are reordered, so a reorder needs the case labels checked by hand.
static_assert(std::variant_size_v<Hecho::Tipo> == 18, "the own-axis table covers kinds 0 … 17");

// Where a fact's own axis comes from: nowhere, the profile of its house, or the profile of the
// first body it names.
enum class Propio { Ninguno, Casa, PrimerCuerpo };

Propio propio_de(const Hecho& hecho) {
  switch (hecho.tipo.index()) {
    case 0: case 1: case 17: return Propio::Casa;
    case 2: case 13: case 14: case 15: case 16: return Propio::Ninguno;
    default: return Propio::PrimerCuerpo;  // 3 … 12
  }
}

// Yields the dominant axis of the one profile the fact itself stands for, which eje_ajeno then
// leaves out. None means either that the kind has no own axis or that no archetype carries the
// name.
std::optional<std::string_view> eje_propio(const Hecho& hecho, std::span<const Arquetipo> arquetipos) {
  const Perfil* perfil = nullptr;
  switch (propio_de(hecho)) {
    case Propio::Ninguno: return std::nullopt;
    case Propio::Casa: perfil = perfil_de(arquetipos, nombre_de_casa(hecho.casa)); break;
    case Propio::PrimerCuerpo: {
      const std::vector<std::string> keys = cuerpos(hecho);
      // A loaded area may list no bodies, and front() on an empty list is undefined.
      if (!keys.empty()) perfil = perfil_de(arquetipos, keys.front());
      break;
    }
  }
  if (!perfil) return std::nullopt;
  return velmor_corpus::destilar::eje_dominante(*perfil);
}

}  // namespace

// Collects the houses in ascending order without repeats, so a house named twice weighs once in
// the blend. House 7 with second house 2 gives {2, 7}; 7 with 7 gives {7}. A first house of 0
// counts as absent.
std::vector<std::uint8_t> areas_de(const Hecho& hecho) {
  std::vector<std::uint8_t> areas;
  if (hecho.casa != 0) areas.push_back(hecho.casa);
  if (const auto segunda = segunda_casa(hecho)) areas.push_back(*segunda);  // a second house of 0 too
  std::sort(areas.begin(), areas.end());
  areas.erase(std::unique(areas.begin(), areas.end()), areas.end());
  return areas;
}

// Body keys in name order, each once, so a fact that names the same body twice does not count its
// profile twice.
std::vector<std::string> fuerzas_de(const Hecho& hecho) {
  std::vector<std::string> keys = cuerpos(hecho);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

const Perfil* perfil_de_area(std::span<const Arquetipo> arquetipos, std::uint8_t casa) {
  return perfil_de(arquetipos, nombre_de_casa(casa));
}

// Picks the heaviest axis of the blend other than the own one, provided it weighs at least 0.5.
// With weights a 0.7 and b 0.6, an own axis of a gives b, and no own axis gives a. If b weighed
// 0.4, an own axis of a would give none.
std::optional<std::string> eje_ajeno(const Perfil& compuesto, std::optional<std::string_view> propio) {
  // Points at the map's entries instead of copying them, which holds because the blend outlives
  // this call and only the name is copied out.
  std::vector<const Perfil::value_type*> candidatos;
  for (const auto& entry : compuesto) {
    if (!propio || entry.first != *propio) candidatos.push_back(&entry);
  }
  // The map gives name order, so a stable sort by weight leaves equal weights
  // by name.
  platform_base::stable_insertion_sort(std::span(candidatos),
                                       [](const auto* a, const auto* b) { return a->second > b->second; });
  // The negated comparison also turns away a NaN weight at the front, which a plain "less than
  // 0.5" would let through.
  if (candidatos.empty() || !(candidatos.front()->second >= 0.5f)) return std::nullopt;
  return candidatos.front()->first;
}

// Writes each fact's nota in place: the profiles of its houses come first, then those of its
// bodies, and the blend of them all is searched for a foreign axis.
void anotar(std::span<Hecho> hechos, std::span<const Arquetipo> arquetipos) {
  for (Hecho& hecho : hechos) {
    std::vector<const Perfil*> perfiles;
    for (const std::uint8_t casa : areas_de(hecho)) {
      if (const Perfil* p = perfil_de_area(arquetipos, casa)) perfiles.push_back(p);
    }
    for (const std::string& key : fuerzas_de(hecho)) {
      if (const Perfil* p = perfil_de(arquetipos, key)) perfiles.push_back(p);
    }
    // A blend needs two profiles that were really found; names without an archetype do not count.
    // A fact below that keeps the nota it came with, while one above it has its nota replaced,
    // even by none.
    if (perfiles.size() < 2) continue;
    const Perfil compuesto = velmor_corpus::destilar::componer(perfiles);
    hecho.nota = eje_ajeno(compuesto, eje_propio(hecho, arquetipos));
  }
}

}  // namespace velmor_engine::ejes
