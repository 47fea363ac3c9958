// Lookups are binary searches over scaled-integer records, with nothing
// cached; building the provider from the built-in rows is the one-off cost.
#include <benchmark/benchmark.h>

#include "velmor_coords/eop.hpp"

static void BM_ProviderBundled(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(velmor_coords::eop::EopProvider::bundled()->time_span());
}
BENCHMARK(BM_ProviderBundled)->Unit(benchmark::kMillisecond);

static void BM_GetLinear(benchmark::State& state) {
  const auto provider = *velmor_coords::eop::EopProvider::bundled();
  double mjd = 45000.3;
  for (auto _ : state) {
    benchmark::DoNotOptimize(provider.get(mjd));
    mjd += 0.77;
    if (mjd > 61600) mjd = 45000.3;
  }
}
BENCHMARK(BM_GetLinear);
