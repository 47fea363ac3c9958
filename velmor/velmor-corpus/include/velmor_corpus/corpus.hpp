#pragma once
// velmor_corpus — the archetype records of the interpretation corpus.
//
//   Perfil          weight per reading axis ("material", "vinculo", …), keys in
//                   byte order, each axis once; an absent axis weighs nothing
//   TipoArquetipo   planeta, signo, casa, aspecto (in that order)
//   Arquetipo       an archetype: its name in the vocabulary of key parts
//                   ("mars", "virgo", "c6"), its kind and its profile

#include <cstdint>
#include <map>
#include <string>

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

}  // namespace velmor_corpus
