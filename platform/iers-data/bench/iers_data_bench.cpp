// Inflating and parsing the built-in rows is the one step paid on first use
// (the library keeps the result); its cost is bounded by the data size.
#include <benchmark/benchmark.h>

#include "inflate.hpp"

using platform_iers_data::detail::inflate_series;
using platform_iers_data::detail::Series;

static void BM_InflateC04(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(inflate_series(Series::C04).size());
}
BENCHMARK(BM_InflateC04)->Unit(benchmark::kMillisecond);

static void BM_InflateFinals(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(inflate_series(Series::Finals).size());
}
BENCHMARK(BM_InflateFinals)->Unit(benchmark::kMillisecond);

static void BM_LookupAfterFirstUse(benchmark::State& state) {
  platform_iers_data::c04();
  for (auto _ : state) benchmark::DoNotOptimize(platform_iers_data::c04().size());
}
BENCHMARK(BM_LookupAfterFirstUse);
