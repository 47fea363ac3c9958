// One birth-time search over the rectification panel's 120-minute window
// (241 coarse and 121 fine charts, 60 compose calls).

#include <benchmark/benchmark.h>

#include "velmor_engine/rectify.hpp"

namespace {

velmor_model::Chart bench_chart() {
  velmor_model::Chart chart;
  chart.id = *velmor_model::ChartId::from_str("01ARZ3NDEKTSV4RRFFQ69G5FAV");
  chart.contact_id = *velmor_model::ContactId::from_str("01BX5ZZKBKACTAV9WEVGEMMVRZ");
  chart.label = "Mi carta";
  chart.birth_data.year = 1987;
  chart.birth_data.month = 3;
  chart.birth_data.day = 4;
  chart.birth_data.hour = 9;
  chart.birth_data.minute = 15;
  chart.birth_data.tz_offset_minutes = -300;
  chart.birth_data.latitude_deg = -12.0464;
  chart.birth_data.longitude_deg = -77.0428;
  return chart;
}

void BM_Rectificar120(benchmark::State& state) {
  const velmor_model::Chart chart = bench_chart();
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
