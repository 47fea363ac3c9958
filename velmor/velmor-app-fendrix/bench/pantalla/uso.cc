// The program's main screen in use for a minute (or the seconds given as the
// first argument), under the X server of `xvfb-run -a`: real pointer and
// keyboard input through xdotool — sweeps of the pointer over the menu bar,
// the tree's rows and the wheel, a name typed into the tree's rename field
// and rubbed out, the tree scrolled down and up with the wheel — and the two
// tabs switched in turn. Every frame of the window is timed from its redraw
// to its present, the tiles it rastered counted; at the end, per activity
// and in all: frames, median and 99th-percentile frame time, tiles rastered
// per frame (mean, median, 99th percentile, of the frame's), re-presents.
// A tool run by hand, not a test: it paces its input like a user.
#include <cinttypes>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "pantalla.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace {

using velmor_pantalla::Contadores;
using velmor_pantalla::Rt;
namespace vm = velmor_app_fendrix::model;
using Reloj = std::chrono::steady_clock;

enum Actividad : std::uint8_t { kPuntero, kEscritura, kArbol, kPestanas, kActividades };
constexpr std::array<const char*, kActividades> kNombres{"hover sweeps", "typing in the rename field",
                                                         "scrolling the tree", "switching two tabs"};

struct Cuadro {
  double ms = 0;
  std::uint64_t mosaicos = 0, de = 0;
  bool retenido = false;
  Actividad actividad = kPuntero;
};

std::atomic<Actividad> g_actividad{kPuntero};

// xdotool over the program's window; false when it failed.
bool xdotool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

std::string ventana() {
  std::FILE* p = ::popen("xdotool search --sync --name 'canvas \\(fendrix\\)' 2>/dev/null | head -1", "r");
  if (p == nullptr) return {};
  char linea[64] = {};
  const bool leida = std::fgets(linea, sizeof linea, p) != nullptr;
  ::pclose(p);
  std::string w = leida ? linea : "";
  while (!w.empty() && (w.back() == '\n' || w.back() == ' ')) w.pop_back();
  return w;
}

void pausa(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The script, until the deadline; each activity runs a few seconds in turn.
void guion(const fendrix_ui::Handle<vm::Msg>& h, const std::string& nodo, Reloj::time_point fin) {
  const std::string w = ventana();
  if (w.empty()) {
    std::fprintf(stderr, "no window\n");
    h.post_evento(fendrix_ui::UserEvent<vm::Msg>{fendrix_ui::UserEvent<vm::Msg>::Exit{}});
    return;
  }
  const std::string en = " --window " + w + " ";
  std::size_t pestana = 0;
  while (Reloj::now() < fin) {
    g_actividad = kPuntero;
    for (int x = 90; x < 1100 && Reloj::now() < fin; x += 12) xdotool("mousemove" + en + std::to_string(x) + " 15"), pausa(16);
    for (int y = 60; y < 800 && Reloj::now() < fin; y += 10) xdotool("mousemove" + en + "150 " + std::to_string(y)), pausa(16);
    for (int x = 320; x < 880 && Reloj::now() < fin; x += 10) xdotool("mousemove" + en + std::to_string(x) + " 440"), pausa(16);

    g_actividad = kEscritura;
    h.post(vm::msg::NavClick{nodo});
    h.post(vm::msg::RenameStart{});
    pausa(100);
    xdotool("type --delay 90" + en + "'Carta de prueba'");
    for (int i = 0; i < 15 && Reloj::now() < fin; ++i) xdotool("key" + en + "BackSpace"), pausa(90);
    h.post(vm::msg::RenameCancel{});
    pausa(50);

    g_actividad = kArbol;
    xdotool("mousemove" + en + "150 400");
    for (int i = 0; i < 30 && Reloj::now() < fin; ++i) xdotool("click" + en + (i < 15 ? "5" : "4")), pausa(60);

    g_actividad = kPestanas;
    for (int i = 0; i < 8 && Reloj::now() < fin; ++i) {
      pestana = 1 - pestana;
      h.post(vm::msg::TabActivate{pestana});
      pausa(250);
    }
  }
  h.post_evento(fendrix_ui::UserEvent<vm::Msg>{fendrix_ui::UserEvent<vm::Msg>::Exit{}});
}

double percentil(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void resumir(const char* nombre, const std::vector<Cuadro>& cs) {
  std::vector<double> ms, mos;
  std::uint64_t retenidos = 0, de = 0;
  double suma = 0;
  for (const Cuadro& c : cs) {
    ms.push_back(c.ms);
    mos.push_back(static_cast<double>(c.mosaicos));
    suma += static_cast<double>(c.mosaicos);
    retenidos += c.retenido ? 1 : 0;
    de = std::max(de, c.de);
  }
  std::printf("%-28s frames %6zu  median %6.2f ms  p99 %6.2f ms  tiles/frame mean %6.1f median %4.0f p99 %4.0f of %" PRIu64
              "  re-presents %" PRIu64 "\n",
              nombre, cs.size(), percentil(ms, 0.5), percentil(ms, 0.99), cs.empty() ? 0.0 : suma / static_cast<double>(cs.size()),
              percentil(mos, 0.5), percentil(mos, 0.99), de, retenidos);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "needs a display (xvfb-run -a)\n");
    return 2;
  }
  const int segundos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const velmor_pantalla::HogarPropio hogar;
  if (!hogar.hecho()) return 1;
  std::vector<Cuadro> cuadros;
  cuadros.reserve(100000);
  std::thread guionista;
  bool primero = true;
  fendrix_ui::TraitsProduccion traits;
  velmor_app_fendrix::Velmor app;
  fendrix_ui::run_con(
      fendrix_ui::CrearBackend(&platform_window::create_sdl_backend), traits, app, nullptr,
      std::function<void(Rt&)>([&](Rt& rt) {
        rt.al_redibujar([&](Rt& r) {
          if (primero) {
            // The second tab: the example chart five hours later.
            primero = false;
            fendrix_ui::eventloop::redraw::handle_redraw(r);
            auto& m = *r.state->model;
            vm::OpenTab t;
            t.chart = velmor_app_fendrix::engine::sample_chart();
            t.chart.birth_data.hour = (t.chart.birth_data.hour + 5) % 24;
            m.tabs.push_back(std::move(t));
            velmor_app_fendrix::update::recompute_chart(m);
            const std::string nodo = m.nav.empty() ? std::string() : m.nav.front().key;
            guionista = std::thread(guion, r.handle, nodo, Reloj::now() + std::chrono::seconds(segundos));
            return;
          }
          const Contadores antes = Contadores::de(r);
          const auto t0 = Reloj::now();
          fendrix_ui::eventloop::redraw::handle_redraw(r);
          const double ms = std::chrono::duration<double, std::milli>(Reloj::now() - t0).count();
          const Contadores despues = Contadores::de(r);
          cuadros.push_back(Cuadro{ms, despues.mosaicos - antes.mosaicos, r.state->renderer->last_stats().tiles,
                                   despues.retenidos != antes.retenidos, g_actividad.load()});
        });
      }));
  if (guionista.joinable()) guionista.join();
  std::printf("%d s of scripted use, window %s\n", segundos, std::getenv("DISPLAY"));
  for (std::uint8_t a = 0; a < kActividades; ++a) {
    std::vector<Cuadro> de_a;
    for (const Cuadro& c : cuadros)
      if (c.actividad == a) de_a.push_back(c);
    resumir(kNombres[a], de_a);
  }
  resumir("all", cuadros);
  return 0;
}
