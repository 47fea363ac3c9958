// The statistics' cost when FENDRIX_PERF is unset: what every frame and
// every event callback pays (one read of a cached cell).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>

#include "fendrix_ui/eventloop/perf.hpp"

namespace {

using namespace fendrix_ui::eventloop;

void BM_FrameWithStatisticsOff(benchmark::State& state) {
  ::unsetenv("FENDRIX_PERF");
  for (auto _ : state) {
    if (const auto n = perf::interval()) {
      perf::FrameSample s{};
      s.total_us = perf::hueco();
      perf::submit(s);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameWithStatisticsOff);

void BM_CallbackWithStatisticsOff(benchmark::State& state) {
  ::unsetenv("FENDRIX_PERF");
  for (auto _ : state) {
    std::optional<perf::CronometroOtros> cronometro;
    if (perf::interval()) cronometro.emplace();
    benchmark::DoNotOptimize(cronometro);
  }
}
BENCHMARK(BM_CallbackWithStatisticsOff);

}  // namespace
