// One frame of the program's main screen (menu bar, both docks with the
// library tree and the tools, the example chart's wheel, the status line) on
// the real stack: SDL window, lavapipe, the scene renderer. The cases: the
// unchanged frame (the retained re-present), the pointer on and off a menu
// title, one key typed into the tree's rename field (the caret moves, a glyph
// comes and goes), a new chart (the other tab: every pixel of the wheel
// changes), every tile rastered, and the acquire-and-present floor under them
// all; and the two that now cost no present: a message that leaves the
// picture as it was, and the empty state's tick while a chart is shown. Each
// reports the counters that show the path it took: re-presents and those
// that rendered nothing, renders, tiles drawn of the frame's tiles, images
// presented.
//
// Needs a display: `xvfb-run -a`; scale 2 with `Xft.dpi: 192` in the
// server's resources (the window is then 2400 × 1720); two cores under
// `taskset -c 0,1`. A process builds one event loop, so the benchmarks run
// inside the first frame of one run of the program.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <utility>

#include "pantalla.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace {

using velmor_pantalla::Contadores;
using velmor_pantalla::Rt;
namespace vm = velmor_app_fendrix::model;
namespace fe = fendrix_entrada;

Rt* g_rt = nullptr;  // the running program, while the benchmarks run

void en_pantalla(benchmark::State& state, const std::function<void(Rt&)>& cuerpo) {
  if (g_rt == nullptr) {
    state.SkipWithError("needs a display (xvfb-run -a)");
    return;
  }
  cuerpo(*g_rt);
}

void informar(benchmark::State& state, const Rt& rt, const Contadores& antes) {
  const Contadores ahora = Contadores::de(rt);
  const double n = static_cast<double>(state.iterations());
  state.counters["retenidos"] = static_cast<double>(ahora.retenidos - antes.retenidos) / n;
  state.counters["sin_render"] = static_cast<double>(ahora.sin_render - antes.sin_render) / n;
  state.counters["renders"] = static_cast<double>(ahora.renders - antes.renders) / n;
  state.counters["mosaicos"] = static_cast<double>(ahora.mosaicos - antes.mosaicos) / n;
  state.counters["presentes"] = static_cast<double>(ahora.presentes - antes.presentes) / n;
  state.counters["de"] = static_cast<double>(rt.state->renderer->last_stats().tiles);
  state.counters["ancho"] = static_cast<double>(rt.state->surface->width());
}

// A message, then its frame: always a full frame.
void cuadro_tras(Rt& rt, vm::Msg msg) {
  rt.dispatch_model(std::move(msg));
  fendrix_ui::eventloop::redraw::handle_redraw(rt);
}

// A change of the runtime's own (the pointer), then the full frame it asks.
void cuadro_nuevo(Rt& rt) {
  rt.state->invalidar_render();
  fendrix_ui::eventloop::redraw::handle_redraw(rt);
}

void BM_MainScreenRetainedRePresent(benchmark::State& state) {
  en_pantalla(state, [&](Rt& rt) {
    cuadro_nuevo(rt);
    const Contadores c = Contadores::de(rt);
    for (auto _ : state) fendrix_ui::eventloop::redraw::handle_redraw(rt);
    informar(state, rt, c);
  });
}
BENCHMARK(BM_MainScreenRetainedRePresent)->Unit(benchmark::kMillisecond);

// A message whose update leaves the picture as it was (Refresh): the frame is
// laid out and painted, its scene equals the one on screen, and no image is
// acquired or presented.
void BM_MainScreenSameSceneNotPresented(benchmark::State& state) {
  en_pantalla(state, [&](Rt& rt) {
    cuadro_nuevo(rt);
    const Contadores c = Contadores::de(rt);
    for (auto _ : state) cuadro_tras(rt, vm::msg::Refresh{});
    informar(state, rt, c);
  });
}
BENCHMARK(BM_MainScreenSameSceneNotPresented)->Unit(benchmark::kMillisecond);

// The empty state's tick while a chart is shown: its update, and no frame at
// all (the runtime is told nothing shown changed).
void BM_MainScreenTickWithTheEmptyStateOffScreen(benchmark::State& state) {
  en_pantalla(state, [&](Rt& rt) {
    cuadro_nuevo(rt);
    const Contadores c = Contadores::de(rt);
    for (auto _ : state) {
      rt.dispatch_model(vm::msg::AnimTick{});
      if (!rt.state->cache_render) fendrix_ui::eventloop::redraw::handle_redraw(rt);
    }
    informar(state, rt, c);
  });
}
BENCHMARK(BM_MainScreenTickWithTheEmptyStateOffScreen)->Unit(benchmark::kMicrosecond);

// The pointer on "Vista" (the third title, lit under it) and off it onto the
// bar's empty stretch. The pointer is in layout units, at any scale.
void BM_MainScreenHoverOneTitle(benchmark::State& state) {
  en_pantalla(state, [&](Rt& rt) {
    bool encima = false;
    const Contadores c = Contadores::de(rt);
    for (auto _ : state) {
      encima = !encima;
      rt.state->puntero_x = encima ? 84 * 3 + 42 : 700;
      rt.state->puntero_y = 15;
      cuadro_nuevo(rt);
    }
    informar(state, rt, c);
    rt.state->puntero_x = rt.state->puntero_y = 0;
  });
}
BENCHMARK(BM_MainScreenHoverOneTitle)->Unit(benchmark::kMillisecond);

// The tree's first row renamed: a letter typed, then taken back, one frame
// each (the caret steps with it).
void BM_MainScreenKeyInTheRenameField(benchmark::State& state) {
  en_pantalla(state, [&](Rt& rt) {
    const auto& nav = rt.state->model->nav;
    if (nav.empty()) {
      state.SkipWithError("the library tree is empty");
      return;
    }
    cuadro_tras(rt, vm::msg::NavClick{nav.front().key});
    cuadro_tras(rt, vm::msg::RenameStart{});
    if (!rt.state->model->renaming) {
      state.SkipWithError("no rename field");
      return;
    }
    const auto tecla = [](fe::Key k, std::optional<std::string> texto) {
      return vm::msg::RenameKey{fe::KeyEvent{std::move(k), std::move(texto), {}, fe::KeyState::Pressed, false}};
    };
    bool escrita = false;
    const Contadores c = Contadores::de(rt);
    for (auto _ : state) {
      escrita = !escrita;
      cuadro_tras(rt, escrita ? tecla(fe::Key::character("x"), "x") : tecla(fe::Key::named(fe::NamedKey::Backspace), {}));
    }
    informar(state, rt, c);
    cuadro_tras(rt, vm::msg::RenameCancel{});
  });
}
BENCHMARK(BM_MainScreenKeyInTheRenameField)->Unit(benchmark::kMillisecond);

// A second tab with the example chart five hours later; each frame shows the
// other tab, so every pixel of the wheel changes.
void BM_MainScreenNewChart(benchmark::State& state) {
  en_pantalla(state, [&](Rt& rt) {
    auto& m = *rt.state->model;
    if (m.tabs.size() < 2) {
      vm::OpenTab t;
      t.chart = velmor_app_fendrix::engine::sample_chart();
      t.chart.birth_data.hour = (t.chart.birth_data.hour + 5) % 24;
      m.tabs.push_back(std::move(t));
      velmor_app_fendrix::update::recompute_chart(m);
    }
    std::size_t tab = 0;
    const Contadores c = Contadores::de(rt);
    for (auto _ : state) {
      tab = 1 - tab;
      cuadro_tras(rt, vm::msg::TabActivate{tab});
    }
    informar(state, rt, c);
    cuadro_tras(rt, vm::msg::TabActivate{0});
  });
}
BENCHMARK(BM_MainScreenNewChart)->Unit(benchmark::kMillisecond);

// Every tile drawn: the renderer forgets what its targets hold.
void BM_MainScreenFullRaster(benchmark::State& state) {
  en_pantalla(state, [&](Rt& rt) {
    const Contadores c = Contadores::de(rt);
    for (auto _ : state) {
      rt.state->renderer->forget_targets();
      rt.state->en_pantalla = {};  // nor is what the window shows known: the frame is presented
      cuadro_nuevo(rt);
    }
    informar(state, rt, c);
  });
}
BENCHMARK(BM_MainScreenFullRaster)->Unit(benchmark::kMillisecond);

// The floor under every case: acquiring the swapchain image and presenting,
// with no frame work at all.
void BM_MainScreenAcquireAndPresentOnly(benchmark::State& state) {
  en_pantalla(state, [&](Rt& rt) {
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
BENCHMARK(BM_MainScreenAcquireAndPresentOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (std::getenv("DISPLAY") == nullptr) {
    benchmark::RunSpecifiedBenchmarks();
    return 0;
  }
  const velmor_pantalla::HogarPropio hogar;
  if (!hogar.hecho()) return 1;
  velmor_pantalla::correr_dentro([](Rt& rt) {
    g_rt = &rt;
    benchmark::RunSpecifiedBenchmarks();
    g_rt = nullptr;
  });
  benchmark::Shutdown();
  return 0;
}
