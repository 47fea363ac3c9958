#pragma once
// Long lines of one opening piece repeated (a bracket, quote, comment or
// emphasis opener without its closer), per language: the inputs on which a
// lexer that searches the rest of the line once per opener turns quadratic.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fendrix_widget_text_editor_core/highlight.hpp"
#include "fendrix_widget_text_editor_core/sintaxis.hpp"

namespace openers {

namespace hl = fendrix_widget_text_editor_core::highlight;
namespace sx = fendrix_widget_text_editor_core::sintaxis;

// `piece` repeated up to `bytes` bytes (whole pieces only).
inline std::string repeated(std::string_view piece, std::size_t bytes) {
  std::string out;
  out.reserve(bytes);
  while (out.size() + piece.size() <= bytes) out += piece;
  return out;
}

inline std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) s += static_cast<char>(c);
  return s;
}

// Every piece that opens something in some lexer, and the ones the language's
// own descriptor or lexer adds.
inline std::vector<std::string> of(hl::Language l) {
  using L = hl::Language;
  // Through tree-sitter, whose own error recovery takes seconds on some long
  // lines of quotes: the brackets and operators only, deep ones included.
  if (l == L::Rust || l == L::Python) return {"()", "(", "[", "{", "*", "*/", "/*", "<", "#", "a."};
  std::vector<std::string> out = {"(", "[", "{", "<", "\"", "'", "`", "*", "_", "/*", "*/", "()", "\\", "#"};
  switch (l) {
    case L::Markdown: out.insert(out.end(), {"**", "__", "[a](", "[a]", "``", "|"}); break;
    case L::Html: case L::Xml: out.insert(out.end(), {"<!--", "<a \"", "<a '", "&", "&a"}); break;
    case L::Yaml: out.insert(out.end(), {": ", "- ", "&a ", "*a ", " #"}); break;
    case L::Css: out.insert(out.end(), {"@", "{#", "{a ", "a{b "}); break;
    case L::Toml: case L::Ini: out.insert(out.end(), {"=", "a=\"", "[\"", ";"}); break;
    case L::Wat: out.insert(out.end(), {"$", ";;", "(;", "-1"}); break;
    case L::Diff: out.insert(out.end(), {"@@", "+", "-"}); break;
    default: break;
  }
  const sx::Descriptor* d = sx::descriptor_de(l);
  if (l == L::Json) d = &sx::json::JSON;
  if (l == L::Ron) d = &sx::ron::RON;
  if (d) {
    if (d->bloque_abre) out.emplace_back(*d->bloque_abre);
    for (const char32_t q : d->comillas) {
      out.push_back(utf8(q) + utf8(q) + utf8(q));
      out.push_back(utf8(q) + "a ");
    }
    for (const char32_t c : d->decoradores) out.push_back(utf8(c) + "a ");
    for (const std::string_view m : d->comentarios_linea) out.emplace_back(m);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
  return out;
}

}  // namespace openers
