#pragma once
// Secondary windows: windows opened by key beside the main window, sharing
// its GPU device, queue and renderer, each with its own surface, scene,
// typesetter and layout tree. They have no frame pipeline: every change
// renders the window at once.
//
//   SecRenderCache<M>            the last render's mounted tree and layout
//   SecondaryState<T, M>         one open window
//   indice(rt, id)               the list index of a window identifier
//   abrir(rt, loop, pedido)      OpenWindow: focus the known key, else open
//   cerrar(rt, clave)            CloseWindow
//   quitar(rt, i)                take a window out of the list and drop it
//   evento(rt, loop, i, ev)      the reduced event table of a window
//   render(rt, i)                draw and present one frame of a window
//   despachar_y_render(rt, i, m) a message, then the window's frame
//   rehacer_surfaces(rt)         after a GPU rebuild: new surfaces
//
// Facts:
//   1. A window's resources go in this order: the window, the surface, the
//      scene, the typesetter, the layout tree, the cache, the drag. A drag in
//      progress goes with its window without an end call.
//   2. A left press acts at once, by precedence: velocity drag, draggable_at
//      (its on_click_at first), draggable, on_click_at, on_click. No double
//      tap, long press, ripple, focus or screen-rectangle click.
//   3. The wheel reaches the scroll chain only; on_wheel is never called.
//   4. Keys reach on_key alone: no probe, repeat, focus traversal or copy.
//   5. A lost device sets gpu_perdida and asks the main window for a redraw;
//      the window does not ask for its own redraw again (every retry would
//      fail the same way while the rebuild is pending), the rebuild redraws
//      it once it has a new surface. Other acquisition failures reconfigure
//      the surface and ask for the window's redraw; occluded skips.
//   6. As the main window: layout and the pointer in layout units, the frame
//      drawn at the window's scale.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "fendrix_compositor/render/hit.hpp"
#include "fendrix_compositor/render/medicion_texto.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_entrada/entrada.hpp"
#include "fendrix_hal/aviso.hpp"
#include "fendrix_hal/surface.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_ui/app.hpp"
#include "fendrix_ui/eventloop/escala.hpp"
#include "fendrix_ui/eventloop/eventloop.hpp"
#include "fendrix_ui/eventloop/input.hpp"
#include "fendrix_ui/eventloop/reloj.hpp"
#include "fendrix_ui/eventloop/teclado.hpp"
#include "fendrix_ui/eventloop/puntero.hpp"
#include "fendrix_ui/native_window.hpp"
#include "fendrix_ui/records.hpp"
#include "platform_base/overloaded.hpp"
#include "platform_base/stop.hpp"
#include "platform_vector_scene/scene.hpp"
#include "platform_window/event_loop.hpp"
#include "platform_window/events.hpp"

namespace fendrix_ui {

template <class M>
struct SecRenderCache {
  fendrix_compositor::render::montaje::Mounted<M> montado;
  fendrix_layout::ComputedLayout layout;
};

template <class T, class M>
struct SecondaryState {
  // Resource fields, in the order they are released.
  std::shared_ptr<platform_window::Window> ventana;
  std::optional<typename T::Surface> superficie;
  std::optional<typename T::Scene> escena;
  std::optional<typename T::Typesetter> tipografo;
  std::optional<typename T::LayoutTree> arbol;
  std::optional<SecRenderCache<M>> cache;
  std::optional<DragState<M>> arrastre;

  // Plain fields.
  std::optional<std::size_t> bajo_puntero;
  std::uint64_t clave = 0;
  double puntero_x = 0.0, puntero_y = 0.0;  // layout units
  fendrix_entrada::Modifiers modificadores;

  SecondaryState() = default;
  SecondaryState(SecondaryState&&) = default;
  SecondaryState& operator=(SecondaryState&&) = default;  // member-wise: the same order
  ~SecondaryState() { soltar(); }

  void soltar() {
    ventana.reset();
    superficie.reset();
    escena.reset();
    tipografo.reset();
    arbol.reset();
    cache.reset();
    arrastre.reset();
  }
};

namespace eventloop::secundaria {

inline constexpr const char* kEncoder = "fendrix-ui-sec-gpu";

template <class Rt>
std::optional<std::size_t> indice(const Rt& rt, platform_window::WindowId id) {
  for (std::size_t i = 0; i < rt.secundarias.size(); ++i)
    if (rt.secundarias[i].ventana && rt.secundarias[i].ventana->id() == id) return i;
  return std::nullopt;
}

template <class Rt>
void quitar(Rt& rt, std::size_t i) {
  auto s = std::move(rt.secundarias[i]);
  rt.secundarias.erase(rt.secundarias.begin() + static_cast<std::ptrdiff_t>(i));
  s.soltar();
}

template <class Rt, class Pedido>
void abrir(Rt& rt, platform_window::ActiveLoop& loop, const Pedido& p) {
  if (!rt.state) return;
  for (auto& s : rt.secundarias) {
    if (s.clave == p.clave) {
      s.ventana->focus();
      return;
    }
  }
  platform_window::WindowAttributes attrs;
  attrs.title = p.titulo;
  attrs.logical_width = p.ancho;
  attrs.logical_height = p.alto;
  attrs.visible = true;
  auto creada = loop.create_window(attrs);
  if (!creada) {
    fendrix_hal::aviso::escribir("open_window: no pude crear la ventana: {}", creada.error());
    return;
  }
  std::shared_ptr<platform_window::Window> ventana = std::move(*creada);
  auto superficie = rt.traits().crear_surface(*rt.state->gpu, std::make_shared<VentanaNativa>(ventana));
  if (!superficie) {
    fendrix_hal::aviso::escribir("open_window: no pude crear la surface: {}", superficie.error());
    return;  // the new window goes with `ventana`
  }
  ventana->request_redraw();
  auto& s = rt.secundarias.emplace_back();
  s.ventana = std::move(ventana);
  s.superficie.emplace(std::move(*superficie));
  s.escena.emplace();
  s.tipografo.emplace(rt.traits().crear_typesetter());
  s.arbol.emplace();
  s.clave = p.clave;
}

template <class Rt>
void cerrar(Rt& rt, std::uint64_t clave) {
  for (std::size_t i = 0; i < rt.secundarias.size(); ++i) {
    if (rt.secundarias[i].clave == clave) {
      quitar(rt, i);
      return;
    }
  }
}

template <class Rt>
void render(Rt& rt, std::size_t i) {
  namespace montaje = fendrix_compositor::render::montaje;
  namespace hit = fendrix_compositor::render::hit;
  using Msg = typename Rt::Msg;
  using K = fendrix_hal::SurfaceError::Kind;
  if (!rt.state) return;
  auto& st = *rt.state;
  if (!st.model) platform_base::stop("model");
  auto& tr = rt.traits();
  auto& s = rt.secundarias[i];

  fendrix_compositor::View<Msg> vista = app::view_secondary(rt.app(), *st.model);

  auto frame = tr.adquirir(*s.superficie);
  if (!frame) {
    const K k = frame.error().kind();
    if (k == K::Occluded) return;
    if (k == K::DeviceLost) {
      st.gpu_perdida = true;
      st.window->request_redraw();
      return;
    }
    const auto [w, h] = tr.tam_surface(*s.superficie);
    s.superficie->resize(w, h);
    s.ventana->request_redraw();
    return;
  }
  const auto [ancho, alto] = tr.tam_surface(*s.superficie);
  const double escala = escala_de(*s.ventana);
  frame->scale = escala;

  s.arbol->clear();
  montaje::Mounted<Msg> montado = montaje::mount(*s.arbol, std::move(vista));
  fendrix_compositor::render::medicion::LeafMeasure<Msg> medir(montado, *s.tipografo, true);
  auto layout = s.arbol->compute_with_measure_reciclando(montado.root, en_unidades(ancho, escala),
                                                         en_unidades(alto, escala), medir, std::nullopt);
  if (!layout) platform_base::stop("layout secundario");

  const float px = static_cast<float>(s.puntero_x), py = static_cast<float>(s.puntero_y);
  const auto hover = hit::hit_test_hover(montado.nodes, *layout, px, py);
  std::optional<std::size_t> destino;
  if (s.arrastre && s.arrastre->dato) destino = hit::hit_test_drop(montado.nodes, *layout, px, py);

  *s.escena = std::decay_t<decltype(*s.escena)>{};
  tr.pintar(*s.escena, montado, *layout, *s.tipografo, hover, destino, nullptr);
  if (auto err = tr.renderizar(*st.renderer, *st.gpu, *s.escena, *frame,
                               platform_vector_scene::Color{0.0f, 0.0f, 0.0f, 1.0f}, false))
    fendrix_hal::aviso::escribir("render secundario error: {}", *err);

  auto encoder = tr.crear_encoder(*st.gpu, kEncoder);
  if (tr.pintar_gpu(montado, *layout, *st.gpu, encoder, *frame, false)) {
    tr.enviar(*st.gpu, std::move(encoder));
    if constexpr (requires { tr.tocado(*st.renderer, *frame); }) tr.tocado(*st.renderer, *frame);
  }

  notificar_present(*s.ventana);
  tr.presentar(*s.superficie, std::move(*frame), *st.gpu);
  s.cache.emplace(SecRenderCache<Msg>{std::move(montado), std::move(*layout)});
}

template <class Rt>
void despachar_y_render(Rt& rt, std::size_t i, typename Rt::Msg m) {
  rt.dispatch_model(std::move(m));
  if (i < rt.secundarias.size()) render(rt, i);
}

namespace detail {

template <class Rt>
void aplicar(Rt& rt, std::optional<typename Rt::Msg> m) {
  if (m) rt.dispatch_model(std::move(*m));
}

// A new drag replaces any other; the sample ring starts empty.
template <class M, class S>
void empezar(S& s, std::optional<std::uint64_t> dato, DragHandlerKind<M> k) {
  auto& d = s.arrastre.emplace();
  d.manejador = std::move(k);
  d.dato = dato;
  d.ultimo_x = s.puntero_x;
  d.ultimo_y = s.puntero_y;
}

template <class Rt>
void mover(Rt& rt, std::size_t i, double x, double y) {
  namespace hit = fendrix_compositor::render::hit;
  using Msg = typename Rt::Msg;
  using K = DragHandlerKind<Msg>;
  auto& s = rt.secundarias[i];
  s.puntero_x = x;
  s.puntero_y = y;
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  bool hover_cambio = false;
  std::optional<Msg> m;
  if (!s.arrastre) {
    std::optional<std::size_t> nuevo;
    if (s.cache) nuevo = hit::hit_test_hover(s.cache->montado.nodes, s.cache->layout, px, py);
    hover_cambio = nuevo != s.bajo_puntero;
    s.bajo_puntero = nuevo;
    if (s.cache) {
      if (const auto j = hit::hit_test_pointer_move(s.cache->montado.nodes, s.cache->layout, px, py)) {
        const auto& n = s.cache->montado.nodes[*j];
        if (const auto r = s.cache->layout.get(n.layout_node))
          m = (*n.rare().on_pointer_move)(px - r->x, py - r->y, r->w, r->h);
      }
    }
  } else {
    auto& d = *s.arrastre;
    const float dx = static_cast<float>(x - d.ultimo_x), dy = static_cast<float>(y - d.ultimo_y);
    d.ultimo_x = x;
    d.ultimo_y = y;
    if (dx != 0.0f || dy != 0.0f) {
      if (std::holds_alternative<typename K::ConVelocidad>(d.manejador.que)) {
        d.muestras.push_back({ahora(), dx, dy});
        while (d.muestras.size() > kMuestrasVelocidad) d.muestras.pop_front();
      }
      m = input::detail::con_velocidad_o_draggable(d.manejador, fendrix_compositor::DragPhase::Move, dx, dy, 0.0f, 0.0f);
    }
  }
  const bool arrastrando = s.arrastre.has_value();
  if (m) {
    rt.dispatch_model(std::move(*m));
    if (i < rt.secundarias.size()) render(rt, i);
  } else if (hover_cambio || arrastrando) {
    render(rt, i);
  }
}

template <class Rt>
void pulsar(Rt& rt, std::size_t i) {
  namespace hit = fendrix_compositor::render::hit;
  using Msg = typename Rt::Msg;
  using K = DragHandlerKind<Msg>;
  auto& s = rt.secundarias[i];
  if (!s.cache) return;
  const float px = static_cast<float>(s.puntero_x), py = static_cast<float>(s.puntero_y);
  const auto j = hit::hit_test_click(s.cache->montado.nodes, s.cache->layout, px, py);
  if (!j) return;
  // Copies: the window's next render replaces the cache that holds the node.
  const auto& n = s.cache->montado.nodes[*j];
  const auto r = s.cache->layout.get(n.layout_node);
  const auto rapido = n.rare().draggable_screen;
  const auto en = n.rare().draggable_at;
  const auto simple = n.rare().draggable;
  const auto click_en = n.rare().on_click_at;
  const std::optional<Msg> click = n.on_click;
  const std::optional<std::uint64_t> dato = n.rare().drag_value;
  if (rapido) {
    empezar<Msg>(s, dato, K{typename K::ConVelocidad{rapido}});
    render(rt, i);
  } else if (en && r) {
    const float x0 = px - r->x, y0 = py - r->y;
    if (click_en)
      if (std::optional<Msg> m = (*click_en)(x0, y0, r->w, r->h)) rt.dispatch_model(std::move(*m));
    if (i >= rt.secundarias.size()) return;
    empezar<Msg>(rt.secundarias[i], dato, K{typename K::DraggableAt{en, x0, y0}});
    render(rt, i);
  } else if (simple) {
    empezar<Msg>(s, dato, K{typename K::Draggable{simple}});
    render(rt, i);
  } else if (click_en && r) {
    // A handler answering nothing leaves the model and the frame alone.
    if (std::optional<Msg> m = (*click_en)(px - r->x, py - r->y, r->w, r->h)) despachar_y_render(rt, i, std::move(*m));
  } else if (click) {
    despachar_y_render(rt, i, *click);
  }
}

template <class Rt>
void soltar(Rt& rt, std::size_t i) {
  namespace hit = fendrix_compositor::render::hit;
  using Msg = typename Rt::Msg;
  auto& s = rt.secundarias[i];
  if (!s.arrastre) return;
  DragState<Msg> d = std::move(*s.arrastre);
  s.arrastre.reset();
  const float px = static_cast<float>(s.puntero_x), py = static_cast<float>(s.puntero_y);
  if (d.dato && s.cache) {
    if (const auto j = hit::hit_test_drop(s.cache->montado.nodes, s.cache->layout, px, py)) {
      const auto soltar_en = s.cache->montado.nodes[*j].rare().on_drop;
      aplicar(rt, (*soltar_en)(*d.dato));
    }
  }
  const auto [vx, vy] = compute_drag_velocity(d.muestras, ahora());
  aplicar(rt, input::detail::con_velocidad_o_draggable(d.manejador, fendrix_compositor::DragPhase::Release, 0.0f, 0.0f, vx, vy));
  if (i < rt.secundarias.size()) render(rt, i);
}

template <class Rt>
void rueda(Rt& rt, std::size_t i, const platform_window::MouseWheel& w) {
  namespace hit = fendrix_compositor::render::hit;
  using Msg = typename Rt::Msg;
  const auto [dx, dy] = input::deltas_rueda(w.delta);
  auto& s = rt.secundarias[i];
  if (!s.cache) return;
  const float px = static_cast<float>(s.puntero_x), py = static_cast<float>(s.puntero_y);
  const auto& nodos = s.cache->montado.nodes;
  std::vector<Msg> mensajes =
      hit::consume_scroll_chain(nodos, hit::hit_test_scroll_chain(nodos, s.cache->layout, px, py), dx, dy);
  for (Msg& m : mensajes) {
    rt.dispatch_model(std::move(m));
    if (i >= rt.secundarias.size()) return;
    render(rt, i);
  }
}

}  // namespace detail

template <class Rt>
void evento(Rt& rt, std::size_t i, const platform_window::WindowEvent& ev) {
  using namespace platform_window;
  auto& s = rt.secundarias[i];
  if (const auto* r = std::get_if<Resized>(&ev)) {
    s.superficie->resize(r->width, r->height);
    render(rt, i);
  } else if (std::holds_alternative<CloseRequested>(ev)) {
    if (rt.state && !rt.state->model) platform_base::stop("model");
    quitar(rt, i);
  } else if (const auto* k = std::get_if<KeyboardInput>(&ev)) {
    if (!rt.state) return;
    if (!rt.state->model) platform_base::stop("model");
    const auto estado = k->event.state == ElementState::Pressed ? fendrix_entrada::KeyState::Pressed
                                                                : fendrix_entrada::KeyState::Released;
    if (auto m = rt.app().on_key(*rt.state->model, teclado::evento_de(k->event, s.modificadores, estado, k->event.repeat)))
      despachar_y_render(rt, i, std::move(*m));
  } else if (const auto* m = std::get_if<ModifiersChanged>(&ev)) {
    s.modificadores = fendrix_entrada::Modifiers{m->modifiers.shift, m->modifiers.control, m->modifiers.alt,
                                                 m->modifiers.super};
  } else if (const auto* c = std::get_if<CursorMoved>(&ev)) {
    const double escala = escala_de(*s.ventana);
    detail::mover(rt, i, en_unidades(c->x, escala), en_unidades(c->y, escala));
  } else if (const auto* w = std::get_if<MouseWheel>(&ev)) {
    detail::rueda(rt, i, *w);
  } else if (const auto* b = std::get_if<MouseInput>(&ev)) {
    if (b->button.kind != MouseButton::Kind::Left) return;
    if (b->state == ElementState::Pressed) {
      detail::pulsar(rt, i);
    } else {
      detail::soltar(rt, i);
    }
  } else if (std::holds_alternative<ScaleFactorChanged>(ev) || std::holds_alternative<RedrawRequested>(ev)) {
    render(rt, i);
  }
  // Focus, dropped files, touch, input method, gestures, enter and leave: ignored.
}

// After the main window's stack was rebuilt: a new surface on the new
// device for each window, in list order; a window whose surface could not
// be made keeps its old one.
template <class Rt>
void rehacer_surfaces(Rt& rt) {
  auto& st = *rt.state;
  for (auto& s : rt.secundarias) {
    auto nueva = rt.traits().crear_surface(*st.gpu, std::make_shared<VentanaNativa>(s.ventana));
    if (!nueva) {
      fendrix_hal::aviso::escribir(
          "fendrix-ui: no se pudo rehacer la surface de una ventana secundaria tras DeviceLost: {}", nueva.error());
      continue;
    }
    s.superficie.reset();
    s.superficie.emplace(std::move(*nueva));
    s.cache.reset();
    s.ventana->request_redraw();
  }
}

}  // namespace eventloop::secundaria
}  // namespace fendrix_ui
