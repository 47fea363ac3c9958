// The table-driven tokenizer and the JSON and RON key passes.

#include "fendrix_widget_text_editor_core/sintaxis.hpp"

#include <algorithm>

#include "platform_unicode/properties.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_widget_text_editor_core::sintaxis {

namespace {

using highlight::Span;
using highlight::TokenClass;

// Turns text into highlighted spans, line by line, driven by a Descriptor that supplies comment
// markers, quotes and word lists. tokenizar decodes each line to UTF-32, so span positions count
// scalars and not bytes, and it carries open block comments and triple-quoted strings into the
// next line. The json and ron functions run that result through mark_keys, which recolours words
// or strings standing before a colon. descriptor_de picks the table for a language and returns
// null where it has none.
std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(s, i);
    out.push_back(d.scalar);
    i += d.length;
  }
  return out;
}

std::string encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) platform_unicode::append_utf8(out, c);
  return out;
}

bool ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool contains(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// An empty needle never matches. This is what switches block comments off for descriptors without
// an opener, since their decoded opener is an empty string.
bool starts_at(std::u32string_view chars, std::size_t t, std::u32string_view needle) {
  return !needle.empty() && t <= chars.size() && chars.size() - t >= needle.size() &&
         chars.compare(t, needle.size(), needle) == 0;
}

// After a word or a string: the first character that is not U+0020.
std::optional<char32_t> next_non_space(std::u32string_view chars, std::size_t from) {
  for (std::size_t i = from; i < chars.size(); ++i) {
    if (chars[i] != U' ') return chars[i];
  }
  return std::nullopt;
}

// Decides whether a dot may open a number. In x.5 the dot follows a word character and becomes an
// operator, while in (.5 the constant is the whole .5.
bool word_char_before_number(char32_t c) {
  return ascii_letter(c) || ascii_digit(c) || c == U'_' ||
         (c > 0xA9 && (platform_unicode::is_alphabetic(c) || platform_unicode::is_numeric(c)));
}

bool starts_upper(char32_t c) { return (c >= U'A' && c <= U'Z') || (c > 0xBF && platform_unicode::is_uppercase(c)); }

// Marks every span of class `from` followed by spaces and ":" as Function.
highlight::Lines mark_keys(std::string_view text, highlight::Lines lines, TokenClass from) {
  const std::vector<std::string_view> texts = highlight::iterate_lines(text);
  for (std::size_t l = 0; l < lines.size() && l < texts.size(); ++l) {
    // Span ends are scalar offsets, so the line must be decoded again before s.end can index it.
    const std::u32string chars = decode(texts[l]);
    for (Span& s : lines[l]) {
      if (s.kind == from && next_non_space(chars, s.end) == U':') s.kind = TokenClass::Function;
    }
  }
  return lines;
}

}  // namespace

bool inicio_ident(char32_t c, std::u32string_view extra_inicio) {
  return ascii_letter(c) || c == U'_' || (c > 0xA9 && platform_unicode::is_alphabetic(c)) || contains(extra_inicio, c);
}

// Characters allowed to start a word are also allowed inside it, so with @ in extra_inicio a name
// such as @@count stays one word.
bool cuerpo_ident(char32_t c, const Descriptor& d) {
  return ascii_letter(c) || ascii_digit(c) || c == U'_' ||
         (c > 0xA9 && (platform_unicode::is_alphabetic(c) || (c >= 0xB2 && platform_unicode::is_numeric(c)))) ||
         contains(d.extra_cuerpo, c) || contains(d.extra_inicio, c);
}

// Compares whole words against the list, folding only ASCII letters when ignore_case is set. The
// size test has to come first because std::equal is given no end for word.
bool clasificar(bool ignore_case, std::string_view word, std::span<const std::string_view> list) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::string_view entry : list) {
    if (entry.size() != word.size()) continue;
    if (!ignore_case) {
      if (entry == word) return true;
      continue;
    }
    if (std::equal(entry.begin(), entry.end(), word.begin(), [&](char a, char b) { return fold(a) == fold(b); })) {
      return true;
    }
  }
  return false;
}

// Returns the scalar index of the first match at or after from. A from past the end skips the loop
// and gives nullopt, so callers may pass t plus a length without checking it.
std::optional<std::size_t> buscar(std::u32string_view chars, std::size_t from, std::string_view needle) {
  const std::u32string n = decode(needle);
  if (n.empty() || n.size() > chars.size()) return std::nullopt;
  for (std::size_t p = from; p + n.size() <= chars.size(); ++p) {
    if (chars.compare(p, n.size(), n) == 0) return p;
  }
  return std::nullopt;
}

highlight::Lines tokenizar(std::string_view text, const Descriptor& d) {
  enum class Pendiente { Nada, Bloque, Triple };
  Pendiente pendiente = Pendiente::Nada;
  char32_t triple_quote = 0;
  const std::u32string abre = d.bloque_abre ? decode(*d.bloque_abre) : std::u32string();
  const std::size_t cierra_len = decode(d.bloque_cierra).size();
  std::vector<std::u32string> markers;
  for (std::string_view m : d.comentarios_linea) markers.push_back(decode(m));

  highlight::Lines out;
  for (std::string_view line : highlight::iterate_lines(text)) {
    const std::u32string chars = decode(line);
    const std::size_t n = chars.size();
    std::vector<Span> spans;
    std::size_t t = 0;
    // Finishes what an earlier line left open. Without a closer the whole line takes the pending
    // class and the state stays; otherwise normal scanning resumes just after the closer.
    if (pendiente != Pendiente::Nada) {
      const bool bloque = pendiente == Pendiente::Bloque;
      const std::string closer = bloque ? std::string(d.bloque_cierra) : encode(std::u32string(3, triple_quote));
      const TokenClass k = bloque ? TokenClass::Comment : TokenClass::String;
      const std::optional<std::size_t> p = buscar(chars, 0, closer);
      if (!p) {
        out.push_back({Span{0, n, k}});
        continue;
      }
      t = *p + (bloque ? cierra_len : 3);
      spans.push_back(Span{0, t, k});
      pendiente = Pendiente::Nada;
    }
    // Stays true through leading white space and turns false after a directive, word or symbol, so
    // a later # on the line is not read as a directive.
    bool first = true;
    // Adding a span and moving t happen together, which keeps spans contiguous and lets the loop
    // advance.
    const auto emit = [&](std::size_t from, std::size_t to, TokenClass k) {
      spans.push_back(Span{from, to, k});
      t = to;
    };
    while (t < n) {
      const char32_t c = chars[t];
      if (platform_unicode::is_white_space(c)) {
        std::size_t i = t;
        while (i < n && platform_unicode::is_white_space(chars[i])) ++i;
        emit(t, i, TokenClass::Plain);
        continue;
      }
      // Block openers are tried before line markers because one can begin with the other: Lua's
      // --[[ would otherwise be taken as a -- comment.
      if (starts_at(chars, t, abre)) {
        if (const auto p = buscar(chars, t + abre.size(), d.bloque_cierra)) {
          emit(t, *p + cierra_len, TokenClass::Comment);
          continue;
        }
        emit(t, n, TokenClass::Comment);
        pendiente = Pendiente::Bloque;
        break;
      }
      // Runs before the quote and word branches, so a marker that looks like a quote or a word,
      // such as Batch's "rem ", wins.
      if (std::any_of(markers.begin(), markers.end(), [&](const std::u32string& m) { return starts_at(chars, t, m); })) {
        emit(t, n, TokenClass::Comment);
        break;
      }
      if (contains(d.comillas, c)) {
        // Needs all three quotes on this line. Two quotes followed by something else fall through
        // to the plain string scan and give an empty string.
        if (d.comillas_triples && t + 2 < n && chars[t + 1] == c && chars[t + 2] == c) {
          if (const auto p = buscar(chars, t + 3, encode(std::u32string(3, c)))) {
            emit(t, *p + 3, TokenClass::String);
            continue;
          }
          emit(t, n, TokenClass::String);
          pendiente = Pendiente::Triple;
          triple_quote = c;
          break;
        }
        // end starts at n, so an unclosed string covers the rest of the line and leaves nothing
        // pending. The escape step may push i past n, which the loop condition tolerates.
        std::size_t i = t + 1, end = n;
        while (i < n) {
          if (chars[i] == U'\\') {
            i += 2;
            continue;
          }
          if (chars[i] == c) {
            end = i + 1;
            break;
          }
          ++i;
        }
        emit(t, end, TokenClass::String);
        continue;
      }
      if (ascii_digit(c) ||
          (c == U'.' && t + 1 < n && ascii_digit(chars[t + 1]) && (t == 0 || !word_char_before_number(chars[t - 1])))) {
        std::size_t i = t;
        // Letters are accepted after the first character, so 0xFF, 1e5 and 10u are each a single
        // constant.
        while (i < n && (ascii_letter(chars[i]) || ascii_digit(chars[i]) || chars[i] == U'_' || chars[i] == U'.')) {
          // Stops before two dots in a row: in 1..n the constant is 1 and both dots become
          // operators.
          if (chars[i] == U'.' && i + 1 < n && chars[i + 1] == U'.') break;
          ++i;
        }
        emit(t, i, TokenClass::Constant);
        continue;
      }
      if (contains(d.decoradores, c) && t + 1 < n && inicio_ident(chars[t + 1], d.extra_inicio)) {
        std::size_t i = t + 1;
        while (i < n && cuerpo_ident(chars[i], d)) ++i;
        emit(t, i, TokenClass::Function);
        continue;
      }
      if (first && d.directivas && c == U'#') {
        std::size_t i = t + 1;
        while (i < n && ascii_letter(chars[i])) ++i;
        emit(t, i, TokenClass::Keyword);
        first = false;
        continue;
      }
      if (inicio_ident(c, d.extra_inicio)) {
        std::size_t i = t + 1;
        while (i < n && cuerpo_ident(chars[i], d)) ++i;
        const std::string word = encode(std::u32string_view(chars).substr(t, i - t));
        TokenClass k = TokenClass::Identifier;
        // The first match wins, so a word in several lists takes Keyword, then Type, then
        // Constant. Only unlisted words reach the parenthesis test, and the capital rule comes
        // last: with that rule on, Foo is a Type but Foo( is a Function.
        if (clasificar(d.sin_mayusculas, word, d.palabras_clave)) {
          k = TokenClass::Keyword;
        } else if (clasificar(d.sin_mayusculas, word, d.tipos)) {
          k = TokenClass::Type;
        } else if (clasificar(d.sin_mayusculas, word, d.constantes)) {
          k = TokenClass::Constant;
        } else if (i < n && next_non_space(chars, i) == U'(') {
          k = TokenClass::Function;
        } else if (d.mayuscula_es_tipo && starts_upper(c)) {
          k = TokenClass::Type;
        }
        emit(t, i, k);
        first = false;
        continue;
      }
      const bool punct = std::u32string_view(U"()[]{},;").find(c) != std::u32string_view::npos;
      // Consumes one character whatever it is, so the loop makes progress on input no other branch
      // accepts.
      emit(t, t + 1, punct ? TokenClass::Punctuation : TokenClass::Operator);
      first = false;
    }
    out.push_back(highlight::fill_gaps(spans, n));
  }
  return out;
}

namespace json {
// JSON keys are strings, so strings before a colon are the ones recoloured; string values keep
// their class.
highlight::Lines json(std::string_view text) { return mark_keys(text, tokenizar(text, JSON), TokenClass::String); }
}  // namespace json

namespace ron {
// RON field names are bare words, so this pass starts from Identifier. Words already classed as
// Type or Constant are left alone.
highlight::Lines ron(std::string_view text) { return mark_keys(text, tokenizar(text, RON), TokenClass::Identifier); }
}  // namespace ron

// The pointers refer to namespace-scope constants, so callers never free them. Related languages
// share a record, and callers must handle nullptr for the default case.
const Descriptor* descriptor_de(highlight::Language l) {
  using highlight::Language;
  switch (l) {
    case Language::Js: case Language::Ts: return &JS;
    case Language::Go: return &GO;
    case Language::C: case Language::Cpp: return &C;
    case Language::Java: case Language::Kotlin: return &JAVA;
    case Language::Ruby: return &RUBY;
    case Language::Php: return &PHP;
    case Language::Swift: return &SWIFT;
    case Language::Lua: return &LUA;
    case Language::Zig: return &ZIG;
    case Language::Haskell: return &HASKELL;
    case Language::Shell: return &SHELL;
    case Language::Sql: return &SQL;
    case Language::Rhai: return &RHAI;
    case Language::CSharp: return &CSHARP;
    case Language::Scala: return &SCALA;
    case Language::Dart: return &DART;
    case Language::Nim: return &NIM;
    case Language::Elixir: return &ELIXIR;
    case Language::Erlang: return &ERLANG;
    case Language::Clojure: return &CLOJURE;
    case Language::R: return &ERRE;
    case Language::Perl: return &PERL;
    case Language::Julia: return &JULIA;
    case Language::OCaml: return &OCAML;
    case Language::Elisp: return &ELISP;
    case Language::VimScript: return &VIMSCRIPT;
    case Language::Asm: return &ASM;
    case Language::PowerShell: return &POWERSHELL;
    case Language::Batch: return &BATCH;
    case Language::Make: return &MAKE;
    case Language::CMake: return &CMAKE;
    case Language::Dockerfile: return &DOCKERFILE;
    case Language::Nix: return &NIX;
    case Language::Terraform: return &HCL;
    case Language::Protobuf: return &PROTO;
    case Language::GraphQL: return &GRAPHQL;
    case Language::TeX: return &TEX;
    case Language::Groovy: return &GROOVY;
    case Language::Crystal: return &CRYSTAL;
    default: return nullptr;
  }
}

}  // namespace fendrix_widget_text_editor_core::sintaxis
