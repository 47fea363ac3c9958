#pragma once
// velmor_app_fendrix::update — the handlers of the menu bar's menus and the
// chart's context menu (src/update/menus.cpp). The two exclude each other:
// opening either closes the other. menu_hover goes back to none whenever a
// menu opens or closes.
//
//   MenuToggle (k)   k open: closed. Else k opens, the chart menu closes,
//                    menu_anim runs 0 → 1 over 80 ms (ease_out_cubic) from
//                    now, and the menu's animation job keeps frames coming
//   MenuPick (k, i)  the menu closed; entry i of menu k (chrome::menu::
//                    menu_entries) runs through apply_cmd
//   MenuStep (s)     with a menu open: menu_hover := step_active over its
//                    entries (the next enabled one in direction s, wrapping)
//   MenuConfirm      with a menu open: closed, and the highlighted entry runs
//   MenuClose        the open menu closed
//   CtxOpen (x, y)   the chart menu open at (x, y); the menu bar's closed
//   CtxPick (i)      the chart menu closed; entry i of ctx_entries runs
//   CtxClose         the chart menu and the tree's menu (nav_ctx_key) closed
// Only an entry that ran saves; an index past the entries or a separator
// runs nothing.

#include "velmor_app_fendrix/update/paso.hpp"

namespace velmor_app_fendrix::update {

namespace msg = model::msg;

Paso manejar(model::Model& m, msg::MenuToggle&& p, const Handle& h);
Paso manejar(model::Model& m, msg::MenuPick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::MenuStep&& p, const Handle& h);
Paso manejar(model::Model& m, msg::MenuConfirm&& p, const Handle& h);
Paso manejar(model::Model& m, msg::MenuClose&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CtxOpen&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CtxPick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CtxClose&& p, const Handle& h);

}  // namespace velmor_app_fendrix::update
