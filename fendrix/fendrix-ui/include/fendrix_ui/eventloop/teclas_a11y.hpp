#pragma once
// The keys a keyboard-only or screen-reader user presses on what has the
// focus: offered first to the desktop's assistive technologies, then Enter
// and Space press the focused control, and a tree is one Tab stop whose
// rows the arrows walk.
//
//   oferta_de(event, mods, ms)        the key event as the desktop's assistive
//                                     technologies take it (X keysym, keycode
//                                     and modifier mask)
//   orden_de_tab(nodes, layout, foco) the Tab order: each tree's rows count as
//                                     one stop, the focused row, else the
//                                     selected one, else the first
//   paso_de_tecla(nodes, layout, foco, key, en_dialogo)
//                                     what a press does to the focused node
//
// Facts:
//   1. Enter and Space press a focused button, switch, check box, menu item,
//      tab or section header (a node that says it is expanded or collapsed),
//      as a click on it would; inside a dialog Enter is the dialog's (it
//      confirms), Space still presses.
//   2. On a focused tree row: Down and Up move the focus to the next and the
//      previous row of the same tree; Right expands a collapsed row (its
//      toggle's click) or goes to the first child of an expanded one; Left
//      collapses an expanded row or goes to the parent row; Enter and Space
//      press the row.
//   3. Anything else is not the runtime's: the key goes to the application.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/semantics.hpp"
#include "fendrix_entrada/entrada.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "platform_accessibility/adapter.hpp"
#include "platform_window/events.hpp"

namespace fendrix_ui::eventloop::teclas {

platform_accessibility::KeyOffer oferta_de(const platform_window::KeyEvent& e, const fendrix_entrada::Modifiers& mods,
                                           std::uint64_t ms);

// What a press does: move the focus to a key, or press node `pulsar` (as an
// assistive technology's click, or its expand or collapse).
struct Paso {
  std::optional<std::uint64_t> foco;
  std::optional<std::size_t> pulsar;
  std::uint8_t accion = 0;  // the a11y action number: click 0, collapse 3, expand 4
};

namespace detail {

namespace fc = fendrix_compositor;

template <class M>
using Nodes = std::vector<fc::render::montaje::MountedNode<M>>;

template <class M>
std::optional<fc::Role> rol_de(const Nodes<M>& nodes, std::size_t i) {
  const auto& s = nodes[i].semantics;
  if (!s || s->hidden.value_or(false)) return std::nullopt;
  return s->role;
}

// The tree that holds node i: its nearest ancestor with the tree role.
template <class M>
std::optional<std::size_t> arbol_de(const Nodes<M>& nodes, std::size_t i) {
  for (std::size_t j = i; j-- > 0;)
    if (nodes[j].subtree_end > i && rol_de(nodes, j) == fc::Role::Tree) return j;
  return std::nullopt;
}

template <class M>
bool es_fila(const Nodes<M>& nodes, std::size_t i) {
  return rol_de(nodes, i) == fc::Role::TreeItem && nodes[i].rare().focus_key;
}

template <class M>
std::optional<std::size_t> indice_de(const Nodes<M>& nodes, std::optional<std::uint64_t> key) {
  if (!key) return std::nullopt;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].rare().focus_key == key) return i;
  return std::nullopt;
}

// The laid-out rows of tree t, in order.
template <class M>
std::vector<std::size_t> filas_de(const Nodes<M>& nodes, const fendrix_layout::ComputedLayout& layout, std::size_t t) {
  std::vector<std::size_t> out;
  for (std::size_t i = t + 1; i < nodes[t].subtree_end && i < nodes.size(); ++i)
    if (es_fila(nodes, i) && layout.get(nodes[i].layout_node) && arbol_de(nodes, i) == t) out.push_back(i);
  return out;
}

template <class M>
std::uint32_t nivel_de(const Nodes<M>& nodes, std::size_t i) {
  return nodes[i].semantics ? nodes[i].semantics->level.value_or(0) : 0;
}

// The toggle inside a row: its first descendant that says it is expanded or
// collapsed and can be clicked.
template <class M>
std::optional<std::size_t> conmutador_de(const Nodes<M>& nodes, std::size_t fila) {
  for (std::size_t j = fila + 1; j < nodes[fila].subtree_end && j < nodes.size(); ++j)
    if (nodes[j].semantics && nodes[j].semantics->expanded && nodes[j].on_click) return j;
  return std::nullopt;
}

}  // namespace detail

template <class M>
std::vector<std::uint64_t> orden_de_tab(const detail::Nodes<M>& nodes, const fendrix_layout::ComputedLayout& layout,
                                        std::optional<std::uint64_t> foco) {
  std::vector<std::uint64_t> out;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& key = nodes[i].rare().focus_key;
    if (!key || !layout.get(nodes[i].layout_node)) continue;
    const auto t = detail::es_fila(nodes, i) ? detail::arbol_de(nodes, i) : std::nullopt;
    if (!t) {
      out.push_back(*key);
      continue;
    }
    // The tree's stop is taken once, where its first row stands.
    const auto filas = detail::filas_de(nodes, layout, *t);
    if (filas.empty() || filas.front() != i) continue;
    std::size_t elegida = filas.front();
    for (const std::size_t f : filas)
      if (nodes[f].semantics->selected.value_or(false)) elegida = f;
    for (const std::size_t f : filas)
      if (nodes[f].rare().focus_key == foco) elegida = f;
    out.push_back(*nodes[elegida].rare().focus_key);
  }
  return out;
}

template <class M>
std::optional<Paso> paso_de_tecla(const detail::Nodes<M>& nodes, const fendrix_layout::ComputedLayout& layout,
                                  std::optional<std::uint64_t> foco, const fendrix_entrada::Key& key, bool en_dialogo) {
  namespace fc = fendrix_compositor;
  using fendrix_entrada::NamedKey;
  const auto* nombrada = std::get_if<fendrix_entrada::Key::Named>(&key.valor);
  if (!nombrada) return std::nullopt;
  const auto i = detail::indice_de(nodes, foco);
  if (!i) return std::nullopt;
  const NamedKey k = nombrada->key;
  if (detail::es_fila(nodes, *i)) {
    const auto t = detail::arbol_de(nodes, *i);
    const auto filas = t ? detail::filas_de(nodes, layout, *t) : std::vector<std::size_t>{};
    std::size_t pos = 0;
    while (pos < filas.size() && filas[pos] != *i) ++pos;
    const auto ir = [&](std::size_t f) { return Paso{nodes[f].rare().focus_key, std::nullopt, 0}; };
    const std::uint32_t nivel = detail::nivel_de(nodes, *i);
    const std::optional<bool> abierta = nodes[*i].semantics->expanded;
    switch (k) {
      case NamedKey::ArrowDown:
        // At the last row the key stays the tree's: nothing moves.
        return pos + 1 < filas.size() ? ir(filas[pos + 1]) : Paso{};
      case NamedKey::ArrowUp: return pos > 0 && pos < filas.size() ? ir(filas[pos - 1]) : Paso{};
      case NamedKey::ArrowRight:
        if (abierta == false)
          if (const auto c = detail::conmutador_de(nodes, *i)) return Paso{std::nullopt, *c, 0};
        if (abierta == true && pos + 1 < filas.size() && detail::nivel_de(nodes, filas[pos + 1]) > nivel)
          return ir(filas[pos + 1]);
        return Paso{};
      case NamedKey::ArrowLeft:
        if (abierta == true)
          if (const auto c = detail::conmutador_de(nodes, *i)) return Paso{std::nullopt, *c, 0};
        for (std::size_t p = pos; p-- > 0 && pos < filas.size();)
          if (detail::nivel_de(nodes, filas[p]) < nivel) return ir(filas[p]);
        return Paso{};
      case NamedKey::Enter:
      case NamedKey::Space: return Paso{std::nullopt, *i, 0};
      default: return std::nullopt;
    }
  }
  if (k != NamedKey::Space && (k != NamedKey::Enter || en_dialogo)) return std::nullopt;
  const auto& s = nodes[*i].semantics;
  if (!s) return std::nullopt;
  switch (s->role) {
    case fc::Role::Button:
    case fc::Role::Switch:
    case fc::Role::CheckBox:
    case fc::Role::MenuItem:
    case fc::Role::Tab:
      return Paso{std::nullopt, *i, 0};
    default:
      // A section header says whether it is open.
      if (s->expanded && s->role != fc::Role::TextInput && s->role != fc::Role::MultilineTextInput)
        return Paso{std::nullopt, *i, 0};
      return std::nullopt;
  }
}

}  // namespace fendrix_ui::eventloop::teclas
