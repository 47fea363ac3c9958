// The one normalisation of Spanish text that the statement semantics and
// the distillation share.

#include "platform_unicode/properties.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"
#include "velmor_corpus/semantica.hpp"

namespace velmor_corpus::semantica {

namespace {

// The 21 folds: the grave, acute, circumflex and diaeresis vowels and ñ.
char32_t folded(char32_t c) {
  switch (c) {
    case U'à': case U'á': case U'â': case U'ä': return U'a';
    case U'è': case U'é': case U'ê': case U'ë': return U'e';
    case U'ì': case U'í': case U'î': case U'ï': return U'i';
    case U'ò': case U'ó': case U'ô': case U'ö': return U'o';
    case U'ù': case U'ú': case U'û': case U'ü': return U'u';
    case U'ñ': return U'n';
    default: return 0;
  }
}

}  // namespace

std::string normalizar(std::string_view texto) {
  const std::string lower = platform_unicode::to_lower(texto);
  std::string out;
  out.reserve(lower.size());
  for (std::size_t i = 0; i < lower.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(lower, i);
    const char32_t c = d.scalar;
    if (const char32_t f = folded(c)) {
      platform_unicode::append_utf8(out, f);
    } else if (platform_unicode::is_alphabetic(c) || platform_unicode::is_numeric(c) ||
               platform_unicode::is_white_space(c)) {
      out.append(lower, i, d.length);
    } else {
      out += ' ';
    }
    i += d.length;
  }
  return out;
}

}  // namespace velmor_corpus::semantica
