// One message through update on a model of working size: 8 tabs of the
// example chart and a library tree of 1,000 charts. GraphicPan is the
// message of every pointer move on the graphic, so the frame around its
// handler (notice, jobs, hosted teeth, open dock item) is paid per event.
// Target: a few microseconds, and no allocation: the model moves through.

#include <benchmark/benchmark.h>

#include <string>

#include "platform_testkit/allocation_counter.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace {

namespace vm = velmor_app_fendrix::model;
namespace up = velmor_app_fendrix::update;

vm::Model modelo_de_trabajo() {
  vm::Model m;
  m.chart = velmor_app_fendrix::engine::sample_chart();
  m.tabs.clear();
  for (int i = 0; i < 8; ++i) m.tabs.push_back({"h:" + std::to_string(i), m.chart, {}});
  up::recompute_chart(m);
  for (int i = 0; i < 1000; ++i) {
    velmor_app_fendrix::library::NavNode n;
    n.key = "h:" + std::to_string(i);
    n.label = "Carta " + std::to_string(i);
    n.parent = "c:" + std::to_string(i / 5);
    n.chart_id = std::to_string(i);
    n.depth = 2;
    n.kind = velmor_app_fendrix::library::NavKind::Chart;
    m.nav.push_back(std::move(n));
  }
  m.estrellas_dirty = false;
  return m;
}

void BM_UpdateGraphicPan(benchmark::State& state) {
  vm::Model m = modelo_de_trabajo();
  auto h = up::Handle::sin_loop();
  std::uint64_t asignadas = 0;
  for (auto _ : state) {
    const std::uint64_t antes = platform_testkit::allocation_count();
    m = up::update(std::move(m), vm::msg::GraphicPan{0.5f, -0.5f}, h);
    asignadas += platform_testkit::allocation_count() - antes;
    benchmark::DoNotOptimize(m.pan);
  }
  state.counters["allocs_per_msg"] = double(asignadas) / double(state.iterations());
}
BENCHMARK(BM_UpdateGraphicPan)->Unit(benchmark::kNanosecond);

}  // namespace
