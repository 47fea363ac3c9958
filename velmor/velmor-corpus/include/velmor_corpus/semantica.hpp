#pragma once
// velmor_corpus::semantica — a user's statement about a life area, read into
// the house it speaks of and whether things go well or badly there.
//
//   Afirmacion           texto: the statement as typed, trimmed of white space;
//                        palabras: the normalised words that chose the house,
//                        sorted by bytes, no repeats; valencia: 0 favourable,
//                        1 adverse; casa: 1 … 12
//   normalizar(t)        full lower-casing, then à á â ä → a, è é ê ë → e,
//                        ì í î ï → i, ñ → n, ò ó ô ö → o, ù ú û ü → u; other
//                        letters, numbers and White_Space stay; every other
//                        character becomes one space (as many characters as
//                        the lower-cased text)
//   contiene_palabra(t, w)
//                        some token of t (cut at every character that is no
//                        letter or number) is w, or, both of 4 characters or
//                        more, one begins the other and is at most 3 shorter
//   palabras_utiles(t)   the normalised words of 4 characters or more that
//                        are no stop words
//   valencia_de(t)       1 adverse, 0 favourable, 2 none: adverse stems first,
//                        then favourable ones, a negator turning either
//   casa_de(t, corpus)   the house whose house-only passages share most words,
//                        then whose "vocabulario" passages hold most of the
//                        statement's words; nothing on a tie
//   leer(t, corpus)      the statement when it has both a house and a valence
//
// Pure functions over their arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmor_corpus/corpus.hpp"

namespace velmor_corpus::semantica {

inline constexpr std::uint8_t kFavorable = 0;
inline constexpr std::uint8_t kAdversa = 1;
inline constexpr std::uint8_t kSinValencia = 2;

struct Afirmacion {
  std::string texto{};
  std::vector<std::string> palabras{};
  std::uint8_t valencia = kFavorable;
  std::uint8_t casa = 0;

  bool operator==(const Afirmacion&) const = default;
};

std::string normalizar(std::string_view texto);
bool contiene_palabra(std::string_view texto, std::string_view palabra);
std::vector<std::string> palabras_utiles(std::string_view texto);
std::uint8_t valencia_de(std::string_view texto);
std::optional<std::pair<std::uint8_t, std::vector<std::string>>> casa_de(std::string_view texto, const Corpus& corpus);
std::optional<Afirmacion> leer(std::string_view texto, const Corpus& corpus);

}  // namespace velmor_corpus::semantica
