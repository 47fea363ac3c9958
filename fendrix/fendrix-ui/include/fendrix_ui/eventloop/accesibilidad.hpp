#pragma once
// The main window's tree for the accessibility bridge, and the bridge's
// events on the main thread.
//
//   push_a11y_tree(rt)        builds and hands over the tree of the last
//                             frame (the main tree, and the overlay when one
//                             is mounted), only while the bridge is active
//   a11y_rt::manejar(rt, ev)  the bridge's three events
//
// The state's adapter answers update_if_active(build) → whether it built.
//
// Facts:
//   1. Without a render cache nothing is pushed; without a model the process
//      stops with "model".
//   2. The initial-tree request before the first frame asks for a redraw
//      (the frame pushes); after it, the tree is pushed at once.
//   3. An action that comes while a change waits for its frame lays the
//      view out afresh first, as a pointer press does. External nodes go to
//      accion_externa; own nodes, of the main tree or of the overlay
//      (resolved in the overlay's own mounted tree and layout): click, collapse and expand to
//      accion_propia, focus sets `foco` to the node's key (none without one),
//      invalidates the render, asks for a redraw and sends the node's
//      on_focus and the move that brings it into its scroll area (none for
//      a node of the main tree while a dialog is open); anything else, or an
//      unknown node, does nothing.
//   5. The focused node is looked for in the main tree, then in the overlay.
//   4. Messages go through dispatch_model.
//   6. Rectangles are handed over in the window's pixels (layout units times
//      the window's scale), as the desktop counts them.
//   7. The window node is active while the window has the keyboard focus.
//   8. While a dialog is open, no action on a node outside it runs (click,
//      expand, collapse, scroll into view, focus), external nodes included.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "fendrix_compositor/render/hit.hpp"
#include "fendrix_ui/a11y.hpp"
#include "fendrix_ui/eventloop/escala.hpp"
#include "fendrix_ui/eventloop/hit_cache.hpp"
#include "fendrix_ui/eventloop/modal.hpp"
#include "fendrix_ui/handle.hpp"
#include "fendrix_ui/identidad.hpp"
#include "platform_base/overloaded.hpp"
#include "platform_base/stop.hpp"

namespace fendrix_ui::eventloop {

inline constexpr const char* kNombreVentanaA11y = "velmor · canvas (fendrix)";
inline constexpr platform_accessibility::TreeId kIdArbolA11y{};

template <class Rt>
void push_a11y_tree(Rt& rt) {
  if (!rt.state) return;
  auto& st = *rt.state;
  if (!st.cache_render || !st.a11y) return;
  const auto& cache = *st.cache_render;
  const auto buscar_foco = [&](const auto& montado) {
    std::optional<std::size_t> foco;
    if (st.foco) {
      for (std::size_t i = 0; i < montado.nodes.size() && !foco; ++i)
        if (montado.nodes[i].rare().focus_key == st.foco) foco = i;
    }
    return foco;
  };
  if (!st.model) platform_base::stop("model");
  const double escala = escala_de(*st.window);
  st.a11y->update_if_active([&] {
    const std::optional<std::size_t> foco = buscar_foco(cache.montado);
    auto u = cache.overlay ? a11y::build_tree(cache.montado, cache.layout, foco, identidad().titulo, kIdArbolA11y,
                                              a11y::capa_overlay(cache.overlay->montado, cache.overlay->layout),
                                              foco ? std::nullopt : buscar_foco(cache.overlay->montado))
                           : a11y::build_tree(cache.montado, cache.layout, foco, identidad().titulo, kIdArbolA11y);
    a11y::a_pixeles(u, escala);
    for (auto& [id, node] : u.nodes)
      if (id == a11y::kRaiz) node.active = st.ventana_activa;
    return u;
  });
}

namespace a11y_rt {

template <class Rt>
void accion(Rt& rt, const EventoA11y::Accion& a) {
  auto& st = *rt.state;
  // A press the bridge has already answered must not be lost because a
  // message (a finished job, say) changed the model a moment before: on a
  // loaded machine the frame that follows can be a long way off.
  if (!st.cache_render) input::build_hit_cache(rt);
  const auto& cache = *st.cache_render;
  // Behind an open dialog nothing can be pressed, scrolled or focused.
  if (modal::es_modal(cache) && !a11y::overlay_idx_for(a.nodo)) return;
  if (a.nodo >= a11y::kBaseExterno) {
    if (auto m = a11y::accion_externa(cache.montado, cache.layout, a.nodo, a.accion)) rt.dispatch_model(std::move(*m));
    return;
  }
  // A node of the main tree, or of the overlay in its own tree and layout.
  const auto propia = [&](const auto& montado, const auto& layout, std::optional<std::size_t> idx) {
    if (!idx || *idx >= montado.nodes.size()) return;
    switch (a.accion) {
      case a11y::kFoco: {
        st.foco = montado.nodes[*idx].rare().focus_key;
        auto al_enfocar = montado.nodes[*idx].rare().on_focus;
        auto a_la_vista = fendrix_compositor::render::hit::reveal_focus(montado.nodes, layout, st.foco);
        st.invalidar_render();
        st.window->request_redraw();
        rt.foco_movido();
        if (al_enfocar) rt.dispatch_model(std::move(*al_enfocar));
        if (a_la_vista) rt.dispatch_model(std::move(*a_la_vista));
        return;
      }
      case a11y::kClick:
      case a11y::kColapsar:
      case a11y::kExpandir:
        if (auto m = a11y::accion_propia(montado, layout, *idx, a.accion)) rt.dispatch_model(std::move(*m));
        return;
      default: return;
    }
  };
  if (const auto idx = a11y::overlay_idx_for(a.nodo)) {
    if (cache.overlay) propia(cache.overlay->montado, cache.overlay->layout, idx);
    return;
  }
  propia(cache.montado, cache.layout, a11y::mounted_idx_for(a.nodo));
}

template <class Rt>
void manejar(Rt& rt, const EventoA11y& ev) {
  if (!rt.state) return;
  std::visit(platform_base::Overloaded{
                 [&](const EventoA11y::ArbolPedido&) {
                   if (!rt.state->cache_render) {
                     rt.state->window->request_redraw();
                   } else {
                     push_a11y_tree(rt);
                   }
                 },
                 [&](const EventoA11y::Accion& a) { accion(rt, a); },
                 [](const EventoA11y::Desactivado&) {},
             },
             ev.que);
}

}  // namespace a11y_rt

}  // namespace fendrix_ui::eventloop
