#pragma once
// velmor_corpus — a chart's keys and their domains of life.
//
//   dominio_de_casa(h)                   houses 1, 5, 9 vital; 2, 3, 6, 7, 10, 11
//                                        social; 4, 8, 12 psiquico; none otherwise
//   combinaciones_de_carta(cols, asps)   the twelve Casa keys, then per placement
//                                        its PlanetaSigno and PlanetaCasa, then per
//                                        aspect its Aspecto (ends in byte order):
//                                        12 + 2P + A keys
//   combinacion_usa_planeta(key, body)   the body is one of the key's bodies
//   rebanar_por_dominio(cols, keys)      the keys of each domain, in input order;
//                                        only domains that got a key appear

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "velmor_corpus/carta.hpp"
#include "velmor_corpus/combinacion.hpp"
#include "velmor_corpus/corpus.hpp"

namespace velmor_corpus {

std::optional<Dominio> dominio_de_casa(std::uint8_t casa);

std::vector<CombinacionId> combinaciones_de_carta(std::span<const Colocacion> colocaciones,
                                                  std::span<const AspectoEnCarta> aspectos);

bool combinacion_usa_planeta(const CombinacionId& key, std::string_view cuerpo);

std::map<Dominio, std::vector<CombinacionId>> rebanar_por_dominio(std::span<const Colocacion> colocaciones,
                                                                  std::span<const CombinacionId> keys);

}  // namespace velmor_corpus
