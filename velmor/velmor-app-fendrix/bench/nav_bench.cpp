// A rename in the navigation tree on the library of 1,000 charts under 200
// contacts in 20 groups (a real SQLite file). refresh_nav runs on the main
// thread after every change of the library; its target is within a frame,
// 16 ms. The whole confirm, the store's write included, is measured beside it.

#include <benchmark/benchmark.h>

#include <string>

#include "biblioteca_mil.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"

namespace {

namespace nav_ops = velmor_app_fendrix::nav_ops;

// The model over the library, its tree built; `key` a chart of the last contact.
struct Arbol {
  bench_apoyo::BibliotecaMil biblioteca;
  velmor_app_fendrix::model::Model m;
  std::string key;
  bool listo = false;
  Arbol() {
    if (!biblioteca.store()) return;
    m.store = *biblioteca.store();
    nav_ops::refresh_nav(m);
    key = m.nav.back().key;
    listo = true;
  }
};

void BM_RefreshNavTrasRenombrar(benchmark::State& state) {
  Arbol a;
  if (!a.listo) {
    state.SkipWithError("library");
    return;
  }
  const auto id = velmor_app_fendrix::library::parse_chart_key(a.key);
  std::uint64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (void)a.m.store->rename_chart(*id, "carta " + std::to_string(++n));
    state.ResumeTiming();
    nav_ops::refresh_nav(a.m);
    benchmark::DoNotOptimize(a.m.nav.data());
  }
  state.counters["nodos"] = static_cast<double>(a.m.nav.size());
}
BENCHMARK(BM_RefreshNavTrasRenombrar)->Unit(benchmark::kMillisecond);

void BM_ConfirmarRenombre(benchmark::State& state) {
  Arbol a;
  if (!a.listo) {
    state.SkipWithError("library");
    return;
  }
  std::uint64_t n = 0;
  for (auto _ : state) {
    nav_ops::start_rename(a.m, a.key);
    a.m.rename_input.set_text("carta " + std::to_string(++n));
    nav_ops::commit_rename(a.m);
    benchmark::DoNotOptimize(a.m.nav.data());
  }
}
BENCHMARK(BM_ConfirmarRenombre)->Unit(benchmark::kMillisecond);

}  // namespace
