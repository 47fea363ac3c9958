// The program at rest, for the idle test and the idle measurement: Velmor
// itself in a real window (a fresh home, the SDL back end, the production
// traits), left alone once its first frame is drawn. Every 100 ms it prints
// one line with the seconds since the first frame, the images the window
// presented, the frames not presented because their scene was the one on
// screen, the empty state's ticks received and the process's CPU time:
//
//   [reposo] t=1.200 presentes=3 iguales=0 ticks=14 cpu_ms=850.2
//
// and every message other than the tick as "[reposo] mensaje <tag>".
// With "vacio" the chart's aspects are taken away and the aspects panel
// opened, so that the empty state's animation is on screen. With "fijo" the
// shared settings hold the theme still (no drift, one accent without the
// gradient that follows the clock), so that nothing at all changes. The run
// ends after the seconds given (default 10), the last line followed by
//
//   [reposo] cpu=0.42% de un núcleo en 60.0 s
//
// measured from the first second after the first frame to the end.
//
//   velmor_app_fendrix_reposo [segundos] [vacio] [fijo]      under xvfb-run -a

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "../bench/pantalla/pantalla.hpp"
#include "fendrix_ui/eventloop/perf.hpp"
#include "fendrix_ui/run.hpp"
#include "velmor_app_fendrix/velmor.hpp"

namespace {

namespace vm = velmor_app_fendrix::model;
namespace perf = fendrix_ui::eventloop::perf;
using Reloj = std::chrono::steady_clock;

std::atomic<std::uint64_t> g_ticks{0};
std::atomic<bool> g_cerrada{false};  // the window closed before the end

// Velmor, counting the empty state's ticks that reach update and naming
// every other message (by its tag) as it comes.
struct VelmorContado : velmor_app_fendrix::Velmor {
  Model update(Model m, Msg msg, Handle& h) {
    if (msg.index() == vm::tag_de<vm::msg::AnimTick>()) {
      g_ticks.fetch_add(1, std::memory_order_relaxed);
    } else {
      std::printf("[reposo] mensaje %zu\n", msg.index());
    }
    return Velmor::update(std::move(m), std::move(msg), h);
  }
};

using Rt = fendrix_ui::Runtime<VelmorContado, fendrix_ui::TraitsProduccion>;

double cpu_ms() {
  struct rusage u {};
  ::getrusage(RUSAGE_SELF, &u);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

void mostrar_vacio(Rt& rt) {
  auto& m = *rt.state->model;
  m.render.aspect_summary.clear();
  if (!m.panel_expanded(vm::ToolPanel::Aspectos)) m.toggle_panel(vm::ToolPanel::Aspectos);
  rt.state->invalidar_render();
  rt.state->window->request_redraw();
}

// Prints the line every 100 ms until `fin` (or the window's close), then the
// CPU share, then ends the program.
void vigilar(fendrix_ui::Handle<vm::Msg> h, Reloj::time_point inicio, Reloj::time_point fin) {
  std::this_thread::sleep_until(std::min(inicio + std::chrono::seconds(1), fin));
  const auto t_cpu = Reloj::now();
  const double cpu0 = cpu_ms();
  for (;;) {
    const auto ahora = Reloj::now();
    std::printf("[reposo] t=%.3f presentes=%llu iguales=%llu ticks=%llu cpu_ms=%.1f\n",
                std::chrono::duration<double>(ahora - inicio).count(),
                static_cast<unsigned long long>(perf::PRESENTADOS.load()),
                static_cast<unsigned long long>(perf::IGUALES.load()),
                static_cast<unsigned long long>(g_ticks.load()), cpu_ms());
    std::fflush(stdout);
    if (ahora >= fin || g_cerrada.load()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const double s = std::chrono::duration<double>(Reloj::now() - t_cpu).count();
  std::printf("[reposo] cpu=%.2f%% de un núcleo en %.1f s\n", s > 0 ? (cpu_ms() - cpu0) / (s * 10.0) : 0.0, s);
  std::fflush(stdout);
  if (!g_cerrada.load()) h.post_evento(fendrix_ui::UserEvent<vm::Msg>{fendrix_ui::UserEvent<vm::Msg>::Exit{}});
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "needs a display (xvfb-run -a)\n");
    return 2;
  }
  const int segundos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  bool vacio = false, fijo = false;
  for (int i = 2; i < argc; ++i) {
    vacio |= std::strcmp(argv[i], "vacio") == 0;
    fijo |= std::strcmp(argv[i], "fijo") == 0;
  }
  const velmor_pantalla::HogarPropio hogar;
  if (!hogar.hecho()) return 1;
  if (fijo) {
    const std::filesystem::path mivo = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "mivo";
    std::filesystem::create_directories(mivo);
    std::ofstream(mivo / "config.json") << R"({"theme_drift": false, "accent": "#E89B6E"})";
  }
  std::thread vigia;
  bool primero = true;
  fendrix_ui::TraitsProduccion traits;
  VelmorContado app;
  fendrix_ui::run_con(fendrix_ui::CrearBackend(&platform_window::create_sdl_backend), traits, app, nullptr,
                      std::function<void(Rt&)>([&](Rt& rt) {
                        rt.al_redibujar([&](Rt& r) {
                          fendrix_ui::eventloop::redraw::handle_redraw(r);
                          if (!primero) return;
                          primero = false;
                          if (vacio) mostrar_vacio(r);
                          const auto ahora = Reloj::now();
                          vigia = std::thread(vigilar, r.handle, ahora, ahora + std::chrono::seconds(segundos));
                        });
                      }));
  g_cerrada = true;
  if (vigia.joinable()) vigia.join();
  return 0;
}
