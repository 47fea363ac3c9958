// The rectification operations: what they cost the main thread and what
// their jobs cost the worker. Lima 1990-05-17 12:00 (UTC−5), Placidus.
//
// Main thread (target: at most 1 ms each): the copies a starter makes and
// the thread it starts. The record is one the engine refuses (month 13), so
// every started job ends at once instead of piling up sweeps behind the
// measurement; the main thread's part does not depend on what the job finds.
// The render on display is the real chart's, so the touches copy real cusps.
//
// Worker: a sweep of ±120 min with 3 events and 2 statements, the cusp
// touches at 27 years and the triggers job at 30 years (the primary-directions
// composition and the topocentric directions).

#include <benchmark/benchmark.h>

#include <vector>

#include "velmor_app_fendrix/rectify_ops.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "velmor_render/tension.hpp"

namespace rectify_bench {

namespace ops = velmor_app_fendrix::rectify_ops;
namespace mdl = velmor_app_fendrix::model;

velmor_model::Chart lima() {
  velmor_model::Chart c;
  c.id = *velmor_model::ChartId::from_str("01ARZ3NDEKTSV4RRFFQ69G5FAV");
  c.label = "Lima 1990";
  auto& b = c.birth_data;
  b.year = 1990, b.month = 5, b.day = 17, b.hour = 12, b.minute = 0, b.second = 0.0;
  b.tz_offset_minutes = -300;
  b.latitude_deg = -12.0464, b.longitude_deg = -77.0428, b.altitude_m = 154.0;
  c.config.house_system = velmor_model::HouseSystem::Placidus;
  return c;
}

std::vector<velmor_corpus::semantica::Afirmacion> afirmaciones() {
  return {{"me casé joven", {"casé"}, velmor_corpus::semantica::kFavorable, 7},
          {"perdí el trabajo", {"trabajo"}, velmor_corpus::semantica::kAdversa, 10}};
}

// The model as the window holds it, then the record swapped for a refused one.
void preparar(mdl::Model& m) {
  m.chart = lima();
  m.tabs.assign(1, mdl::OpenTab{});
  m.tabs[0].chart = m.chart;
  velmor_app_fendrix::update::recompute_chart(m);
  m.chart.birth_data.month = 13;
  m.rect_ages = {12.5, 18.3, 27.0};
  m.afirmaciones = afirmaciones();
}

template <void (*Arrancar)(mdl::Model&, const ops::Handle&)>
void BM_HiloPrincipal(benchmark::State& state) {
  mdl::Model m;
  preparar(m);
  const ops::Handle h = ops::Handle::sin_loop();
  for (auto _ : state) {
    m.rect_busy = {};
    Arrancar(m, h);
    benchmark::DoNotOptimize(m.rect_busy);
  }
}

// The thread start alone, with a job that does nothing: the floor under the
// three rows above.
void BM_SoloElHilo(benchmark::State& state) {
  const ops::Handle h = ops::Handle::sin_loop();
  for (auto _ : state) h.spawn([] { return mdl::Msg{mdl::msg::Empty{}}; });
}

void BM_BarridoEnElTrabajador(benchmark::State& state) {
  const ops::PedidoBarrido p{lima(), {12.5, 18.3, 27.0}, afirmaciones(), true};
  for (auto _ : state) {
    auto r = ops::barrer(p);
    benchmark::DoNotOptimize(r);
  }
}

void BM_ToquesEnElTrabajador(benchmark::State& state) {
  mdl::Model m;
  m.chart = lima();
  m.tabs.assign(1, mdl::OpenTab{});
  m.tabs[0].chart = m.chart;
  velmor_app_fendrix::update::recompute_chart(m);
  ops::PedidoToques p{m.chart, 0, 27.0, {}, {}};
  p.cuspides = velmor_render::tension::cuspides_de(m.render).value_or(std::vector<float>{});
  p.cuspides_topo = velmor_render::tension::cuspides_de_modulo(m.render, "topocentric").value_or(std::vector<float>{});
  for (auto _ : state) {
    auto r = ops::tocar(p);
    benchmark::DoNotOptimize(r);
  }
}

void BM_TriggersEnElTrabajador(benchmark::State& state) {
  const ops::PedidoTriggers p{lima(), 0, 30.0, true};
  for (auto _ : state) {
    auto r = ops::disparar(p);
    benchmark::DoNotOptimize(r);
  }
}

BENCHMARK(BM_HiloPrincipal<ops::run_rectify>)->Name("BM_HiloPrincipal/run_rectify")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HiloPrincipal<ops::compute_toques>)->Name("BM_HiloPrincipal/compute_toques")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HiloPrincipal<ops::compute_triggers>)
    ->Name("BM_HiloPrincipal/compute_triggers")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoloElHilo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarridoEnElTrabajador)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToquesEnElTrabajador)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriggersEnElTrabajador)->Unit(benchmark::kMillisecond);

}  // namespace rectify_bench
