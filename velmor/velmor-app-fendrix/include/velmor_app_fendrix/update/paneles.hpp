#pragma once
// velmor_app_fendrix::update — the handlers of the scroll areas, the widths
// of the two side panes, the tool panels and the dock's two rails with their
// drawers (src/update/paneles.cpp). Those marked "saves" answer Paso::Guarda.
// h is the window's height (window_size); a rail's effective item is its
// active item when the rail holds it, else its first (Model::dock_active).
//
//   ToolsScroll (d)      tools_scroll + d, clamped to the height of the tool
//                        category shown by the right rail's effective item,
//                        else by the left rail's (tools_content_h; 0 when
//                        neither shows one) in max(h − 52, 60)
//   NavScroll (d)        nav_scroll + d, clamped to the tree's rows
//                        (nav_content_h) in max(h − 108, 60)
//   PrintScroll (d)      print_scroll + d, clamped to the sheet's page as
//                        the pane last showed it (print_fit_of: scaled to
//                        the pane's width, in the pane's own height)
//   NavResize (d)        nudge_nav: nav_w + d within [160, 460]; not saved
//   ToolsResize (d)      nudge_tools: tools_w − d within [240, 620]; not saved
//   PanelToggle (p)      toggle_panel; saves
//   DockClick (item, r)  item becomes rail r's active item; a click on the
//                        item already shown closes its rail's open drawer, or
//                        moves another open drawer to this rail; any other
//                        click opens this rail's drawer; saves
//   DockActivate (i)     DockClick on the left rail when it holds i, else on
//                        the right one; nothing for i ≥ 5
//   DockMoveTo (r, i)    dock_move onto rail r and saves, unless i ≥ 5 or the
//                        rail already holds it
//   Sidebar (r, ev)      the rail's sidebar state stepped by ev; after a
//                        drawer resize nav_w and tools_w take the two drawers'
//                        widths and it saves
// Rail 0 is the left one, any other value the right one.

#include "velmor_app_fendrix/update/paso.hpp"

namespace velmor_app_fendrix::update {

namespace msg = model::msg;

Paso manejar(model::Model& m, msg::ToolsScroll&& p, const Handle& h);
Paso manejar(model::Model& m, msg::NavScroll&& p, const Handle& h);
Paso manejar(model::Model& m, msg::PrintScroll&& p, const Handle& h);
Paso manejar(model::Model& m, msg::NavResize&& p, const Handle& h);
Paso manejar(model::Model& m, msg::ToolsResize&& p, const Handle& h);
Paso manejar(model::Model& m, msg::PanelToggle&& p, const Handle& h);
Paso manejar(model::Model& m, msg::DockClick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::DockActivate&& p, const Handle& h);
Paso manejar(model::Model& m, msg::DockMoveTo&& p, const Handle& h);
Paso manejar(model::Model& m, msg::Sidebar&& p, const Handle& h);

}  // namespace velmor_app_fendrix::update
