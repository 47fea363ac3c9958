#pragma once
// velmor_corpus — the records of the interpretation corpus and its reading.
//
//   Perfil          weight per reading axis ("material", "vinculo", …), keys in
//                   byte order, each axis once; an absent axis weighs nothing
//   TipoArquetipo   planeta, signo, casa, aspecto (in that order)
//   Arquetipo       an archetype: its name in the vocabulary of key parts
//                   ("mars", "virgo", "c6"), its kind and its profile
//   Dominio         vital, social, psiquico: the domains of life, in that order
//   Pasaje          a passage: its key, text, source, own profile (empty when
//                   the document gives none) and domain (absent likewise)
//   EvidenciaVecina a labelled group of passages related to a key
//   Corpus          archetypes and passages in document order:
//     desde_ron(text)            a RON corpus document, or
//                                "corpus :: RON inválido: L:C: reason"
//     a_ron()                    the compact RON text, every field written, or
//                                "corpus :: no se pudo serializar: pasajes[3].texto: …"
//                                naming the key or text that would not read
//                                back the same; desde_ron(*a_ron()) == *this
//                                whenever it writes
//     arquetipo(nombre, tipo)    the first archetype of that name and kind
//     pasajes_de(key)            its passages in corpus order
//     interpretar(keys)          each key's passages, appended in key order
//     huecos(keys)               the keys without a passage, in order
//     interpretar_por_dominio(placements, aspects)
//                                the chart's keys split by domain, each read
//     evidencia_relacionada(key) neighbouring evidence for a key without passages
//
// Every list of passages returned here points into the corpus: the corpus
// must outlive it. Nothing here opens a file or fails except desde_ron and a_ron.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmor_corpus/carta.hpp"
#include "velmor_corpus/combinacion.hpp"

namespace velmor_corpus {

// std::string orders by unsigned bytes (char_traits<char>), so the map's
// order is the byte order of the axis names.
using Perfil = std::map<std::string, float>;

enum class TipoArquetipo : std::uint8_t { planeta = 0, signo = 1, casa = 2, aspecto = 3 };

struct Arquetipo {
  std::string nombre{};
  TipoArquetipo tipo = TipoArquetipo::planeta;
  Perfil perfil{};

  bool operator==(const Arquetipo&) const = default;
};

// Compared in declaration order: passages grouped by domain come out vital first.
enum class Dominio : std::uint8_t { vital = 0, social = 1, psiquico = 2 };

struct Pasaje {
  CombinacionId combinacion{};
  std::string texto{};
  std::string fuente{};
  Perfil perfil{};
  std::optional<Dominio> dominio{};

  bool operator==(const Pasaje&) const = default;
};

struct EvidenciaVecina {
  std::string etiqueta{};
  std::vector<const Pasaje*> pasajes{};  // never empty; into the corpus asked
};

struct Corpus {
  std::vector<Arquetipo> arquetipos{};
  std::vector<Pasaje> pasajes{};

  static std::expected<Corpus, std::string> desde_ron(std::string_view text);
  // Refuses, with "corpus :: no se pudo serializar: {}", a corpus whose
  // document would not read back as itself: a key that comprobada refuses or
  // a text that is not well-formed UTF-8. Every corpus desde_ron gives is written.
  std::expected<std::string, std::string> a_ron() const;

  const Arquetipo* arquetipo(std::string_view nombre, TipoArquetipo tipo) const;
  std::vector<const Pasaje*> pasajes_de(const CombinacionId& key) const;
  std::vector<const Pasaje*> interpretar(std::span<const CombinacionId> keys) const;
  std::vector<CombinacionId> huecos(std::span<const CombinacionId> keys) const;
  // Always three entries, vital, social and psiquico, possibly empty.
  std::map<Dominio, std::vector<const Pasaje*>> interpretar_por_dominio(std::span<const Colocacion> colocaciones,
                                                                        std::span<const AspectoEnCarta> aspectos) const;
  // Empty when the key has passages of its own; otherwise the groups of its
  // variant, the whole sequence twice, empty groups left out.
  std::vector<EvidenciaVecina> evidencia_relacionada(const CombinacionId& key) const;

  bool operator==(const Corpus&) const = default;
};

}  // namespace velmor_corpus
