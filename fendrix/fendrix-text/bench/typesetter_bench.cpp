// Creating a typesetter (the system's fonts plus four embedded faces, the
// monospace scan), and a cache hit for a 20-character label (key copy, one
// lookup, a deep copy of the stored layout).

#include <benchmark/benchmark.h>

#include "fendrix_text/typesetter.hpp"

namespace {

void BM_TypesetterNew(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fendrix_text::Typesetter::create());
}
BENCHMARK(BM_TypesetterNew)->Unit(benchmark::kMillisecond);

void BM_CacheHit20(benchmark::State& state) {
  fendrix_text::Typesetter ts;
  const std::string label = "Ascendente en Libra.";  // 20 characters
  const auto lay = [&] {
    return ts.layout(label, 14, std::nullopt, fendrix_text::TextAlign::Start, 1.2f, false, std::nullopt, 400, false,
                     false, 0, 0);
  };
  lay();
  for (auto _ : state) benchmark::DoNotOptimize(lay());
  state.counters["shaped"] = static_cast<double>(ts.shaped_count());
}
BENCHMARK(BM_CacheHit20)->Unit(benchmark::kMicrosecond);

}  // namespace
