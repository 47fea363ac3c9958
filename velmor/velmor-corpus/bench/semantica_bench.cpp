// Reading a long statement against a corpus whose house passage is as long,
// at 1, 16 and 64 KiB of each (the other eleven houses 512 bytes): the time
// should grow linearly.

#include <benchmark/benchmark.h>

#include <string>

#include "velmor_corpus/semantica.hpp"

namespace {

using velmor_corpus::CombinacionId;
using velmor_corpus::Corpus;

// A distinct letters-only word per number, never a Spanish one.
std::string made_up(std::size_t n) {
  std::string w = "qz";
  for (std::size_t i = 0; i < 4; ++i, n /= 26) w += static_cast<char>('a' + n % 26);
  return w;
}

// About `bytes` of distinct words from `first` on.
std::string words_from(std::size_t first, std::size_t bytes) {
  std::string t;
  for (std::size_t i = first; t.size() < bytes; ++i) t += made_up(i) + " ";
  return t;
}

void BM_LeerLongStatement(benchmark::State& st) {
  const auto bytes = static_cast<std::size_t>(st.range(0));
  Corpus c;
  for (std::uint8_t h = 1; h <= 12; ++h) {
    c.pasajes.push_back({{CombinacionId::Casa{h}}, words_from(h * 100'000u, h == 5 ? bytes : 512), "vocabulario", {}, {}});
  }
  // Half of the statement's words are in house 5's long passage.
  const std::string statement = words_from(500'000 + bytes / 14, bytes) + "le va mal";
  for (auto _ : st) benchmark::DoNotOptimize(velmor_corpus::semantica::leer(statement, c));
  st.SetLabel(std::to_string(bytes / 7) + " words each");
}
BENCHMARK(BM_LeerLongStatement)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
