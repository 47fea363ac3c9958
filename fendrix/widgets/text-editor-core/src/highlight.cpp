/*
 * Turns text into one span list per line, with the lexer picked by language.
 * Highlighter::highlight is the entry: it calls the thread's hook, then hands the text to
 * tree-sitter, to the sintaxis lexers or to the WAT lexer here, with plain spans as the fallback.
 * iterate_lines decides what a line is for the plain and WAT paths, and fill_gaps makes spans tile
 * a line. Columns count characters, not bytes. The hook belongs to one thread, while the owner
 * counter is shared by all threads.
 */
#include "fendrix_widget_text_editor_core/highlight.hpp"

#include <array>
#include <algorithm>
#include <atomic>

#include "fendrix_widget_text_editor_core/sintaxis.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_widget_text_editor_core::highlight {

namespace {

// rotulo indexes this table with the enum's value, so the entries have to stand in the order of
// Language.
constexpr std::array<std::string_view, kLanguageCount> kRotulos = {
    "Text",   "Rust",    "Python",  "WAT",      "JS",        "TS",         "Go",        "C",
    "C++",    "Java",    "Kotlin",  "Ruby",     "PHP",       "Swift",      "Lua",       "Zig",
    "Haskell", "Shell",  "SQL",     "Rhai",     "JSON",      "RON",        "TOML",      "INI",
    "YAML",   "Markdown", "HTML",   "XML",      "CSS",       "Diff",       "C#",        "Scala",
    "Dart",   "Nim",     "Elixir",  "Erlang",   "Clojure",   "R",          "Perl",      "Julia",
    "OCaml",  "Elisp",   "VimScript", "Asm",    "PowerShell", "Batch",     "Make",      "CMake",
    "Dockerfile", "Nix", "Terraform", "Protobuf", "GraphQL", "TeX",        "Groovy",    "Crystal",
};

// A hook set on one thread sees only the highlighting done on that thread.
thread_local HighlightHook tl_hook;

constexpr std::string_view kWatKeywords[] = {
    "module", "func", "param", "result", "local", "export", "import", "memory", "data", "table", "elem", "start", "block",
    "loop", "then", "end", "br", "br_if", "br_table", "call_indirect", "call", "if", "else", "type", "global", "return"};
constexpr std::string_view kWatTypes[] = {"i32", "i64", "f32", "f64", "v128", "funcref", "externref", "anyref"};

bool wat_ident(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
         std::u32string_view(U"!#$%&'*+-./:<=>?\\^_|~@`").find(c) != std::u32string_view::npos;
}

// Takes a loose set without checking the number's form: "0x1F" passes through x and the hex
// digits, and "1e5" because e is one of them.
bool wat_number(char32_t c) {
  return (c >= U'0' && c <= U'9') || c == U'.' || c == U'x' || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

// Each line is lexed alone, with no state from the line before.
std::vector<Span> wat_line(std::string_view line) {
  std::u32string s;
  for (std::size_t i = 0; i < line.size();) {
    const auto d = platform_unicode::decode_utf8(line, i);
    s.push_back(d.scalar);
    i += d.length;
  }
  const std::size_t n = s.size();
  const auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  const auto scan = [&](std::size_t from, auto pred) {
    while (from < n && pred(s[from])) ++from;
    return from;
  };
  std::vector<Span> out;
  for (std::size_t t = 0; t < n;) {
    const char32_t c = s[t];
    // Every pass takes at least one character, so the loop ends; a character no branch claims
    // stays a one-character Operator.
    std::size_t e = t + 1;
    TokenClass k = TokenClass::Operator;
    if (platform_unicode::is_white_space(c)) {
      e = scan(t, platform_unicode::is_white_space);
      k = TokenClass::Plain;
    } else if (c == U'"') {
      // Holds if no closing quote turns up: the string then runs to the end of the line.
      e = n;
      for (std::size_t i = t + 1; i < n; ++i) {
        if (s[i] == U'\\') {
          // Skips the character after a backslash, so an escaped quote does not close the string.
          ++i;
        } else if (s[i] == U'"') {
          e = i + 1;
          break;
        }
      }
      k = TokenClass::String;
    } else if (c == U'$') {
      e = scan(t + 1, wat_ident);
      k = TokenClass::Identifier;
    } else if (c == U'(' || c == U')') {
      k = TokenClass::Punctuation;
    } else if (digit(c) || (c == U'-' && t + 1 < n && digit(s[t + 1]))) {
      e = scan(t + 1, wat_number);
      k = TokenClass::Constant;
    } else if (c == U';' && t + 1 < n && s[t + 1] == U';') {
      e = n;
      k = TokenClass::Comment;
    } else if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_') {
      e = scan(t, wat_ident);
      std::string w;
      // The cast loses nothing, as wat_ident accepts only ASCII.
      for (std::size_t i = t; i < e; ++i) w.push_back(static_cast<char>(s[i]));
      const auto in = [&w](const auto& list) { return std::find(std::begin(list), std::end(list), w) != std::end(list); };
      // The whole word is looked up before the dot is considered: "i32" is a Type, while "i32.add"
      // is in neither list and becomes a Function through its dot.
      k = in(kWatKeywords) ? TokenClass::Keyword
          : in(kWatTypes)  ? TokenClass::Type
          : w.find('.') != std::string::npos ? TokenClass::Function
                                             : TokenClass::Identifier;
    }
    out.push_back(Span{t, e, k});
    t = e;
  }
  return fill_gaps(out, n);
}

}  // namespace

std::string_view rotulo(Language l) {
  const auto i = static_cast<std::size_t>(l);
  return i < kRotulos.size() ? kRotulos[i] : kRotulos[0];
}

// The results are views into text, which has to outlive them. "a\r\nb\n" gives "a", "b" and "",
// one line more than there are line feeds.
std::vector<std::string_view> iterate_lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) break;
    std::size_t end = nl;
    // Drops a carriage return only directly before the line feed; the test against start keeps an
    // empty line from looking into the one before.
    if (end > start && text[end - 1] == '\r') --end;
    out.push_back(text.substr(start, end - start));
    start = nl + 1;
  }
  // The rest after the last line feed: empty after a final "\n" or for "".
  out.push_back(text.substr(start));
  return out;
}

Lines plain_lines(std::string_view text) {
  Lines out;
  for (std::string_view line : iterate_lines(text)) {
    out.push_back({Span{0, platform_unicode::scalar_count(line), TokenClass::Plain}});
  }
  return out;
}

// Expects spans ordered by start. For length 10, spans 2 to 5 and 4 to 12 become Plain 0 to 2,
// then 2 to 5 and 5 to 10.
std::vector<Span> fill_gaps(const std::vector<Span>& spans, std::size_t length) {
  std::vector<Span> out;
  out.reserve(spans.size() * 2 + 1);
  std::size_t c = 0;
  for (const Span& s : spans) {
    // Cut at the line's end; whatever is left empty, or lies wholly behind
    // the cursor, adds nothing (the earlier span wins an overlap), so the
    // result tiles the line however the lexer's spans fall.
    const std::size_t end = std::min(s.end, length);
    if (end <= c || s.start >= end) continue;
    if (c < s.start) out.push_back(Span{c, s.start, TokenClass::Plain});
    out.push_back(Span{std::max(s.start, c), end, s.kind});
    c = end;
  }
  // An empty line still gets one empty span, so no line's list is empty.
  if (c < length || out.empty()) out.push_back(Span{c, length, TokenClass::Plain});
  return out;
}

Owner nuevo_propietario() {
  static std::atomic<Owner> next{1};
  // Relaxed order is enough because only the uniqueness of the number matters, not its order
  // against other memory.
  return next.fetch_add(1, std::memory_order_relaxed);
}

Lines Highlighter::highlight(std::string_view text, Owner owner) const {
  if (tl_hook) tl_hook(language);
  switch (language) {
    case Language::Text: return plain_lines(text);
    case Language::Rust: return highlight_treesitter(language, text, rust_kind, owner);
    case Language::Python: return highlight_treesitter(language, text, python_kind, owner);
    case Language::Wat: {
      Lines out;
      for (std::string_view line : iterate_lines(text)) out.push_back(wat_line(line));
      return out;
    }
    case Language::Toml: case Language::Ini: return sintaxis::toml(text, language);
    case Language::Yaml: return sintaxis::yaml(text);
    case Language::Markdown: return sintaxis::markdown(text);
    case Language::Html: case Language::Xml: return sintaxis::marcado(text);
    case Language::Css: return sintaxis::css(text);
    case Language::Diff: return sintaxis::diff(text);
    default: break;
  }
  // JSON and RON have entry points of their own because they mark keys after tokenizing, which the
  // plain descriptor path does not.
  if (language == Language::Json) return sintaxis::json::json(text);
  if (language == Language::Ron) return sintaxis::ron::ron(text);
  if (const sintaxis::Descriptor* d = sintaxis::descriptor_de(language)) return sintaxis::tokenizar(text, *d);
  return plain_lines(text);
}

// An empty hook switches the call off, since highlight tests it first.
void set_highlight_hook(HighlightHook hook) { tl_hook = std::move(hook); }

}  // namespace fendrix_widget_text_editor_core::highlight
