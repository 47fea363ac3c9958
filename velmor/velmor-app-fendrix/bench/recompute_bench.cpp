// recompute_chart runs on the main thread inside update after almost every
// chart option: 1, 4 and 8 tabs of the example chart with the default
// overlays. Warm: the engine's natal cache already holds the charts (the
// usual case, an overlay or harmonic switched). Cold: every tab's birth
// moment is new, so each natal chart is computed afresh. Target: a warm
// recomputation of one tab within one frame (16 ms); tabs_per_s gives the
// time per tab.

#include <benchmark/benchmark.h>

#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace {

void preparar(velmor_app_fendrix::model::Model& m, std::size_t tabs) {
  m.tabs.clear();
  const auto chart = velmor_app_fendrix::engine::sample_chart();
  for (std::size_t i = 0; i < tabs; ++i) m.tabs.push_back({std::nullopt, chart, {}});
}

void BM_RecomputeWarm(benchmark::State& state) {
  velmor_app_fendrix::model::Model m;
  preparar(m, static_cast<std::size_t>(state.range(0)));
  velmor_app_fendrix::update::recompute_chart(m);
  for (auto _ : state) {
    velmor_app_fendrix::update::recompute_chart(m);
    benchmark::DoNotOptimize(m.render);
  }
  state.counters["tabs_per_s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RecomputeCold(benchmark::State& state) {
  velmor_app_fendrix::model::Model m;
  preparar(m, static_cast<std::size_t>(state.range(0)));
  double step = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& tab : m.tabs) {
      step += 0.001;  // a birth moment the cache has never seen
      tab.chart.birth_data.second = step;
      if (step > 59.0) step = 0.0;
    }
    state.ResumeTiming();
    velmor_app_fendrix::update::recompute_chart(m);
    benchmark::DoNotOptimize(m.render);
  }
  state.counters["tabs_per_s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_RecomputeWarm)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomputeCold)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
