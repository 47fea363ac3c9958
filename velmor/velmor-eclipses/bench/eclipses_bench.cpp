// One reading (the Sun and the Moon once each) and a day's scan at the
// one-minute floor (1441 readings); a year at that floor is 525,960 readings.
#include <benchmark/benchmark.h>

#include "velmor_eclipses/eclipses.hpp"

namespace {

void lunar_reading(benchmark::State& state) {
  double jd = 2460000.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmor_eclipses::lunar_reading_at(velmor_eclipses::UTC(jd, 0.0)));
    jd += 0.01;
  }
}
BENCHMARK(lunar_reading)->Unit(benchmark::kMicrosecond);

void solar_reading(benchmark::State& state) {
  double jd = 2460000.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmor_eclipses::solar_reading_at(velmor_eclipses::UTC(jd, 0.0)));
    jd += 0.01;
  }
}
BENCHMARK(solar_reading)->Unit(benchmark::kMicrosecond);

void solar_scan_one_day(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmor_eclipses::find_solar_eclipses(2460408.5, 2460409.5, 0.0));  // 2024-04-08
  }
}
BENCHMARK(solar_scan_one_day)->Unit(benchmark::kMillisecond);

}  // namespace
