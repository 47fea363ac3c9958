// One frame of the demo on the real stack (SDL window, lavapipe, the scene
// renderer): a full frame after a message, and a retained re-present. Needs a
// display: run under `xvfb-run -a`. A process builds one event loop, so the
// benchmarks run inside the first frame of one run (this binary's own main).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "demo/demo_app.hpp"
#include "fendrix_ui/run.hpp"

namespace {

using namespace fendrix_ui;
using Rt = Runtime<demo::DemoApp, TraitsProduccion>;

Rt* g_rt = nullptr;  // the running runtime, while the benchmarks run

void en_cuadro(benchmark::State& state, const std::function<void(Rt&)>& cuerpo) {
  if (g_rt == nullptr) {
    state.SkipWithError("needs a display (xvfb-run -a)");
    return;
  }
  cuerpo(*g_rt);
}

void BM_FullFrameAfterAMessage(benchmark::State& state) {
  en_cuadro(state, [&](Rt& rt) {
    for (auto _ : state) {
      rt.dispatch_model(1);
      eventloop::redraw::handle_redraw(rt);
    }
  });
}
BENCHMARK(BM_FullFrameAfterAMessage)->Unit(benchmark::kMillisecond);

void BM_RetainedRePresent(benchmark::State& state) {
  en_cuadro(state, [&](Rt& rt) {
    const std::uint64_t antes = eventloop::perf::RETENIDOS.load();
    for (auto _ : state) eventloop::redraw::handle_redraw(rt);
    state.counters["retenidos"] = static_cast<double>(eventloop::perf::RETENIDOS.load() - antes);
  });
}
BENCHMARK(BM_RetainedRePresent)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (std::getenv("DISPLAY") == nullptr) {
    benchmark::RunSpecifiedBenchmarks();
    return 0;
  }
  TraitsProduccion traits;
  demo::DemoApp app;
  run_con(CrearBackend(&platform_window::create_sdl_backend), traits, app, nullptr,
          std::function<void(Rt&)>([&](Rt& rt) {
            rt.al_redibujar([&](Rt& r) {
              eventloop::redraw::handle_redraw(r);  // the first frame: pipelines and fonts warm
              g_rt = &r;
              benchmark::RunSpecifiedBenchmarks();
              g_rt = nullptr;
              r.al_redibujar([](Rt&) {});
              r.handle.post_evento(UserEvent<int>{UserEvent<int>::Exit{}});
            });
          }));
  benchmark::Shutdown();
  return 0;
}
