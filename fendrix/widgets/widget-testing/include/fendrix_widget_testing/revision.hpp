#pragma once
// A check of a whole laid-out screen on the headless frame (test support):
// what the frame paints, read from the typesetter's laid-out lines as they
// are drawn (fendrix_text::TrazosDibujados) and from the layout, never from
// pixels.
//
//   revisar(cuadro, opciones) → faltas    every rule below over both layers
//   describir(falta)                      one line: rule, layer, node, text, boxes
//
// Rules (each fault names its rule):
//   "texto"     a text node's drawn line leaves its clip or its parent's box
//   "rotulo"    a painter's text (a canvas's label) leaves the canvas;
//   "solape"    two labels of one canvas overlap
//   "control"   a node that takes a click, or has a control's role, leaves an
//               ancestor's box (the innermost one it leaves is named)
//   "banda"     a painting node of the view shows under one of the bands
//               (the caller's nodes, say a menu bar and a status line), or a
//               painting node of either layer shows outside the window
//   "accesible" a node that takes a click has no control's role (its own or
//               that of the node an assistive technology's click reaches it
//               through) or no accessible name — nodes left out of the
//               accessibility tree (hidden) are not asked; a canvas that
//               takes clicks (a point on a picture) is an image with a name,
//               and a modal dialog's ground that keeps clicks from the window
//               under it is the dialog with its name
//
// What is meant to overflow: a scroll area (a clipping node with a scroll or
// wheel handler) holds content taller than itself, so its direct children
// are not boxes to stay inside, and what the area hides is not looked at
// (a line half scrolled out is cut on purpose). An ellipsised text is
// shortened on purpose; its drawn line still has to fit. Nodes under an
// opacity of 0 draw nothing and are left out; a drag alone is not a click
// (no assistive technology drags), and the ground of a floating layer (a
// node without semantics over the whole window, closing the layer when the
// pointer clicks outside its panels) is the pointer's way out, where a
// keyboard or an assistive technology leaves with Escape.
//
// Tolerances are in logical pixels: half a device pixel (0.5 / scale) on
// every side, and across a text's box the 1 px of slack its lines are
// broken with (measuring and painting both allow it); vertically a drawn line's box runs from its ascent to its
// descent line, which hold white space above and below most letters, so it
// may pass a box by a fifth of its font size there (the same for overlaps).

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "fendrix_compositor/accesible.hpp"
#include "fendrix_compositor/render/hit.hpp"
#include "fendrix_compositor/render/rango.hpp"
#include "fendrix_compositor/render/transformacion.hpp"
#include "fendrix_text/trazos.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_geometry/affine.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_testing::revision {

struct Caja {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double ancho() const { return x1 - x0; }
  double alto() const { return y1 - y0; }
  bool vacia() const { return !(x1 > x0) || !(y1 > y0); }
  friend bool operator==(const Caja&, const Caja&) = default;
};

struct Falta {
  std::string regla;  // "texto", "rotulo", "solape", "control", "banda", "accesible"
  bool en_overlay = false;
  std::size_t nodo = 0;
  std::string que;  // the text, label or accessible name involved
  Caja caja;        // what leaves or overlaps
  Caja contra;      // what it should have stayed in, or the other label
  std::string detalle;
};

struct Opciones {
  float escala = 1.0f;  // device pixels per logical pixel
  // Nodes of the view (indices into its mounted list) under which nothing
  // else of the view may show.
  std::vector<std::size_t> bandas;
};

std::string describir(const Falta& f);

namespace detail {

inline Caja de_rect(const fendrix_layout::Rect& r) { return {r.x, r.y, double(r.x) + r.w, double(r.y) + r.h}; }
inline Caja de_geo(const platform_geometry::Rect& r) { return {r.x0, r.y0, r.x1, r.y1}; }
inline Caja cortar(const Caja& a, const Caja& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
// Whether `a` lies in `b` with `th` and `tv` of slack across and down.
inline bool dentro(const Caja& a, const Caja& b, double th, double tv) {
  return a.x0 >= b.x0 - th && a.x1 <= b.x1 + th && a.y0 >= b.y0 - tv && a.y1 <= b.y1 + tv;
}
inline bool se_solapan(const Caja& a, const Caja& b, double th, double tv) {
  const Caja c = cortar(a, b);
  return c.ancho() > th && c.alto() > tv;
}
Caja mapear(const platform_geometry::Affine& xf, const Caja& c);

bool es_rol_de_control(fendrix_compositor::Role r);

// What the walk knows of each node of one layer.
struct Info {
  std::optional<std::size_t> padre;
  std::optional<fendrix_layout::Rect> rect;                       // as laid out
  std::optional<Caja> caja;                                       // through the transforms above and its own
  platform_geometry::Affine xf = platform_geometry::Affine::identity();       // the transforms above it
  platform_geometry::Affine xf_nodo = platform_geometry::Affine::identity();  // and its own
  Caja recorte{-1e9, -1e9, 1e9, 1e9};                             // every clipping ancestor, scroll areas too
  Caja recorte_fijo{-1e9, -1e9, 1e9, 1e9};                        // the same without the scroll areas
  bool en_scroll = false;                                         // a direct child of a scroll area
  bool invisible = false;                                         // under an opacity of 0
  bool oculto = false;                                            // left out of the accessibility tree
};

template <class N>
bool es_scroll(const N& n) {
  return n.clip_children && (n.rare().on_scroll || n.rare().on_wheel);
}
template <class N>
bool toma_clic(const N& n) {
  return n.on_click || n.rare().on_click_at || n.rare().on_click_screen;
}
template <class N>
bool pinta(const N& n) {
  const auto& r = n.rare();
  return n.background || n.text || n.painter || r.over_painter || r.gradient || r.image ||
         (r.border && r.border->width > 0.0);
}

// The node an assistive technology's click on node i reaches, as the
// runtime's bridge finds it: i itself when it has a click of its own, else
// (i with a specific role) its one plain clickable descendant.
template <class N>
std::optional<std::size_t> objetivo(const std::vector<N>& nodes, std::size_t i) {
  namespace acc = fendrix_compositor::accesible;
  if (acc::es_pulsable(nodes[i])) return i;
  if (acc::es_plano(nodes[i])) return std::nullopt;
  std::optional<std::size_t> hallado;
  for (std::size_t j = i + 1; j < std::min(nodes[i].subtree_end, nodes.size()); ++j) {
    if (!acc::es_plano(nodes[j]) || !acc::es_pulsable(nodes[j])) continue;
    if (hallado) return std::nullopt;
    hallado = j;
  }
  return hallado;
}

template <class Capa>
std::vector<Info> recorrer(const Capa& capa) {
  namespace pin = fendrix_compositor::render::pintado;
  const auto& nodes = capa.m.nodes;
  std::vector<Info> info(nodes.size());
  std::vector<std::size_t> pila;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    while (!pila.empty() && nodes[pila.back()].subtree_end <= i) pila.pop_back();
    Info& in = info[i];
    if (!pila.empty()) {
      const std::size_t p = pila.back();
      const Info& ip = info[p];
      in.padre = p;
      in.xf = ip.xf_nodo;
      in.recorte = ip.recorte;
      in.recorte_fijo = ip.recorte_fijo;
      in.invisible = ip.invisible;
      in.oculto = ip.oculto;
      in.en_scroll = es_scroll(nodes[p]);
      if (nodes[p].clip_children && ip.caja) {
        in.recorte = cortar(in.recorte, *ip.caja);
        if (!es_scroll(nodes[p])) in.recorte_fijo = cortar(in.recorte_fijo, *ip.caja);
      }
    }
    const auto& n = nodes[i];
    if (n.alpha && *n.alpha <= 0.0f) in.invisible = true;
    if (n.semantics && n.semantics->hidden.value_or(false)) in.oculto = true;
    in.xf_nodo = in.xf;
    if (const auto r = capa.layout.get(n.layout_node)) {
      const auto& rr = n.rare();
      if (const auto t = pin::resolve_node_transform(rr.transform, rr.translate_fraction, rr.transform_origin,
                                                     pin::NodeBox{r->x, r->y, r->w, r->h}))
        in.xf_nodo = in.xf * *t;
      in.rect = *r;
      in.caja = mapear(in.xf_nodo, de_rect(*r));
    }
    pila.push_back(i);
  }
  return info;
}

// What a fault calls node i: its text or label, else the first text under
// it, in brackets.
template <class N>
std::string nombre_de(const std::vector<N>& nodes, std::size_t i) {
  const N& n = nodes[i];
  if (n.text) return n.text->text;
  if (n.semantics && n.semantics->label) return *n.semantics->label;
  for (std::size_t j = i + 1; j < std::min(n.subtree_end, nodes.size()); ++j)
    if (nodes[j].text && !nodes[j].text->text.empty()) return "[" + nodes[j].text->text + "]";
  return {};
}

template <class Capa>
void revisar_capa(const Capa& capa, bool en_overlay, const Opciones& op, float ancho, float alto,
                  std::vector<Falta>& out) {
  namespace fc = fendrix_compositor;
  namespace acc = fendrix_compositor::accesible;
  namespace vs = platform_vector_scene;
  const auto& nodes = capa.m.nodes;
  const std::vector<Info> info = recorrer(capa);
  const double t = 0.5 / std::max(op.escala, 0.01f);
  const Caja ventana{0, 0, ancho, alto};
  const auto falta = [&](const char* regla, std::size_t i, std::string que, Caja caja, Caja contra,
                         std::string detalle = {}) {
    out.push_back({regla, en_overlay, i, std::move(que), caja, contra, std::move(detalle)});
  };
  // A band's own nodes and the nodes around it (the window's root) are not
  // under it.
  std::vector<bool> en_banda(nodes.size(), false);
  if (!en_overlay)
    for (const std::size_t b : op.bandas) {
      if (b >= nodes.size()) continue;
      for (std::size_t j = b; j < std::min(nodes[b].subtree_end, nodes.size()); ++j) en_banda[j] = true;
      for (auto a = info[b].padre; a; a = info[*a].padre) en_banda[*a] = true;
    }

  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& n = nodes[i];
    const Info& in = info[i];
    if (in.invisible || !in.caja) continue;
    const Caja caja = *in.caja;
    const Caja visible = cortar(caja, in.recorte);
    const std::optional<Caja> caja_padre = in.padre ? info[*in.padre].caja : std::nullopt;

    // Drawn lines of a text node.
    if (n.text) {
      fendrix_text::TrazosDibujados trazos;
      vs::Scene s;
      fc::render::rango::detail::paint_text(s, tipografo(), in.xf_nodo, *n.text,
                                            fc::render::pintado::NodeBox{in.rect->x, in.rect->y, in.rect->w, in.rect->h});
      for (const auto& l : trazos.trazos()) {
        const Caja b = de_geo(l.caja);
        const double tv = t + 0.2 * l.size;
        if (cortar(b, in.recorte).vacia()) continue;  // scrolled out of sight
        if (!dentro(b, in.recorte_fijo, t + 1.0, tv)) {
          falta("texto", i, l.texto, b, in.recorte_fijo, "cut by its clip");
        } else if (caja_padre && !caja_padre->vacia() && !in.en_scroll && !dentro(b, *caja_padre, t + 1.0, tv)) {
          falta("texto", i, l.texto, b, *caja_padre, "outside its parent's box");
        }
      }
    }

    // A canvas's labels: whatever its painters write.
    if (n.painter || n.rare().over_painter) {
      fendrix_text::TrazosDibujados trazos;
      vs::Scene s;
      // Painters are called with the node's laid-out box, as the frame calls them.
      const fc::PaintRect pr{in.rect->x, in.rect->y, in.rect->w, in.rect->h};
      if (n.painter) (*n.painter)(s, tipografo(), pr);
      if (n.rare().over_painter) (*n.rare().over_painter)(s, tipografo(), pr);
      std::vector<fendrix_text::TrazoDibujado> rotulos;
      for (auto& l : trazos.tomar()) {
        if (l.texto.empty()) continue;
        // Under a node's transform the painter's drawing takes it too.
        const Caja c = mapear(in.xf_nodo, de_geo(l.caja));
        l.caja = platform_geometry::Rect{c.x0, c.y0, c.x1, c.y1};
        const bool repetido = std::ranges::any_of(rotulos, [&](const auto& r) {
          return r.texto == l.texto && de_geo(r.caja) == de_geo(l.caja);
        });
        if (!repetido) rotulos.push_back(std::move(l));
      }
      const Caja lienzo = cortar(caja, in.recorte_fijo);
      for (std::size_t a = 0; a < rotulos.size(); ++a) {
        const Caja ba = de_geo(rotulos[a].caja);
        const double tv = t + 0.2 * rotulos[a].size;
        if (!dentro(ba, lienzo, t, tv)) falta("rotulo", i, rotulos[a].texto, ba, lienzo, "outside its canvas");
        for (std::size_t b = a + 1; b < rotulos.size(); ++b) {
          const Caja bb = de_geo(rotulos[b].caja);
          const double tvb = t + 0.2 * std::max(rotulos[a].size, rotulos[b].size);
          if (se_solapan(ba, bb, t, 2 * tvb))
            falta("solape", i, rotulos[a].texto + " / " + rotulos[b].texto, ba, bb, "two labels of one canvas");
        }
      }
    }

    // Controls inside every box around them.
    const bool rol_control = n.semantics && es_rol_de_control(n.semantics->role);
    if ((toma_clic(n) || rol_control) && !cortar(caja, in.recorte).vacia()) {
      Caja c = caja;
      for (auto a = in.padre; a; a = info[*a].padre) {
        const auto& ca = info[*a].caja;
        if (!ca || ca->vacia()) continue;
        if (es_scroll(nodes[*a])) {
          c = cortar(c, *ca);
          if (c.vacia()) break;
          continue;
        }
        if (!dentro(c, *ca, t, t)) {
          falta("control", i, nombre_de(nodes, i), c, *ca, "leaves an ancestor's box");
          break;
        }
      }
    }

    // Under the bands, outside the window.
    if (pinta(n) && !visible.vacia() && !en_banda[i]) {
      bool bajo = false;
      for (const std::size_t b : en_overlay ? std::vector<std::size_t>{} : op.bandas) {
        if (b >= nodes.size() || !info[b].caja) continue;
        if (se_solapan(visible, *info[b].caja, t, t)) {
          falta("banda", i, nombre_de(nodes, i), visible, *info[b].caja, "under a band of the window");
          bajo = true;
          break;
        }
      }
      if (!bajo && !dentro(visible, ventana, t, t)) falta("banda", i, nombre_de(nodes, i), visible, ventana, "outside the window");
    }

    // A click an assistive technology can make, and a name it can speak.
    // The ground of a floating layer (a node of no semantics over the whole
    // window, whose click outside the panels closes them) is the pointer's
    // way out; a keyboard or an assistive technology leaves with Escape.
    const bool suelo = en_overlay && !n.semantics && dentro(ventana, caja, t, t);
    if (toma_clic(n) && !visible.vacia() && !suelo && !in.oculto) {
      std::optional<std::size_t> accesible;
      if (!acc::es_plano(n)) {
        if (objetivo(nodes, i) == std::optional<std::size_t>(i)) accesible = i;
      } else {
        for (auto a = in.padre; a; a = info[*a].padre) {
          if (acc::es_plano(nodes[*a])) continue;
          if (objetivo(nodes, *a) == std::optional<std::size_t>(i)) accesible = *a;
          break;
        }
      }
      if (!accesible) {
        falta("accesible", i, nombre_de(nodes, i), caja, caja, "takes a click without a control's role");
      } else {
        const auto& na = nodes[*accesible];
        const auto nombre = acc::etiqueta(na);
        // A canvas is a picture to an assistive technology; its clicks
        // (a point on a chart) are the pointer's.
        const bool lienzo = na.painter && na.semantics->role == fc::Role::Image;
        // A modal dialog's ground takes the clicks that would reach the
        // window under it; it is the dialog itself, not a control.
        const bool fondo = na.semantics->role == fc::Role::Dialog && *accesible == i;
        if (!es_rol_de_control(na.semantics->role) && !lienzo && !fondo) {
          falta("accesible", i, nombre.value_or(""), caja, caja, "takes a click with a role that is no control's");
        } else if (!nombre || nombre->empty()) {
          falta("accesible", i, nombre_de(nodes, *accesible), caja, caja, "a control without a name");
        }
      }
    }
  }
}

}  // namespace detail

template <class M>
std::vector<Falta> revisar(const Cuadro<M>& c, const Opciones& op, float ancho, float alto) {
  std::vector<Falta> out;
  detail::revisar_capa(c.base(), false, op, ancho, alto, out);
  if (c.overlay()) detail::revisar_capa(*c.overlay(), true, op, ancho, alto, out);
  return out;
}

}  // namespace fendrix_widget_testing::revision
