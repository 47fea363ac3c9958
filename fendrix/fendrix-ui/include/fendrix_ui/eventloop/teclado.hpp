#pragma once
// The keyboard of the main window and the loop's idle wake-ups.
//
//   fendrix_ui::tecla_de_ventana(event)      the platform's logical key as the
//                                            framework's Key
//   helpers::key_is_char(key, c)             a character key starting with c
//   helpers::linea_sonda(event, mods, ms)    the key probe's line
//   helpers::depurar_tecla(event, mods)      writes it when FENDRIX_DEBUG_KEY is on
//   teclado::repite(event, mods)             whether a press repeats by itself
//   teclado::handle_keyboard_input(rt, event)
//   teclado::about_to_wait(rt, loop)         fires what is due, picks the wake-up
//
// Facts:
//   1. Named keys outside the framework's 33 (AltGraph, Super, F13 …) and
//      unidentified and dead keys become Named(Other).
//   2. key_is_char folds case for A–Z only and compares every other
//      character exactly.
//   3. A platform repeat stops synthetic repeats for the state's life. A
//      press repeats when it is an arrow, Backspace or Delete (any
//      modifiers) or has text without ctrl, alt or meta; it then replaces the
//      held key (600 ms ahead, unarmed), otherwise it clears it. A release
//      clears the held key only when it is the same logical key.
//   4. A Tab press moves the focus over the laid-out focus keys of the main
//      tree, or of the overlay while it holds a dialog (modal.hpp), laid
//      out afresh when the last change has not been drawn yet,
//      backwards with shift, and sends the focused node's on_focus, then the
//      move of the nearest scroll area that brings it into view
//      (hit::reveal_focus); with no such key it is an ordinary key. Ctrl or
//      Meta with "c" copies a non-empty selected text. Both consume the
//      press only; releases always reach on_key.
//   5. About to wait, in one pass: a due held key is armed (the loop then
//      polls once), or fired when armed (on_key with the repeat flag, the
//      next one 40 ms later); then a due long press; then a due held click
//      whose button was released. Each message is dispatched on its own.
//   6. Otherwise the loop waits until the earliest live deadline (the held
//      key only without platform repeats, the held click only once released,
//      and the GPU rebuild's next attempt), or without limit.
//   7. Without a state nothing fires and the control flow is left alone.
//   8. While an assistive technology is active every key event is first
//      offered to it; one it consumes reaches neither the runtime nor the
//      application. Then, unless a menu is open over the window, Enter,
//      Space and the arrows act on the focused node as teclas_a11y.hpp says;
//      a tree is one Tab stop.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fendrix_compositor/render/hit.hpp"
#include "fendrix_entrada/entrada.hpp"
#include "fendrix_ui/eventloop/modal.hpp"
#include "fendrix_ui/eventloop/puntero.hpp"
#include "fendrix_ui/eventloop/recuperacion.hpp"
#include "fendrix_ui/eventloop/reloj.hpp"
#include "fendrix_ui/eventloop/seleccion.hpp"
#include "fendrix_ui/eventloop/teclas_a11y.hpp"
#include "fendrix_ui/records.hpp"
#include "platform_window/event_loop.hpp"
#include "platform_window/events.hpp"

namespace fendrix_ui {

fendrix_entrada::Key tecla_de_ventana(const platform_window::KeyEvent& evento);

}  // namespace fendrix_ui

namespace fendrix_ui::eventloop::helpers {

bool key_is_char(const fendrix_entrada::Key& key, char32_t c);
std::string linea_sonda(const platform_window::KeyEvent& evento, const fendrix_entrada::Modifiers& mods,
                        std::uint64_t epoch_ms);
void depurar_tecla(const platform_window::KeyEvent& evento, const fendrix_entrada::Modifiers& mods);

}  // namespace fendrix_ui::eventloop::helpers

namespace fendrix_ui::eventloop::teclado {

inline constexpr std::chrono::milliseconds kPrimeraRepeticion{600};
inline constexpr std::chrono::milliseconds kRepeticion{40};

bool repite(const platform_window::KeyEvent& evento, const fendrix_entrada::Modifiers& mods);

inline fendrix_entrada::KeyEvent evento_de(const platform_window::KeyEvent& e, const fendrix_entrada::Modifiers& mods,
                                           fendrix_entrada::KeyState estado, bool repeticion) {
  return fendrix_entrada::KeyEvent{tecla_de_ventana(e), e.text, mods, estado, repeticion};
}

namespace detail {

template <class Rt>
void aplicar_tecla(Rt& rt, const fendrix_entrada::KeyEvent& k) {
  if (auto m = rt.app().on_key(*rt.state->model, k)) rt.dispatch_model(std::move(*m));
}

template <class St>
void contar_repeticion(St& st, const platform_window::KeyEvent& e) {
  if (e.repeat) {
    st.repeticion_nativa = true;
    st.repeticion.reset();
  } else if (e.state == platform_window::ElementState::Pressed) {
    if (st.repeticion_nativa) return;
    if (repite(e, st.modificadores))
      st.repeticion = TeclaRepetida{ahora() + kPrimeraRepeticion, e, false};
    else
      st.repeticion.reset();
  } else if (st.repeticion && st.repeticion->evento.logical_key == e.logical_key) {
    st.repeticion.reset();
  }
}

// The focus moved to `key` of the focus layer, with the node's on_focus and
// the move that brings it into view.
template <class Rt, class Capa>
void enfocar(Rt& rt, const Capa& capa, std::optional<std::uint64_t> key) {
  namespace hit = fendrix_compositor::render::hit;
  auto& st = *rt.state;
  st.foco = key;
  // Read off the frame the key was pressed on, before it is dropped.
  auto al_enfocar = modal::al_enfocar(capa.montado, st.foco);
  auto a_la_vista = hit::reveal_focus(capa.montado.nodes, capa.layout, st.foco);
  rt.foco_movido();
  st.invalidar_render();
  st.window->request_redraw();
  if (al_enfocar) rt.dispatch_model(std::move(*al_enfocar));
  if (a_la_vista) rt.dispatch_model(std::move(*a_la_vista));
}

// Enter, Space and the arrows on the focused node (teclas_a11y.hpp).
template <class Rt>
bool sobre_el_foco(Rt& rt, const fendrix_entrada::Key& k) {
  auto& st = *rt.state;
  // An open menu's keys are its own: the focus behind it stays put.
  if (st.cache_render->overlay && !modal::es_modal(*st.cache_render)) return false;
  const auto capa = modal::capa_de_foco(*st.cache_render);
  const auto paso =
      teclas::paso_de_tecla(capa.montado.nodes, capa.layout, st.foco, k, modal::es_modal(*st.cache_render));
  if (!paso) return false;
  if (paso->foco) {
    enfocar(rt, capa, paso->foco);
  } else if (paso->pulsar) {
    if (auto m = a11y::accion_propia(capa.montado, capa.layout, *paso->pulsar, paso->accion))
      rt.dispatch_model(std::move(*m));
  }
  return true;
}

// Whether the press was the runtime's own (focus traversal, copy, or a key
// on the focused node).
template <class Rt>
bool atajo(Rt& rt, const fendrix_entrada::Key& k) {
  namespace hit = fendrix_compositor::render::hit;
  auto& st = *rt.state;
  const auto* nombrada = std::get_if<fendrix_entrada::Key::Named>(&k.valor);
  if (nombrada && nombrada->key == fendrix_entrada::NamedKey::Tab) {
    // A Tab pressed before the last one's frame was drawn walks the trees of
    // the model as it is now, as a press does: it would otherwise reach the
    // focused field as a key, and a quick run of Tabs would lose stops.
    if (!st.cache_render) input::build_hit_cache(rt);
    const auto capa = modal::capa_de_foco(*st.cache_render);
    const auto orden = teclas::orden_de_tab(capa.montado.nodes, capa.layout, st.foco);
    if (orden.empty()) return false;
    enfocar(rt, capa, hit::next_focus(orden, st.foco, st.modificadores.shift));
    return true;
  }
  if (!st.cache_render) return false;
  if (!st.modificadores.ctrl && !st.modificadores.alt && !st.modificadores.meta && sobre_el_foco(rt, k)) return true;
  if ((st.modificadores.ctrl || st.modificadores.meta) && helpers::key_is_char(k, U'c') && st.seleccion) {
    const auto texto = helpers::texto_de_seleccion(*st.cache_render, *st.seleccion);
    if (!texto || texto->empty()) return false;
    rt.traits().copiar(*texto);
    return true;
  }
  return false;
}

}  // namespace detail

inline std::uint64_t ms_desde_epoca() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(ahora().time_since_epoch()).count());
}

template <class Rt>
void handle_keyboard_input(Rt& rt, const platform_window::KeyEvent& e) {
  if (!rt.state) return;
  auto& st = *rt.state;
  helpers::depurar_tecla(e, st.modificadores);
  // A screen reader's own commands are its, not the program's.
  if (st.a11y && st.a11y->ofrecer_tecla(teclas::oferta_de(e, st.modificadores, ms_desde_epoca()))) return;
  detail::contar_repeticion(st, e);
  const bool pulsada = e.state == platform_window::ElementState::Pressed;
  fendrix_entrada::KeyEvent k = evento_de(
      e, st.modificadores, pulsada ? fendrix_entrada::KeyState::Pressed : fendrix_entrada::KeyState::Released, e.repeat);
  if (pulsada && detail::atajo(rt, k.key)) return;
  detail::aplicar_tecla(rt, k);
}

template <class Rt>
void about_to_wait(Rt& rt, platform_window::ActiveLoop& loop) {
  if (!rt.state) return;
  auto& st = *rt.state;
  const Instante now = ahora();

  bool armado_ahora = false;
  if (!st.repeticion_nativa && st.repeticion && st.repeticion->limite <= now) {
    TeclaRepetida& r = *st.repeticion;
    if (!r.armado) {
      r.armado = true;
      armado_ahora = true;
    } else {
      r.armado = false;
      r.limite = now + kRepeticion;
      const auto k = evento_de(r.evento, st.modificadores, fendrix_entrada::KeyState::Pressed, true);
      detail::aplicar_tecla(rt, k);
    }
  }
  input::disparar_vencidos(rt, now);

  // The GPU rebuild's pacing decides when nothing of ours is pending.
  const platform_window::ControlFlow reconstruccion = recuperacion::flujo(st, now, *st.window);
  platform_window::ControlFlow f = platform_window::ControlFlow::poll();
  if (!armado_ahora) {
    std::optional<Instante> antes;
    auto considerar = [&](Instante t) { antes = antes ? std::min(*antes, t) : t; };
    if (const auto p = input::plazo_gestos(st)) considerar(*p);
    if (st.repeticion && !st.repeticion_nativa) considerar(st.repeticion->limite);
    if (reconstruccion.kind == platform_window::ControlFlow::Kind::WaitUntil) considerar(reconstruccion.deadline);
    f = antes ? platform_window::ControlFlow::wait_until(*antes) : platform_window::ControlFlow::wait();
  }
  if (f != loop.control_flow()) loop.set_control_flow(f);
}

}  // namespace fendrix_ui::eventloop::teclado
