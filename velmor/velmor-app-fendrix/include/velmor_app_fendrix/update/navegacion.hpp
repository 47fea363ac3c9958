#pragma once
// velmor_app_fendrix::update — the handlers of the navigation tree's messages
// (src/update/navegacion.cpp), and the two operations they share with the
// menus. Only NavPaste and a NavCtxPick that ran an action save.
//
//   NavToggle, NavClick      fold or unfold / nav_ops::nav_click
//   NavNewChart (key)        the key selected, then open_new_chart_or_hoy
//   NavNewGroup, NavDelete, NavPaste, RenameCommit   the nav_ops operation
//   NavCut                   cut_key := selected; "velmor-cut-select-group"
//                            only when something was cut
//   RenameStart              start_rename of the selection, when there is one
//   RenameKey, RenameField   into rename_input (with the clipboard) while a
//                            rename is open, else dropped
//   RenameCancel             renaming none; the field's text kept
//   NavCtxOpen (key)         selected and nav_ctx_key := key; the chart's
//                            menu and the top menu closed
//   NavCtxPick (i)           with the tree's menu open: entry i's action of
//                            chrome::menu::nav_ctx_entries (none past the
//                            end or on a separator); the menu closes either
//                            way; an action runs through apply_nav_act
//   GroupImportRequest, GroupExportRequest   the chooser's worker started
//   GroupImportFrom, GroupExportTo           the second half, with a path only
//   HoyAdd, ContactNew, ChartNew             the form opened
//
//   apply_nav_act(m, act)    the tree menu's eight actions; Cut says
//                            "velmor-cut-pick-group" when something was cut;
//                            kNavActNinguna does nothing
//   open_new_chart_or_hoy(m) on a today key ("c:__hoy__", "h:__hoy_user__",
//                            a today place) the form that adds a today
//                            place; anything else the new-chart form

#include "velmor_app_fendrix/update/paso.hpp"

namespace velmor_app_fendrix::update {

namespace msg = model::msg;

Paso manejar(model::Model& m, msg::NavToggle&& p, const Handle& h);
Paso manejar(model::Model& m, msg::NavClick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::NavNewChart&& p, const Handle& h);
Paso manejar(model::Model& m, msg::NavNewGroup&& p, const Handle& h);
Paso manejar(model::Model& m, msg::NavDelete&& p, const Handle& h);
Paso manejar(model::Model& m, msg::NavCut&& p, const Handle& h);
Paso manejar(model::Model& m, msg::NavPaste&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RenameStart&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RenameKey&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RenameField&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RenameCommit&& p, const Handle& h);
Paso manejar(model::Model& m, msg::RenameCancel&& p, const Handle& h);
Paso manejar(model::Model& m, msg::NavCtxOpen&& p, const Handle& h);
Paso manejar(model::Model& m, msg::NavCtxPick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::GroupImportRequest&& p, const Handle& h);
Paso manejar(model::Model& m, msg::GroupImportFrom&& p, const Handle& h);
Paso manejar(model::Model& m, msg::GroupExportRequest&& p, const Handle& h);
Paso manejar(model::Model& m, msg::GroupExportTo&& p, const Handle& h);
Paso manejar(model::Model& m, msg::HoyAdd&& p, const Handle& h);
Paso manejar(model::Model& m, msg::ContactNew&& p, const Handle& h);
Paso manejar(model::Model& m, msg::ChartNew&& p, const Handle& h);

void apply_nav_act(model::Model& m, model::NavAct act);
void open_new_chart_or_hoy(model::Model& m);

}  // namespace velmor_app_fendrix::update
