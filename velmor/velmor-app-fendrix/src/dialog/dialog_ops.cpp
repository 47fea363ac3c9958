// The dialog's operations over the model: openers, focus, picks, steps, the
// calendar and the confirm into the library and the settings.

#include "velmor_app_fendrix/dialog_ops.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "fendrix_widget_datetime_picker/datetime_picker.hpp"
#include "platform_base/number_text.hpp"
#include "platform_unicode/white_space.hpp"
#include "velmor_app_fendrix/dialog_ciudad.hpp"
#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_cities/cities.hpp"
#include "velmor_store/store_error.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::dialog_ops {

namespace {

using dialog::Dialog;
using dialog::DialogField;
using dialog::HoyLocForm;
using dialog::NewChartForm;
using dialog::NewContact;
using fendrix_widget_datetime_picker::Hora;
using fendrix_widget_datetime_picker::parsear_fecha;

std::string recortado(std::string_view t) { return std::string(platform_unicode::trim_white_space(t)); }

NewChartForm* form_carta(model::Model& m) { return m.dialog ? std::get_if<NewChartForm>(&*m.dialog) : nullptr; }

// The hour and minute of a time text, only when they make a civil time.
std::optional<Hora> hora_civil(std::string_view time) {
  const auto h = Hora::parsear(time);
  if (!h || h->hora >= 24 || h->minuto >= 60) return std::nullopt;
  return h;
}

std::optional<velmor_model::GroupId> grupo_padre(const library::NavNode& n) {
  return n.parent ? library::parse_group_key(*n.parent) : std::nullopt;
}

// Where the dialog goes back after a failure, and the one line it writes.
// The field at fault, when one is, takes the focus: the user mends it next,
// and a confirm clicked with the pointer leaves the focus on no button the
// dialog does not know of.
void devolver(model::Model& m, Dialog d, std::string error, std::optional<DialogField> culpable = std::nullopt) {
  m.dialog = std::move(d);
  m.status = std::move(error);
  if (culpable && *culpable != m.dialog_field) dialog_focus(m, *culpable);
}

// A success writes the status line. The error line goes: it told of an
// earlier try of this form, and the line that shows both shows the error
// first, which would hide the success behind a failure already mended.
void tras_exito(model::Model& m, std::string aviso) {
  m.status.reset();
  m.notice = std::move(aviso);
}

// Every pick writes the city field and the place together, so the field
// shows the picked place until the user types over it.
bool lugar_elegido(std::string_view city, std::string_view place) {
  return platform_unicode::trim_white_space(city) == platform_unicode::trim_white_space(place);
}

constexpr std::string_view kSinBiblioteca = "no hay biblioteca abierta";

void confirmar_contacto(model::Model& m, Dialog d, const AppOps& ops) {
  const NewContact& f = std::get<NewContact>(d);
  const std::string nombre = recortado(f.name);
  if (nombre.empty()) return devolver(m, std::move(d), volka_localize::t("velmor-contact-needs-name"), DialogField::ContactName);
  if (!m.store) return devolver(m, std::move(d), fmt::format("crear contacto: {}", kSinBiblioteca));
  auto creado = m.store->create_contact(f.group, nombre, std::nullopt);
  if (!creado) return devolver(m, std::move(d), "crear contacto: " + velmor_store::display(creado.error()));
  if (f.group) m.expanded.insert("g:" + f.group->to_string());
  ops.refresh_nav(m);
  m.selected = "c:" + creado->id.to_string();
  tras_exito(m, "Contacto creado: " + nombre);
}

void confirmar_carta(model::Model& m, Dialog d, const AppOps& ops) {
  NewChartForm& f = std::get<NewChartForm>(d);
  const auto fecha = parsear_fecha(f.date);
  if (!fecha) return devolver(m, std::move(d), volka_localize::t("velmor-bad-date"), DialogField::Date);
  const auto hora = hora_civil(f.time);
  if (!hora) return devolver(m, std::move(d), volka_localize::t("velmor-bad-time"), DialogField::Time);
  // The chart is stored where the city field says: a text typed over the
  // picked place names no place yet, and saving the old one under it would
  // store a birthplace the form no longer shows.
  if (!lugar_elegido(f.city, f.place)) {
    return devolver(m, std::move(d), volka_localize::t("velmor-city-choose"), DialogField::City);
  }
  if (!f.contact && recortado(f.name).empty()) {
    return devolver(m, std::move(d), volka_localize::t("velmor-pick-contact"), DialogField::Contact);
  }
  if (!m.store) return devolver(m, std::move(d), fmt::format("crear carta: {}", kSinBiblioteca));

  if (!f.contact) {
    const std::string nombre = recortado(f.name);
    auto creado = m.store->create_contact(f.group, nombre, std::nullopt);
    if (!creado) return devolver(m, std::move(d), "crear contacto: " + velmor_store::display(creado.error()));
    if (f.group) m.expanded.insert("g:" + f.group->to_string());
    // The contact exists from here on: the form keeps it picked, so a form
    // that comes back never creates it a second time.
    f.contact = creado->id;
    f.name = nombre;
    ops.refresh_nav(m);
  }

  velmor_model::StoredBirthData bd;
  bd.year = static_cast<int>(fecha->year());
  bd.month = static_cast<unsigned>(fecha->month());
  bd.day = static_cast<unsigned>(fecha->day());
  bd.hour = hora->hora;
  bd.minute = hora->minuto;
  bd.second = 0.0;
  bd.latitude_deg = f.lat;
  bd.longitude_deg = f.lon;
  bd.tz_offset_minutes = offset_for(f.tz, f.date, f.time).value_or(f.offset_min);
  if (!f.place.empty()) bd.birthplace_label = f.place;
  // The form shows no subject, altitude or time certainty, so the new chart
  // takes from the shown one only what belongs to what the user kept: the
  // subject of the same contact, the altitude of the same place (the atlas
  // has none to give another one). A time typed into the form is exact.
  const velmor_model::StoredBirthData& actual = m.chart.birth_data;
  if (*f.contact == m.chart.contact_id) bd.subject_name = actual.subject_name;
  if (f.lat == actual.latitude_deg && f.lon == actual.longitude_deg) bd.altitude_m = actual.altitude_m;

  std::string label = recortado(f.label);
  if (label.empty()) label = volka_localize::t("velmor-chart-new");

  auto carta = m.store->create_chart(*f.contact, static_cast<velmor_model::ChartKind>(f.kind), label, bd,
                                     m.chart.config, std::nullopt);
  if (!carta) return devolver(m, std::move(d), "crear carta: " + velmor_store::display(carta.error()));
  m.expanded.insert("c:" + f.contact->to_string());
  ops.refresh_nav(m);
  tras_exito(m, "Carta creada: " + label);
  ops.do_cargar(m, carta->id.to_string());
}

void confirmar_hoy(model::Model& m, Dialog d, const AppOps& ops) {
  const HoyLocForm& f = std::get<HoyLocForm>(d);
  // Coordinates typed by hand need no city; a city typed and not picked
  // would label them with a place they are not.
  if (!recortado(f.city).empty() && !lugar_elegido(f.city, f.place)) {
    return devolver(m, std::move(d), volka_localize::t("velmor-city-choose"), DialogField::City);
  }
  // parse_decimal takes no "nan" or "inf"; the range check keeps a place the
  // settings file cannot hold, or a today chart cannot be computed for, out.
  const auto lat = platform_base::parse_decimal(platform_unicode::trim_white_space(f.lat));
  const auto lon = platform_base::parse_decimal(platform_unicode::trim_white_space(f.lon));
  if (!lat || !lon || !(std::abs(*lat) <= 90.0) || !(std::abs(*lon) <= 180.0)) {
    return devolver(m, std::move(d), volka_localize::t("velmor-pick-city"), DialogField::Lat);
  }
  std::string label = recortado(f.label);
  if (label.empty()) label = recortado(f.place);
  if (label.empty()) label = fmt::format("{:.2f}°, {:.2f}°", *lat, *lon);
  const model::GeoLoc loc{label, *lat, *lon};
  if (f.add) {
    m.cfg.hoy_locations.push_back(loc);
    ops.save_ui(m);
    ops.refresh_nav(m);
    const std::string key = library::hoy_loc_key(m.cfg.hoy_locations.size() - 1);
    m.expanded.insert(std::string(library::kHoyKey));
    ops.open_hoy_chart(m, key, loc);
    tras_exito(m, "Carta de hoy: " + label);
  } else {
    m.cfg.user_location = loc;
    ops.save_ui(m);
    ops.refresh_nav(m);
    ops.open_hoy_chart(m, std::string(library::kHoyUserKey), loc);
    tras_exito(m, "Ubicación fijada: " + label);
  }
}

bool pulsada(const fendrix_entrada::KeyEvent& k, fendrix_entrada::NamedKey n) {
  if (k.state != fendrix_entrada::KeyState::Pressed) return false;
  const auto* named = std::get_if<fendrix_entrada::Key::Named>(&k.key.valor);
  return named != nullptr && named->key == n;
}

bool espacio(const fendrix_entrada::KeyEvent& k) {
  if (pulsada(k, fendrix_entrada::NamedKey::Space)) return true;
  const auto* c = std::get_if<fendrix_entrada::Key::Character>(&k.key.valor);
  return k.state == fendrix_entrada::KeyState::Pressed && c != nullptr && c->text == " ";
}

// The keys of the open city list: Enter takes the highlighted row, or the
// first when none is; the arrows move the highlight; Escape closes the list.
std::optional<model::Msg> tecla_de_lista(const model::Model& m, const fendrix_entrada::KeyEvent& k) {
  namespace fe = fendrix_entrada;
  namespace mm = model::msg;
  const std::size_t n = dialog_ciudad::filas_actuales(m).filas.size();
  const std::size_t r = m.city_picker.resaltada;
  const bool hay = r < n;
  if (pulsada(k, fe::NamedKey::Enter)) return model::Msg(mm::CityMenuPick{hay ? r : 0});
  if (pulsada(k, fe::NamedKey::Escape)) return model::Msg(mm::CityMenuClose{});
  if (n == 0) return std::nullopt;
  if (pulsada(k, fe::NamedKey::ArrowDown)) return model::Msg(mm::CityMenuHover{hay ? std::min(r + 1, n - 1) : 0});
  if (pulsada(k, fe::NamedKey::ArrowUp)) return model::Msg(mm::CityMenuHover{hay ? (r == 0 ? 0 : r - 1) : n - 1});
  return std::nullopt;
}

// What pressing a button of the form from the keyboard does: what its click does.
std::optional<model::Msg> boton_pulsado(dialog::DialogField f) {
  namespace mm = model::msg;
  switch (f) {
    case DialogField::KindButton: return model::Msg(mm::ChartKindToggle{});
    case DialogField::CalendarButton: return model::Msg(mm::CalendarToggle{});
    case DialogField::CancelButton: return model::Msg(mm::DialogCancel{});
    case DialogField::ConfirmButton: return model::Msg(mm::DialogConfirm{});
    case DialogField::NewCityCancel: return model::Msg(mm::AltaCancel{});
    case DialogField::NewCitySave: return model::Msg(mm::AltaConfirm{});
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<model::Msg> dialog_key_message(const model::Model& m, const fendrix_entrada::KeyEvent& k) {
  namespace fe = fendrix_entrada;
  namespace mm = model::msg;
  const DialogField f = m.dialog_field;
  const dialog_ciudad::CityPicker& p = m.city_picker;
  if (f == DialogField::City && p.abierto && !p.alta) {
    if (auto msg = tecla_de_lista(m, k)) return msg;
  }
  // Down opens the closed list, as it opens any combo box.
  if (f == DialogField::City && !p.abierto && pulsada(k, fe::NamedKey::ArrowDown))
    return model::Msg(mm::CityFieldClick{0.0f, 0.0f, 0.0f, 0.0f});
  if (f == DialogField::NewCityField) {
    if (pulsada(k, fe::NamedKey::Enter)) return model::Msg(mm::AltaConfirm{});
    if (pulsada(k, fe::NamedKey::Escape)) return model::Msg(mm::AltaCancel{});
    return model::Msg(mm::AltaInput{m.alta_field, fendrix_widget_text_input::TextInputEvent{
                                                      fendrix_widget_text_input::TextInputEvent::Key{k}}});
  }
  if (!dialog::es_de_texto(f)) {
    // Space presses the focused button. Enter confirms the form, as in its
    // fields, but on a button that would make confirming absurd: Cancelar
    // and the new-city form's two.
    if (espacio(k)) return boton_pulsado(f);
    const bool propio =
        f == DialogField::CancelButton || f == DialogField::NewCityCancel || f == DialogField::NewCitySave;
    if (pulsada(k, fe::NamedKey::Enter)) return propio ? boton_pulsado(f) : model::Msg(mm::DialogConfirm{});
    if (pulsada(k, fe::NamedKey::Escape))
      return f == DialogField::NewCitySave || f == DialogField::NewCityCancel ? model::Msg(mm::AltaCancel{})
                                                                              : model::Msg(mm::DialogCancel{});
    return std::nullopt;
  }
  if (pulsada(k, fe::NamedKey::Enter)) return model::Msg(mm::DialogConfirm{});
  if (pulsada(k, fe::NamedKey::Escape)) return model::Msg(mm::DialogCancel{});
  return model::Msg(mm::DialogKey{k});
}

std::string date_text(std::int32_t year, std::uint32_t month, std::uint32_t day) {
  return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

void open_dialog(model::Model& m, dialog::Dialog d, dialog::DialogField focus) {
  m.dialog_input.set_text(d.field(focus));
  m.dialog = std::move(d);
  m.dialog_field = focus;
  m.dialog_scroll = 0.0f;
  m.dialog_top = dialog::dialog_opening_top(m, m.theme);
  m.open_menu = model::kMenuNinguno;
  m.nav_ctx_key.reset();
}

void open_chart_dialog(model::Model& m) {
  NewChartForm f;
  if (const library::NavNode* n = m.selected_node()) {
    if (n->kind == library::NavKind::Group) {
      f.group = library::parse_group_key(n->key);
    } else if (n->kind == library::NavKind::Contact) {
      f.contact = library::parse_contact_key(n->key);
      f.group = grupo_padre(*n);
      f.name = n->label;
    } else if (n->parent) {
      f.contact = library::parse_contact_key(*n->parent);
      if (const library::NavNode* c = m.node(*n->parent)) {
        f.name = c->label;
        f.group = grupo_padre(*c);
      }
    }
  }
  const velmor_model::StoredBirthData& bd = m.chart.birth_data;
  f.label = volka_localize::t("velmor-chart-new");
  f.date = date_text(bd.year, bd.month, bd.day);
  f.time = fmt::format("{:02}:{:02}", bd.hour, bd.minute);
  f.place = bd.birthplace_label.value_or("");
  // The place carried over shows in the city field as a picked one does:
  // what the confirm stores is what the form shows.
  f.city = f.place;
  f.lat = bd.latitude_deg;
  f.lon = bd.longitude_deg;
  f.offset_min = bd.tz_offset_minutes;
  f.cal_year = bd.year;
  f.cal_month = std::clamp(bd.month, 1u, 12u);
  const DialogField focus = f.contact ? DialogField::Label : DialogField::Contact;
  open_dialog(m, std::move(f), focus);
}

void open_contact_dialog(model::Model& m) {
  NewContact f;
  if (const library::NavNode* n = m.selected_node()) {
    f.group = n->kind == library::NavKind::Group ? library::parse_group_key(n->key) : grupo_padre(*n);
  }
  open_dialog(m, std::move(f), DialogField::ContactName);
}

void open_hoy_dialog(model::Model& m, bool add) {
  HoyLocForm f;
  f.add = add;
  if (!add) f.label = volka_localize::t("velmor-my-location");
  open_dialog(m, std::move(f), DialogField::City);
}

void dialog_focus(model::Model& m, dialog::DialogField f) {
  m.dialog_input.set_text(m.dialog ? m.dialog->field(f) : std::string());
  // A field reached from the keyboard has its text selected: what is typed
  // replaces it (a click places the caret instead).
  m.dialog_input.select_all();
  m.dialog_field = f;
  // The new-city form lives in the picker: its fields and buttons keep it.
  const bool en_alta =
      f == DialogField::NewCityField || f == DialogField::NewCityCancel || f == DialogField::NewCitySave;
  if (f != DialogField::City && !en_alta) m.city_picker.cerrar();
}

void dialog_field_click(model::Model& m, dialog::DialogField f, float x) {
  dialog_focus(m, f);
  m.dialog_input.pointer_click(x);
}

void dialog_input(model::Model& m, const fendrix_widget_text_input::TextInputEvent& ev) {
  (void)m.dialog_input.handle(ev, m.clipboard);
}

bool dialog_key(model::Model& m, const fendrix_entrada::KeyEvent& key) {
  // A button has the focus: no field takes the key.
  if (!dialog::es_de_texto(m.dialog_field)) return false;
  (void)m.dialog_input.apply_key(key);
  if (m.dialog) m.dialog->set_field(m.dialog_field, m.dialog_input.text());
  return m.dialog_field == DialogField::City;
}

void dialog_pick_contact(model::Model& m, const velmor_model::ContactId& id) {
  std::string nombre;
  for (const library::NavNode& n : m.nav) {
    if (library::parse_contact_key(n.key) == id) {
      nombre = n.label;
      break;
    }
  }
  if (NewChartForm* f = form_carta(m)) {
    f->contact = id;
    f->name = nombre;
  }
  if (m.dialog_field == DialogField::Contact) m.dialog_input.set_text(nombre);
}

void dialog_pick_city(model::Model& m, std::size_t index) {
  if (!m.dialog || std::holds_alternative<NewContact>(*m.dialog)) return;
  const std::vector<velmor_cities::CityRef> hits = velmor_cities::search(m.dialog->field(DialogField::City), 8);
  if (index >= hits.size()) return;
  const velmor_cities::City& c = hits[index];
  const std::string label = c.label();
  dialog_ciudad::recordar_y_guardar(m, dialog_ciudad::Reciente{label, std::string(c.tz), c.lat, c.lon});
  if (auto* h = std::get_if<HoyLocForm>(&*m.dialog)) {
    h->place = label;
    h->lat = fmt::format("{:.4f}", c.lat);
    h->lon = fmt::format("{:.4f}", c.lon);
    h->city = label;
    if (platform_unicode::trim_white_space(h->label).empty()) h->label = label;
  } else if (auto* f = std::get_if<NewChartForm>(&*m.dialog)) {
    f->place = label;
    f->lat = c.lat;
    f->lon = c.lon;
    f->tz = std::string(c.tz);
    if (const auto off = offset_for(f->tz, f->date, f->time)) f->offset_min = *off;
    f->city = label;
  }
  if (m.dialog_field == DialogField::City) m.dialog_input.set_text(label);
}

std::optional<std::int32_t> offset_for(std::string_view tz, std::string_view date, std::string_view time) {
  if (tz.empty()) return std::nullopt;
  const auto fecha = parsear_fecha(date);
  const auto hora = hora_civil(time);
  if (!fecha || !hora) return std::nullopt;
  const std::chrono::local_seconds local = std::chrono::local_days(*fecha) + std::chrono::hours(hora->hora) +
                                           std::chrono::minutes(hora->minuto);
  return velmor_cities::offset_minutes_at(tz, local);
}

void dialog_time_step(model::Model& m, bool hours, std::int32_t step) {
  NewChartForm* f = form_carta(m);
  if (f != nullptr) {
    const auto h = Hora::parsear(f->time);
    std::int64_t hora = h ? h->hora : 0;
    std::int64_t minuto = h ? h->minuto : 0;
    if (hours) {
      hora = ((hora + step) % 24 + 24) % 24;
    } else {
      minuto = ((minuto + step) % 60 + 60) % 60;
    }
    f->time = fmt::format("{:02}:{:02}", hora, minuto);
  }
  if (m.dialog_field == DialogField::Time) m.dialog_input.set_text(f != nullptr ? f->time : std::string());
}

void dialog_toggle_calendar(model::Model& m) {
  NewChartForm* f = form_carta(m);
  if (f == nullptr) return;
  f->cal_open = !f->cal_open;
  if (!f->cal_open) return;
  if (const auto fecha = parsear_fecha(f->date)) {
    f->cal_year = static_cast<int>(fecha->year());
    f->cal_month = static_cast<unsigned>(fecha->month());
  }
}

void dialog_cal_pick(model::Model& m, std::int32_t year, std::uint32_t month, std::uint32_t day) {
  NewChartForm* f = form_carta(m);
  if (f != nullptr) {
    f->date = date_text(year, month, day);
    f->cal_year = year;
    f->cal_month = month;
    f->cal_open = false;
  }
  if (m.dialog_field == DialogField::Date) m.dialog_input.set_text(f != nullptr ? f->date : std::string());
}

void dialog_cal_month(model::Model& m, std::int32_t year, std::uint32_t month) {
  if (NewChartForm* f = form_carta(m)) {
    f->cal_year = year;
    f->cal_month = month;
  }
}

void dialog_kind_pick(model::Model& m, velmor_model::ChartKind kind) {
  if (NewChartForm* f = form_carta(m)) {
    f->kind = static_cast<std::uint8_t>(kind);
    f->kind_open = false;
  }
}

void dialog_kind_toggle(model::Model& m) {
  if (NewChartForm* f = form_carta(m)) f->kind_open = !f->kind_open;
}

void dialog_confirm(model::Model& m, const AppOps& ops) {
  if (!m.dialog) return;
  Dialog d = std::move(*m.dialog);
  m.dialog.reset();
  switch (d.index()) {
    case 0: return confirmar_contacto(m, std::move(d), ops);
    case 1: return confirmar_carta(m, std::move(d), ops);
    default: return confirmar_hoy(m, std::move(d), ops);
  }
}

}  // namespace velmor_app_fendrix::dialog_ops
