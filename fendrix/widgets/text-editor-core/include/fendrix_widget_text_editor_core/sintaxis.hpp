#pragma once
// One tokenizer for the languages without a parse tree or a lexer of their
// own, driven by a descriptor per language family: comment openers, quote
// characters, identifier characters, three word lists and four switches.
//
//   tokenizar(text, d)     one gap-free span list per line (iterate_lines);
//                          a block comment or triple-quoted string left open
//                          carries over to the next lines
//   buscar(chars, from, needle)    the first column at or after `from` holding needle
//   clasificar(icase, word, list)  list membership, ASCII case folded with icase
//   inicio_ident(c, extra), cuerpo_ident(c, d)   identifier start and body
//   json::json(text), ron::ron(text)   the tokenizer plus a pass that marks
//                          keys and field names (a string or identifier
//                          followed by spaces and ":") as Function
//
// The hand-written lexers, each over the whole text with the state it carries
// from line to line (fences, mark-up comments and tags, CSS comments and
// blocks): toml(text, Toml or Ini) with valor_toml(chars, from) as its value
// scanner, yaml, markdown, marcado (HTML and XML), css, diff.
//
// Columns count characters. Nothing fails: an unterminated string ends at
// its line's end; anything no rule takes is a one-character Operator.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fendrix_widget_text_editor_core/highlight.hpp"

namespace fendrix_widget_text_editor_core::sintaxis {

struct Descriptor {
  std::optional<std::string_view> bloque_abre{};
  std::string_view bloque_cierra{};
  std::span<const std::string_view> palabras_clave{};
  std::span<const std::string_view> tipos{};
  std::span<const std::string_view> constantes{};
  std::span<const std::string_view> comentarios_linea{};
  std::u32string_view comillas{};
  std::u32string_view extra_cuerpo{};
  std::u32string_view extra_inicio{};
  std::u32string_view decoradores{};
  bool comillas_triples = false;
  bool sin_mayusculas = false;
  bool mayuscula_es_tipo = false;
  bool directivas = false;
};

extern const Descriptor JS, GO, C, JAVA, RUBY, PHP, SWIFT, LUA, ZIG, HASKELL, SHELL, SQL, RHAI, CSHARP, SCALA,
    DART, NIM, ELIXIR, ERLANG, CLOJURE, ERRE, PERL, JULIA, OCAML, ELISP, VIMSCRIPT, ASM, POWERSHELL, BATCH,
    MAKE, CMAKE, DOCKERFILE, NIX, HCL, PROTO, GRAPHQL, TEX, GROOVY, CRYSTAL, RUST, PYTHON;

namespace json {
extern const Descriptor JSON;
highlight::Lines json(std::string_view text);
}  // namespace json

namespace ron {
extern const Descriptor RON;
highlight::Lines ron(std::string_view text);
}  // namespace ron

highlight::Lines tokenizar(std::string_view text, const Descriptor& d);
std::optional<std::size_t> buscar(std::u32string_view chars, std::size_t from, std::string_view needle);
bool clasificar(bool ignore_case, std::string_view word, std::span<const std::string_view> list);
bool inicio_ident(char32_t c, std::u32string_view extra_inicio);
bool cuerpo_ident(char32_t c, const Descriptor& d);

std::vector<highlight::Span> valor_toml(std::u32string_view chars, std::size_t from);
highlight::Lines toml(std::string_view text, highlight::Language mode);
highlight::Lines yaml(std::string_view text);
highlight::Lines markdown(std::string_view text);
highlight::Lines marcado(std::string_view text);
highlight::Lines css(std::string_view text);
highlight::Lines diff(std::string_view text);

// The descriptor a language is tokenized with, if it is one of the
// tokenizer's languages.
const Descriptor* descriptor_de(highlight::Language l);

}  // namespace fendrix_widget_text_editor_core::sintaxis
