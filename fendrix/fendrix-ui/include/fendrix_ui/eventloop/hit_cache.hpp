#pragma once
// The last frame's trees as pointer input sees them, rebuilt when an input
// event needs them before the next frame.
//
//   construir_cache(rt)               the trees of a fresh view, unstored
//   build_hit_cache(rt)               a fresh view (layout builders expanded),
//                                     the overlay, mounted and laid out at
//                                     the window size; the overlay's hover at
//                                     the pointer; no drop target
//   lookup_click_hit(layer, layout, x, y)   the topmost click target of one
//                                     layer with copies of its handlers
//   carga_hit(cache, x, y)            the drag payload of the topmost click
//                                     target of the tested layer
//   double_tap_hit_from_cache, long_press_hit_from_cache,
//   selectable_hit_from_cache, ripple_hit_from_cache
//   click_diag_enabled()              MEDIA_CLICK_DIAG, read once
//   diagnostico_click(cache, x, y, vigente)   the "[click-diag]" lines of a
//                                     primary press, when MEDIA_CLICK_DIAG is set
//
// The rebuild stops the process without a model ("model") and on a layout
// failure ("layout", "layout overlay"); once it returns a cache exists.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "fendrix_compositor/layout_builder.hpp"
#include "fendrix_compositor/render/hit.hpp"
#include "fendrix_compositor/render/medicion_texto.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/render/retenido.hpp"
#include "fendrix_hal/aviso.hpp"
#include "fendrix_ui/entorno.hpp"
#include "fendrix_ui/eventloop/escala.hpp"
#include "fendrix_ui/eventloop/helpers.hpp"
#include "fendrix_ui/eventloop/input.hpp"
#include "fendrix_ui/eventloop/modal.hpp"
#include "fendrix_ui/eventloop/vigia.hpp"
#include "fendrix_ui/records.hpp"
#include "platform_base/stop.hpp"

namespace fendrix_ui::eventloop::input {

// The trees of a fresh view, as build_hit_cache stores them.
template <class Rt>
RenderCache<typename Rt::Msg> construir_cache(Rt& rt) {
  namespace montaje = fendrix_compositor::render::montaje;
  namespace medicion = fendrix_compositor::render::medicion;
  using Msg = typename Rt::Msg;
  using Arbol = typename std::remove_cvref_t<decltype(*rt.state->layout_main)>;
  auto& st = *rt.state;
  if (!st.model) platform_base::stop("model");
  const auto tam = st.window->inner_size();
  const double escala = escala_de(*st.window);
  const float ancho = en_unidades(tam.width, escala), alto = en_unidades(tam.height, escala);
  fendrix_compositor::View<Msg> vista = helpers::resolve_layout_builders(rt, ancho, alto, *st.typesetter);
  auto vista_overlay = vigia::aplicar_view_overlay(rt.app(), *st.model);

  // Trees of their own: the frame's layout trees stay as its retained
  // state knows them. Without that state the mount builds afresh and the
  // tree the last update put aside only lends its storage.
  Arbol arbol;
  std::optional<montaje::Mounted<Msg>> previo = std::move(st.montado_reciclado);
  st.montado_reciclado.reset();
  montaje::Mounted<Msg> montado = fendrix_compositor::render::retenido::mount_incremental_reciclando(
                                      arbol, std::move(vista), std::nullopt, std::move(previo))
                                      .mounted;
  medicion::LeafMeasure<Msg> medir(montado, *st.typesetter, true);
  auto layout = arbol.compute_with_measure_reciclando(montado.root, ancho, alto, medir, std::nullopt);
  if (!layout) platform_base::stop("layout");

  std::optional<OverlayCache<Msg>> overlay;
  if (vista_overlay) {
    Arbol arbol_o;
    auto m = montaje::mount(arbol_o, std::move(*vista_overlay));
    medicion::LeafMeasure<Msg> medir_o(m, *st.typesetter, true);
    auto l = arbol_o.compute_with_measure_reciclando(m.root, ancho, alto, medir_o, std::nullopt);
    if (!l) platform_base::stop("layout overlay");
    const auto hover = fendrix_compositor::render::hit::hit_test_hover(
        m.nodes, *l, static_cast<float>(st.puntero_x), static_cast<float>(st.puntero_y));
    overlay.emplace(OverlayCache<Msg>{hover, std::move(m), std::move(*l)});
  }
  return RenderCache<Msg>{std::nullopt, std::move(overlay), std::move(montado), std::move(*layout)};
}

template <class Rt>
void build_hit_cache(Rt& rt) {
  rt.state->cache_render.emplace(construir_cache(rt));
  rt.state->ultimo_cuadro.compuesto = 2;
  modal::tras_cuadro(*rt.state);
}

template <class M>
struct ClickHit {
  std::size_t idx = 0;
  std::optional<std::uint64_t> dato;
  std::optional<M> on_click;
  fendrix_compositor::Shared<std::optional<M>(fendrix_compositor::DragPhase, float, float)> draggable;
  fendrix_compositor::Shared<std::optional<M>(fendrix_compositor::DragPhase, float, float, float, float)> draggable_at;
  fendrix_compositor::Shared<std::optional<M>(fendrix_compositor::DragPhase, float, float, float, float)> con_velocidad;
  fendrix_compositor::Shared<std::optional<M>(float, float, float, float)> on_click_at;
  std::optional<fendrix_layout::Rect> rect;
  std::shared_ptr<const fendrix_compositor::CargaArrastre> carga;
};

template <class M>
std::optional<ClickHit<M>> lookup_click_hit(const fendrix_compositor::render::montaje::Mounted<M>& capa_,
                                            const fendrix_layout::ComputedLayout& layout, float x, float y) {
  const auto i = fendrix_compositor::render::hit::hit_test_click(capa_.nodes, layout, x, y);
  if (!i) return std::nullopt;
  const auto& n = capa_.nodes[*i];
  const auto& r = n.rare();
  return ClickHit<M>{*i,          r.drag_value,    n.on_click,    r.draggable, r.draggable_at, r.draggable_screen,
                     r.on_click_at, layout.get(n.layout_node), r.drag_payload};
}

template <class M>
std::shared_ptr<const fendrix_compositor::CargaArrastre> carga_hit(const RenderCache<M>& c, float x, float y) {
  const Capa<M> k = capa(c);
  const auto i = fendrix_compositor::render::hit::hit_test_click(k.montado.nodes, k.layout, x, y);
  return i ? k.montado.nodes[*i].rare().drag_payload : nullptr;
}

namespace detail {

// The topmost node of the tested layer that `pred` accepts, with the point
// in node space and the node's size ((x, y) and (0, 0) without a rectangle).
template <class M, class Pred>
std::optional<std::tuple<const fendrix_compositor::render::montaje::MountedNode<M>*, float, float, float, float,
                         std::optional<fendrix_layout::Rect>>>
nodo_en(const RenderCache<M>& c, float x, float y, Pred pred) {
  const Capa<M> k = capa(c);
  const auto i = fendrix_compositor::render::hit::hit_test_pred(k.montado.nodes, k.layout, x, y, pred);
  if (!i) return std::nullopt;
  const auto& n = k.montado.nodes[*i];
  const auto r = k.layout.get(n.layout_node);
  if (!r) return std::tuple{&n, x, y, 0.0f, 0.0f, r};
  return std::tuple{&n, x - r->x, y - r->y, r->w, r->h, r};
}

template <class M>
std::optional<GestureResolved<M>> resolver(
    const fendrix_compositor::Shared<std::optional<M>(float, float, float, float)>& f, const std::optional<M>& m,
    float x, float y, float w, float h) {
  if (f) return GestureResolved<M>{typename GestureResolved<M>::Funcion{f, x, y, w, h}};
  if (m) return GestureResolved<M>{typename GestureResolved<M>::Mensaje{*m}};
  return std::nullopt;
}

}  // namespace detail

template <class M>
struct DobleToqueHit {
  GestureResolved<M> gesto;
  bool exclusivo = false;
};

template <class M>
std::optional<DobleToqueHit<M>> double_tap_hit_from_cache(const RenderCache<M>& c, float x, float y) {
  const auto h = detail::nodo_en(c, x, y, fendrix_compositor::render::hit::pred::double_tap<M>);
  if (!h) return std::nullopt;
  const auto& [n, lx, ly, w, alto, r] = *h;
  auto g = detail::resolver<M>(n->rare().on_double_tap_at, n->rare().on_double_tap, lx, ly, w, alto);
  if (!g) return std::nullopt;
  return DobleToqueHit<M>{std::move(*g), n->rare().double_tap_exclusive};
}

template <class M>
std::optional<GestureResolved<M>> long_press_hit_from_cache(const RenderCache<M>& c, float x, float y) {
  const auto h = detail::nodo_en(c, x, y, fendrix_compositor::render::hit::pred::long_press<M>);
  if (!h) return std::nullopt;
  const auto& [n, lx, ly, w, alto, r] = *h;
  return detail::resolver<M>(n->rare().on_long_press_at, n->rare().on_long_press, lx, ly, w, alto);
}

struct SeleccionableHit {
  fendrix_compositor::TextSpec texto;
  std::uint64_t clave = 0;
  fendrix_layout::Rect rect;
};

template <class M>
std::optional<SeleccionableHit> selectable_hit_from_cache(const RenderCache<M>& c, float x, float y) {
  const auto h = detail::nodo_en(c, x, y, fendrix_compositor::render::hit::pred::selectable<M>);
  if (!h) return std::nullopt;
  const auto& [n, lx, ly, w, alto, r] = *h;
  if (!n->rare().selectable || !n->text || n->text->spans || n->text->runs || !r) return std::nullopt;
  return SeleccionableHit{*n->text, *n->rare().selectable, *r};
}

struct RippleHit {
  fendrix_compositor::RippleSpec ripple;
  float x = 0, y = 0;
};

template <class M>
std::optional<RippleHit> ripple_hit_from_cache(const RenderCache<M>& c, float x, float y) {
  const auto h = detail::nodo_en(c, x, y, fendrix_compositor::render::hit::pred::ripple<M>);
  if (!h) return std::nullopt;
  const auto& [n, lx, ly, w, alto, r] = *h;
  if (!n->rare().ripple) return std::nullopt;
  return RippleHit{*n->rare().ripple, lx, ly};
}

// A float as the derived debug form writes it: the shortest text that reads
// back, with ".0" on whole numbers.
inline std::string flotante_debug(float v) {
  std::string s = fmt::format("{}", v);
  if (s.find_first_of(".eEna") == std::string::npos) s += ".0";
  return s;
}

inline std::string rect_debug(const std::optional<fendrix_layout::Rect>& r) {
  if (!r) return "None";
  return fmt::format("Some(Rect {{ x: {}, y: {}, w: {}, h: {} }})", flotante_debug(r->x), flotante_debug(r->y),
                     flotante_debug(r->w), flotante_debug(r->h));
}

inline bool click_diag_enabled() { return fendrix_ui::input::click_diag_enabled(); }

template <class M>
void diagnostico_click(const RenderCache<M>& c, float x, float y, bool vigente) {
  if (!fendrix_ui::input::click_diag_enabled()) return;
  namespace aviso = fendrix_hal::aviso;
  aviso::escribir("[click-diag] handle_left_press cursor=({:.0f},{:.0f}) cache={}", x, y,
                  vigente ? "vigente" : "frío→reconstruido");
  const Capa<M> k = capa(c);
  if (const auto g = lookup_click_hit(k.montado, k.layout, x, y)) {
    const auto& n = k.montado.nodes[g->idx];
    aviso::escribir("[click-diag] cursor=({:.0f},{:.0f}) GANA idx={} rect={} on_click={} on_click_screen={} over_layer={}",
                    x, y, g->idx, rect_debug(g->rect), n.on_click.has_value(), bool(n.rare().on_click_screen),
                    n.over_layer);
  } else {
    aviso::escribir("[click-diag] cursor=({:.0f},{:.0f}) sin hit", x, y);
  }
  for (std::size_t i = 0; i < k.montado.nodes.size(); ++i) {
    const auto& n = k.montado.nodes[i];
    if (!n.over_layer) continue;
    const auto r = k.layout.get(n.layout_node);
    if (!r || !(x >= r->x && x < r->x + r->w && y >= r->y && y < r->y + r->h)) continue;
    aviso::escribir("[click-diag]   over idx={} subtree_end={} rect=({:.0f},{:.0f},{:.0f},{:.0f}) → contiene el cursor",
                    i, n.subtree_end, r->x, r->y, r->w, r->h);
  }
}

}  // namespace fendrix_ui::eventloop::input
