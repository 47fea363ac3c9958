// One reading (the Sun and the Moon once each) and a day's scan at the
// one-minute floor (1441 readings); a year at that floor is 525,960 readings.
// Beside the scan, Swiss Ephemeris's search for the next solar eclipse from
// the same start (swe_sol_eclipse_when_glob on its DE431-based files), each
// iteration a day later so that no cache of either side keeps the last one.
#include <benchmark/benchmark.h>
#include <swephexp.h>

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
  double jd = 2460408.5;  // 2024-04-08
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmor_eclipses::find_solar_eclipses(jd, jd + 1.0, 0.0));
    jd += 1.0;
  }
}
BENCHMARK(solar_scan_one_day)->Unit(benchmark::kMillisecond);

void swe_next_solar_eclipse(benchmark::State& state) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  double jd = 2460408.5;
  double tret[10];
  char serr[AS_MAXCH];
  for (auto _ : state) {
    benchmark::DoNotOptimize(swe_sol_eclipse_when_glob(jd, SEFLG_SWIEPH, 0, tret, 0, serr));
    jd += 1.0;
  }
}
BENCHMARK(swe_next_solar_eclipse)->Unit(benchmark::kMillisecond);

}  // namespace
