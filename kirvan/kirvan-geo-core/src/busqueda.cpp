#include "kirvan_geo_core/busqueda.hpp"

#include <algorithm>
#include <utility>

#include "platform_unicode/properties.hpp"
#include "platform_unicode/white_space.hpp"

namespace kirvan_geo_core::busqueda {

namespace {

// The folded letter of a two-byte UTF-8 character in U+00C0..U+00FF (second
// byte 0x80..0xBF after a lead byte 0xC3), or 0 when it stays as it is. Only
// lower-case letters appear after lower-casing; the table lists those.
char folded_latin1(unsigned char second) {
  static constexpr char table[64] = {
      // U+00C0..U+00DF (upper case and ×, ß): kept
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
      // à á â ã ä å æ ç è é ê ë ì í î ï
      'a', 'a', 'a', 'a', 'a', 0, 0, 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  //
      // ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
      0, 'n', 'o', 'o', 'o', 'o', 'o', 0, 0, 'u', 'u', 'u', 'u', 0, 0, 0};
  return table[second - 0x80];
}

}  // namespace

std::string fold(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0xC3 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0xBF) {
        if (const char f = folded_latin1(next); f != 0) {
          out.push_back(f);
          ++i;
          continue;
        }
      }
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

unsigned match_score(std::string_view text, std::string_view folded_query) {
  const std::string t = fold(platform_unicode::to_lower(text));
  if (t == folded_query) return 3;
  if (t.starts_with(folded_query)) return 2;
  if (t.find(folded_query) != std::string::npos) return 1;
  return 0;
}

std::vector<std::size_t> search(const tipos::MapData& map, std::string_view query, std::size_t limit) {
  const std::string q = fold(platform_unicode::to_lower(platform_unicode::trim_white_space(query)));
  if (q.empty()) return {};
  std::vector<std::pair<unsigned, std::size_t>> kept;
  for (std::size_t i = 0; i < map.features.size(); ++i) {
    const auto& f = map.features[i];
    unsigned score = f.name ? 2 * match_score(*f.name, q) : 0;
    for (const auto& [key, value] : f.fields) score = std::max(score, match_score(value, q));
    if (score > 0) kept.emplace_back(score, i);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::size_t> out;
  for (std::size_t j = 0; j < kept.size() && j < limit; ++j) out.push_back(kept[j].second);
  return out;
}

}  // namespace kirvan_geo_core::busqueda
