// One frame of the demo on the real stack (SDL window, lavapipe, the scene
// renderer), with its chart wheel and without its GPU painter (whose pass
// rules the retained re-present out): the retained re-present, a hover
// change, a text change, a new chart (the wheel turned) and a full frame
// after a message that changes the text, beside the acquire-and-present floor
// under them all. Each case reports the counters that
// show the path it took: re-presents and those that rendered nothing, tiles
// drawn per frame. Needs a display: run under `xvfb-run -a`; at scale 2 with
// `Xft.dpi: 192` in the server's resources; on two cores under
// `taskset -c 0,1`. A process builds one event loop, so the benchmarks run
// inside the first frame of one run (this binary's own main).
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

// Tiles drawn, frames and re-presents over the benchmark's loop.
struct Cuentas {
  const Rt& rt;
  fendrix_raster::RenderTotals antes = rt.state->renderer->totals();
  std::uint64_t retenidos = eventloop::perf::RETENIDOS.load(), conservados = eventloop::perf::CONSERVADOS.load();
  void informar(benchmark::State& state) const {
    const auto& ahora = rt.state->renderer->totals();
    const double n = static_cast<double>(state.iterations());
    state.counters["retenidos"] = static_cast<double>(eventloop::perf::RETENIDOS.load() - retenidos) / n;
    state.counters["sin_render"] = static_cast<double>(eventloop::perf::CONSERVADOS.load() - conservados) / n;
    state.counters["renders"] = static_cast<double>(ahora.renders - antes.renders) / n;
    state.counters["mosaicos"] = static_cast<double>(ahora.tiles_drawn - antes.tiles_drawn) / n;
    state.counters["de"] = static_cast<double>(rt.state->renderer->last_stats().tiles);
    state.counters["ancho"] = static_cast<double>(rt.state->surface->width());
  }
};

// A message, then its frame: always a full frame.
void cuadro_tras(Rt& rt, int msg) {
  rt.dispatch_model(msg);
  eventloop::redraw::handle_redraw(rt);
}

void BM_RetainedRePresent(benchmark::State& state) {
  en_cuadro(state, [&](Rt& rt) {
    cuadro_tras(rt, 0);  // a full frame to show again
    const Cuentas c{rt};
    for (auto _ : state) eventloop::redraw::handle_redraw(rt);
    c.informar(state);
  });
}
BENCHMARK(BM_RetainedRePresent)->Unit(benchmark::kMillisecond);

// The pointer in and out of the hover box: its background changes. (The
// frame is laid out in the surface's pixels.)
void BM_HoverChange(benchmark::State& state) {
  en_cuadro(state, [&](Rt& rt) {
    const auto& h = demo::DemoApp::kHover;
    bool dentro = false;
    const Cuentas c{rt};
    for (auto _ : state) {
      dentro = !dentro;
      rt.state->puntero_x = h[0] + (dentro ? h[2] / 2 : -20);
      rt.state->puntero_y = h[1] + h[3] / 2;
      cuadro_tras(rt, 0);
    }
    c.informar(state);
    rt.state->puntero_x = rt.state->puntero_y = 0;
  });
}
BENCHMARK(BM_HoverChange)->Unit(benchmark::kMillisecond);

// A new count in the label's text (as typing in a field).
void BM_TextChange(benchmark::State& state) {
  en_cuadro(state, [&](Rt& rt) {
    const Cuentas c{rt};
    for (auto _ : state) cuadro_tras(rt, 1);
    c.informar(state);
  });
}
BENCHMARK(BM_TextChange)->Unit(benchmark::kMillisecond);

// The wheel turned: every pixel of it changes.
void BM_NewChart(benchmark::State& state) {
  en_cuadro(state, [&](Rt& rt) {
    const Cuentas c{rt};
    for (auto _ : state) cuadro_tras(rt, demo::DemoApp::kGiro);
    c.informar(state);
  });
}
BENCHMARK(BM_NewChart)->Unit(benchmark::kMillisecond);

// Every tile drawn: the renderer forgets what its targets hold, as after GPU
// passes.
void BM_FullRaster(benchmark::State& state) {
  en_cuadro(state, [&](Rt& rt) {
    const Cuentas c{rt};
    for (auto _ : state) {
      rt.state->renderer->forget_targets();
      cuadro_tras(rt, 1);
    }
    c.informar(state);
  });
}
BENCHMARK(BM_FullRaster)->Unit(benchmark::kMillisecond);

// The floor under every case: acquiring the swapchain image and presenting
// (the blit of the kept frame onto it and the window system's copy), with no
// frame work at all.
void BM_AcquireAndPresentOnly(benchmark::State& state) {
  en_cuadro(state, [&](Rt& rt) {
    for (auto _ : state) {
      auto frame = rt.state->surface->acquire();
      if (!frame) {
        state.SkipWithError("acquire failed");
        return;
      }
      rt.state->surface->present(std::move(*frame), *rt.state->gpu);
    }
  });
}
BENCHMARK(BM_AcquireAndPresentOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (std::getenv("DISPLAY") == nullptr) {
    benchmark::RunSpecifiedBenchmarks();
    return 0;
  }
  TraitsProduccion traits;
  demo::DemoApp::con_gpu = false;
  demo::DemoApp::con_carta = true;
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
