#pragma once
// fendrix_ui::a11y — the main window's mounted tree as the accessibility
// bridge's tree update, and the actions an assistive technology asks for.
//
//   mounted_idx_for(id), node_id_for(i)   1000 + i for mounted node i
//   overlay_idx_for(id), id_overlay(i)    2^39 + i for node i of the overlay
//   id_externo(owner, k)                  2^40 + owner × 2^24 + k
//   rol_de(byte), rol_externo(byte)       the role table (bytes 0–32; external
//                                         nodes 0–31, else generic container)
//   es_campo(has_role, byte)              text-entry roles (1 and 29)
//   apply_semantics(node, semantics)      states, texts and flags of a node
//   capa_overlay(mounted, layout)          an open overlay for build_tree
//   dialogo_de(nodes)                      the first shown node with the
//                                         dialog role: the overlay is modal
//   anidar_niveles(update)                 nests rows by their level (fact 9)
//   build_tree(mounted, layout, focus, name, id[, overlay, overlay focus])
//                                         → TreeUpdate
//   injertar_externo(update, owner, tree, x, y, has_action)
//                                         grafts an external tree; reports
//                                         the node it focuses, if any
//   accion_propia(mounted, layout, i, action) → optional message
//   accion_externa(mounted, layout, id, action) → optional message
//   arboles_construidos()                 trees built by this process
//   a_pixeles(update, scale)              every node's rectangle from layout
//                                         units into the window's pixels
//
// Facts:
//   1. The window node is 1; it has one or two children: the root node 1000
//      unless the tree is empty or its root is hidden, then the overlay's
//      root 2^39 on the same terms. The overlay's nodes follow the main
//      tree's, built by the same rules (external trees are grafted from the
//      main tree only); an overlay that opens or closes changes nothing else.
//   2. A hidden node leaves the tree with its whole subtree.
//   3. A node with a focus key offers focus; a click target (its own click,
//      or a role with exactly one plain clickable descendant) offers click,
//      and expand or collapse by its expanded state (neither when unset).
//   4. External trees are grafted by forward links only, with rectangles
//      offset by the owner; their focus counts only on a grafted node.
//   5. An own click goes to the target's on_click_at at its centre, else
//      to its on_click_screen with its rectangle (what a pointer's click on
//      it passes), else its click message; an external one to the owner's
//      on_click_at at the node's centre clamped into the owner; scroll into
//      view to the owner's external action function. Actions above 15 do
//      nothing.
//   6. The focus is the main tree's focused node, else the overlay's, else
//      a node whose semantics say focused (main tree first), else an
//      external tree's, else the window.
//   7. A node whose box lies wholly outside what its clipping ancestors
//      leave visible (a row scrolled out of its scroll area) is offscreen,
//      external nodes by their owner's clipping; the window's own edge is
//      the bridge's to apply. So is a node that a later node of the same
//      tree, not its ancestor, with an opaque fill covers whole (a drawer
//      over the centre): it is painted over.
//   8. A node with a text (not only spaces) and no role of its own is a label.
//   9. Rows that say their level nest: among a node's children, one with
//      level L becomes the child of the nearest earlier sibling with a lower
//      level, so a tree's items are each the child of their parent's item.
//  10. An overlay holding a dialog is modal: the focus is the overlay's (its
//      focused node, else the node its semantics say focused, else the
//      dialog), never the main tree's.
//  11. So is an open menu's: the entry its semantics say focused (the
//      highlighted one), else the menu itself; the main tree's focus comes
//      back when it closes.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fendrix_compositor/accesible.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/semantics.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_wire_escena/accesible.hpp"
#include "platform_accessibility/tree.hpp"

namespace fendrix_ui::a11y {

namespace pa = platform_accessibility;

inline constexpr pa::NodeId kRaiz = 1;

void a_pixeles(pa::TreeUpdate& update, double scale);
inline constexpr pa::NodeId kBaseMontado = 1000;
inline constexpr pa::NodeId kBaseOverlay = pa::NodeId{1} << 39;
inline constexpr pa::NodeId kBaseExterno = pa::NodeId{1} << 40;
inline constexpr pa::NodeId kPorDueno = pa::NodeId{1} << 24;

inline constexpr std::uint8_t kClick = 0, kFoco = 1, kColapsar = 3, kExpandir = 4, kAlVista = 15;

inline std::optional<std::size_t> mounted_idx_for(pa::NodeId id) {
  if (id < kBaseMontado || id >= kBaseOverlay) return std::nullopt;
  return static_cast<std::size_t>(id - kBaseMontado);
}
inline pa::NodeId node_id_for(std::size_t idx) { return kBaseMontado + idx; }
inline std::optional<std::size_t> overlay_idx_for(pa::NodeId id) {
  if (id < kBaseOverlay || id >= kBaseExterno) return std::nullopt;
  return static_cast<std::size_t>(id - kBaseOverlay);
}
inline pa::NodeId id_overlay(std::size_t idx) { return kBaseOverlay + idx; }
inline pa::NodeId id_externo(std::size_t owner, std::uint32_t k) { return kBaseExterno + owner * kPorDueno + k; }

pa::Role rol_de(std::uint8_t byte);
pa::Role rol_externo(std::optional<std::uint8_t> byte);
bool es_campo(bool tiene_rol, std::uint8_t byte);
void apply_semantics(pa::Node& node, const fendrix_compositor::semantics::SemanticsSpec& s);

// What grafting reports: whether the external tree focused one of its
// grafted nodes, and which.
struct FocoExterno {
  bool tiene = false;
  pa::NodeId id = 0;
};
FocoExterno injertar_externo(pa::TreeUpdate& update, std::size_t owner,
                             const fendrix_wire_escena::accesible::ArbolAccesible& arbol, float x, float y,
                             bool tiene_accion_externa);

std::uint64_t arboles_construidos();

namespace detail {
void contar_arbol();

template <class M>
std::optional<fendrix_layout::Rect> rect_de(const fendrix_compositor::render::montaje::MountedNode<M>& n,
                                           const fendrix_layout::ComputedLayout& layout) {
  return layout.get(n.layout_node);
}

// The node that receives an assistive technology's click on node i: itself
// when it has a click of its own, else (a node with a specific role) its one
// plain clickable descendant.
template <class M>
std::optional<std::size_t> objetivo_click(const std::vector<fendrix_compositor::render::montaje::MountedNode<M>>& nodes,
                                          std::size_t i) {
  namespace acc = fendrix_compositor::accesible;
  if (i >= nodes.size()) return std::nullopt;
  if (acc::es_pulsable(nodes[i])) return i;
  if (acc::es_plano(nodes[i])) return std::nullopt;
  const std::size_t end = std::min(nodes[i].subtree_end, nodes.size());
  std::optional<std::size_t> found;
  for (std::size_t j = i + 1; j < end; ++j) {
    if (!acc::es_plano(nodes[j]) || !acc::es_pulsable(nodes[j])) continue;
    if (found) return std::nullopt;
    found = j;
  }
  return found;
}
}  // namespace detail

// The overlay's mounted tree and layout, when one is open.
template <class M>
struct CapaOverlay {
  const fendrix_compositor::render::montaje::Mounted<M>* montado = nullptr;
  const fendrix_layout::ComputedLayout* layout = nullptr;
};

template <class M>
CapaOverlay<M> capa_overlay(const fendrix_compositor::render::montaje::Mounted<M>& montado,
                            const fendrix_layout::ComputedLayout& layout) {
  return {&montado, &layout};
}

namespace detail {

// A clipping node's box within what its own clipping ancestors leave.
inline pa::Bounds recorte_de(const std::vector<std::pair<std::size_t, pa::Bounds>>& recortes, const pa::Bounds& b) {
  if (recortes.empty()) return b;
  const pa::Bounds& c = recortes.back().second;
  return {std::max(b.x0, c.x0), std::max(b.y0, c.y0), std::min(b.x1, c.x1), std::min(b.y1, c.y1)};
}

// Nothing of `b` shows through the innermost clip (one clipped to nothing
// shows nothing).
inline bool recortado(const std::vector<std::pair<std::size_t, pa::Bounds>>& recortes, const pa::Bounds& b) {
  if (recortes.empty()) return false;
  const pa::Bounds& c = recortes.back().second;
  return c.x1 < c.x0 || c.y1 < c.y0 || pa::wholly_outside(b, c);
}

// Nothing of the window shows through an opaque fill.
template <class M>
bool opaca(const fendrix_compositor::render::montaje::MountedNode<M>& n) {
  return n.background && n.background->a >= 1.0f && (!n.alpha || *n.alpha >= 1.0f);
}

// A text of spaces alone (a tree leaf's empty toggle) says nothing.
inline bool en_blanco(const std::string& t) { return t.find_first_not_of(" \t\n") == std::string::npos; }

inline bool contiene(const pa::Bounds& fuera, const pa::Bounds& dentro) {
  return dentro.x0 >= fuera.x0 && dentro.y0 >= fuera.y0 && dentro.x1 <= fuera.x1 && dentro.y1 <= fuera.y1;
}

inline bool raiz_visible(const auto& nodes) {
  return !nodes.empty() && !(nodes[0].semantics && nodes[0].semantics->hidden.value_or(false));
}

// Appends the visible nodes of one mounted tree, node i as `id(i)`; external
// trees grafted when `externos` is given. Answers the first node whose
// semantics say focused.
template <class M, class Id>
std::optional<std::size_t> volcar_nodos(pa::TreeUpdate& u, const fendrix_compositor::render::montaje::Mounted<M>& montado,
                                        const fendrix_layout::ComputedLayout& layout, Id id,
                                        std::vector<std::pair<std::size_t, pa::NodeId>>* externos) {
  namespace acc = fendrix_compositor::accesible;
  const auto& nodes = montado.nodes;
  std::optional<std::size_t> foco_respaldo;
  // What the clipping ancestors leave of the window (a scroll area's
  // viewport), innermost last, each with the end of its subtree.
  std::vector<std::pair<std::size_t, pa::Bounds>> recortes;
  // Each slot's mounted node (an external node's owner), and the opaque
  // layers with what their clips leave of them.
  const std::size_t primer_slot = u.nodes.size();
  std::vector<std::size_t> origen;
  std::vector<std::pair<std::size_t, pa::Bounds>> capas;
  for (std::size_t i = 0; i < nodes.size();) {
    const auto& n = nodes[i];
    while (!recortes.empty() && recortes.back().first <= i) recortes.pop_back();
    if (n.semantics && n.semantics->hidden.value_or(false)) {
      i = std::max(n.subtree_end, i + 1);
      continue;
    }
    pa::Node node;
    node.role = n.semantics ? rol_de(static_cast<std::uint8_t>(n.semantics->role)) : pa::Role::GenericContainer;
    if (n.text && node.role == pa::Role::GenericContainer && !en_blanco(n.text->text)) node.role = pa::Role::Label;
    const auto rect = rect_de(n, layout);
    if (rect) node.bounds = pa::Bounds{rect->x, rect->y, double(rect->x) + rect->w, double(rect->y) + rect->h};
    if (node.bounds) node.offscreen = recortado(recortes, *node.bounds);
    if (node.bounds && !node.offscreen && opaca(n) && node.bounds->width() > 0 && node.bounds->height() > 0)
      capas.emplace_back(i, recorte_de(recortes, *node.bounds));
    if (n.clip_children && node.bounds) recortes.emplace_back(n.subtree_end, recorte_de(recortes, *node.bounds));
    if (n.semantics) apply_semantics(node, *n.semantics);
    if (auto e = acc::etiqueta(n)) node.label = std::move(*e);
    if (n.rare().focus_key) node.add_action(pa::Action::Focus);
    if (acc::click_target(nodes, i)) {
      node.add_action(pa::Action::Click);
      if (n.semantics && n.semantics->expanded)
        node.add_action(*n.semantics->expanded ? pa::Action::Collapse : pa::Action::Expand);
    }
    for (const std::size_t c : acc::direct_children(nodes, i)) node.children.push_back(id(c));
    const std::size_t slot = u.nodes.size();
    u.nodes.emplace_back(id(i), std::move(node));
    const auto& externo = n.rare().external_tree;
    if (externos && externo && !externo->nodos.empty()) {
      const std::size_t primero = u.nodes.size();
      const FocoExterno f = injertar_externo(u, i, *externo, rect ? rect->x : 0.0f, rect ? rect->y : 0.0f,
                                             bool(n.rare().on_external_action));
      for (std::size_t k = primero; k < u.nodes.size(); ++k)
        if (const auto& b = u.nodes[k].second.bounds) u.nodes[k].second.offscreen = recortado(recortes, *b);
      u.nodes[slot].second.children.push_back(id_externo(i, 0));
      if (f.tiene) externos->emplace_back(i, f.id);
    }
    origen.resize(u.nodes.size() - primer_slot, i);
    if (!foco_respaldo && n.semantics && n.semantics->focused.value_or(false)) foco_respaldo = i;
    ++i;
  }
  // Painted before the layer and not under it: earlier, and not its ancestor.
  for (const auto& [k, caja] : capas)
    for (std::size_t s = 0; s < origen.size() && origen[s] < k; ++s) {
      pa::Node& node = u.nodes[primer_slot + s].second;
      if (nodes[origen[s]].subtree_end > k || node.offscreen || !node.bounds) continue;
      if (node.bounds->width() > 0 && node.bounds->height() > 0 && contiene(caja, *node.bounds)) node.offscreen = true;
    }
  return foco_respaldo;
}

}  // namespace detail

// The first shown node with that role.
template <class M>
std::optional<std::size_t> primero_con_rol(const std::vector<fendrix_compositor::render::montaje::MountedNode<M>>& nodes,
                                           fendrix_compositor::Role rol) {
  for (std::size_t i = 0; i < nodes.size();) {
    const auto& s = nodes[i].semantics;
    if (s && s->hidden.value_or(false)) {
      i = std::max(nodes[i].subtree_end, i + 1);
      continue;
    }
    if (s && s->role == rol) return i;
    ++i;
  }
  return std::nullopt;
}

template <class M>
std::optional<std::size_t> dialogo_de(const std::vector<fendrix_compositor::render::montaje::MountedNode<M>>& nodes) {
  return primero_con_rol(nodes, fendrix_compositor::Role::Dialog);
}

void anidar_niveles(pa::TreeUpdate& update);

template <class M>
pa::TreeUpdate build_tree(const fendrix_compositor::render::montaje::Mounted<M>& montado,
                          const fendrix_layout::ComputedLayout& layout, std::optional<std::size_t> foco,
                          const std::string& nombre, const pa::TreeId& tree_id, CapaOverlay<M> overlay = {},
                          std::optional<std::size_t> foco_overlay = std::nullopt) {
  detail::contar_arbol();
  const bool con_overlay = overlay.montado && overlay.layout && detail::raiz_visible(overlay.montado->nodes);
  pa::TreeUpdate u;
  pa::Node ventana{.role = pa::Role::Window, .label = nombre};
  if (detail::raiz_visible(montado.nodes)) ventana.children.push_back(node_id_for(0));
  if (con_overlay) ventana.children.push_back(id_overlay(0));
  u.nodes.emplace_back(kRaiz, std::move(ventana));

  std::vector<std::pair<std::size_t, pa::NodeId>> focos_externos;  // owner, focused external node
  const std::optional<std::size_t> foco_respaldo = detail::volcar_nodos(u, montado, layout, node_id_for, &focos_externos);
  std::optional<std::size_t> respaldo_overlay;
  if (con_overlay) {
    respaldo_overlay = detail::volcar_nodos(u, *overlay.montado, *overlay.layout, id_overlay, nullptr);
  } else {
    foco_overlay.reset();
  }

  const std::optional<std::size_t> dialogo = con_overlay ? dialogo_de(overlay.montado->nodes) : std::nullopt;
  const std::optional<std::size_t> menu =
      con_overlay && !dialogo ? primero_con_rol(overlay.montado->nodes, fendrix_compositor::Role::Menu) : std::nullopt;
  std::optional<std::size_t> en_capa = foco_overlay ? foco_overlay : respaldo_overlay;
  if (!en_capa) en_capa = dialogo ? dialogo : menu;
  const std::optional<std::size_t> elegido =
      dialogo || menu ? std::nullopt : (foco ? foco : (foco_overlay ? std::nullopt : foco_respaldo));
  if (elegido) {
    u.focus = node_id_for(*elegido);
    for (const auto& [owner, id] : focos_externos)
      if (owner == *elegido) u.focus = id;
  } else if (en_capa) {
    u.focus = id_overlay(*en_capa);
  } else {
    u.focus = focos_externos.empty() ? kRaiz : focos_externos.front().second;
  }
  anidar_niveles(u);
  u.tree.root = kRaiz;
  u.tree_id = tree_id;
  return u;
}

template <class M>
std::optional<M> accion_propia(const fendrix_compositor::render::montaje::Mounted<M>& montado,
                               const fendrix_layout::ComputedLayout& layout, std::size_t idx, std::uint8_t accion) {
  const auto& nodes = montado.nodes;
  if (idx >= nodes.size()) return std::nullopt;
  const auto& sem = nodes[idx].semantics;
  if (!sem) {
    if (accion != kClick) return std::nullopt;
  } else if (accion == kColapsar) {
    if (sem->expanded != true) return std::nullopt;
  } else if (accion == kExpandir) {
    if (sem->expanded != false) return std::nullopt;
  } else if (accion != kClick) {
    return std::nullopt;
  }
  const auto objetivo = detail::objetivo_click(nodes, idx);
  if (!objetivo) return std::nullopt;
  const auto& t = nodes[*objetivo];
  if (const auto& f = t.rare().on_click_at) {
    const auto r = detail::rect_de(t, layout);
    if (!r) return std::nullopt;
    return (*f)(r->w / 2.0f, r->h / 2.0f, r->w, r->h);
  }
  if (const auto& f = t.rare().on_click_screen) {
    // A drop-down anchored under its field needs where the field is.
    const auto r = detail::rect_de(t, layout);
    if (!r) return std::nullopt;
    return (*f)(r->x, r->y, r->w, r->h);
  }
  return t.on_click;
}

template <class M>
std::optional<M> accion_externa(const fendrix_compositor::render::montaje::Mounted<M>& montado,
                                const fendrix_layout::ComputedLayout& layout, pa::NodeId id, std::uint8_t accion) {
  if (id < kBaseExterno || accion > kAlVista) return std::nullopt;
  const std::uint64_t owner = (id - kBaseExterno) / kPorDueno;
  const std::uint64_t k = (id - kBaseExterno) % kPorDueno;
  if (owner >= montado.nodes.size()) return std::nullopt;
  const auto& n = montado.nodes[owner];
  const auto& arbol = n.rare().external_tree;
  if (!arbol || arbol->nodos.size() <= k) return std::nullopt;
  const auto& e = arbol->nodos[k];
  if (accion == kAlVista) {
    const auto& f = n.rare().on_external_action;
    return f ? (*f)(static_cast<std::uint32_t>(k)) : std::nullopt;
  }
  bool permitida = false;
  switch (accion) {
    case kClick: permitida = e.pulsable; break;
    case kFoco: permitida = e.enfocable || (e.rol && es_campo(true, *e.rol)); break;
    case kColapsar: permitida = e.pulsable && e.expandido == true; break;
    case kExpandir: permitida = e.pulsable && e.expandido == false; break;
    default: break;
  }
  if (!permitida) return std::nullopt;
  const auto& f = n.rare().on_click_at;
  const auto r = detail::rect_de(n, layout);
  if (!f || !r) return std::nullopt;
  const float x = std::clamp(e.x + e.ancho / 2.0f, 0.0f, std::max(r->w, 0.0f));
  const float y = std::clamp(e.y + e.alto / 2.0f, 0.0f, std::max(r->h, 0.0f));
  return (*f)(x, y, r->w, r->h);
}

}  // namespace fendrix_ui::a11y
