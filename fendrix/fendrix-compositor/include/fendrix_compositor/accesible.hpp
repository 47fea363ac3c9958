#pragma once
// What the platform's accessibility tree shows of a mounted frame.
//
//   etiqueta(node)             the accessible label: without semantics only
//                              the text; with them the label, the text, then
//                              the tooltip (an empty string counts as present)
//   direct_children(nodes, i)  i's children minus the hidden ones, whose
//                              subtrees go with them
//   click_target(nodes, i)     a click of its own, or (for a node with a
//                              specific role) exactly one plain clickable
//                              descendant
//
// Plain: no semantics, or the Generic role. Clickable: on_click, on_click_at
// or on_click_screen (an assistive technology's click reaches the last with
// the node's own rectangle, as the pointer's does); a drag alone is not.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "fendrix_compositor/render/montaje.hpp"

namespace fendrix_compositor::accesible {

template <class M>
std::optional<std::string> etiqueta(const render::montaje::MountedNode<M>& n) {
  const std::optional<std::string> text = n.text ? std::optional<std::string>(n.text->text) : std::nullopt;
  if (!n.semantics) return text;
  if (n.semantics->label) return *n.semantics->label;
  if (text) return text;
  return n.rare().tooltip;
}

template <class M>
std::vector<std::size_t> direct_children(const std::vector<render::montaje::MountedNode<M>>& nodes, std::size_t i) {
  std::vector<std::size_t> out;
  const std::size_t end = nodes[i].subtree_end;
  for (std::size_t j = i + 1; j < end; j = nodes[j].subtree_end > j ? nodes[j].subtree_end : j + 1) {
    const auto& s = nodes[j].semantics;
    if (s && s->hidden.value_or(false)) continue;
    out.push_back(j);
  }
  return out;
}

template <class M>
bool es_plano(const render::montaje::MountedNode<M>& n) {
  return !n.semantics || n.semantics->role == Role::Generic;
}
template <class M>
bool es_pulsable(const render::montaje::MountedNode<M>& n) {
  return n.on_click.has_value() || bool(n.rare().on_click_at) || bool(n.rare().on_click_screen);
}

template <class M>
bool click_target(const std::vector<render::montaje::MountedNode<M>>& nodes, std::size_t i) {
  if (i >= nodes.size()) return false;
  if (es_pulsable(nodes[i])) return true;
  if (es_plano(nodes[i])) return false;
  const std::size_t end = nodes[i].subtree_end < nodes.size() ? nodes[i].subtree_end : nodes.size();
  int found = 0;
  for (std::size_t j = i + 1; j < end; ++j) {
    if (es_plano(nodes[j]) && es_pulsable(nodes[j]) && ++found == 2) return false;
  }
  return found == 1;
}

}  // namespace fendrix_compositor::accesible
