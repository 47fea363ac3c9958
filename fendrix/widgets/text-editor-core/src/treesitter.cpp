// Rust and Python highlighting through tree-sitter: one parser per language
// and thread, one syntax tree per language, owner and thread, incremental
// reparses after reported edits, and the kind functions that class leaves.

#include <tree_sitter/api.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "fendrix_hal/aviso.hpp"
#include "fendrix_widget_text_editor_core/highlight.hpp"
#include "fendrix_widget_text_editor_core/sintaxis.hpp"
#include "platform_unicode/properties.hpp"
#include "platform_unicode/utf8.hpp"

extern "C" const TSLanguage* tree_sitter_python();
extern "C" const TSLanguage* tree_sitter_rust();

namespace fendrix_widget_text_editor_core::highlight {

void ParserDelete::operator()(TSParser* p) const { ts_parser_delete(p); }

namespace {

struct TreeDelete {
  void operator()(TSTree* t) const { ts_tree_delete(t); }
};
using TreeTS = std::unique_ptr<TSTree, TreeDelete>;

thread_local std::unordered_map<Language, ParserTS> PARSER_POOL;
thread_local std::map<std::pair<Language, Owner>, TreeTS> TREE_CACHE;
thread_local bool tl_refuse = false;
// The owners already told that their text is highlighted without a tree.
thread_local std::set<std::pair<Language, Owner>> TOO_DEEP_NOTED;

bool in(std::string_view word, std::span<const std::string_view> list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

bool ends_in_comment(std::string_view parent) { return parent.size() >= 7 && parent.ends_with("comment"); }

constexpr std::array<std::string_view, 42> kRustKeywords = {
    "as", "async", "await", "box", "break", "const", "continue", "crate", "default", "dyn", "else", "enum", "extern",
    "fn", "for", "gen", "if", "impl", "in", "let", "loop", "macro_rules!", "match", "mod", "move", "mut", "pub",
    "ref", "return", "self", "Self", "static", "struct", "super", "trait", "try", "type", "union", "unsafe", "use",
    "where", "while"};
constexpr std::array<std::string_view, 37> kPythonKeywords = {
    "and", "as", "assert", "async", "await", "break", "case", "class", "continue", "def", "del", "elif", "else",
    "except", "False", "finally", "for", "from", "global", "if", "import", "in", "is", "lambda", "match", "None",
    "nonlocal", "not", "or", "pass", "raise", "return", "True", "try", "while", "with", "yield"};
constexpr std::array<std::string_view, 3> kRustWholeLeaves = {"line_comment", "block_comment", "raw_string_literal"};

const char* read_text(void* payload, std::uint32_t byte, TSPoint, std::uint32_t* read) {
  const auto* text = static_cast<const std::string_view*>(payload);
  if (byte >= text->size()) {
    *read = 0;
    return "";
  }
  *read = static_cast<std::uint32_t>(text->size() - byte);
  return text->data() + byte;
}

bool char_boundary(std::string_view text, std::size_t i) {
  return i == text.size() || (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80);
}

// Tree-sitter's byte columns as character columns. The leaves come in
// document order, so each answer walks on from the previous one and a line
// is decoded once however many leaves it holds; only a step back (which the
// walk does not make) starts the line again.
class ByteColumns {
 public:
  explicit ByteColumns(const std::vector<std::string_view>& lines) : lines_(lines) {}

  // The character count of the first `bytes` bytes of line `row`.
  std::size_t at(std::uint32_t row, std::uint32_t bytes) {
    const std::string_view line = lines_[row];
    const std::size_t b = std::min<std::size_t>(bytes, line.size());
    if (row != row_ || b < byte_) {
      row_ = row;
      byte_ = 0;
      column_ = 0;
    }
    while (byte_ < b) {
      const std::size_t len = platform_unicode::decode_utf8(line, byte_).length;
      if (byte_ + len > b) break;
      byte_ += len;
      ++column_;
    }
    // A cut inside a character leaves its bytes so far one column each, as
    // counting that prefix on its own would.
    return column_ + (b - byte_);
  }

 private:
  const std::vector<std::string_view>& lines_;
  std::uint32_t row_ = std::numeric_limits<std::uint32_t>::max();
  std::size_t byte_ = 0;
  std::size_t column_ = 0;
};

// How deep the parser's stack may grow on the text, measured without parsing
// it. Four parts, summed at every point and the largest sum taken:
// - the brackets still open, matched by kind: a closer whose kind is open
//   closes it and whatever opened after it, one that matches nothing stays
//   unmatched;
// - everything the parser has to recover from, over the whole text: each
//   unmatched closer, each opener closed by a closer of another kind, each
//   operator (or Python operator word) right before a ",", ";" or closer,
//   and each ",," (the library keeps what error recovery skips on its stack,
//   so "(]" or "-," repeated grow it as deep nesting does);
// - the tokens since the statement last surely ended: a "," or ";", or a
//   line break after a word that is not a keyword, a number, a closing
//   bracket or a string, since the grammars read a line break after an
//   operator or a keyword as white space ("not" at the end of one line and
//   its operand on the next);
// - the openers of a chain that a "," does not end: "=" and, in Python,
//   "lambda", in Rust "|" and "<" (a closure's or a generic's commas), cleared
//   at ";" or such a line break only.
// Strings and comments hold no tokens (f-strings do), but the brackets in them
// count, so that a misread quote never hides an opener. A word is a run of
// letters, digits, "_" and non-ASCII bytes; every other ASCII punctuation
// character is a token of its own.
class MedidaAnidamiento {
 public:
  MedidaAnidamiento(std::string_view text, Language l) : text_(text), python_(l == Language::Python) {}

  std::size_t medir() {
    const std::size_t n = text_.size();
    while (i_ < n) {
      const auto c = static_cast<unsigned char>(text_[i_]);
      if (es_palabra(c)) {
        palabra();
      } else if (c == '\n') {
        if (ender_) run_ = sticky_ = 0;
        ++i_;
      } else if (python_ && c == '#') {
        hasta_fin_de_linea();
      } else if (!python_ && c == '/' && sigue('/')) {
        hasta_fin_de_linea();
      } else if (!python_ && c == '/' && sigue('*')) {
        comentario_de_bloque();
      } else if (c == '"' || (python_ && c == '\'')) {
        cadena(c, false);
      } else if (!python_ && c == '\'') {
        comilla_simple_rust();
      } else {
        signo(c);
        ++i_;
      }
      nota();
    }
    return deepest_;
  }

 private:
  static bool es_palabra(unsigned char c) { return c >= 0x80 || c == '_' || std::isalnum(c); }
  bool sigue(char c, std::size_t k = 1) const { return i_ + k < text_.size() && text_[i_ + k] == c; }
  void nota() { deepest_ = std::max(deepest_, abiertos_.size() + recuperados_ + run_ + sticky_); }

  void palabra() {
    const std::size_t start = i_;
    while (i_ < text_.size() && es_palabra(static_cast<unsigned char>(text_[i_]))) ++i_;
    const std::string_view w = text_.substr(start, i_ - start);
    // A string prefix: the quote right after the word opens the string.
    if (i_ < text_.size() && (text_[i_] == '"' || (python_ && text_[i_] == '\'')) && w.size() <= 3) {
      if (python_ && w.find_first_not_of("rRbBuUfF") == std::string_view::npos) {
        cadena(text_[i_], w.find_first_of("fF") != std::string_view::npos);
        return;
      }
      if (!python_ && (w == "b" || w == "c")) {
        cadena(text_[i_], false);
        return;
      }
    }
    if (!python_ && (w == "r" || w == "br" || w == "cr") && i_ < text_.size() &&
        (text_[i_] == '#' || text_[i_] == '"') && cadena_cruda_rust()) {
      return;
    }
    ++run_;
    // Python's operator words want an operand as "-" does.
    operador_ = python_ && (w == "not" || w == "and" || w == "or" || w == "in" || w == "is" || w == "await");
    if (python_) {
      if (w == "lambda") ++sticky_;
      ender_ = w == "True" || w == "False" || w == "None" ||
               !(in(w, kPythonKeywords) || w == "print" || w == "exec" || w == "type");
    } else {
      // After a lifetime's quote the name is no operand.
      ender_ = !tras_tilde_ && (w == "self" || w == "Self" || !(in(w, kRustKeywords) || w == "yield" || w == "raw"));
    }
    tras_tilde_ = false;
  }

  // Brackets, and every other ASCII punctuation character as a token. An
  // operator right before a ",", ";" or closer lacks its operand: the parser
  // recovers there ("-,", "(-)" repeated nest its tree as deep).
  void signo(unsigned char c) {
    const char prev = i_ > 0 ? text_[i_ - 1] : ' ';
    const char next = i_ + 1 < text_.size() ? text_[i_ + 1] : ' ';
    if (c == '(' || c == '[' || c == '{') {
      solo_corchetes(c);
      ender_ = operador_ = false;
    } else if (c == ')' || c == ']' || c == '}') {
      if (operador_) ++recuperados_;
      solo_corchetes(c);
      ender_ = true;
      operador_ = false;
    } else if (c == ',' || c == ';') {
      if (operador_ || (c == ',' && prev == ',')) ++recuperados_;
      run_ = 0;
      if (c == ';') sticky_ = 0;
      ender_ = operador_ = false;
    } else if (python_ && c == '.' && next == '.' && i_ + 2 < text_.size() && text_[i_ + 2] == '.') {
      i_ += 2;  // the ellipsis, an operand
      ++run_;
      ender_ = true;
      operador_ = false;
    } else if (c < 0x80 && std::ispunct(c)) {
      ++run_;
      // Postfix or closing: Rust's "?", a macro's repetition after ")",
      // a generic's ">", and the ranges and slices before a closer.
      const bool postfix = c == '>' || (python_ ? c == ':' : c == '.' || c == '?' || (prev == ')' && (c == '*' || c == '+')));
      ender_ = !python_ && (c == '?' || (prev == ')' && (c == '*' || c == '+')));
      operador_ = !postfix;
      const bool asignacion = c == '=' && next != '=' && next != '>' && prev != '=' && prev != '!' && prev != '<' &&
                              prev != '>';
      if (asignacion || (!python_ && (c == '|' || c == '<'))) ++sticky_;
    }
  }

  // Brackets inside strings and comments, counted as in code.
  void solo_corchetes(unsigned char c) {
    constexpr std::string_view kAbre = "([{", kCierra = ")]}";
    if (const std::size_t k = kAbre.find(static_cast<char>(c)); k != std::string_view::npos) {
      abiertos_.push_back(static_cast<char>(k));
      ++por_clase_[k];
      nota();
    } else if (const std::size_t k = kCierra.find(static_cast<char>(c)); k != std::string_view::npos) {
      cerrar(k);
    }
  }

  void cerrar(std::size_t k) {
    if (por_clase_[k] == 0) {
      ++recuperados_;
      return;
    }
    // Whatever opened after the last opener of this kind is left unclosed.
    while (static_cast<std::size_t>(abiertos_.back()) != k) {
      --por_clase_[static_cast<std::size_t>(abiertos_.back())];
      abiertos_.pop_back();
      ++recuperados_;
    }
    --por_clase_[k];
    abiertos_.pop_back();
  }

  void hasta_fin_de_linea() {
    while (i_ < text_.size() && text_[i_] != '\n') solo_corchetes(static_cast<unsigned char>(text_[i_++]));
  }

  // Rust's block comments nest.
  void comentario_de_bloque() {
    std::size_t depth = 0;
    while (i_ < text_.size()) {
      if (text_[i_] == '/' && sigue('*')) {
        ++depth;
        i_ += 2;
      } else if (text_[i_] == '*' && sigue('/')) {
        i_ += 2;
        if (--depth == 0) return;
      } else {
        solo_corchetes(static_cast<unsigned char>(text_[i_++]));
      }
    }
  }

  // A string from its opening quote at i_: Python's triple-quoted ones and
  // Rust's span lines, Python's single-quoted ones end at the line's end. An
  // f-string's text counts as code (its fields hold expressions).
  void cadena(char q, bool formato) {
    const bool triple = python_ && sigue(q) && sigue(q, 2);
    i_ += triple ? 3 : 1;
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if (c == '\\') {
        i_ += 2;
        continue;
      }
      if (c == q && (!triple || (sigue(q) && sigue(q, 2)))) {
        i_ += triple ? 3 : 1;
        break;
      }
      if (c == '\n' && python_ && !triple) {
        ender_ = false;  // unterminated: the line's end ends nothing
        return;
      }
      const auto u = static_cast<unsigned char>(c);
      if (!formato || c == '\n') {
        solo_corchetes(u);
      } else if (!es_palabra(u)) {
        signo(u);
      } else if (i_ == 0 || !es_palabra(static_cast<unsigned char>(text_[i_ - 1]))) {
        ++run_;
      }
      ++i_;
      nota();
    }
    ender_ = true;
    operador_ = false;
  }

  // r"…", r#"…"#: at the '#' or '"' after the prefix.
  bool cadena_cruda_rust() {
    std::size_t j = i_, hashes = 0;
    while (j < text_.size() && text_[j] == '#') ++j, ++hashes;
    if (j >= text_.size() || text_[j] != '"') return false;
    const std::string cierre = "\"" + std::string(hashes, '#');
    const std::size_t end = text_.find(cierre, j + 1);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end + cierre.size();
    for (std::size_t k = j + 1; k < std::min(stop, text_.size()); ++k) solo_corchetes(static_cast<unsigned char>(text_[k]));
    i_ = stop;
    ender_ = true;
    operador_ = false;
    return true;
  }

  // A character literal ('a', '\n', '\u{1F600}') or the quote of a lifetime.
  void comilla_simple_rust() {
    std::size_t j = i_ + 1;
    if (j < text_.size() && text_[j] == '\\') {
      j += 2;
      while (j < text_.size() && j < i_ + 12 && text_[j] != '\'' && text_[j] != '\n') ++j;
    } else if (j < text_.size()) {
      j += platform_unicode::decode_utf8(text_, j).length;
    }
    if (j < text_.size() && text_[j] == '\'') {
      for (std::size_t k = i_ + 1; k < j; ++k) solo_corchetes(static_cast<unsigned char>(text_[k]));
      i_ = j + 1;
      ender_ = true;
      operador_ = false;
      return;
    }
    ++i_;  // a lifetime or label: its name follows as a word
    ender_ = false;
    tras_tilde_ = true;
  }

  std::string_view text_;
  bool python_;
  std::size_t i_ = 0;
  std::vector<char> abiertos_;  // 0, 1, 2 for "(", "[", "{"
  std::array<std::size_t, 3> por_clase_{};
  std::size_t recuperados_ = 0, run_ = 0, sticky_ = 0, deepest_ = 0;
  bool ender_ = true;       // the last token can end a statement
  bool operador_ = false;   // the last token is an operator awaiting an operand
  bool tras_tilde_ = false; // the last character was a lifetime's quote
};

constexpr std::uint64_t kPlazoBaseMicros = 1'000'000, kPlazoPorByteMicros = 10;

TSInputEdit to_ts(const InputEdit& e) {
  return TSInputEdit{e.start_byte,
                     e.old_end_byte,
                     e.new_end_byte,
                     {e.start_point.row, e.start_point.column},
                     {e.old_end_point.row, e.old_end_point.column},
                     {e.new_end_point.row, e.new_end_point.column}};
}

}  // namespace

TokenClass simbolo(std::string_view kind) {
  if (kind.empty()) return kNoClass;
  const auto punct = [](unsigned char c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
  };
  if (!std::all_of(kind.begin(), kind.end(), [&](char c) { return punct(static_cast<unsigned char>(c)); })) {
    return kNoClass;
  }
  static constexpr std::array<std::string_view, 14> kPunctuation = {"#", "(", ")", ",", ".", ":", ";",
                                                                    "[", "]", "{", "}", "::", "->", "=>"};
  return in(kind, kPunctuation) ? TokenClass::Punctuation : TokenClass::Operator;
}

bool empieza_en_mayuscula(std::string_view text) {
  if (text.empty()) return false;
  const char32_t c = platform_unicode::decode_utf8(text, 0).scalar;
  if (c >= U'A' && c <= U'Z') return true;
  return c > 0xBF && platform_unicode::is_uppercase(c);
}

TokenClass rust_kind(std::string_view kind, std::string_view parent, std::optional<std::string_view> field,
                     std::string_view text) {
  static constexpr std::array<std::string_view, 4> kStringParents = {"char_literal", "string_literal",
                                                                     "raw_string_literal", "byte_string_literal"};
  if (in(parent, kStringParents)) return TokenClass::String;
  if (ends_in_comment(parent)) return TokenClass::Comment;
  if (in(kind, kRustKeywords)) return TokenClass::Keyword;
  if (kind == "primitive_type" || kind == "type_identifier") return TokenClass::Type;
  static constexpr std::array<std::string_view, 6> kStrings = {"char_literal",   "string_literal",     "string_content",
                                                               "escape_sequence", "raw_string_literal", "byte_string_literal"};
  if (in(kind, kStrings)) return TokenClass::String;
  static constexpr std::array<std::string_view, 5> kConstants = {"true", "false", "integer_literal", "float_literal",
                                                                 "boolean_literal"};
  if (in(kind, kConstants)) return TokenClass::Constant;
  if (kind == "line_comment" || kind == "block_comment" || kind == "doc_comment") return TokenClass::Comment;
  if (kind == "field_identifier" || kind == "shorthand_field_identifier") return TokenClass::Identifier;
  if (kind != "identifier") return simbolo(kind);
  if ((field == "name" && (parent == "function_item" || parent == "function_signature_item")) ||
      (field == "function" && (parent == "call_expression" || parent == "generic_function"))) {
    return TokenClass::Function;
  }
  if (parent == "lifetime") return TokenClass::Type;
  if (parent == "attribute" || parent == "macro_invocation" || parent == "macro_definition") return TokenClass::Function;
  return empieza_en_mayuscula(text) ? TokenClass::Type : TokenClass::Identifier;
}

TokenClass python_kind(std::string_view kind, std::string_view parent, std::optional<std::string_view> field,
                       std::string_view text) {
  if (parent == "string" || parent == "concatenated_string") return TokenClass::String;
  if (ends_in_comment(parent)) return TokenClass::Comment;
  if (in(kind, kPythonKeywords)) return TokenClass::Keyword;
  if (kind == "type_conversion") return TokenClass::Type;
  static constexpr std::array<std::string_view, 5> kStrings = {"string", "string_start", "string_content",
                                                               "string_end", "escape_sequence"};
  if (in(kind, kStrings)) return TokenClass::String;
  static constexpr std::array<std::string_view, 5> kConstants = {"integer", "float", "true", "false", "none"};
  if (in(kind, kConstants)) return TokenClass::Constant;
  if (kind == "comment") return TokenClass::Comment;
  if (kind != "identifier") return simbolo(kind);
  if (parent == "call" && field == "function") return TokenClass::Function;
  if (parent == "type") return TokenClass::Type;
  if (parent == "decorator") return TokenClass::Function;
  if (parent == "attribute" && field == "attribute") return TokenClass::Identifier;
  if (parent == "class_definition" && field == "name") return TokenClass::Type;
  if (parent == "keyword_argument" && field == "name") return TokenClass::Identifier;
  if (parent == "function_definition" && field == "name") return TokenClass::Function;
  return empieza_en_mayuscula(text) ? TokenClass::Type : TokenClass::Identifier;
}

std::optional<ParserTS> make_ts_parser(Language l) {
  if (tl_refuse) return std::nullopt;
  const TSLanguage* grammar = l == Language::Python ? tree_sitter_python() : l == Language::Rust ? tree_sitter_rust() : nullptr;
  if (!grammar) return std::nullopt;
  ParserTS p(ts_parser_new());
  if (!ts_parser_set_language(p.get(), grammar)) return std::nullopt;
  return p;
}

Lines highlight_treesitter(Language l, std::string_view text, KindFn kind, Owner owner) {
  const auto key = std::pair{l, owner};
  // Tree-sitter 0.20 corrupts its heap once its stack holds about 65,535
  // entries (nested brackets, prefix operators or keywords); a text far below that
  // depth and size still parses, anything beyond is coloured by the
  // tokenizer and its owner told so once.
  const std::size_t depth = MedidaAnidamiento(text, l).medir();
  if (text.size() > kMaxTreeSitterBytes || depth > kMaxTreeSitterNesting) {
    TREE_CACHE.erase(key);
    if (TOO_DEEP_NOTED.insert(key).second) {
      fendrix_hal::aviso::escribir(
          "text-editor-core: {}: {} bytes con {} niveles de anidamiento superan lo que el analizador admite ({} bytes, "
          "{} niveles); se colorea con el tokenizador",
          rotulo(l), text.size(), depth, kMaxTreeSitterBytes, kMaxTreeSitterNesting);
    }
    return sintaxis::tokenizar(text, l == Language::Python ? sintaxis::PYTHON : sintaxis::RUST);
  }
  ParserTS& parser = PARSER_POOL[l];
  if (!parser) {
    std::optional<ParserTS> made = make_ts_parser(l);
    parser = made ? std::move(*made) : ParserTS(ts_parser_new());
  }
  TreeTS old;
  if (const auto it = TREE_CACHE.find(key); it != TREE_CACHE.end()) old.reset(ts_tree_copy(it->second.get()));
  std::string_view source = text;
  const TSInput input{&source, read_text, TSInputEncodingUTF8};
  // Error recovery can take minutes on a few kilobytes ("-," repeated ten
  // thousand times takes 100 s): the parse gets a second plus 10 µs a byte
  // (a well-formed 4 MiB file takes about 3 s, under the sanitizers and a
  // loaded machine several times that), and past that the tokenizer colours
  // the text.
  ts_parser_set_timeout_micros(parser.get(), kPlazoBaseMicros + kPlazoPorByteMicros * text.size());
  TreeTS tree(ts_parser_parse(parser.get(), old.get(), input));
  if (!tree && ts_parser_language(parser.get()) != nullptr) {
    ts_parser_reset(parser.get());
    TREE_CACHE.erase(key);
    if (TOO_DEEP_NOTED.insert(key).second) {
      fendrix_hal::aviso::escribir(
          "text-editor-core: {}: el analizador no terminó los {} bytes en {} ms; se colorea con el tokenizador",
          rotulo(l), text.size(), (kPlazoBaseMicros + kPlazoPorByteMicros * text.size()) / 1000);
    }
    return sintaxis::tokenizar(text, l == Language::Python ? sintaxis::PYTHON : sintaxis::RUST);
  }
  if (!tree) return plain_lines(text);
  const TSNode root = ts_tree_root_node(tree.get());
  TREE_CACHE[key] = std::move(tree);

  const std::vector<std::string_view> lines = iterate_lines(text);
  std::vector<std::size_t> widths(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) widths[i] = platform_unicode::scalar_count(lines[i]);
  ByteColumns columns(lines);
  Lines out(lines.size());
  // Depth first in document order through a cursor: asking a node for its
  // i-th child walks its children from the first, which a node of thousands
  // of children (an error node over a long line) makes quadratic.
  TSTreeCursor cursor = ts_tree_cursor_new(root);
  std::vector<std::string_view> parents;
  for (bool more = true; more;) {
    const TSNode node = ts_tree_cursor_current_node(&cursor);
    const std::string_view node_kind = ts_node_type(node);
    const bool whole = l == Language::Rust && in(node_kind, kRustWholeLeaves);
    if (!whole && ts_tree_cursor_goto_first_child(&cursor)) {
      parents.push_back(node_kind);
      continue;
    }
    const char* f = ts_tree_cursor_current_field_name(&cursor);
    const std::optional<std::string_view> field = f ? std::optional<std::string_view>(f) : std::nullopt;
    const std::string_view parent = parents.empty() ? std::string_view() : parents.back();
    // The next node: a sibling of this one or of its nearest ancestor that has one.
    while (!ts_tree_cursor_goto_next_sibling(&cursor)) {
      if (!ts_tree_cursor_goto_parent(&cursor)) {
        more = false;
        break;
      }
      parents.pop_back();
    }
    const std::uint32_t b0 = ts_node_start_byte(node), b1 = ts_node_end_byte(node);
    const std::string_view leaf =
        b0 <= b1 && b1 <= text.size() && char_boundary(text, b0) && char_boundary(text, b1) ? text.substr(b0, b1 - b0)
                                                                                         : std::string_view();
    const TokenClass k = kind(node_kind, parent, field, leaf);
    if (k == kNoClass) continue;
    const TSPoint p0 = ts_node_start_point(node), p1 = ts_node_end_point(node);
    for (std::uint32_t row = p0.row; row <= p1.row && row < lines.size(); ++row) {
      const std::size_t start = row == p0.row ? columns.at(row, p0.column) : 0;
      const std::size_t end = row == p1.row ? columns.at(row, p1.column) : widths[row];
      out[row].push_back(Span{start, end, k});
    }
  }
  ts_tree_cursor_delete(&cursor);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::stable_sort(out[i].begin(), out[i].end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    out[i] = fill_gaps(out[i], widths[i]);
  }
  return out;
}

void apply_pending_edits(Language l, const std::vector<InputEdit>& edits, Owner owner) {
  if (edits.empty()) return;
  const auto it = TREE_CACHE.find({l, owner});
  if (it == TREE_CACHE.end()) return;
  for (const InputEdit& e : edits) {
    const TSInputEdit te = to_ts(e);
    ts_tree_edit(it->second.get(), &te);
  }
}

void invalidate_tree_cache(Language l, Owner owner) { TREE_CACHE.erase({l, owner}); }

void set_refuse_parsers(bool refuse) { tl_refuse = refuse; }

std::string tree_string(Language l, Owner owner) {
  const auto it = TREE_CACHE.find({l, owner});
  if (it == TREE_CACHE.end()) return {};
  char* s = ts_node_string(ts_tree_root_node(it->second.get()));
  std::string out(s);
  std::free(s);
  return out;
}

}  // namespace fendrix_widget_text_editor_core::highlight
