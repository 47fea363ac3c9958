#pragma once
// The pointer buttons: presses, drags and releases turned into the
// messages the view attached to its nodes.
//
//   handle_left_press(rt), handle_left_release(rt)
//   handle_right_press(rt), handle_right_release(rt), handle_middle_press(rt)
//   mover_arrastre(rt, x, y)          a pointer move during a drag
//   double_tap_qualifies(last, now, x, y)
//   compute_drag_velocity(samples, now) → (vx, vy) px/s
//   paso_del_resorte(drag, found, index, now)   the spring timer of a drop target
//   disparar_vencidos(rt, now)        the long press and the held click due now
//   plazo_gestos(st)                  the earliest of their instants
//
// Facts:
//   1. Everything resolves against the last frame's trees in the layer the
//      layer rule picks; a press without them rebuilds them first. A step
//      that invalidates the render (focus, a selection change, a dispatched
//      double tap, a ripple) leaves the later steps without those trees: the
//      click is then resolved on a fresh view.
//   2. A double tap is a second press on a double-tap target within 400 ms
//      and 16.0 px of the last tap (both inclusive); the last tap belongs to
//      no target and only presses on double-tap targets read or write it.
//      An exclusive target holds its single click until 400 ms have passed.
//   3. A long press fires 500 ms after its press unless the pointer went
//      farther than 8.0 px or the button came up; it does not cancel the
//      held click.
//   4. Messages of drag moves and springs keep the last frame's trees (only
//      a redraw); every other message invalidates them.
//   5. The release velocity is the sum of the samples of the last 100 ms
//      over the time from the first of them to the release; spans under a
//      millisecond give zero.
//   6. A drop target hovered for 550 ms fires its spring message once, at
//      the first move after; no wake-up is scheduled for it.
//   7. Files dragged out of the window are handed to the desktop's bridge
//      once per drag; without a bridge they stay inside and a notice says so.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "fendrix_compositor/render/hit.hpp"
#include "fendrix_hal/aviso.hpp"
#include "fendrix_ui/eventloop/helpers.hpp"
#include "fendrix_ui/eventloop/hit_cache.hpp"
#include "fendrix_ui/eventloop/input.hpp"
#include "fendrix_ui/eventloop/reloj.hpp"
#include "fendrix_ui/eventloop/seleccion.hpp"
#include "fendrix_ui/eventloop/vigia.hpp"
#include "fendrix_ui/records.hpp"
#include "platform_base/overloaded.hpp"
#include "platform_base/stop.hpp"

namespace fendrix_ui {

inline constexpr std::chrono::milliseconds kVentanaDobleToque{400};
inline constexpr double kDistanciaDobleToque = 16.0;
inline constexpr std::chrono::milliseconds kRetardoPulsacionLarga{500};
inline constexpr double kHolguraPulsacionLarga = 8.0;
inline constexpr double kHolguraClick = 6.0;
inline constexpr std::chrono::milliseconds kVentanaVelocidad{100};
inline constexpr std::size_t kMuestrasVelocidad = 8;
inline constexpr float kSpanMinimo = 0.001f;
inline constexpr std::chrono::milliseconds kRetardoResorte{550};

inline bool double_tap_qualifies(const std::optional<UltimoToque>& ultimo, eventloop::Instante now, double x, double y) {
  if (!ultimo) return false;
  const auto pasado = now > ultimo->t ? now - ultimo->t : eventloop::Instante::duration::zero();
  if (pasado > kVentanaDobleToque) return false;
  return std::hypot(x - ultimo->x, y - ultimo->y) <= kDistanciaDobleToque;
}

template <class Muestras>
std::pair<float, float> compute_drag_velocity(const Muestras& muestras, eventloop::Instante now) {
  if (muestras.empty()) return {0, 0};
  const eventloop::Instante corte =
      now.time_since_epoch() >= kVentanaVelocidad ? now - kVentanaVelocidad : now;
  double sx = 0, sy = 0;
  std::optional<eventloop::Instante> primera;
  for (const auto& m : muestras) {
    if (m.t < corte) continue;
    if (!primera) primera = m.t;
    sx += m.dx;
    sy += m.dy;
  }
  if (!primera) return {0, 0};
  const float span = std::chrono::duration<float>(now - *primera).count();
  if (span < kSpanMinimo) return {0, 0};
  return {static_cast<float>(sx / span), static_cast<float>(sy / span)};
}

namespace plaza {
// Presence publication has no peer on this platform.
template <class A, class B, class Artefactos>
void publicar_presencia(A&&, B&&, Artefactos&&) {}
}  // namespace plaza

namespace eventloop::input {

template <class M>
bool paso_del_resorte(DragState<M>* a, bool hallado, std::uint64_t indice, eventloop::Instante now) {
  if (!a) return false;
  if (!hallado) {
    a->resorte_desde.reset();
    return false;
  }
  if (indice != a->resorte_destino || !a->resorte_desde) {
    a->resorte_desde = now;
    a->resorte_destino = indice;
    a->resorte_disparado = false;
    return false;
  }
  if (a->resorte_disparado || now - *a->resorte_desde < kRetardoResorte) return false;
  a->resorte_disparado = true;
  return true;
}

namespace detail {

inline constexpr platform_window::CursorKind kCursorCopia = 8, kCursorAgarrando = 6, kCursorNoSoltar = 9;

// A message of a drag move or a spring: the model's update, then only a
// redraw; the last frame's trees stay.
template <class Rt>
void despachar_sin_invalidar(Rt& rt, typename Rt::Msg msg) {
  auto& st = *rt.state;
  if (!st.model) platform_base::stop("model");
  auto modelo = std::move(*st.model);
  st.model.reset();
  st.model.emplace(vigia::detail::aplicar_update_con(rt.umbral_update, rt.app(), std::move(modelo), std::move(msg),
                                                     rt.handle, std::source_location::current()));
  st.window->request_redraw();
}

template <class Rt>
void despachar(Rt& rt, std::optional<typename Rt::Msg> m) {
  if (m) rt.dispatch_model(std::move(*m));
}

// The click target of a view asked for afresh, on its own trees.
template <class Rt>
std::optional<ClickHit<typename Rt::Msg>> click_en_vista_fresca(Rt& rt, float x, float y) {
  RenderCache<typename Rt::Msg> c = construir_cache(rt);
  const Capa<typename Rt::Msg> k = capa(c);
  auto g = lookup_click_hit(k.montado, k.layout, x, y);
  if (g) g->carga.reset();
  return g;
}

template <class Rt>
void poner_cursor(Rt& rt, platform_window::CursorKind k) {
  rt.state->window->set_cursor(k);
}

}  // namespace detail

namespace detail {

// Step 4 of a press: a selection collapsed at the point on selectable text,
// else none. Returns whether the render was invalidated.
template <class Rt>
bool seleccion_de_pulsacion(Rt& rt, float x, float y) {
  auto& st = *rt.state;
  std::optional<SeleccionableHit> sel;
  if (st.cache_render) sel = selectable_hit_from_cache(*st.cache_render, x, y);
  if (sel) {
    const auto capa_texto = helpers::build_selectable_layout(*st.typesetter, sel->texto, sel->rect.w);
    const std::size_t pos = capa_texto.hit_test(x - sel->rect.x, y - sel->rect.y).offset;
    st.seleccion = SeleccionTexto{sel->clave, pos, pos, true};
  } else if (st.seleccion) {
    st.seleccion.reset();
  } else {
    return false;
  }
  publicar_seleccion(std::nullopt);
  st.invalidar_render();
  st.window->request_redraw();
  return true;
}

template <class M>
std::optional<M> con_velocidad_o_draggable(DragHandlerKind<M>& k, fendrix_compositor::DragPhase fase, float dx,
                                           float dy, float vx, float vy) {
  using K = DragHandlerKind<M>;
  return std::visit(platform_base::Overloaded{
                        [](std::monostate&) -> std::optional<M> { return std::nullopt; },
                        [&](typename K::Draggable& d) { return (*d.f)(fase, dx, dy); },
                        [&](typename K::DraggableAt& d) { return (*d.f)(fase, dx, dy, d.x0, d.y0); },
                        [&](typename K::ConVelocidad& d) { return (*d.f)(fase, dx, dy, vx, vy); },
                    },
                    k.que);
}

}  // namespace detail

template <class Rt>
void handle_left_press(Rt& rt) {
  namespace hit = fendrix_compositor::render::hit;
  using Msg = typename Rt::Msg;
  using K = DragHandlerKind<Msg>;
  if (!rt.state) return;
  auto& st = *rt.state;
  const double px = st.puntero_x, py = st.puntero_y;
  const float fx = static_cast<float>(px), fy = static_cast<float>(py);

  // 1. The trees of the press.
  const bool vigente = st.cache_render.has_value();
  if (!vigente) build_hit_cache(rt);
  diagnostico_click(*st.cache_render, fx, fy, vigente);
  const Instante now = ahora();

  // 2. A screen-rectangle click ends the press.
  {
    const Capa<Msg> k = capa(*st.cache_render);
    if (const auto i = hit::hit_test_click(k.montado.nodes, k.layout, fx, fy)) {
      const auto& n = k.montado.nodes[*i];
      if (const auto& f = n.rare().on_click_screen) {
        const auto r = k.layout.get(n.layout_node);
        // A handler answering nothing ends the press with nothing held.
        std::optional<Msg> m = r && r->w > 0.5f ? (*f)(r->x, r->y, r->w, r->h) : (*f)(fx, fy, 0, 0);
        if (m) st.toque_pendiente = ToquePendiente<Msg>{std::nullopt, false, std::move(*m), px, py};
        return;
      }
    }
  }

  // The double tap is looked up before the focus moves: a press that moves
  // the focus drops the hit cache, and a row that takes the focus on its
  // first press would otherwise never see its first tap counted.
  std::optional<DobleToqueHit<Msg>> doble;
  if (st.cache_render) doble = double_tap_hit_from_cache(*st.cache_render, fx, fy);

  // 3. Focus, without a redraw of its own.
  {
    const Capa<Msg> k = capa(*st.cache_render);
    if (const auto clave = hit::hit_test_focusable(k.montado.nodes, k.layout, fx, fy); clave && clave != st.foco) {
      st.foco = clave;
      st.invalidar_render();
    }
  }

  // 4. The selection.
  detail::seleccion_de_pulsacion(rt, fx, fy);

  // 5. Double tap.
  std::optional<Instante> limite;
  bool doble_exclusivo = false;
  {
    if (auto& d = doble) {
      if (double_tap_qualifies(st.ultimo_toque, now, px, py)) {
        st.ultimo_toque.reset();
        if (d->exclusivo) {
          st.toque_pendiente.reset();
          doble_exclusivo = true;
        }
        detail::despachar(rt, d->gesto.disparar());
      } else {
        st.ultimo_toque = UltimoToque{now, px, py};
        if (d->exclusivo) limite = now + kVentanaDobleToque;
      }
    }
  }

  // 6. Long press.
  if (st.cache_render) {
    if (auto g = long_press_hit_from_cache(*st.cache_render, fx, fy))
      st.pulsacion_larga = PendingLongPress<Msg>{now + kRetardoPulsacionLarga, std::move(*g), px, py};
  }

  // 7. Ripple.
  if (st.cache_render) {
    if (const auto r = ripple_hit_from_cache(*st.cache_render, fx, fy)) {
      st.ripples->trigger(r->ripple.key, r->x, r->y, r->ripple.color, r->ripple.duration, now);
      st.invalidar_render();
      st.window->request_redraw();
    }
  }

  // 8–9. Click and drag, on a fresh view when an earlier step dropped the trees.
  std::optional<ClickHit<Msg>> g;
  if (st.cache_render) {
    const Capa<Msg> k = capa(*st.cache_render);
    g = lookup_click_hit(k.montado, k.layout, fx, fy);
  } else {
    g = detail::click_en_vista_fresca(rt, fx, fy);
  }
  if (!g) return;
  auto arrancar = [&](typename K::Variante que, bool redibujar) {
    DragState<Msg>& a = st.arrastre.emplace();
    a.dato = g->dato;
    a.carga = g->carga;
    a.manejador.que = std::move(que);
    a.ultimo_x = px;
    a.ultimo_y = py;
    if (redibujar) st.window->request_redraw();
  };
  auto retener = [&](Msg m) {
    st.toque_pendiente = ToquePendiente<Msg>{limite, false, std::move(m), px, py};
  };
  const float lx = g->rect ? fx - g->rect->x : fx, ly = g->rect ? fy - g->rect->y : fy;
  if (g->con_velocidad) {
    arrancar(typename K::ConVelocidad{g->con_velocidad}, true);
  } else if (g->draggable_at && g->rect) {
    if (g->on_click_at) {
      std::optional<Msg> m = (*g->on_click_at)(lx, ly, g->rect->w, g->rect->h);
      if (!m || doble_exclusivo) {
      } else if (!g->dato && !limite) {
        rt.dispatch_model(std::move(*m));
      } else {
        retener(std::move(*m));
      }
    }
    arrancar(typename K::DraggableAt{g->draggable_at, lx, ly}, true);
  } else if (g->draggable) {
    arrancar(typename K::Draggable{g->draggable}, false);
    if (g->dato && st.cache_render) {
      auto& c = *st.cache_render;
      const auto destino = hit::hit_test_drop(c.montado.nodes, c.layout, fx, fy);
      if (destino != c.destino) {
        c.destino = destino;
        st.window->request_redraw();
      }
    }
  } else if (g->on_click_at && g->rect) {
    if (!doble_exclusivo)
      if (std::optional<Msg> m = (*g->on_click_at)(lx, ly, g->rect->w, g->rect->h)) retener(std::move(*m));
  } else if (g->on_click) {
    if (!doble_exclusivo) retener(*g->on_click);
  }
}

// A pointer move while a drag is in progress (the hit cache's drop target,
// the spring, the cursor, the hand-out of files).
template <class Rt>
void mover_arrastre(Rt& rt, double x, double y) {
  namespace hit = fendrix_compositor::render::hit;
  using Msg = typename Rt::Msg;
  auto& st = *rt.state;
  if (!st.arrastre) return;
  DragState<Msg>& a = *st.arrastre;
  const Instante now = ahora();
  const float dx = static_cast<float>(x - a.ultimo_x), dy = static_cast<float>(y - a.ultimo_y);
  a.ultimo_x = x;
  a.ultimo_y = y;
  bool redibujar = static_cast<bool>(a.carga);
  if (dx != 0.0f || dy != 0.0f) {
    if (std::holds_alternative<typename DragHandlerKind<Msg>::ConVelocidad>(a.manejador.que)) {
      a.muestras.push_back({now, dx, dy});
      while (a.muestras.size() > kMuestrasVelocidad) a.muestras.pop_front();
    }
    if (auto m = detail::con_velocidad_o_draggable(a.manejador, fendrix_compositor::DragPhase::Move, dx, dy, 0, 0)) {
      detail::despachar_sin_invalidar(rt, std::move(*m));
      redibujar = true;
    }
  }
  if (!st.arrastre || !st.arrastre->dato) {
    if (redibujar) st.window->request_redraw();
    return;
  }

  // Drop targets on the main tree, and the spring.
  std::optional<Msg> resorte;
  std::optional<std::size_t> destino;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  if (st.cache_render) {
    auto& c = *st.cache_render;
    destino = hit::hit_test_drop(c.montado.nodes, c.layout, fx, fy);
    if (destino != c.destino) {
      c.destino = destino;
      redibujar = true;
    }
    if (paso_del_resorte(&a, destino.has_value(), destino.value_or(0), now))
      resorte = c.montado.nodes[*destino].rare().on_drag_rest;
  }
  const platform_window::CursorKind cursor =
      st.modificadores.ctrl ? detail::kCursorCopia : destino ? detail::kCursorAgarrando : detail::kCursorNoSoltar;
  if (st.cursor_forzado != cursor) {
    detail::poner_cursor(rt, cursor);
    st.cursor_forzado = cursor;
  }

  // Files carried out of the window go to the desktop, once per drag.
  if (!st.arrastre_entregado && a.carga && !a.carga->paths.empty()) {
    const auto tam = st.window->inner_size();
    const double escala = escala_de(*st.window);
    if (x < 0 || y < 0 || x >= en_unidades(tam.width, escala) || y >= en_unidades(tam.height, escala)) {
      fendrix_hal::aviso::escribir("fendrix: arrastre entregado al compositor — {} archivo(s)", a.carga->paths.size());
      if (st.puente) {
        st.puente->arrastrar(a.carga->paths);
      } else {
        fendrix_hal::aviso::escribir("fendrix: …pero no hay puente (¿X11?), se queda adentro");
      }
      st.arrastre_entregado = true;
      a.carga.reset();
      if (st.cursor_forzado) {
        st.cursor_forzado.reset();
        detail::poner_cursor(rt, 0);
      }
      redibujar = true;
    }
  }
  if (resorte) {
    detail::despachar_sin_invalidar(rt, std::move(*resorte));
    redibujar = true;
  }
  if (redibujar) st.window->request_redraw();
}

template <class Rt>
void handle_left_release(Rt& rt) {
  namespace hit = fendrix_compositor::render::hit;
  using Msg = typename Rt::Msg;
  if (!rt.state) return;
  auto& st = *rt.state;
  const Instante now = ahora();
  const float fx = static_cast<float>(st.puntero_x), fy = static_cast<float>(st.puntero_y);

  // 1–2.
  if (st.cursor_forzado) {
    st.cursor_forzado.reset();
    std::optional<fendrix_compositor::Cursor> c;
    if (st.cache_render) {
      const Capa<Msg> k = capa(*st.cache_render);
      c = hit::hit_test_cursor(k.montado.nodes, k.layout, fx, fy);
    }
    detail::poner_cursor(rt, forma_cursor(c));
  }
  st.pulsacion_larga.reset();
  st.arrastre_entregado = false;

  // 3. The held click, unless its double-tap window is still open.
  if (st.toque_pendiente) {
    ToquePendiente<Msg> t = std::move(*st.toque_pendiente);
    st.toque_pendiente.reset();
    if (t.limite && *t.limite > now) {
      t.soltado = true;
      st.toque_pendiente = std::move(t);
    } else {
      detail::despachar(rt, std::move(t.mensaje));
    }
  }

  // 4. The selection stops following the pointer; its text is published.
  if (st.seleccion) {
    st.seleccion->arrastrando = false;
    publicar_seleccion(st.cache_render ? helpers::texto_de_seleccion(*st.cache_render, *st.seleccion) : std::nullopt);
  }

  // 5. The drag: its drop on the main tree, then its end.
  if (!st.arrastre) return;
  DragState<Msg> a = std::move(*st.arrastre);
  st.arrastre.reset();
  if (a.dato) {
    if (!st.cache_render) build_hit_cache(rt);
    auto& c = *st.cache_render;
    if (const auto i = hit::hit_test_drop(c.montado.nodes, c.layout, fx, fy)) {
      auto f = c.montado.nodes[*i].rare().on_drop;
      // No invalidation of its own: the end phase follows.
      if (auto m = (*f)(*a.dato)) detail::despachar_sin_invalidar(rt, std::move(*m));
    }
  }
  const auto [vx, vy] = compute_drag_velocity(a.muestras, now);
  if (auto m = detail::con_velocidad_o_draggable(a.manejador, fendrix_compositor::DragPhase::Release, 0, 0, vx, vy)) {
    rt.dispatch_model(std::move(*m));
    return;
  }
  st.invalidar_render();
  st.window->request_redraw();
}

template <class Rt>
void handle_right_press(Rt& rt) {
  namespace hit = fendrix_compositor::render::hit;
  using Msg = typename Rt::Msg;
  if (!rt.state) return;
  auto& st = *rt.state;
  if (!st.cache_render) build_hit_cache(rt);
  const double px = st.puntero_x, py = st.puntero_y;
  const float fx = static_cast<float>(px), fy = static_cast<float>(py);
  const Capa<Msg> k = capa(*st.cache_render);
  const auto i = hit::hit_test_right_click(k.montado.nodes, k.layout, fx, fy);
  if (!i) return;
  const auto& n = k.montado.nodes[*i];
  const auto r = k.layout.get(n.layout_node);
  const float w = r ? r->w : 0, h = r ? r->h : 0;
  std::optional<Msg> m;
  if (n.rare().on_right_click_screen) {
    m = (*n.rare().on_right_click_screen)(fx, fy, w, h);
  } else if (n.rare().on_right_click_at) {
    m = (*n.rare().on_right_click_at)(r ? fx - r->x : fx, r ? fy - r->y : fy, w, h);
  } else {
    m = n.rare().on_right_click;
  }
  if (m) st.toque_derecho = ToquePendiente<Msg>{std::nullopt, false, std::move(*m), px, py};
}

template <class Rt>
void handle_right_release(Rt& rt) {
  if (!rt.state || !rt.state->toque_derecho) return;
  auto t = std::move(*rt.state->toque_derecho);
  rt.state->toque_derecho.reset();
  detail::despachar(rt, std::move(t.mensaje));
}

template <class Rt>
void handle_middle_press(Rt& rt) {
  namespace hit = fendrix_compositor::render::hit;
  using Msg = typename Rt::Msg;
  if (!rt.state) return;
  auto& st = *rt.state;
  if (!st.cache_render) build_hit_cache(rt);
  const Capa<Msg> k = capa(*st.cache_render);
  const auto i = hit::hit_test_middle_click(k.montado.nodes, k.layout, static_cast<float>(st.puntero_x),
                                            static_cast<float>(st.puntero_y));
  if (i) detail::despachar(rt, k.montado.nodes[*i].rare().on_middle_click);
}

// The mouse-input row of the window-event table.
template <class Rt>
void al_boton(Rt& rt, const platform_window::MouseInput& ev) {
  using B = platform_window::MouseButton::Kind;
  const bool pulsado = ev.state == platform_window::ElementState::Pressed;
  switch (ev.button.kind) {
    case B::Left:
      pulsado ? handle_left_press(rt) : handle_left_release(rt);
      break;
    case B::Right:
      pulsado ? handle_right_press(rt) : handle_right_release(rt);
      break;
    case B::Middle:
      if (pulsado) handle_middle_press(rt);
      break;
    default:
      break;
  }
}

// The long press and the released held click whose instants have come.
template <class Rt>
void disparar_vencidos(Rt& rt, Instante now) {
  auto& st = *rt.state;
  if (st.pulsacion_larga && st.pulsacion_larga->limite <= now) {
    auto p = std::move(*st.pulsacion_larga);
    st.pulsacion_larga.reset();
    if (p.gesto) detail::despachar(rt, p.gesto->disparar());
  }
  if (st.toque_pendiente && st.toque_pendiente->limite && *st.toque_pendiente->limite <= now &&
      st.toque_pendiente->soltado) {
    auto t = std::move(*st.toque_pendiente);
    st.toque_pendiente.reset();
    detail::despachar(rt, std::move(t.mensaje));
  }
}

template <class St>
std::optional<Instante> plazo_gestos(const St& st) {
  std::optional<Instante> p;
  if (st.pulsacion_larga) p = st.pulsacion_larga->limite;
  if (st.toque_pendiente && st.toque_pendiente->soltado && st.toque_pendiente->limite)
    p = p ? std::min(*p, *st.toque_pendiente->limite) : *st.toque_pendiente->limite;
  return p;
}

}  // namespace eventloop::input
}  // namespace fendrix_ui
