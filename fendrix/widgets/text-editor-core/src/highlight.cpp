#include "fendrix_widget_text_editor_core/highlight.hpp"

#include <array>
#include <atomic>

#include "fendrix_widget_text_editor_core/sintaxis.hpp"
#include "platform_unicode/utf8.hpp"

namespace fendrix_widget_text_editor_core::highlight {

namespace {

constexpr std::array<std::string_view, kLanguageCount> kRotulos = {
    "Text",   "Rust",    "Python",  "WAT",      "JS",        "TS",         "Go",        "C",
    "C++",    "Java",    "Kotlin",  "Ruby",     "PHP",       "Swift",      "Lua",       "Zig",
    "Haskell", "Shell",  "SQL",     "Rhai",     "JSON",      "RON",        "TOML",      "INI",
    "YAML",   "Markdown", "HTML",   "XML",      "CSS",       "Diff",       "C#",        "Scala",
    "Dart",   "Nim",     "Elixir",  "Erlang",   "Clojure",   "R",          "Perl",      "Julia",
    "OCaml",  "Elisp",   "VimScript", "Asm",    "PowerShell", "Batch",     "Make",      "CMake",
    "Dockerfile", "Nix", "Terraform", "Protobuf", "GraphQL", "TeX",        "Groovy",    "Crystal",
};

thread_local HighlightHook tl_hook;

}  // namespace

std::string_view rotulo(Language l) {
  const auto i = static_cast<std::size_t>(l);
  return i < kRotulos.size() ? kRotulos[i] : kRotulos[0];
}

std::vector<std::string_view> iterate_lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) break;
    std::size_t end = nl;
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

std::vector<Span> fill_gaps(const std::vector<Span>& spans, std::size_t length) {
  if (spans.empty()) return {Span{0, length, TokenClass::Plain}};
  std::vector<Span> out;
  out.reserve(spans.size() * 2 + 1);
  std::size_t c = 0;
  for (const Span& s : spans) {
    if (c < s.start) out.push_back(Span{c, s.start, TokenClass::Plain});
    if (s.start == s.end && s.start >= c) {
      out.push_back(s);
      continue;
    }
    if (c < s.end) {
      out.push_back(Span{std::max(s.start, c), s.end, s.kind});
      c = s.end;
    }
  }
  if (c < length) out.push_back(Span{c, length, TokenClass::Plain});
  return out;
}

Owner nuevo_propietario() {
  static std::atomic<Owner> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

Lines Highlighter::highlight(std::string_view text, Owner) const {
  if (tl_hook) tl_hook(language);
  if (language == Language::Json) return sintaxis::json::json(text);
  if (language == Language::Ron) return sintaxis::ron::ron(text);
  if (const sintaxis::Descriptor* d = sintaxis::descriptor_de(language)) return sintaxis::tokenizar(text, *d);
  return plain_lines(text);
}

void apply_pending_edits(Language, const std::vector<InputEdit>&, Owner) {}

void invalidate_tree_cache(Language, Owner) {}

void set_highlight_hook(HighlightHook hook) { tl_hook = std::move(hook); }

}  // namespace fendrix_widget_text_editor_core::highlight
