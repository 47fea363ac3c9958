#pragma once
// What an application would publish to the desktop plaza: artefacts with
// the verbs that act on them. Plain shapes; the publication protocol is not
// part of this library.
//
//   Verbo      one action: its identifier, its title, its order
//   Artefacto  one published thing: identifier, kind, title, its verbs, an
//              optional icon name, its order and whether it is pinned

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fendrix_plaza {

struct Verbo {
  std::string id;
  std::string titulo;
  std::uint32_t orden = 0;
  friend bool operator==(const Verbo&, const Verbo&) = default;
};

struct Artefacto {
  std::string id;
  std::string tipo;
  std::string titulo;
  std::vector<Verbo> verbos;
  std::optional<std::string> icono;
  std::uint32_t orden = 0;
  bool fijado = false;
  friend bool operator==(const Artefacto&, const Artefacto&) = default;
};

}  // namespace fendrix_plaza
