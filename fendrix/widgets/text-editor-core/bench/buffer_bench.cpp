// Buffer operations on texts of 10 KB, 1 MB and 16 MB. Each should cost
// time logarithmic in the size (a few tree levels more per 16× of text);
// nothing is asserted, the figures are read.

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>

#include "fendrix_widget_text_editor_core/buffer.hpp"

namespace {

using fendrix_widget_text_editor_core::buffer::Buffer;

// Lines of about 60 characters with some two-byte letters, the shape of
// source code or prose.
const Buffer& sample(std::size_t bytes) {
  static std::map<std::size_t, Buffer> made;
  auto it = made.find(bytes);
  if (it != made.end()) return it->second;
  std::string text;
  text.reserve(bytes + 100);
  std::mt19937 rng(1);
  while (text.size() < bytes) {
    const std::size_t len = 20 + rng() % 80;
    for (std::size_t i = 0; i < len; ++i) text += (i % 17 == 5) ? "ñ" : std::string(1, static_cast<char>('a' + rng() % 26));
    text += '\n';
  }
  return made.emplace(bytes, Buffer::from_str(text)).first->second;
}

void BM_InsertAndDelete(benchmark::State& state) {
  Buffer b = sample(static_cast<std::size_t>(state.range(0)));
  std::mt19937 rng(2);
  for (auto _ : state) {
    const std::size_t at = rng() % b.len_chars();
    b.insert(at, "x");
    const std::size_t del = rng() % (b.len_chars() - 1);
    b.delete_range(del, del + 1);
  }
}

void BM_CharToLine(benchmark::State& state) {
  const Buffer& b = sample(static_cast<std::size_t>(state.range(0)));
  std::mt19937 rng(3);
  for (auto _ : state) benchmark::DoNotOptimize(b.char_to_line(rng() % b.len_chars()));
}

void BM_LineToChar(benchmark::State& state) {
  const Buffer& b = sample(static_cast<std::size_t>(state.range(0)));
  std::mt19937 rng(4);
  for (auto _ : state) benchmark::DoNotOptimize(b.nucleo.line_to_char(rng() % b.len_lines()));
}

void BM_LineLenChars(benchmark::State& state) {
  const Buffer& b = sample(static_cast<std::size_t>(state.range(0)));
  std::mt19937 rng(5);
  for (auto _ : state) benchmark::DoNotOptimize(b.line_len_chars(rng() % b.len_lines()));
}

void BM_CopyBuffer(benchmark::State& state) {
  const Buffer& b = sample(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    Buffer copy = b;
    benchmark::DoNotOptimize(copy);
  }
}

#define SIZES Arg(10 << 10)->Arg(1 << 20)->Arg(16 << 20)
BENCHMARK(BM_InsertAndDelete)->SIZES;
BENCHMARK(BM_CharToLine)->SIZES;
BENCHMARK(BM_LineToChar)->SIZES;
BENCHMARK(BM_LineLenChars)->SIZES;
BENCHMARK(BM_CopyBuffer)->SIZES;

}  // namespace
