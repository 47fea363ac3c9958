// The event search on a closure that costs next to nothing, so the figures are
// the search's own: evaluations per search (about window/step + 1 for the scan
// plus the bisection) and heap allocations per search (none for find_root,
// only the growth of the result list for find_all_roots), counted by the
// test kit's replaced operator new.
#include <cmath>

#include <benchmark/benchmark.h>

#include "platform_testkit/allocation_counter.hpp"

#include "velmor_sky/event_search.hpp"

namespace {

using velmor_sky::SkyError;
using velmor_sky::event_search::find_all_roots;
using velmor_sky::event_search::find_root;
using velmor_sky::event_search::SearchConfig;
using velmor_sky::instant::Instant;

// One crossing a day, at 0.37 d past each noon; the settings of a station search.
const SearchConfig kConfig{21600.0, 30.0, 80};

void BM_FindRootThirtyDays(benchmark::State& state) {
  long evaluations = 0;
  const auto before = platform_testkit::allocation_count();
  for (auto _ : state) {
    auto f = [&evaluations](const Instant& t) -> std::expected<double, SkyError> {
      ++evaluations;
      return t.jd() < 2451574.37 ? 1.0 : -1.0;  // a crossing near the end of the window
    };
    auto r = find_root(Instant(2451545.0, 0.0), Instant(2451575.0, 0.0), kConfig, f);
    benchmark::DoNotOptimize(r);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["evaluations"] = static_cast<double>(evaluations) / n;
  state.counters["allocations"] = static_cast<double>(platform_testkit::allocation_count() - before) / n;
}
BENCHMARK(BM_FindRootThirtyDays);

void BM_FindAllRootsThirtyDays(benchmark::State& state) {
  long evaluations = 0;
  const auto before = platform_testkit::allocation_count();
  for (auto _ : state) {
    auto f = [&evaluations](const Instant& t) -> std::expected<double, SkyError> {
      ++evaluations;
      return std::sin(2.0 * 3.141592653589793 * (t.jd() - 2451545.12));
    };
    auto r = find_all_roots(Instant(2451545.0, 0.0), Instant(2451575.0, 0.0), kConfig, f);
    benchmark::DoNotOptimize(r);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["evaluations"] = static_cast<double>(evaluations) / n;
  state.counters["allocations"] = static_cast<double>(platform_testkit::allocation_count() - before) / n;
}
BENCHMARK(BM_FindAllRootsThirtyDays);

}  // namespace
