// compute() of a default chart: cold (every call a new offset, so the natal
// chart is computed) and cached (the same record again: a cache hit, then the
// render model, aspects and table rebuilt).

#include <benchmark/benchmark.h>

#include "velmor_engine/engine.hpp"

namespace {

velmor_model::Chart default_chart() {
  velmor_model::Chart chart;
  chart.id = *velmor_model::ChartId::from_str("01ARZ3NDEKTSV4RRFFQ69G5FAV");
  chart.label = "Lima";
  chart.birth_data.year = 1990;
  chart.birth_data.month = 5;
  chart.birth_data.day = 17;
  chart.birth_data.hour = 10;
  chart.birth_data.minute = 30;
  chart.birth_data.tz_offset_minutes = -300;
  chart.birth_data.latitude_deg = -12.05;
  chart.birth_data.longitude_deg = -77.04;
  return chart;
}

void BM_ComputeCold(benchmark::State& state) {
  const velmor_model::Chart chart = default_chart();
  std::int64_t minutes = 0;
  for (auto _ : state) {
    auto model = velmor_engine::compute_at_offset(chart, ++minutes);  // a new cache key each time
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_ComputeCold)->Unit(benchmark::kMicrosecond);

void BM_ComputeCached(benchmark::State& state) {
  const velmor_model::Chart chart = default_chart();
  (void)velmor_engine::compute(chart);
  for (auto _ : state) {
    auto model = velmor_engine::compute(chart);
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_ComputeCached)->Unit(benchmark::kMicrosecond);

}  // namespace
