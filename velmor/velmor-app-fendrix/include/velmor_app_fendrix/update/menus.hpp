#pragma once
// velmor_app_fendrix::update — the handlers of the menu bar's menus and the
// chart's context menu (src/update/menus.cpp). The two exclude each other:
// opening either closes the other. menu_hover goes back to none whenever a
// menu opens or closes.
//
//   MenuToggle (k)   k open: closed. Else k opens, the chart menu closes,
//                    menu_anim runs 0 → 1 over 80 ms (ease_out_cubic) from
//                    now, and the menu's animation job keeps frames coming
//   MenuClose        the open menu closed
//   CtxOpen (x, y)   the chart menu open at (x, y); the menu bar's closed
//   CtxClose         the chart menu and the tree's menu (nav_ctx_key) closed
// None of them saves.

#include "velmor_app_fendrix/update/paso.hpp"

namespace velmor_app_fendrix::update {

namespace msg = model::msg;

Paso manejar(model::Model& m, msg::MenuToggle&& p, const Handle& h);
Paso manejar(model::Model& m, msg::MenuClose&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CtxOpen&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CtxClose&& p, const Handle& h);

}  // namespace velmor_app_fendrix::update
