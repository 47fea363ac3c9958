#pragma once
// fendrix_ui::eventloop::recuperacion — rebuilding the GPU stack in place
// after a lost device, paced by fendrix_hal::RebuildRetry.
//
//   Recuperacion              what the state keeps between attempts
//   reconstruir(rt)           one rebuild attempt (Runtime::rebuild_gpu_after_device_loss)
//   cuadro_permitido(st)      whether a main-window redraw may draw its frame
//   intento_debido(st, now)   whether a rebuild should run after this redraw
//   ventana_cambio(st, w)     a resize or expose: the stopped policy re-arms
//   flujo(st, now, w)         the loop's control flow after its events
//
// The runtime's traits add:
//   soltar_vk(surface)                     the platform surface released at once
//   recrear_hal(native) → expected<(Hal, Surface), text>
//
// Facts:
//   1. A failed attempt (context, its surface, or the renderer) requests no
//      redraw: the about-to-wait callback wakes the loop at the policy's next
//      instant (WaitUntil, never Poll) and requests the redraw then.
//   2. While a rebuild is pending after a failure, a redraw skips its frame;
//      while the main surface has no platform surface nothing acquires from
//      it, presents to it or resizes it.
//   3. Once the policy has stopped, nothing runs until a resize or expose.
//   4. A success resets the policy; the next frame is a full frame.

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "fendrix_hal/aviso.hpp"
#include "fendrix_hal/surface.hpp"
#include "fendrix_ui/eventloop/reloj.hpp"
#include "fendrix_ui/native_window.hpp"
#include "platform_window/types.hpp"

namespace fendrix_ui::eventloop::secundaria {
template <class Rt>
void rehacer_surfaces(Rt& rt);  // secundaria.hpp
}  // namespace fendrix_ui::eventloop::secundaria

namespace fendrix_ui::eventloop::recuperacion {

struct Recuperacion {
  fendrix_hal::RebuildRetry politica;
  std::optional<Instante> siguiente;  // the next attempt's instant after a failure
  bool sin_surface = false;           // the main surface's platform surface was released
};

template <class St>
bool cuadro_permitido(const St& st) {
  return !st.recuperacion.sin_surface && !(st.gpu_perdida && st.recuperacion.siguiente);
}

template <class St>
bool intento_debido(const St& st, Instante now) {
  return st.gpu_perdida && st.recuperacion.politica.may_try(fendrix_hal::RebuildRetry::Clock::time_point(now));
}

template <class St>
void ventana_cambio(St& st, platform_window::Window& w) {
  auto& r = st.recuperacion;
  if (!r.politica.stopped()) return;
  r.politica.window_changed();
  r.siguiente.reset();
  if (st.gpu_perdida) w.request_redraw();
}

// Wait, unless a rebuild waits for its instant: then WaitUntil that instant,
// and at it the redraw after which the rebuild runs.
template <class St>
platform_window::ControlFlow flujo(const St& st, Instante now, platform_window::Window& w) {
  const auto& r = st.recuperacion;
  if (!st.gpu_perdida || !r.siguiente || r.politica.stopped()) return platform_window::ControlFlow::wait();
  if (now >= *r.siguiente) {
    w.request_redraw();
    return platform_window::ControlFlow::wait();
  }
  return platform_window::ControlFlow::wait_until(*r.siguiente);
}

namespace detail {

// The replacement exists before the old object goes.
template <class T>
void reemplazar(std::optional<T>& slot, T nuevo) {
  slot.reset();
  slot.emplace(std::move(nuevo));
}

template <class St>
void fallo(St& st, Instante now, const std::string& aviso) {
  fendrix_hal::aviso::escribir("{}", aviso);
  st.gpu_perdida = true;
  auto& r = st.recuperacion;
  r.politica.failed(fendrix_hal::RebuildRetry::Clock::time_point(now));
  if (auto w = r.politica.next_wait())
    r.siguiente = now + std::chrono::duration_cast<Instante::duration>(*w);
  else
    r.siguiente = now;  // stopped: only a window change re-arms
}

}  // namespace detail

template <class Rt>
void reconstruir(Rt& rt) {
  if (!rt.state) return;
  auto& st = *rt.state;
  auto& tr = rt.traits();
  const Instante now = ahora();
  st.gpu_perdida = false;
  auto nativa = std::make_shared<VentanaNativa>(st.window);

  if (st.surface && !st.recuperacion.sin_surface) {
    tr.soltar_vk(*st.surface);
    st.recuperacion.sin_surface = true;
  }

  auto nuevo = tr.recrear_hal(nativa);
  if (!nuevo) {
    detail::fallo(st, now,
                  fmt::format("fendrix-ui: rebuild de device tras DeviceLost falló: {}; reintento al próximo frame",
                              nuevo.error()));
    return;
  }
  auto renderer = tr.crear_renderer(nuevo->first);
  if (!renderer) {
    detail::fallo(st, now,
                  fmt::format("fendrix-ui: renderer vectorial no se reinicializó tras DeviceLost: {}; reintento al "
                              "próximo frame",
                              renderer.error()));
    return;  // the new surface, then the new context, go with `nuevo`
  }

  detail::reemplazar(st.overlay, tr.crear_overlay(nuevo->first));
  detail::reemplazar(st.blur, tr.crear_blur(nuevo->first));
  detail::reemplazar(st.filtro, tr.crear_filtro(nuevo->first));
  detail::reemplazar(st.surface, std::move(nuevo->second));
  detail::reemplazar(st.renderer, std::move(*renderer));
  detail::reemplazar(st.gpu, std::move(nuevo->first));
  st.scratch_over.reset();  // a texture of the lost device
  st.recuperacion.sin_surface = false;
  st.recuperacion.siguiente.reset();
  st.recuperacion.politica.succeeded();
  st.fallos_acquire = 0;

  st.invalidar_render();
  st.ultimo_cuadro.compuesto = 2;
  st.en_pantalla = {};  // a new swapchain shows nothing of ours yet
  st.window->request_redraw();

  secundaria::rehacer_surfaces(rt);
  fendrix_hal::aviso::escribir(
      "fendrix-ui: stack GPU reconstruido tras DeviceLost (device+surface+renderer+compositores+{} secundaria/s).",
      rt.secundarias.size());
}

}  // namespace fendrix_ui::eventloop::recuperacion
