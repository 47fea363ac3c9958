// The first parse of the built-in world map (about 1 MB of JSON), which the
// first paint of the astro-cartography map pays on the UI thread.
#include <benchmark/benchmark.h>

#include "detail/world.hpp"
#include "kirvan_geo_core/basemap.hpp"
#include "kirvan_geo_core/parsers.hpp"

namespace {

void BM_WorldFirstParse(benchmark::State& state) {
  const auto text = kirvan_geo_core::basemap::detail::world_text();
  for (auto _ : state) {
    auto r = kirvan_geo_core::parsers::parse_into(text, kirvan_geo_core::basemap::kWorldBudget);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WorldFirstParse)->Unit(benchmark::kMillisecond);

}  // namespace
