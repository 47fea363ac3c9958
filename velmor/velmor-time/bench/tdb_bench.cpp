// TDB−TT: one evaluation is the 787 sines of the series plus about 25 more,
// a TDB → TT conversion three evaluations; neither allocates on success.
// Each runs beside ERFA's eraDtdb, and the "allocs" counter must read 0.

#include <benchmark/benchmark.h>
#include <erfa.h>

#include "platform_testkit/allocation_counter.hpp"
#include "velmor_core/location/core.hpp"
#include "velmor_time/scales/conversions/tt_tdb.hpp"
#include "velmor_time/scales/tdb.hpp"
#include "velmor_time/scales/tt.hpp"

namespace {

using velmor_time::scales::conversions::tt_tdb::compute_tdb_tt_offset;
using velmor_time::scales::conversions::tt_tdb::greenwich_location;

// Times the TDB−TT offset and the conversions built on it, with ERFA's series as the yardstick.
// The library benchmarks read the allocation count before their loop and hand it to this helper
// afterwards, which reports the growth per iteration. The offset benchmarks move the date at each
// step, while the conversions repeat one fixed instant.
void report_allocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(platform_testkit::allocation_count() - before),
                                                benchmark::Counter::kAvgIterations);
}

void BM_TdbMinusTt(benchmark::State& state) {
  const auto where = greenwich_location();
  velmor_time::julian::JulianDate date{2451545.0, 0.123};
  const std::uint64_t before = platform_testkit::allocation_count();
  for (auto _ : state) {
    benchmark::DoNotOptimize(compute_tdb_tt_offset(date, 0.76543, where));
    // Gives each evaluation a new date; 1e-7 day is 8.64 ms, so a million iterations cover only
    // 0.1 day.
    date.jd2 += 1e-7;
  }
  report_allocations(state, before);
}
BENCHMARK(BM_TdbMinusTt);

void BM_EraDtdb(benchmark::State& state) {
  const auto where = greenwich_location();
  // The observer's geocentric pair in km is worked out once, so the loop times eraDtdb alone.
  const auto uv = *where.to_geocentric_km();
  double jd2 = 0.123;
  for (auto _ : state) {
    benchmark::DoNotOptimize(eraDtdb(2451545.0, jd2, 0.76543, where.longitude, uv.first, uv.second));
    // Same start and step as BM_TdbMinusTt, so both walk through the same dates.
    jd2 += 1e-7;
  }
}
BENCHMARK(BM_EraDtdb);

void BM_TtToTdbGreenwich(benchmark::State& state) {
  velmor_time::scales::tt::TT tt(2460000.5, 0.25);
  const std::uint64_t before = platform_testkit::allocation_count();
  for (auto _ : state) benchmark::DoNotOptimize(tt.to_tdb_greenwich());
  report_allocations(state, before);
}
BENCHMARK(BM_TtToTdbGreenwich);

void BM_TdbToTtGreenwich(benchmark::State& state) {
  // The same digits as the TT benchmark, read here as TDB.
  velmor_time::scales::tdb::TDB tdb(2460000.5, 0.25);
  const std::uint64_t before = platform_testkit::allocation_count();
  for (auto _ : state) benchmark::DoNotOptimize(tdb.to_tt_greenwich());
  report_allocations(state, before);
}
BENCHMARK(BM_TdbToTtGreenwich);

}  // namespace
