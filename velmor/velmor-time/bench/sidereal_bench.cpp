// GMST and GAST beside ERFA (eraGmst06, eraGst06a), with allocation counts.
// GAST pays for the IAU 2006/2000A nutation (1365 terms) and the CIO locator.

#include <benchmark/benchmark.h>
#include <erfa.h>

#include "platform_testkit/allocation_counter.hpp"
#include "velmor_time/sidereal/gast.hpp"
#include "velmor_time/sidereal/gmst.hpp"

namespace {

using velmor_time::scales::tt::TT;
using velmor_time::scales::ut1::UT1;

void BM_Gmst(benchmark::State& state) {
  const UT1 ut1(2460000.5, 0.25);
  const TT tt(2460000.5, 0.2508);
  const std::uint64_t before = platform_testkit::allocation_count();
  for (auto _ : state) benchmark::DoNotOptimize(velmor_time::sidereal::gmst::GMST::from_ut1_and_tt(ut1, tt));
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(platform_testkit::allocation_count() - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Gmst);

void BM_EraGmst06(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(eraGmst06(2460000.5, 0.25, 2460000.5, 0.2508));
}
BENCHMARK(BM_EraGmst06);

void BM_Gast(benchmark::State& state) {
  const UT1 ut1(2460000.5, 0.25);
  const TT tt(2460000.5, 0.2508);
  const std::uint64_t before = platform_testkit::allocation_count();
  for (auto _ : state) benchmark::DoNotOptimize(velmor_time::sidereal::gast::GAST::from_ut1_and_tt(ut1, tt));
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(platform_testkit::allocation_count() - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Gast);

void BM_EraGst06a(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(eraGst06a(2460000.5, 0.25, 2460000.5, 0.2508));
}
BENCHMARK(BM_EraGst06a);

}  // namespace
