#pragma once
// kirvan_geo_core::busqueda — offline search of a map's features by text.
//
//   fold(text)              à á â ã ä → a, ç → c, è é ê ë → e, ì í î ï → i,
//                           ñ → n, ò ó ô õ ö → o, ù ú û ü → u; everything else
//                           kept (å, æ, ð, ø, ÷ included)
//   match_score(text, q)    on fold(lower(text)) against the folded query:
//                           3 equal, 2 starts with, 1 contains, 0 none (bytes)
//   search(map, query, n)   feature indices, best first: a name scores twice,
//                           a text value once, the best of them counts; equal
//                           scores keep map order; at most n

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kirvan_geo_core/tipos.hpp"

namespace kirvan_geo_core::busqueda {

std::string fold(std::string_view text);
unsigned match_score(std::string_view text, std::string_view folded_query);
std::vector<std::size_t> search(const tipos::MapData& map, std::string_view query, std::size_t limit);

}  // namespace kirvan_geo_core::busqueda
