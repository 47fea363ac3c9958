#pragma once
// The layout-options popup: the switch card of the five layout
// groups read from a sidebar's state.
//
//   dispo_groups(state, include, map)                  the included groups, in the table's order
//   rag_multiselect_view(state, include, map, palette) multiswitch_card of them
//
// Each group's pick holds its own share of `map` and returns map(Set…(i == 1)).

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "fendrix_widget_rag_sidebar/lib.hpp"
#include "fendrix_widget_rag_sidebar/state.hpp"

namespace fendrix_widget_rag_sidebar::unified {

template <class M>
std::vector<RagSwitchGroup<M>> dispo_groups(const state::RagSidebarState& s, std::array<bool, 5> include,
                                            const fendrix_compositor::Shared<M(state::RagSidebarMsg)>& map) {
  using state::RagSidebarMsg;
  std::vector<RagSwitchGroup<M>> out;
  out.reserve(4);
  auto add = [&](std::size_t k, std::string_view title, std::string_view a, std::string_view b, bool flag,
                 RagSidebarMsg (*make)(bool)) {
    if (!include[k]) return;
    const std::array<std::string_view, 2> labels{a, b};
    auto pick = fendrix_compositor::share<M(std::size_t)>(
        [map, make](std::size_t i) -> M { return (*map)(make(i == 1)); });
    out.push_back(RagSwitchGroup<M>::new_(title, labels, flag ? 1 : 0, std::move(pick)));
  };
  add(0, "Rail", "Adentro", "Afuera", s.rail_outside,
      [](bool v) { return RagSidebarMsg{state::SetRailOutside{v}}; });
  add(1, "Espacio", "Flota", "Fijo", s.fixed, [](bool v) { return RagSidebarMsg{state::SetFixed{v}}; });
  add(2, "Ocultar", "Nunca", "Autoesconde", s.auto_hide,
      [](bool v) { return RagSidebarMsg{state::SetAutoHide{v}}; });
  add(3, "Dientes", "Un paso", "Dos pasos", s.two_step,
      [](bool v) { return RagSidebarMsg{state::SetTwoStep{v}}; });
  add(4, "Fondo", "Sólido", "Vidrio", s.glass, [](bool v) { return RagSidebarMsg{state::SetGlass{v}}; });
  return out;
}

template <class M>
fendrix_compositor::View<M> rag_multiselect_view(const state::RagSidebarState& s, std::array<bool, 5> include,
                                                 const fendrix_compositor::Shared<M(state::RagSidebarMsg)>& map,
                                                 const RagSidebarPalette& p) {
  return multiswitch_card<M>(dispo_groups<M>(s, include, map), p);
}

}  // namespace fendrix_widget_rag_sidebar::unified
