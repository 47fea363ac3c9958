#pragma once
// velmor_app_fendrix::chrome::dock — the application's side of the two dock
// sidebars: which teeth a rail carries, which is active, whether its drawer
// is open, what the drawer holds, and which message each event becomes.
//
//   dock_sidebar(rail, m, theme)   rail 0 the left side, 1 the right: the whole
//       sidebar (rail of 40-px teeth and drawer), only the open drawer while
//       the host draws the rail, or nothing (an empty list, the side hidden,
//       or a hosted rail with its drawer closed). The teeth always in item
//       order; the active item the side's own or its stored list's first. In
//       a window at least 920 wide every side with an item shows its drawer;
//       narrower, or with a hosted rail, only `drawer`'s side does. A tooth's
//       activation sends DockClick (an identifier from 5 on reads as
//       `arbol`), a tooth dropped on the rail DockMoveTo, anything else of
//       the widget Sidebar, each with the side
//   dock_multiselect_overlay(m)    the layout-options popup of the side whose
//       flag is set (the left one first) over a backdrop whose click closes
//       it (Sidebar ToggleLayoutMenu); nothing when no flag is set
//   dock_effective(rail, m)        the side's effective item (Model::dock_active)
//   dock_drawer_open(rail, m)      whether the side's drawer shows
//   dock_teeth(rail, m)            the side's items, sorted
//   dock_span(rail, m)             the width the side takes in the body row: its
//                                  rail (40, or the 5-px strip auto-hidden) and
//                                  its open drawer; 0 for a side not drawn
//   center_width(m)                the window's width left to the central area
//   dock_msg(rail, ev)             the application message of a widget message
//   kDockWide                      920, the width from which both drawers show

#include <cstdint>
#include <optional>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_rag_sidebar/state.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::chrome::dock {

inline constexpr float kDockWide = 920.0f;
inline constexpr float kDockToothSize = 40.0f;

std::optional<fendrix_compositor::View<model::Msg>> dock_sidebar(std::uint8_t rail, const model::Model& m,
                                                                 const fendrix_theme::Theme& theme);
std::optional<fendrix_compositor::View<model::Msg>> dock_multiselect_overlay(const model::Model& m);

std::optional<model::DockItem> dock_effective(std::uint8_t rail, const model::Model& m);
bool dock_drawer_open(std::uint8_t rail, const model::Model& m);
std::vector<model::DockItem> dock_teeth(std::uint8_t rail, const model::Model& m);
float dock_span(std::uint8_t rail, const model::Model& m);
float center_width(const model::Model& m);
model::Msg dock_msg(std::uint8_t rail, fendrix_widget_rag_sidebar::state::RagSidebarMsg ev);

}  // namespace velmor_app_fendrix::chrome::dock
