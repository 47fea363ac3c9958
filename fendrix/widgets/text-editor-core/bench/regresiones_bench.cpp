// Long single lines, at 1, 16 and 64 KiB: tree-sitter highlighting of lines
// with thousands of leaves, Markdown's unclosed "[", and every language's
// openers without their closers. Each should grow linearly with the line.

#include <benchmark/benchmark.h>

#include <string>

#include "../tests/openers.hpp"
#include "fendrix_widget_text_editor_core/highlight.hpp"

namespace {

namespace hl = fendrix_widget_text_editor_core::highlight;

void highlight_fresh(benchmark::State& st, hl::Language lang, const std::string& text) {
  const hl::Owner owner = hl::nuevo_propietario();
  for (auto _ : st) {
    hl::invalidate_tree_cache(lang, owner);
    benchmark::DoNotOptimize(hl::Highlighter{lang}.highlight(text, owner));
  }
  hl::invalidate_tree_cache(lang, owner);
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text.size()));
}

// "fn f() { let x = [1, 'ñ', año, …]; }" on one line: one array of
// thousands of leaves, a non-ASCII character now and then.
void BM_RustOneLongLine(benchmark::State& st) {
  const auto bytes = static_cast<std::size_t>(st.range(0));
  const std::string text = "fn f() { let x = [" + openers::repeated("1, 'ñ', año, ", bytes - 24) + "]; }";
  highlight_fresh(st, hl::Language::Rust, text);
}
BENCHMARK(BM_RustOneLongLine)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

// "x = [1, 1, …]" with a string and a non-ASCII name now and then.
void BM_PythonOneLongLine(benchmark::State& st) {
  const auto bytes = static_cast<std::size_t>(st.range(0));
  const std::string text = "x = [" + openers::repeated("1, 'ñ', año, ", bytes - 6) + "]";
  highlight_fresh(st, hl::Language::Python, text);
}
BENCHMARK(BM_PythonOneLongLine)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

void BM_MarkdownUnclosedBrackets(benchmark::State& st) {
  highlight_fresh(st, hl::Language::Markdown, std::string(static_cast<std::size_t>(st.range(0)), '['));
}
BENCHMARK(BM_MarkdownUnclosedBrackets)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

// Every opening piece of one language (openers::of) at the given size, one
// after the other: the time is their sum.
void BM_EveryOpenerOfALanguage(benchmark::State& st) {
  const auto lang = static_cast<hl::Language>(st.range(0));
  const auto bytes = static_cast<std::size_t>(st.range(1));
  std::vector<std::string> lines;
  for (const std::string& piece : openers::of(lang)) lines.push_back(openers::repeated(piece, bytes));
  const hl::Owner owner = hl::nuevo_propietario();
  for (auto _ : st) {
    for (const std::string& line : lines) {
      hl::invalidate_tree_cache(lang, owner);
      benchmark::DoNotOptimize(hl::Highlighter{lang}.highlight(line, owner));
    }
  }
  hl::invalidate_tree_cache(lang, owner);
  st.SetLabel(std::string(hl::rotulo(lang)) + ", " + std::to_string(lines.size()) + " pieces");
}
void every_language(benchmark::internal::Benchmark* b) {
  for (std::int64_t l = 0; l < static_cast<std::int64_t>(hl::kLanguageCount); ++l) {
    for (const std::int64_t kib : {1, 16, 64}) b->Args({l, kib << 10});
  }
}
BENCHMARK(BM_EveryOpenerOfALanguage)->Apply(every_language)->Unit(benchmark::kMillisecond);

}  // namespace
