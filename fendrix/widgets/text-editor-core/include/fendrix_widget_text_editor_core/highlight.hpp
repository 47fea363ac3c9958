#pragma once
// Coloured spans for a whole text, one list per line, in one of 56 languages.
//
//   Language             one byte; rotulo(l) is its label ("C++", "C#", "WAT");
//                        from_file_name (special names, stems, extensions) and
//                        from_cell_language (names of at most 13 bytes), ASCII case
//                        ignored, Text for anything unknown
//   TokenClass           ten classes; kNoClass (10) marks "no class"
//   Span                 start and end columns in characters, and a class
//   InputEdit / Point    an incremental parser's edit record: start, old end and
//                        new end bytes, then the same three as (row, byte column)
//   iterate_lines(t)     lines split at "\n" (a "\r" before it dropped), an empty
//                        last line after a final "\n" or for the empty text
//   plain_lines(t)       one Plain span per line
//   fill_gaps(spans, n)  Plain spans between and around sorted spans, the earlier
//                        span winning an overlap: spans in order that tile 0 to n,
//                        none empty and none past n (an empty line gets the one
//                        span 0 to 0)
//   Highlighter{l}.highlight(t, owner)   the spans of every line
//   apply_pending_edits(l, edits, owner), invalidate_tree_cache(l, owner)
//                        keep an owner's syntax tree in step with its text
//   highlight_treesitter(l, text, kind, owner)   Rust and Python through their
//                        grammars: an incremental parse against the owner's last
//                        tree on this thread, leaves classified by rust_kind or
//                        python_kind (Rust comments and raw strings taken whole);
//                        a text of more than kMaxTreeSitterBytes, or measured deeper
//                        than kMaxTreeSitterNesting (the brackets open, matched by
//                        kind, plus every bracket the parser must recover from,
//                        plus the tokens since a statement surely ended), goes to
//                        the tokenizer instead (the parser's own limit lies near
//                        65,535 stack entries), and so does a text whose parse
//                        runs past 1 s + 10 µs a byte; one notice per owner and
//                        language
//   make_ts_parser(l)    a parser holding the grammar, or none
//   nuevo_propietario()  a fresh owner id (never 0; 0 is the shared owner)
//
// The tree of a language is kept per thread and per owner, so that two
// editors of one language never feed their edits into one tree.

#include <cstddef>
#include <memory>
#include <optional>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TSParser;

namespace fendrix_widget_text_editor_core::highlight {

enum class Language : std::uint8_t {
  Text, Rust, Python, Wat, Js, Ts, Go, C, Cpp, Java, Kotlin, Ruby, Php, Swift, Lua, Zig,
  Haskell, Shell, Sql, Rhai, Json, Ron, Toml, Ini, Yaml, Markdown, Html, Xml, Css, Diff,
  CSharp, Scala, Dart, Nim, Elixir, Erlang, Clojure, R, Perl, Julia, OCaml, Elisp, VimScript,
  Asm, PowerShell, Batch, Make, CMake, Dockerfile, Nix, Terraform, Protobuf, GraphQL, TeX,
  Groovy, Crystal,
};
inline constexpr std::size_t kLanguageCount = 56;

std::string_view rotulo(Language l);
Language from_file_name(std::string_view name);
Language from_cell_language(std::string_view name);

enum class TokenClass : std::uint8_t {
  Keyword, Type, Function, String, Constant, Comment, Operator, Punctuation, Identifier, Plain,
};
// An optional class: this value stands for "none".
inline constexpr TokenClass kNoClass = static_cast<TokenClass>(10);

struct Span {
  std::size_t start = 0;
  std::size_t end = 0;
  TokenClass kind = TokenClass::Plain;
  bool operator==(const Span&) const = default;
};

using Lines = std::vector<std::vector<Span>>;

struct Point {
  std::uint32_t row = 0;
  std::uint32_t column = 0;  // bytes
  bool operator==(const Point&) const = default;
};

struct InputEdit {
  std::uint32_t start_byte = 0;
  std::uint32_t old_end_byte = 0;
  std::uint32_t new_end_byte = 0;
  Point start_point{};
  Point old_end_point{};
  Point new_end_point{};
  bool operator==(const InputEdit&) const = default;
};

std::vector<std::string_view> iterate_lines(std::string_view text);
Lines plain_lines(std::string_view text);
std::vector<Span> fill_gaps(const std::vector<Span>& spans, std::size_t length);

using Owner = std::uint64_t;
Owner nuevo_propietario();

struct Highlighter {
  Language language = Language::Text;
  Lines highlight(std::string_view text, Owner owner = 0) const;
};

void apply_pending_edits(Language l, const std::vector<InputEdit>& edits, Owner owner = 0);
void invalidate_tree_cache(Language l, Owner owner = 0);

using KindFn = TokenClass (*)(std::string_view kind, std::string_view parent, std::optional<std::string_view> field,
                              std::string_view text);
inline constexpr std::size_t kMaxTreeSitterNesting = 10'000;
inline constexpr std::size_t kMaxTreeSitterBytes = std::size_t{4} << 20;
Lines highlight_treesitter(Language l, std::string_view text, KindFn kind, Owner owner = 0);
TokenClass rust_kind(std::string_view kind, std::string_view parent, std::optional<std::string_view> field,
                     std::string_view text);
TokenClass python_kind(std::string_view kind, std::string_view parent, std::optional<std::string_view> field,
                       std::string_view text);
TokenClass simbolo(std::string_view kind);
bool empieza_en_mayuscula(std::string_view text);

struct ParserDelete {
  void operator()(TSParser* p) const;
};
using ParserTS = std::unique_ptr<TSParser, ParserDelete>;
std::optional<ParserTS> make_ts_parser(Language l);

// Test seams, per thread: make_ts_parser refuses every language; the syntax
// tree an owner holds for a language, as tree-sitter prints it ("" for none).
void set_refuse_parsers(bool refuse);
std::string tree_string(Language l, Owner owner = 0);

// Test seam: called with the language at every highlight on this thread.
using HighlightHook = std::function<void(Language)>;
void set_highlight_hook(HighlightHook hook);

}  // namespace fendrix_widget_text_editor_core::highlight
