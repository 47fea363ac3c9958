#pragma once
// velmor_engine::ejes — the foreign axis of a chart fact: the life axis that
// the archetypes a fact involves pull towards most, other than the axis the
// fact's own subject already stands for.
//
//   areas_de(fact)              its house, then the second house of kinds 0, 4
//                               and 6 (even 0), ascending, no repeat: 0 … 2 entries
//   fuerzas_de(fact)            its body keys, sorted by bytes, no repeat
//   perfil_de_area(arqs, h)     the profile of the first archetype named "c{h}"
//   eje_ajeno(compuesto, propio)
//                               the heaviest axis but the own one (ties by name)
//                               when it weighs at least 0.5; else none
//   anotar(facts, arqs)         each fact with two or more profiles found (its
//                               houses' "c{h}", then its bodies') gets
//                               eje_ajeno(componer(profiles), own axis) as its
//                               note, none included; others stay as they are
//
// Archetypes are found by name alone (first match), whatever their kind. The
// own axis is the dominant axis of the fact's house archetype (kinds 0, 1 and
// 17) or of its first body's archetype (kinds 3 … 12 but 5 and 8 by their
// first body); kinds 2 and 13 … 16 have none.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmor_corpus/corpus.hpp"
#include "velmor_render/estructura.hpp"

namespace velmor_engine::ejes {

std::vector<std::uint8_t> areas_de(const velmor_render::estructura::Hecho& hecho);

std::vector<std::string> fuerzas_de(const velmor_render::estructura::Hecho& hecho);

const velmor_corpus::Perfil* perfil_de_area(std::span<const velmor_corpus::Arquetipo> arquetipos,
                                            std::uint8_t casa);

std::optional<std::string> eje_ajeno(const velmor_corpus::Perfil& compuesto,
                                     std::optional<std::string_view> propio);

void anotar(std::span<velmor_render::estructura::Hecho> hechos,
            std::span<const velmor_corpus::Arquetipo> arquetipos);

}  // namespace velmor_engine::ejes
