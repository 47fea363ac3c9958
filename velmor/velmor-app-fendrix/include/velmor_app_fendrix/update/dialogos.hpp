#pragma once
// velmor_app_fendrix::update — the handlers of the dialogs' and the city
// picker's messages (src/update/dialogos.cpp). Each hands its payload to
// the dialogs' own operation (dialog_ops, dialog_ciudad); only DialogConfirm
// saves.
//
//   DialogFocus, DialogFieldClick, DialogInput   focus, caret, input event
//   DialogKey                the key into the focused field; in the city
//                            field also a keystroke of the city search
//   DialogTimeStep (unit, n) hours when unit is not 0, else minutes
//   CalendarToggle, CalendarPick, CalendarMonth, ChartKindToggle,
//   ChartKindPick, ContactPick            the form's pickers (the month and
//                            the kind on a new-chart form only)
//   DialogConfirm            dialog_confirm with the application's operations:
//                            nav_ops::refresh_nav, do_cargar, open_hoy_chart,
//                            update::save_ui
//   DialogCancel             the dialog closed, then the city picker
//   DialogScroll (d)         dialog_scroll + d, clamped to the rows in the
//                            height the card shows them in (dialog_rows_extent)
//   CityFieldClick, CityInput, CityDebounce, CityMenuHover, CityPick,
//   CitySearchOnline         the picker's own operations
//   CityMenuPick (i)         an atlas row picks that city, then the picker
//                            closes; other rows act as the picker says
//   CityMenuClose            the picker closed (the last query forgotten)
//   CitySearchResult         kept whenever it comes, the picker closed or not
//   AltaFocus, AltaInput, AltaConfirm, AltaCancel   the new-city form

#include "velmor_app_fendrix/update/paso.hpp"

namespace velmor_app_fendrix::update {

namespace msg = model::msg;

Paso manejar(model::Model& m, msg::DialogFocus&& p, const Handle& h);
Paso manejar(model::Model& m, msg::DialogFieldClick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::DialogInput&& p, const Handle& h);
Paso manejar(model::Model& m, msg::DialogKey&& p, const Handle& h);
Paso manejar(model::Model& m, msg::DialogTimeStep&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CalendarToggle&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CalendarPick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CalendarMonth&& p, const Handle& h);
Paso manejar(model::Model& m, msg::ChartKindToggle&& p, const Handle& h);
Paso manejar(model::Model& m, msg::ChartKindPick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::ContactPick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::DialogConfirm&& p, const Handle& h);
Paso manejar(model::Model& m, msg::DialogCancel&& p, const Handle& h);
Paso manejar(model::Model& m, msg::DialogScroll&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CityFieldClick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CityInput&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CityDebounce&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CityMenuHover&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CityMenuPick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CityPick&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CityMenuClose&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CitySearchOnline&& p, const Handle& h);
Paso manejar(model::Model& m, msg::CitySearchResult&& p, const Handle& h);
Paso manejar(model::Model& m, msg::AltaFocus&& p, const Handle& h);
Paso manejar(model::Model& m, msg::AltaInput&& p, const Handle& h);
Paso manejar(model::Model& m, msg::AltaConfirm&& p, const Handle& h);
Paso manejar(model::Model& m, msg::AltaCancel&& p, const Handle& h);

}  // namespace velmor_app_fendrix::update
