#pragma once
// Pointer input against the trees of the last frame (the render cache), and
// the wheel.
//
//   capa(cache)                      the layer pointer input is tested in:
//                                    the overlay alone while it is open,
//                                    else the main tree (a press never falls
//                                    through from the overlay)
//   scale_hit_from_cache(cache, x, y), rotate_hit_from_cache(cache, x, y)
//                                    the topmost scale or rotate function
//                                    with the point relative to its node
//   deltas_rueda(delta)              a platform wheel delta as (dx, dy) in
//                                    lines, the direction policy applied
//   al_girar_rueda(rt, delta)        a wheel event of the main window
//   process_wheel(rt, dx, dy)        the wheel step
//
// Facts of the wheel:
//   1. Lines (x, y) give (x, −y); pixels (x, y) give (x/20, −y/20), so 20
//      pixels count as one line. The mouse cell turns line deltas, the
//      touchpad cell pixel deltas; natural negates both components.
//   2. Without a render cache the deltas are summed in rueda_pendiente and a
//      redraw is asked for; the frame hands the sum on once it has a cache.
//   3. With Control held over a scale target the step zooms by 1.1^−dy and
//      ends there; else the scroll chain under the pointer is offered the
//      delta, and only when it produced no message the application's
//      on_wheel gets the whole delta.
//   4. The messages go through the timed update in order; after the last one
//      the render is invalidated and one redraw is asked for. No message:
//      nothing changes.

#include <cmath>
#include <optional>
#include <source_location>
#include <utility>
#include <variant>
#include <vector>

#include "fendrix_compositor/render/hit.hpp"
#include "fendrix_compositor/view.hpp"
#include "fendrix_entrada/entrada.hpp"
#include "fendrix_ui/eventloop/vigia.hpp"
#include "fendrix_ui/records.hpp"
#include "platform_base/stop.hpp"
#include "platform_window/events.hpp"
#include "platform_window/types.hpp"

namespace fendrix_ui::eventloop::input {

template <class M>
struct Capa {
  const fendrix_compositor::render::montaje::Mounted<M>& montado;
  const fendrix_layout::ComputedLayout& layout;
};

template <class M>
Capa<M> capa(const RenderCache<M>& c) {
  if (c.overlay) return {c.overlay->montado, c.overlay->layout};
  return {c.montado, c.layout};
}

// A gesture function found under a point, with the point in node space.
template <class F>
struct GestoEn {
  fendrix_compositor::Shared<F> funcion;
  float x = 0, y = 0;
};

namespace detail {

template <class M, class F, class Pred, class Slot>
std::optional<GestoEn<F>> gesto_hit(const RenderCache<M>& c, float x, float y, Pred pred, Slot slot) {
  const Capa<M> k = capa(c);
  const auto i = fendrix_compositor::render::hit::hit_test_pred(k.montado.nodes, k.layout, x, y, pred);
  if (!i) return std::nullopt;
  const auto& n = k.montado.nodes[*i];
  fendrix_compositor::Shared<F> f = slot(n.rare());
  if (!f) return std::nullopt;
  const auto r = k.layout.get(n.layout_node);
  return GestoEn<F>{std::move(f), r ? x - r->x : x, r ? y - r->y : y};
}

}  // namespace detail

template <class M>
using FuncionGesto = std::optional<M>(std::uint8_t phase, float valor, float x, float y);

template <class M>
std::optional<GestoEn<FuncionGesto<M>>> scale_hit_from_cache(const RenderCache<M>& c, float x, float y) {
  return detail::gesto_hit<M, FuncionGesto<M>>(c, x, y, fendrix_compositor::render::hit::pred::scale<M>,
                                               [](const auto& r) { return r.on_scale; });
}

template <class M>
std::optional<GestoEn<FuncionGesto<M>>> rotate_hit_from_cache(const RenderCache<M>& c, float x, float y) {
  return detail::gesto_hit<M, FuncionGesto<M>>(c, x, y, fendrix_compositor::render::hit::pred::rotate<M>,
                                               [](const auto& r) { return r.on_rotate; });
}

// The window cursor of a node's cursor kind; none or an unknown kind is the
// default cursor.
inline platform_window::CursorKind forma_cursor(std::optional<fendrix_compositor::Cursor> c) {
  if (!c) return 0;
  const auto k = static_cast<std::uint8_t>(*c);
  return k < platform_window::kCursorKinds ? k : 0;
}

inline std::pair<float, float> deltas_rueda(const std::variant<platform_window::LineDelta, platform_window::PixelDelta>& d) {
  const auto [raton_natural, touchpad_natural] = fendrix_entrada::politica_rueda();
  float dx = 0, dy = 0;
  bool natural = false;
  if (const auto* l = std::get_if<platform_window::LineDelta>(&d)) {
    dx = l->x;
    dy = -l->y;
    natural = raton_natural;
  } else {
    const auto& p = std::get<platform_window::PixelDelta>(d);
    dx = static_cast<float>(p.x / 20.0);
    dy = static_cast<float>(-p.y / 20.0);
    natural = touchpad_natural;
  }
  if (natural) return {-dx, -dy};
  return {dx, dy};
}

template <class Rt>
void process_wheel(Rt& rt, float dx, float dy) {
  namespace hit = fendrix_compositor::render::hit;
  using Msg = typename Rt::Msg;
  auto& st = *rt.state;
  const float px = static_cast<float>(st.puntero_x), py = static_cast<float>(st.puntero_y);

  if (st.modificadores.ctrl && st.cache_render) {
    if (auto g = scale_hit_from_cache(*st.cache_render, px, py)) {
      const float factor = std::pow(1.1f, -dy);
      if (std::optional<Msg> m = (*g->funcion)(1, factor, g->x, g->y)) rt.dispatch_model(std::move(*m));
      return;
    }
  }

  std::vector<Msg> mensajes;
  if (st.cache_render) {
    const Capa<Msg> k = capa(*st.cache_render);
    mensajes = hit::consume_scroll_chain(k.montado.nodes, hit::hit_test_scroll_chain(k.montado.nodes, k.layout, px, py),
                                         dx, dy);
  }
  if (mensajes.empty()) {
    if (!st.model) platform_base::stop("model");
    if (std::optional<Msg> m = rt.app().on_wheel(*st.model, dx, dy, px, py, st.modificadores))
      mensajes.push_back(std::move(*m));
  }
  if (mensajes.empty()) return;
  for (Msg& m : mensajes) {
    if (!st.model) platform_base::stop("model");
    auto modelo = std::move(*st.model);
    st.model.reset();
    st.model.emplace(vigia::detail::aplicar_update_con(rt.umbral_update, rt.app(), std::move(modelo), std::move(m),
                                                       rt.handle, std::source_location::current()));
  }
  st.invalidar_render();
  st.window->request_redraw();
}

// A wheel event of the main window.
template <class Rt>
void al_girar_rueda(Rt& rt, const platform_window::MouseWheel& ev) {
  auto& st = *rt.state;
  const auto [dx, dy] = deltas_rueda(ev.delta);
  if (!st.cache_render) {
    auto& p = st.rueda_pendiente ? *st.rueda_pendiente : st.rueda_pendiente.emplace(0.0f, 0.0f);
    p.first += dx;
    p.second += dy;
    st.window->request_redraw();
    return;
  }
  process_wheel(rt, dx, dy);
}

// The frame's hand-over of the parked deltas, once it has left a cache.
template <class Rt>
void entregar_rueda_pendiente(Rt& rt) {
  auto& st = *rt.state;
  if (!st.rueda_pendiente) return;
  const auto [dx, dy] = *st.rueda_pendiente;
  st.rueda_pendiente.reset();
  process_wheel(rt, dx, dy);
}

}  // namespace fendrix_ui::eventloop::input
