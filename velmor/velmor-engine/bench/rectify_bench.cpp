// One birth-time search over the rectification panel's 120-minute window
// (241 coarse and 121 fine charts, 60 compose calls).

#include <benchmark/benchmark.h>

#include "records.hpp"
#include "velmor_engine/rectify.hpp"

namespace {

void BM_Rectificar120(benchmark::State& state) {
  const velmor_model::Chart chart = velmor_engine::testing::lima_chart();
  const velmor_engine::EventoConocido events[] = {{23.5}, {41.0}};
  // "money always goes badly" (2nd house, adverse), "marriage goes well" (7th, favourable)
  const velmor_corpus::semantica::Afirmacion statements[] = {
      {"El dinero siempre le va mal", {"dinero"}, velmor_corpus::semantica::kAdversa, 2},
      {"Le va bien en el matrimonio", {"matrimonio"}, velmor_corpus::semantica::kFavorable, 7},
  };
  for (auto _ : state) {
    auto r = velmor_engine::rectify::rectificar(chart, events, statements, 120, "naibod");
    if (!r) state.SkipWithError("rectificar failed");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_Rectificar120)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
