// The demo as a program: the x-tests start it under their X server.
#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "demo_app.hpp"
#include "fendrix_ui/run.hpp"

// Under the sanitizer build: what the Vulkan driver, the validation layer and
// LLVM keep for the life of the process is theirs, never the demo's (the X11
// and SDL ones come with the x-tests' LSAN_OPTIONS).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvulkan_lvp\nleak:libVkLayer_khronos_validation\nleak:libLLVM\nleak:libvulkan.so\n";
}

namespace {

using DemoRt = fendrix_ui::Runtime<fendrix_ui::demo::DemoApp, fendrix_ui::TraitsProduccion>;

void cuadro_contado(DemoRt& r) {
  namespace perf = fendrix_ui::eventloop::perf;
  const std::uint64_t retenidos = perf::RETENIDOS.load();
  fendrix_ui::eventloop::redraw::handle_redraw(r);
  if (!r.state || !r.state->renderer) return;
  const bool retenido = perf::RETENIDOS.load() != retenidos;
  const auto& t = r.state->renderer->totals();
  const auto& u = r.state->renderer->last_stats();
  fendrix_hal::aviso::escribir("demo-cuadro {} retenidos={} sin_render={} renders={} mosaicos={}/{} bandas={}",
                               retenido ? "retenido" : "completo", perf::RETENIDOS.load(), perf::CONSERVADOS.load(),
                               t.renders, u.tiles_drawn, u.tiles, u.bands);
  // One re-present after each full frame the program did not ask for itself.
  static bool pedido = false;
  pedido = !retenido && !pedido;
  if (pedido) r.state->window->request_redraw();
}

}  // namespace

int main() {
  // The Vulkan loader unloads the driver and the layer when the instance goes;
  // kept loaded, their allocations still name their library in a leak report
  // (and the suppressions above can match them).
  for (const char* lib : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  // As fendrix_ui::run, with the x-tests' hooks: each focus change as a line,
  // and with FENDRIX_DEMO_SELECCION the whole text selected after each frame.
  using Demo = fendrix_ui::demo::DemoApp;
  using Rt = fendrix_ui::Runtime<Demo, fendrix_ui::TraitsProduccion>;
  fendrix_ui::rueda::sembrar_politica_rueda();
  fendrix_ui::TraitsProduccion traits;
  Demo app;
  const bool seleccionar = std::getenv("FENDRIX_DEMO_SELECCION") != nullptr;
  // With FENDRIX_DEMO_CUADROS each frame writes its counters as one line, and
  // a full frame asks for one more redraw (nothing changed: the retained
  // re-present when the frame had no GPU pass).
  const bool cuadros = std::getenv("FENDRIX_DEMO_CUADROS") != nullptr;
  fendrix_ui::run_con(fendrix_ui::CrearBackend(&platform_window::create_sdl_backend), traits, app, nullptr,
                      std::function<void(Rt&)>([seleccionar, cuadros](Rt& rt) {
                        rt.al_enfocar([](std::optional<std::uint64_t> f) {
                          fendrix_hal::aviso::escribir("demo foco={}", f ? std::to_string(*f) : "ninguno");
                        });
                        if (seleccionar)
                          rt.al_redibujar([](Rt& r) {
                            fendrix_ui::eventloop::redraw::handle_redraw(r);
                            if (r.state && !r.state->seleccion)
                              r.state->seleccion = fendrix_ui::SeleccionTexto{Demo::kClaveTexto, 0, 12, false};
                          });
                        if (cuadros) rt.al_redibujar([](Rt& r) { cuadro_contado(r); });
                      }));
}
