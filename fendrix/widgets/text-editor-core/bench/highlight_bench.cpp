// Highlighting a 5,000-line Rust text from scratch, and again after a
// one-character edit reported incrementally.

#include <benchmark/benchmark.h>

#include <string>

#include "fendrix_widget_text_editor_core/highlight.hpp"

namespace {

namespace hl = fendrix_widget_text_editor_core::highlight;

// Each pass appends five lines, 64 bytes plus twice the digits of i, and the loop stops only once
// both the byte floor and the function count are met. The bytes decide: rust_text(160) needs 5,120
// bytes, so it yields 76 functions, or 380 lines, rather than 32.
std::string rust_text(std::size_t lines) {
  std::string t;
  for (std::size_t i = 0; t.size() < lines * 32 || i < lines / 5; ++i) {
    t += "fn f" + std::to_string(i) + "(x: u32) -> u32 {\n    // paso\n    let y = x + " + std::to_string(i) +
         ";\n    y * 2\n}\n";
  }
  return t;
}

void BM_RustFromScratch(benchmark::State& st) {
  const std::string text = rust_text(5000);
  const hl::Owner owner = hl::nuevo_propietario();
  for (auto _ : st) {
    // Drops the tree the previous iteration left; otherwise the parse would be incremental from
    // the second iteration on.
    hl::invalidate_tree_cache(hl::Language::Rust, owner);
    benchmark::DoNotOptimize(hl::Highlighter{hl::Language::Rust}.highlight(text, owner));
  }
}
BENCHMARK(BM_RustFromScratch)->Unit(benchmark::kMillisecond);

void BM_RustAfterOneCharacterEdit(benchmark::State& st) {
  std::string text = rust_text(5000);
  const hl::Owner owner = hl::nuevo_propietario();
  // Leaves a tree under this owner for the first edit to adjust.
  hl::Highlighter{hl::Language::Rust}.highlight(text, owner);
  // "x + 1" ⇄ "x + 12" on the third line, alternately inserted and removed.
  const std::size_t at = text.find(";\n", text.find("let y")) ;
  bool inserted = false;
  for (auto _ : st) {
    hl::InputEdit e;
    e.start_byte = static_cast<std::uint32_t>(at);
    // Rows count from 0 and columns are bytes after the preceding line feed: the first body line,
    // "    let y = x + 0;", gives column 17 in both directions.
    e.start_point = {2, static_cast<std::uint32_t>(at - text.rfind('\n', at) - 1)};
    if (!inserted) {
      text.insert(at, "2");
      e.old_end_byte = e.start_byte;
      e.new_end_byte = e.start_byte + 1;
      e.old_end_point = e.start_point;
      e.new_end_point = {2, e.start_point.column + 1};
    } else {
      text.erase(at, 1);
      e.old_end_byte = e.start_byte + 1;
      e.new_end_byte = e.start_byte;
      e.old_end_point = {2, e.start_point.column + 1};
      e.new_end_point = e.start_point;
    }
    // Alternating keeps the text within one byte of its original size, so at stays valid however
    // many iterations run.
    inserted = !inserted;
    // The old tree must learn of the shift before the changed text is parsed against it.
    hl::apply_pending_edits(hl::Language::Rust, {e}, owner);
    benchmark::DoNotOptimize(hl::Highlighter{hl::Language::Rust}.highlight(text, owner));
  }
}
BENCHMARK(BM_RustAfterOneCharacterEdit)->Unit(benchmark::kMillisecond);

void BM_TreeString(benchmark::State& st) {
  const std::string text = rust_text(160);
  const hl::Owner owner = hl::nuevo_propietario();
  // tree_string only reads a stored tree, so one highlight on this thread has to come first.
  hl::Highlighter{hl::Language::Rust}.highlight(text, owner);
  for (auto _ : st) benchmark::DoNotOptimize(hl::tree_string(hl::Language::Rust, owner));
}
BENCHMARK(BM_TreeString)->Unit(benchmark::kMicrosecond);

void BM_RustSmall(benchmark::State& st) {
  const std::string text = rust_text(160);
  const hl::Owner owner = hl::nuevo_propietario();
  for (auto _ : st) {
    hl::invalidate_tree_cache(hl::Language::Rust, owner);
    benchmark::DoNotOptimize(hl::Highlighter{hl::Language::Rust}.highlight(text, owner));
  }
}
BENCHMARK(BM_RustSmall)->Unit(benchmark::kMicrosecond);

}  // namespace
