// Costs of the scans that build no index: a search folds all 33,890 names, a
// nearest-city query computes 33,890 haversines; and one zone offset lookup.

#include <chrono>

#include <benchmark/benchmark.h>

#include "velmor_cities/cities.hpp"

namespace {

void BM_SearchLimit8(benchmark::State& state) {
  velmor_cities::all();  // the one-time parse stays out of the timing
  for (auto _ : state) benchmark::DoNotOptimize(velmor_cities::search("lima", 8));
}
BENCHMARK(BM_SearchLimit8);

void BM_NearestCity(benchmark::State& state) {
  velmor_cities::all();
  for (auto _ : state) benchmark::DoNotOptimize(velmor_cities::ciudad_mas_cercana(-12.05, -77.04));
}
BENCHMARK(BM_NearestCity);

void BM_OffsetMinutesAt(benchmark::State& state) {
  const auto local = std::chrono::local_days{std::chrono::year{1987} / 3 / 14} + std::chrono::hours{15};
  for (auto _ : state) benchmark::DoNotOptimize(velmor_cities::offset_minutes_at("America/Lima", local));
}
BENCHMARK(BM_OffsetMinutesAt);

}  // namespace
