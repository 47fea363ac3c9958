// One ELP/MPP02 evaluation (3,410 terms, a sine and cosine each) beside the
// Swiss Ephemeris Moon from its DE431-based files, and the allocations per
// evaluation (the counter must read 0).
#include <benchmark/benchmark.h>

#include <swephexp.h>

#include "platform_testkit/allocation_counter.hpp"
#include "velmor_ephemeris/moon.hpp"

namespace {

using velmor_ephemeris::moon::ElpMpp02Moon;

void BM_ElpMpp02GeocentricState(benchmark::State& state) {
  const ElpMpp02Moon moon{false};
  double jd2 = 0.0;
  const auto before = platform_testkit::allocation_count();
  for (auto _ : state) {
    auto s = moon.geocentric_state_icrs(2460000.5, jd2);
    benchmark::DoNotOptimize(s);
    jd2 += 0.37;
  }
  state.counters["allocs_per_eval"] = benchmark::Counter(
      static_cast<double>(platform_testkit::allocation_count() - before), benchmark::Counter::kAvgIterations);
  state.counters["terms"] = 3410;
}
BENCHMARK(BM_ElpMpp02GeocentricState);

void BM_SweCalcMoon(benchmark::State& state) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const int flags = SEFLG_SWIEPH | SEFLG_J2000 | SEFLG_ICRS | SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_TRUEPOS |
                    SEFLG_NOABERR | SEFLG_NOGDEFL | SEFLG_SPEED;
  double jd = 2460000.5;
  for (auto _ : state) {
    double xx[6];
    char serr[AS_MAXCH];
    benchmark::DoNotOptimize(swe_calc(jd, SE_MOON, flags, xx, serr));
    benchmark::DoNotOptimize(xx);
    jd += 0.37;
  }
}
BENCHMARK(BM_SweCalcMoon);

}  // namespace
