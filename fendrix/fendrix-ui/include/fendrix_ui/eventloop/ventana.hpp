#pragma once
// The events of the main window.
//
//   emular_toque(activo, touch)   the pointer events one touch stands for
//   handle_primary_window_event(rt, loop, event)
//   mover_puntero(rt, x, y)       a pointer move
//   fase_pinch, fase_rotacion     (phase, value) a gesture event passes on
//   forma_cursor(kind)            the window cursor of a node's cursor kind
//
// Facts:
//   1. One finger drives the pointer: its start is a move and a left press,
//      its moves are moves, its end or cancellation a move and a left
//      release; other fingers are ignored while it is down.
//   2. Without a state every event is dropped.
//   3. A resize reaches the surface (which turns a zero side into 1) in
//      pixels and the application in layout units (escala.hpp).
//   4. Losing focus ends a drag with the end phase and no movement, and no
//      drop. Gaining or losing it is told to assistive technologies at once
//      (the window's activation).
//   5. A pointer move first extends a dragged text selection, then cancels
//      a long press farther than 8 px from its press and a held click
//      farther than 6 px (strictly); without a drag it
//      tests hover against the last frame's trees, and only a change of the
//      hovered node sends leave then enter and sets the cursor; then the
//      pointer-move handler under it gets the point relative to its node.
//      With a drag the move goes to the drag instead of the hover test.
//   6. A pinch or rotation reaches the scale or rotate function under the
//      pointer, only while the last frame's trees exist.
//   7. Pointer positions come in the window's pixels and go on in layout
//      units. A new scale drops the last frame's trees: the next frame lays
//      out and paints afresh.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "fendrix_compositor/render/hit.hpp"
#include "fendrix_ui/eventloop/accesibilidad.hpp"
#include "fendrix_ui/eventloop/escala.hpp"
#include "fendrix_ui/eventloop/input.hpp"
#include "fendrix_ui/eventloop/puntero.hpp"
#include "fendrix_ui/eventloop/seleccion.hpp"
#include "platform_base/overloaded.hpp"
#include "platform_window/event_loop.hpp"
#include "platform_window/events.hpp"

namespace fendrix_ui::eventloop::input {

inline std::vector<platform_window::WindowEvent> emular_toque(std::optional<std::uint64_t>& activo,
                                                              const platform_window::Touch& t) {
  using platform_window::ElementState;
  using platform_window::TouchPhase;
  const platform_window::CursorMoved mover{t.x, t.y};
  const platform_window::MouseButton izquierdo{platform_window::MouseButton::Kind::Left, 0};
  if (activo && *activo != t.id) return {};
  if (!activo && t.phase != TouchPhase::Started) return {};
  switch (t.phase) {
    case TouchPhase::Started:
      activo = t.id;
      return {mover, platform_window::MouseInput{ElementState::Pressed, izquierdo}};
    case TouchPhase::Moved:
      return {mover};
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      activo.reset();
      return {mover, platform_window::MouseInput{ElementState::Released, izquierdo}};
  }
  return {};
}

inline std::pair<std::uint8_t, float> fase_pinch(platform_window::TouchPhase fase, double delta) {
  using platform_window::TouchPhase;
  if (fase == TouchPhase::Started) return {0, 1.0f};
  if (fase == TouchPhase::Moved) return {1, std::isfinite(delta) ? static_cast<float>(1.0 + delta) : 1.0f};
  return {2, 1.0f};
}

inline std::pair<std::uint8_t, float> fase_rotacion(platform_window::TouchPhase fase, float grados) {
  using platform_window::TouchPhase;
  if (fase == TouchPhase::Started) return {0, 0.0f};
  if (fase == TouchPhase::Moved) return {1, std::isfinite(grados) ? grados * 0.017453292f : 0.0f};
  return {2, 0.0f};
}

namespace detail {

inline bool mas_lejos(double x0, double y0, double x, double y, double limite) {
  return std::hypot(x - x0, y - y0) > limite;
}

template <class Rt>
void aplicar(Rt& rt, std::optional<typename Rt::Msg> m) {
  if (m) rt.dispatch_model(std::move(*m));
}

}  // namespace detail

template <class Rt>
void mover_puntero(Rt& rt, double x, double y) {
  namespace hit = fendrix_compositor::render::hit;
  using Msg = typename Rt::Msg;
  auto& st = *rt.state;
  st.puntero_x = x;
  st.puntero_y = y;
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  // An extended selection drops the hit cache: no hover test or pointer-move call follows.
  helpers::extender_seleccion(st, x, y);

  if (st.pulsacion_larga && detail::mas_lejos(st.pulsacion_larga->origen_x, st.pulsacion_larga->origen_y, x, y, 8.0))
    st.pulsacion_larga.reset();
  for (auto* toque : {&st.toque_pendiente, &st.toque_derecho})
    if (*toque && detail::mas_lejos((*toque)->origen_x, (*toque)->origen_y, x, y, 6.0)) toque->reset();

  if (st.arrastre) {
    mover_arrastre(rt, x, y);
  } else if (st.cache_render) {
    const Capa<Msg> k = capa(*st.cache_render);
    // Containers with enter and leave messages but no hover colour hear the
    // pointer cross their own edge, not the hover moving between their
    // children: otherwise a sidebar that hides when the pointer leaves it
    // would never hear it go (the hover test never picks it) or would hide
    // under the pointer as soon as it reached a button inside.
    std::vector<Msg> dejadas, entradas;
    {
      const auto ahora = hit::hit_test_regions(k.montado.nodes, k.layout, px, py);
      std::vector<std::size_t> antes;
      if (st.regiones_en)
        antes = hit::hit_test_regions(k.montado.nodes, k.layout, st.regiones_en->first, st.regiones_en->second);
      auto en = [](const std::vector<std::size_t>& v, std::size_t i) { return std::ranges::find(v, i) != v.end(); };
      for (auto it = antes.rbegin(); it != antes.rend(); ++it)
        if (!en(ahora, *it))
          if (const auto& m = k.montado.nodes[*it].rare().on_pointer_leave) dejadas.push_back(*m);
      for (const std::size_t i : ahora)
        if (!en(antes, i))
          if (const auto& m = k.montado.nodes[i].rare().on_pointer_enter) entradas.push_back(*m);
      st.regiones_en = std::pair{px, py};
    }
    const auto nuevo = hit::hit_test_hover(k.montado.nodes, k.layout, px, py);
    std::optional<Msg> salir, entrar;
    const bool cambio = nuevo != st.bajo_puntero;
    if (cambio) {
      if (st.bajo_puntero && *st.bajo_puntero < k.montado.nodes.size())
        salir = k.montado.nodes[*st.bajo_puntero].rare().on_pointer_leave;
      if (nuevo) entrar = k.montado.nodes[*nuevo].rare().on_pointer_enter;
      st.window->set_cursor(forma_cursor(hit::hit_test_cursor(k.montado.nodes, k.layout, px, py)));
      st.bajo_puntero = nuevo;
      st.invalidar_render();
      st.window->request_redraw();
    }
    // Inside out when leaving, outside in when entering: the hovered node
    // before the containers it is left through, the containers before the
    // node entered inside them.
    detail::aplicar(rt, std::move(salir));
    for (Msg& m : dejadas) rt.dispatch_model(std::move(m));
    for (Msg& m : entradas) rt.dispatch_model(std::move(m));
    detail::aplicar(rt, std::move(entrar));
  }

  if (st.cache_render) {
    const Capa<Msg> k = capa(*st.cache_render);
    if (const auto i = hit::hit_test_pointer_move(k.montado.nodes, k.layout, px, py)) {
      const auto& n = k.montado.nodes[*i];
      if (const auto r = k.layout.get(n.layout_node))
        detail::aplicar(rt, (*n.rare().on_pointer_move)(px - r->x, py - r->y, r->w, r->h));
    }
  }
}

namespace detail {

template <class Rt>
void fin_de_arrastre_sin_soltar(Rt& rt) {
  auto& st = *rt.state;
  if (!st.arrastre) return;
  using K = DragHandlerKind<typename Rt::Msg>;
  constexpr auto kFin = fendrix_compositor::DragPhase::Release;
  // Called in place: the drag record is dropped once its handler answered.
  std::optional<typename Rt::Msg> m = std::visit(
      platform_base::Overloaded{
          [](const std::monostate&) -> std::optional<typename Rt::Msg> { return std::nullopt; },
          [&](const typename K::Draggable& d) { return (*d.f)(kFin, 0, 0); },
          [&](const typename K::DraggableAt& d) { return (*d.f)(kFin, 0, 0, d.x0, d.y0); },
          [&](const typename K::ConVelocidad& d) { return (*d.f)(kFin, 0, 0, 0, 0); },
      },
      st.arrastre->manejador.que);
  st.arrastre.reset();
  aplicar(rt, std::move(m));
  st.invalidar_render();
  st.window->request_redraw();
}

template <class Rt, class Fase>
void gesto(Rt& rt, bool escala, Fase fase_valor) {
  auto& st = *rt.state;
  if (!st.cache_render) return;
  const float px = static_cast<float>(st.puntero_x), py = static_cast<float>(st.puntero_y);
  auto g = escala ? scale_hit_from_cache(*st.cache_render, px, py) : rotate_hit_from_cache(*st.cache_render, px, py);
  if (!g) return;
  const auto [fase, valor] = fase_valor;
  aplicar(rt, (*g->funcion)(fase, valor, g->x, g->y));
}

}  // namespace detail

// Close and redraw requests are the runtime's own; this is the rest of the
// table.
template <class Rt>
void handle_primary_window_event(Rt& rt, platform_window::ActiveLoop& loop, const platform_window::WindowEvent& ev) {
  using namespace platform_window;
  if (!rt.state) return;
  auto& st = *rt.state;
  if (const auto* r = std::get_if<Resized>(&ev)) {
    // A surface without its platform surface is not resized (the rebuild makes a new one).
    if (!st.recuperacion.sin_surface) st.surface->resize(r->width, r->height);
    const double escala = escala_de(*st.window);
    rt.dispatch_model(rt.app().on_resize(en_unidades(r->width, escala), en_unidades(r->height, escala)));
    st.window->request_redraw();
  } else if (std::holds_alternative<CloseRequested>(ev)) {
    loop.exit();
  } else if (const auto* f = std::get_if<Focused>(&ev)) {
    if (!f->focused) detail::fin_de_arrastre_sin_soltar(rt);
    st.ventana_activa = f->focused;
    // Without a frame to read, the next one tells.
    if (st.cache_render)
      push_a11y_tree(rt);
    else
      st.window->request_redraw();
  } else if (const auto* m = std::get_if<ModifiersChanged>(&ev)) {
    st.modificadores = fendrix_entrada::Modifiers{m->modifiers.shift, m->modifiers.control, m->modifiers.alt,
                                                  m->modifiers.super};
  } else if (const auto* c = std::get_if<CursorMoved>(&ev)) {
    const double escala = escala_de(*st.window);
    mover_puntero(rt, en_unidades(c->x, escala), en_unidades(c->y, escala));
  } else if (const auto* b = std::get_if<MouseInput>(&ev)) {
    al_boton(rt, *b);
  } else if (const auto* w = std::get_if<MouseWheel>(&ev)) {
    al_girar_rueda(rt, *w);
  } else if (const auto* p = std::get_if<PinchGesture>(&ev)) {
    detail::gesto(rt, true, fase_pinch(p->phase, p->delta));
  } else if (const auto* g = std::get_if<RotationGesture>(&ev)) {
    detail::gesto(rt, false, fase_rotacion(g->phase, g->delta));
  } else if (const auto* k = std::get_if<KeyboardInput>(&ev)) {
    rt.handle_keyboard_input(k->event);
  } else if (std::holds_alternative<ScaleFactorChanged>(ev)) {
    st.invalidar_render();
    st.window->request_redraw();
  }
  // Dropped files and the kinds the runtime ignores end here.
}

}  // namespace fendrix_ui::eventloop::input
