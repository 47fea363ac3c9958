// compute() of the tests' Lima chart: cold (every call a new offset, so the natal
// chart is computed) and cached (the same record again: a cache hit, then the
// render model, aspects and table rebuilt).

#include <benchmark/benchmark.h>

#include "records.hpp"
#include "velmor_engine/engine.hpp"

namespace {

void BM_ComputeCold(benchmark::State& state) {
  const velmor_model::Chart chart = velmor_engine::testing::lima_chart();
  std::int64_t minutes = 0;
  for (auto _ : state) {
    auto model = velmor_engine::compute_at_offset(chart, ++minutes);  // a new cache key each time
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_ComputeCold)->Unit(benchmark::kMicrosecond);

void BM_ComputeCached(benchmark::State& state) {
  const velmor_model::Chart chart = velmor_engine::testing::lima_chart();
  (void)velmor_engine::compute(chart);
  for (auto _ : state) {
    auto model = velmor_engine::compute(chart);
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_ComputeCached)->Unit(benchmark::kMicrosecond);

}  // namespace
