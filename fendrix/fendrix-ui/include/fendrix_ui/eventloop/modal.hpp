#pragma once
// Focus while a dialog is open: the overlay that holds one is modal, and
// the focus keeps inside it.
//
//   es_modal(cache)            the overlay holds a shown dialog node
//   capa_de_foco(cache)        where Tab walks and the focus lives: the
//                              modal overlay, else the main tree
//   tras_cuadro(st)            after a frame's trees are stored: a dialog
//                              that opened puts the focus aside (none
//                              inside it yet), one that closed gives it
//                              back; otherwise a node the application newly
//                              marks focused, that takes the focus, has it
//   clave_marcada(mounted)     that node's key
//   al_enfocar(nodes, key)     the on_focus message of the node with `key`
//
// Facts:
//   1. A focus inside the overlay when the dialog opens stays; any other is
//      put aside, and the focus starts on the node the dialog marks focused
//      (empty when it marks none).
//   2. The focus given back is the one put aside, whatever happened since.
//   3. Only a change of the marked node moves the focus: Tab on from the
//      field being edited to a button keeps the button.

#include <cstdint>
#include <optional>

#include "fendrix_ui/a11y.hpp"
#include "fendrix_ui/eventloop/input.hpp"
#include "fendrix_ui/records.hpp"

namespace fendrix_ui::eventloop::modal {

template <class M>
bool es_modal(const RenderCache<M>& c) {
  return c.overlay && a11y::dialogo_de(c.overlay->montado.nodes).has_value();
}

template <class M>
input::Capa<M> capa_de_foco(const RenderCache<M>& c) {
  if (es_modal(c)) return {c.overlay->montado, c.overlay->layout};
  return {c.montado, c.layout};
}

template <class M>
bool tiene_clave(const fendrix_compositor::render::montaje::Mounted<M>& montado, std::optional<std::uint64_t> key) {
  if (!key) return false;
  for (const auto& n : montado.nodes)
    if (n.rare().focus_key == key) return true;
  return false;
}

// The key of the first node that takes the focus and that the application
// marks focused (the field it edits).
template <class M>
std::optional<std::uint64_t> clave_marcada(const fendrix_compositor::render::montaje::Mounted<M>& montado) {
  for (const auto& n : montado.nodes)
    if (n.rare().focus_key && n.semantics && n.semantics->focused.value_or(false)) return n.rare().focus_key;
  return std::nullopt;
}

template <class St>
void tras_cuadro(St& st) {
  if (!st.cache_render) return;
  const auto& c = *st.cache_render;
  const bool modal = es_modal(c);
  const auto marcada = clave_marcada(capa_de_foco(c).montado);
  if (modal && !st.foco_antes_del_dialogo) {
    st.foco_antes_del_dialogo = st.foco;
    // The field the dialog opens editing has the focus from the start: the
    // first Tab moves on from it, and a screen reader names it.
    if (!tiene_clave(c.overlay->montado, st.foco)) st.foco = marcada;
  } else if (!modal && st.foco_antes_del_dialogo) {
    st.foco = *st.foco_antes_del_dialogo;
    st.foco_antes_del_dialogo.reset();
  } else if (marcada != st.foco_marcado && marcada) {
    // The application moved what it edits (a click on a combo, which takes
    // no focus of its own): the focus follows.
    st.foco = marcada;
  }
  st.foco_marcado = marcada;
}

template <class M>
std::optional<M> al_enfocar(const fendrix_compositor::render::montaje::Mounted<M>& montado,
                            std::optional<std::uint64_t> key) {
  if (!key) return std::nullopt;
  for (const auto& n : montado.nodes)
    if (n.rare().focus_key == key) return n.rare().on_focus;
  return std::nullopt;
}

}  // namespace fendrix_ui::eventloop::modal
