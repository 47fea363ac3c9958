// Lookups on a built bundle, as views make them every frame: t of a plain
// message and t_args of a select with two placeables. Reports allocations
// per lookup: the design allows the answer string and nothing else.
//
// The test kit's counter replaces operator new for this binary.

#include <benchmark/benchmark.h>

#include "platform_testkit/allocation_counter.hpp"

#include <cstdint>

#include "volka_localize/localize.hpp"


namespace {

namespace vl = volka_localize;

void report(benchmark::State& state, std::uint64_t before) {
  state.counters["allocations_per_lookup"] = benchmark::Counter(
      static_cast<double>(platform_testkit::allocation_count() - before) / static_cast<double>(state.iterations()));
}

void BM_T(benchmark::State& state) {
  (void)vl::t("velmor-bad-date");  // builds es-PE
  const std::uint64_t before = platform_testkit::allocation_count();
  for (auto _ : state) {
    std::string s = vl::t("velmor-bad-date");
    benchmark::DoNotOptimize(s);
  }
  report(state, before);
}

void BM_TArgs(benchmark::State& state) {
  const vl::TextArg args[] = {{"quienes", "dos"}, {"n", "3"}};
  (void)vl::t_args("velmor-area-1", args);
  const std::uint64_t before = platform_testkit::allocation_count();
  for (auto _ : state) {
    std::string s = vl::t_args("velmor-area-1", args);
    benchmark::DoNotOptimize(s);
  }
  report(state, before);
}

void BM_TArgsPlaceable(benchmark::State& state) {
  const vl::TextArg args[] = {{"n", "1234567"}};
  (void)vl::t_args("velmor-control-f-titulo", args);
  const std::uint64_t before = platform_testkit::allocation_count();
  for (auto _ : state) {
    std::string s = vl::t_args("velmor-control-f-titulo", args);
    benchmark::DoNotOptimize(s);
  }
  report(state, before);
}

}  // namespace

BENCHMARK(BM_T);
BENCHMARK(BM_TArgs);
BENCHMARK(BM_TArgsPlaceable);
