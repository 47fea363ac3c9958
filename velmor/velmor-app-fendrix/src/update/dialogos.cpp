// The handlers of the dialogs' and the city picker's messages: each hands its
// payload to the dialogs' own operations.

#include "velmor_app_fendrix/update/dialogos.hpp"

#include <string>
#include <utility>

#include "fendrix_widget_scroll/scroll.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/dialog_ciudad/alta.hpp"
#include "velmor_app_fendrix/dialog_ciudad/busqueda.hpp"
#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"
#include "velmor_app_fendrix/dialog_ops.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "velmor_app_fendrix/update.hpp"

namespace velmor_app_fendrix::update {

namespace dc = dialog_ciudad;

namespace {

// What a confirmed form calls in the rest of the application.
dialog_ops::AppOps operaciones_de_app() {
  return {
      [](model::Model& m) { nav_ops::refresh_nav(m); },
      [](model::Model& m, const std::string& id) { nav_ops::do_cargar(m, id); },
      [](model::Model& m, const std::string& key, const model::GeoLoc& loc) {
        nav_ops::open_hoy_chart(m, key, loc.label, loc.lat, loc.lon);
      },
      [](model::Model& m) { save_ui(m); },
  };
}

}  // namespace

Paso manejar(model::Model& m, msg::DialogFocus&& p, const Handle&) {
  dialog_ops::dialog_focus(m, p.field);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::DialogFieldClick&& p, const Handle&) {
  dialog_ops::dialog_field_click(m, p.field, p.x);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::DialogInput&& p, const Handle&) {
  dialog_ops::dialog_input(m, p.ev);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::DialogKey&& p, const Handle& h) {
  // A key in the city field is also a keystroke of the city search; one
  // that changes the query shows its list.
  const std::string antes(dc::consulta_actual(m));
  if (dialog_ops::dialog_key(m, p.ev)) {
    if (dc::consulta_actual(m) != antes) dc::consulta_cambiada(m);
    dc::tecleo(m, h);
  }
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::DialogTimeStep&& p, const Handle&) {
  dialog_ops::dialog_time_step(m, p.unit != 0, p.steps);
  return Paso::Sigue;
}

// A click on the button focuses it, as Tab does: the dialog's focus is the
// one the runtime and a screen reader see, the pointer's included.
Paso manejar(model::Model& m, msg::CalendarToggle&&, const Handle&) {
  if (m.dialog) dialog_ops::dialog_focus(m, dialog::DialogField::CalendarButton);
  dialog_ops::dialog_toggle_calendar(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CalendarPick&& p, const Handle&) {
  dialog_ops::dialog_cal_pick(m, p.year, p.month, p.day);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CalendarMonth&& p, const Handle&) {
  dialog_ops::dialog_cal_month(m, p.year, p.month);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::ChartKindToggle&&, const Handle&) {
  if (m.dialog) dialog_ops::dialog_focus(m, dialog::DialogField::KindButton);
  dialog_ops::dialog_kind_toggle(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::ChartKindPick&& p, const Handle&) {
  dialog_ops::dialog_kind_pick(m, p.kind);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::ContactPick&& p, const Handle&) {
  dialog_ops::dialog_pick_contact(m, p.contact);
  // The pick done, the focus moves on, as the create row's does: the list
  // that floats over Tipo and Etiqueta goes with it.
  if (m.dialog_field == dialog::DialogField::Contact) dialog_ops::dialog_focus(m, dialog::DialogField::Label);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::DialogConfirm&&, const Handle&) {
  dialog_ops::dialog_confirm(m, operaciones_de_app());
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::DialogCancel&&, const Handle&) {
  m.dialog.reset();
  m.city_picker.cerrar();
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::DialogScroll&& p, const Handle&) {
  const auto e = dialog::dialog_rows_extent(m, m.theme);
  m.dialog_scroll = fendrix_widget_scroll::clamp_offset(m.dialog_scroll + p.delta, e.content, e.viewport);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CityFieldClick&& p, const Handle&) {
  dc::abrir_selector(m, p.x, p.y, p.width, p.height);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CityInput&& p, const Handle&) {
  dc::entrada_ciudad(m, p.ev);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CityDebounce&& p, const Handle& h) {
  dc::reposo(m, p.tecleos, h);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CityMenuHover&& p, const Handle&) {
  dc::resaltar(m, p.row);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CityMenuPick&& p, const Handle& h) {
  if (const auto city = dc::menu_pick(m, p.row, h)) {
    dialog_ops::dialog_pick_city(m, *city);
    m.city_picker.cerrar();
  }
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CityPick&& p, const Handle&) {
  dialog_ops::dialog_pick_city(m, p.row);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CityMenuClose&&, const Handle&) {
  m.city_picker.cerrar();
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::CitySearchOnline&&, const Handle& h) {
  dc::buscar_en_mapa(m, h);
  return Paso::Sigue;
}

// Kept whenever it comes, the picker closed or not: the answer that arrives
// last wins.
Paso manejar(model::Model& m, msg::CitySearchResult&& p, const Handle&) {
  dc::mapa_listo(m, std::move(p.result));
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::AltaFocus&& p, const Handle&) {
  dc::alta_focus(m, static_cast<dc::CampoAlta>(p.field));
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::AltaInput&& p, const Handle&) {
  dc::alta_input(m, static_cast<dc::CampoAlta>(p.field), p.ev);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::AltaConfirm&&, const Handle&) {
  dc::alta_confirmar(m);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::AltaCancel&&, const Handle&) {
  dc::alta_cancel(m);
  return Paso::Sigue;
}

}  // namespace velmor_app_fendrix::update
