#pragma once
// velmor_corpus::semantica — a user's statement about a life area, read into
// the house it speaks of and whether things go well or badly there.
//
//   Afirmacion   texto: the statement as typed, trimmed of white space;
//                palabras: the normalised words that chose the house, sorted
//                by bytes, no repeats; valencia: 0 favourable, 1 adverse;
//                casa: 1 … 12

#include <cstdint>
#include <string>
#include <vector>

namespace velmor_corpus::semantica {

inline constexpr std::uint8_t kFavorable = 0;
inline constexpr std::uint8_t kAdversa = 1;

struct Afirmacion {
  std::string texto{};
  std::vector<std::string> palabras{};
  std::uint8_t valencia = kFavorable;
  std::uint8_t casa = 0;

  bool operator==(const Afirmacion&) const = default;
};

}  // namespace velmor_corpus::semantica
