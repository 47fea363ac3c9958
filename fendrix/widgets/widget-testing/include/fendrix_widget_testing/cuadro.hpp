#pragma once
// A headless frame for widget tests: a view (and an optional overlay)
// mounted, laid out with the real typesetter and asked what the runtime
// would ask of the last frame. Test support only.
//
//   tipografo()                    one typesetter for the process (fonts load once)
//   Busca::rol / etiqueta / texto  what to look for: a role, an accessible
//                                  label, a text (the n-th match, pre-order)
//   Cuadro<M>(vista, w, h, overlay)
//   Cuadro<M>(construir, w, h, overlay)   the view construir() makes, its
//                                  layout builders resolved as the runtime does
//     nodo(b), rect(b)             the first match, overlay first, then the view
//     clic(x, y)                   the message of a primary click
//     clic_derecho(x, y)           of a secondary click
//     doble_toque(x, y)            of a double click
//     rueda(x, y, dx, dy)          the messages and rest of a wheel step (lines)
//     arrastre(x, y, pasos)        a drag from (x, y): each move's message, then
//                                  the drop target's and the release's
//     escena(puntero)              the painted scene (hover under `puntero`)
//     comandos(puntero)            the same decoded
//     pixeles(puntero)             the same rasterised over `fondo`
//
// Input goes where the runtime sends it: to the overlay alone while there is
// one, else to the view. Layer rules follow the runtime: the topmost node of
// the input's kind wins, over-layer subtrees first.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "fendrix_compositor/layout_builder.hpp"
#include "fendrix_compositor/render/hit.hpp"
#include "fendrix_compositor/render/medicion_texto.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/render/rango.hpp"
#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_text/typesetter.hpp"
#include "platform_geometry/affine.hpp"
#include "platform_vector_raster/pixmap.hpp"
#include "platform_vector_scene/decoder.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_testing {

fendrix_text::Typesetter& tipografo();

// The scene rasterised at w × h over `fondo` with the CPU rasteriser.
platform_vector_raster::Pixmap rasterizar(const platform_vector_scene::Scene& s, std::uint32_t w, std::uint32_t h,
                                          platform_vector_scene::Color fondo);
// Written as build/screenshots/<nombre>.png; its path.
std::string guardar_png(const platform_vector_raster::Pixmap& p, const std::string& nombre);

struct Busca {
  enum class Por : std::uint8_t { Rol, Etiqueta, Texto };
  Por por = Por::Rol;
  fendrix_compositor::Role rol_ = fendrix_compositor::Role::Generic;
  std::string que;
  std::size_t n = 0;  // the n-th match

  static Busca rol(fendrix_compositor::Role r, std::size_t n = 0) { return {Por::Rol, r, {}, n}; }
  static Busca etiqueta(std::string_view s, std::size_t n = 0) {
    return {Por::Etiqueta, fendrix_compositor::Role::Generic, std::string(s), n};
  }
  static Busca texto(std::string_view s, std::size_t n = 0) {
    return {Por::Texto, fendrix_compositor::Role::Generic, std::string(s), n};
  }
};

template <class M>
class Cuadro {
 public:
  using Nodo = fendrix_compositor::render::montaje::MountedNode<M>;
  struct Capa {
    fendrix_layout::LayoutTree tree;
    fendrix_compositor::render::montaje::Mounted<M> m;
    fendrix_layout::ComputedLayout layout;
  };
  struct Hallado {
    const Nodo* nodo = nullptr;
    fendrix_layout::Rect rect;
    std::size_t indice = 0;
    bool en_overlay = false;
  };
  struct Rueda {
    std::vector<M> mensajes;
    float resto_x = 0.0f, resto_y = 0.0f;
  };

  Cuadro(fendrix_compositor::View<M> vista, float ancho, float alto,
         std::optional<fendrix_compositor::View<M>> overlay = std::nullopt)
      : ancho_(ancho), alto_(alto) {
    montar(base_, std::move(vista));
    if (overlay) montar(overlay_.emplace(), std::move(*overlay));
  }
  // A view with layout builders, as the runtime resolves them: `construir`
  // is called twice, once to measure the builders' nodes, once to expand them.
  template <class F>
    requires std::is_invocable_r_v<fendrix_compositor::View<M>, F&>
  Cuadro(F construir, float ancho, float alto, std::optional<fendrix_compositor::View<M>> overlay = std::nullopt)
      : ancho_(ancho), alto_(alto) {
    montar(base_, fendrix_compositor::layout_builder::resolve_layout_builders<M>(construir, ancho, alto, tipografo()));
    if (overlay) montar(overlay_.emplace(), std::move(*overlay));
  }
  Cuadro(const Cuadro&) = delete;
  Cuadro& operator=(const Cuadro&) = delete;

  const Capa& base() const { return base_; }
  const std::optional<Capa>& overlay() const { return overlay_; }
  // The layer that input reaches.
  const Capa& entrada() const { return overlay_ ? *overlay_ : base_; }

  std::optional<Hallado> nodo(const Busca& b) const {
    std::size_t vistos = 0;
    if (overlay_)
      if (auto h = buscar_en(*overlay_, b, true, vistos)) return h;
    return buscar_en(base_, b, false, vistos);
  }
  std::optional<fendrix_layout::Rect> rect(const Busca& b) const {
    const auto h = nodo(b);
    if (!h) return std::nullopt;
    return h->rect;
  }
  // The rectangle of node i of the input layer.
  std::optional<fendrix_layout::Rect> rect_de(std::size_t i) const {
    const Capa& k = entrada();
    return k.layout.get(k.m.nodes[i].layout_node);
  }

  // As the runtime acts on a press and its release without a move.
  std::optional<M> clic(float x, float y) const {
    const auto b = bajo(x, y, fendrix_compositor::render::hit::pred::click<M>);
    if (!b) return std::nullopt;
    const auto& [n, r] = *b;
    const auto& raro = n->rare();
    if (raro.on_click_screen) {
      return r && r->w > 0.5f ? (*raro.on_click_screen)(r->x, r->y, r->w, r->h) : (*raro.on_click_screen)(x, y, 0, 0);
    }
    if (raro.draggable_screen) return std::nullopt;
    if (raro.draggable_at) return raro.on_click_at && r ? (*raro.on_click_at)(x - r->x, y - r->y, r->w, r->h) : std::nullopt;
    if (raro.draggable) return std::nullopt;
    if (raro.on_click_at && r) return (*raro.on_click_at)(x - r->x, y - r->y, r->w, r->h);
    return n->on_click;
  }

  std::optional<M> clic_derecho(float x, float y) const {
    const auto b = bajo(x, y, fendrix_compositor::render::hit::pred::right_click<M>);
    if (!b) return std::nullopt;
    const auto& [n, r] = *b;
    const float w = r ? r->w : 0, h = r ? r->h : 0;
    if (n->rare().on_right_click_screen) return (*n->rare().on_right_click_screen)(x, y, w, h);
    if (n->rare().on_right_click_at) return (*n->rare().on_right_click_at)(r ? x - r->x : x, r ? y - r->y : y, w, h);
    return n->rare().on_right_click;
  }

  std::optional<M> doble_toque(float x, float y) const {
    const auto b = bajo(x, y, fendrix_compositor::render::hit::pred::double_tap<M>);
    if (!b) return std::nullopt;
    const auto& [n, r] = *b;
    if (const auto& f = n->rare().on_double_tap_at; f && r) return (*f)(x - r->x, y - r->y, r->w, r->h);
    return n->rare().on_double_tap;
  }

  // The pointer-enter message of the topmost hoverable or entering node
  // under the point.
  std::optional<M> entrar(float x, float y) const {
    const auto b = bajo(x, y, [](const Nodo& n) { return n.rare().on_pointer_enter.has_value(); });
    if (!b) return std::nullopt;
    return b->first->rare().on_pointer_enter;
  }

  Rueda rueda(float x, float y, float dx, float dy) const {
    namespace hit = fendrix_compositor::render::hit;
    const Capa& k = entrada();
    auto r = hit::consume_scroll_chain_rest(k.m.nodes, hit::hit_test_scroll_chain(k.m.nodes, k.layout, x, y), dx, dy);
    return {std::move(r.messages), r.rest_x, r.rest_y};
  }

  // A drag pressed at (x, y) on the topmost click target, moved by each
  // (dx, dy) of `pasos`, released where it ends: the moves' messages, then
  // the drop target's (when the source carries a drag value), then the
  // release's.
  std::vector<M> arrastre(float x, float y, const std::vector<std::pair<float, float>>& pasos) const {
    namespace hit = fendrix_compositor::render::hit;
    namespace fc = fendrix_compositor;
    const Capa& k = entrada();
    std::vector<M> out;
    const auto i = hit::hit_test_click(k.m.nodes, k.layout, x, y);
    if (!i) return out;
    const Nodo& n = k.m.nodes[*i];
    const auto& raro = n.rare();
    const auto r = k.layout.get(n.layout_node);
    auto anotar = [&](std::optional<M> m) {
      if (m) out.push_back(std::move(*m));
    };
    const float x0 = r ? x - r->x : x, y0 = r ? y - r->y : y;
    float px = x, py = y;
    for (const auto& [dx, dy] : pasos) {
      px += dx;
      py += dy;
      if (raro.draggable) anotar((*raro.draggable)(fc::DragPhase::Move, dx, dy));
      else if (raro.draggable_at) anotar((*raro.draggable_at)(fc::DragPhase::Move, dx, dy, x0, y0));
    }
    if (raro.drag_value)
      if (const auto d = hit::hit_test_drop(k.m.nodes, k.layout, px, py))
        anotar((*k.m.nodes[*d].rare().on_drop)(*raro.drag_value));
    if (raro.draggable) anotar((*raro.draggable)(fc::DragPhase::Release, 0, 0));
    else if (raro.draggable_at) anotar((*raro.draggable_at)(fc::DragPhase::Release, 0, 0, x0, y0));
    return out;
  }

  // The view, then the overlay, painted as the runtime paints them; the
  // hover fill on the input layer's hoverable node under `puntero`.
  platform_vector_scene::Scene escena(std::optional<std::pair<float, float>> puntero = std::nullopt) const {
    namespace hit = fendrix_compositor::render::hit;
    platform_vector_scene::Scene s;
    const Capa& k = entrada();
    std::optional<std::size_t> hover;
    if (puntero) hover = hit::hit_test_hover(k.m.nodes, k.layout, puntero->first, puntero->second);
    pintar(s, base_, &k == &base_ ? hover : std::nullopt);
    if (overlay_) pintar(s, *overlay_, hover);
    return s;
  }
  std::vector<platform_vector_scene::Command> comandos(std::optional<std::pair<float, float>> puntero = std::nullopt) const {
    return platform_vector_scene::decode(escena(puntero).encoding());
  }
  platform_vector_raster::Pixmap pixeles(platform_vector_scene::Color fondo,
                                         std::optional<std::pair<float, float>> puntero = std::nullopt) const {
    return rasterizar(escena(puntero), static_cast<std::uint32_t>(ancho_), static_cast<std::uint32_t>(alto_), fondo);
  }

 private:
  // The topmost node of the input layer that `pred` accepts, with its rectangle.
  template <class P>
  std::optional<std::pair<const Nodo*, std::optional<fendrix_layout::Rect>>> bajo(float x, float y, P pred) const {
    const Capa& k = entrada();
    const auto i = fendrix_compositor::render::hit::hit_test_pred(k.m.nodes, k.layout, x, y, pred);
    if (!i) return std::nullopt;
    const Nodo& n = k.m.nodes[*i];
    return std::pair{&n, k.layout.get(n.layout_node)};
  }
  void montar(Capa& c, fendrix_compositor::View<M>&& v) {
    namespace render = fendrix_compositor::render;
    c.m = render::montaje::mount(c.tree, std::move(v));
    const render::medicion::LeafMeasure<M> medir(c.m, tipografo(), true);
    c.layout = *c.tree.compute_with_measure_reciclando(c.m.root, ancho_, alto_, medir, std::nullopt);
  }
  void pintar(platform_vector_scene::Scene& s, const Capa& c, std::optional<std::size_t> hover) const {
    fendrix_compositor::render::rango::paint_range(s, c.m, c.layout, tipografo(), hover, std::nullopt, 0, c.m.nodes.size(),
                                                   platform_geometry::Affine::identity());
  }
  static bool coincide(const Nodo& n, const Busca& b) {
    switch (b.por) {
      case Busca::Por::Rol: return n.semantics && n.semantics->role == b.rol_;
      case Busca::Por::Etiqueta: return n.semantics && n.semantics->label && *n.semantics->label == b.que;
      case Busca::Por::Texto: return n.text && n.text->text == b.que;
    }
    return false;
  }
  std::optional<Hallado> buscar_en(const Capa& c, const Busca& b, bool en_overlay, std::size_t& vistos) const {
    for (std::size_t i = 0; i < c.m.nodes.size(); ++i) {
      const Nodo& n = c.m.nodes[i];
      if (!coincide(n, b) || vistos++ != b.n) continue;
      const auto r = c.layout.get(n.layout_node);
      return Hallado{&n, r ? *r : fendrix_layout::Rect{}, i, en_overlay};
    }
    return std::nullopt;
  }

  float ancho_, alto_;
  Capa base_;
  std::optional<Capa> overlay_;
};

}  // namespace fendrix_widget_testing
