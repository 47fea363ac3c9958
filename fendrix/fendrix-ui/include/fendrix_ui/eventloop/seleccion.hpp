#pragma once
// Selectable text: finding a selection's node, its text, extending it under
// the pointer, the process-wide selected text and the copy.
//
//   selectable_node_in(mounted, layout, key)   the first node carrying the key,
//                                              when it is selectable text
//   selectable_by_key(cache, key)              the overlay first, then the main tree
//   subcadena(text, start, end)                the bytes start..end, or none
//   texto_de_seleccion(cache, sel)             the selected substring, or none
//   extender_seleccion(st, x, y)               the focus moved to the pointer
//   copy_to_clipboard(text)                    onto the system clipboard
//   fendrix_ui::publicar_seleccion(text)       replaces the process-wide text
//   fendrix_ui::texto_seleccionado()           a copy of it when not empty
//
// Facts:
//   1. Selectable text carries a selectable key, has a text without rich
//      spans or coloured runs, and has a layout rectangle.
//   2. In each tree the first node in mount order with the key decides; a node
//      of the overlay that is not selectable text lets the main tree answer,
//      one of the main tree gives none.
//   3. A substring is none when inverted, when an end lies past the text or
//      inside a multi-byte character; an end at the text's length is fine; a
//      collapsed range is the empty text.
//   4. The selection's range runs from the smaller of anchor and focus to the
//      larger, so a selection dragged backwards has its text.
//   5. A selection is extended only while its button is held, a hit cache
//      exists and its node is found; then the new text is published and the
//      frame redrawn. Otherwise nothing changes.
//   6. A failed copy (no clipboard, a busy one) is silent.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_ui/eventloop/helpers.hpp"
#include "fendrix_ui/records.hpp"

namespace fendrix_ui {

void publicar_seleccion(std::optional<std::string> texto);
std::optional<std::string> texto_seleccionado();

}  // namespace fendrix_ui

namespace fendrix_ui::eventloop::helpers {

struct TextoSeleccionable {
  fendrix_compositor::TextSpec texto;
  fendrix_layout::Rect rect;
};

template <class M>
std::optional<TextoSeleccionable> selectable_node_in(const fendrix_compositor::render::montaje::Mounted<M>& montado,
                                                     const fendrix_layout::ComputedLayout& layout, std::uint64_t clave) {
  for (const auto& n : montado.nodes) {
    if (n.rare().selectable != clave) continue;
    const auto r = layout.get(n.layout_node);
    if (!n.text || n.text->spans || n.text->runs || !r) return std::nullopt;
    return TextoSeleccionable{*n.text, *r};
  }
  return std::nullopt;
}

template <class M>
std::optional<TextoSeleccionable> selectable_by_key(const RenderCache<M>& cache, std::uint64_t clave) {
  if (cache.overlay)
    if (auto t = selectable_node_in(cache.overlay->montado, cache.overlay->layout, clave)) return t;
  return selectable_node_in(cache.montado, cache.layout, clave);
}

std::optional<std::string> subcadena(std::string_view texto, std::size_t inicio, std::size_t fin);

inline std::optional<std::string> texto_en(const TextoSeleccionable& nodo, const SeleccionTexto& sel) {
  return subcadena(nodo.texto.text, std::min(sel.ancla, sel.cursor), std::max(sel.ancla, sel.cursor));
}

template <class M>
std::optional<std::string> texto_de_seleccion(const RenderCache<M>& cache, const SeleccionTexto& sel) {
  const auto nodo = selectable_by_key(cache, sel.clave);
  if (!nodo) return std::nullopt;
  return texto_en(*nodo, sel);
}

// Returns whether the selection moved (the render is then invalidated).
template <class St>
bool extender_seleccion(St& st, double x, double y) {
  if (!st.seleccion || !st.seleccion->arrastrando || !st.cache_render || !st.typesetter) return false;
  const auto nodo = selectable_by_key(*st.cache_render, st.seleccion->clave);
  if (!nodo) return false;
  const auto layout = build_selectable_layout(*st.typesetter, nodo->texto, nodo->rect.w);
  st.seleccion->cursor =
      layout.hit_test(static_cast<float>(x) - nodo->rect.x, static_cast<float>(y) - nodo->rect.y).offset;
  publicar_seleccion(texto_en(*nodo, *st.seleccion));
  st.invalidar_render();
  st.window->request_redraw();
  return true;
}

void copy_to_clipboard(std::string_view texto);

}  // namespace fendrix_ui::eventloop::helpers
