// The modal dialog's view: the backdrop, the card and the rows of the three
// forms. It reads the model and builds messages; the operations behind the
// messages are dialog_ops'.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_calendar/calendar.hpp"
#include "fendrix_widget_datetime_picker/datetime_picker.hpp"
#include "fendrix_widget_panel/panel.hpp"
#include "fendrix_widget_scroll/scroll.hpp"
#include "fendrix_widget_text_input/view.hpp"
#include "platform_base/number_text.hpp"
#include "platform_unicode/properties.hpp"
#include "platform_unicode/white_space.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/dialog_ciudad/vista.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_model/chart.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::dialog {

namespace {

namespace fl = fendrix_layout;
namespace mm = model::msg;
namespace cal = fendrix_widget_calendar;
using fendrix_compositor::Color;
using fendrix_theme::Theme;
using fl::Dimension;
using fl::LengthPercentage;
using model::Msg;
using Vista = fendrix_compositor::View<Msg>;
using glyphs::IconKind;

constexpr float kAnchoTarjeta = 420.0f;
constexpr float kHuecoTarjeta = 8.0f;
// Padding 14 + 14, the title row 26 and the footer 30 with its margin 6,
// each with the gap after or before it.
constexpr float kAltoFijoTarjeta = 28.0f + 26.0f + 36.0f + 2.0f * kHuecoTarjeta;
// Kept between the card and the window's top and bottom edges.
constexpr float kMargenVentana = 16.0f;
constexpr float kAnchoRotulo = 112.0f;
constexpr float kHuecoFila = 6.0f;
constexpr std::size_t kMaxContactos = 6;
constexpr float kPaddingLado = 16.0f;
constexpr float kPaddingArriba = 14.0f;
// The floating contact list: 2 px under its field, its rows indented by
// their own check-mark cell only.
constexpr float kHuecoFlotante = 2.0f;
constexpr float kSangriaFlotante = 4.0f;
// The calendar with its year row is 296 high (264 without): its block keeps
// 7 above and below it, so that the calendar never spills out of the card.
constexpr float kAltoCalendario = 296.0f + 14.0f;

// The kinds the form offers, in the order the list shows them; the mundane
// chart (13) belongs to no contact and is never offered.
constexpr std::array<std::uint8_t, 13> kOrdenTipos{0, 1, 6, 7, 2, 3, 4, 5, 12, 11, 8, 9, 10};
constexpr std::array<std::string_view, 14> kNombresTipo{
    "radix",        "tránsito",   "prog. secund.", "prog. terc.", "prog. menor", "arco solar", "revol. solar",
    "revol. lunar", "sinastría", "compuesta",      "davison",     "profección",  "direc. primaria", "mundana"};

std::string_view nombre_tipo(std::uint8_t kind) { return kind < kNombresTipo.size() ? kNombresTipo[kind] : "—"; }

glyphs::Rgba rgba(Color c) { return {c.r, c.g, c.b, c.a}; }

Vista icono(IconKind kind, float size, Color color) { return glyphs::icon_view<Msg>(kind, size, rgba(color)); }

// A text that takes the free space of its row, on one line.
Vista texto_creciente(std::string text, float size, Color color) {
  // One line, cut short with an ellipsis where its box ends (a long name
  // would run past the field and the card).
  Vista v = Vista{}.text_aligned(std::move(text), size, color, fendrix_text::TextAlign::Start).ellipsis(1);
  v.style.min_size.width = Dimension::length(0.0f);
  v.style.flex_grow = 1.0f;
  v.style.flex_shrink = 1.0f;
  v.style.flex_basis = Dimension::length(0.0f);
  return v;
}

// A fixed box centring its one child both ways.
Vista centrado(Vista hijo, Dimension w, Dimension h) {
  Vista c = Vista{}.with_children({});
  c.children.push_back(std::move(hijo));
  c.style.size = {w, h};
  c.style.flex_shrink = 0.0f;
  c.style.align_items = fl::AlignItems::Center;
  c.style.justify_content = fl::JustifyContent::Center;
  return c;
}

// A row of the card: 100 % wide, never squeezed by the card.
Vista fila(std::vector<Vista> hijos, float alto, float hueco) {
  Vista f = Vista{}.with_children(std::move(hijos));
  f.style.size = {Dimension::percent(1.0f), Dimension::length(alto)};
  f.style.flex_shrink = 0.0f;
  f.style.gap.width = LengthPercentage::length(hueco);
  f.style.align_items = fl::AlignItems::Center;
  return f;
}

Vista label_cell(std::string text, const Theme& theme) {
  Vista t = Vista{}.text_aligned(std::move(text), 12.0f, theme.fg_muted, fendrix_text::TextAlign::Start);
  t.text->nowrap = true;
  Vista c = Vista{}.with_children({});
  c.children.push_back(std::move(t));
  c.style.size = {Dimension::length(kAnchoRotulo), Dimension::percent(1.0f)};
  c.style.flex_shrink = 0.0f;
  c.style.align_items = fl::AlignItems::Center;
  return c;
}

// A grown, rounded box on bg_panel with the row hover: the look of every
// field that is not being edited and of the kind button.
Vista caja_de_campo(float alto) {
  Vista b = Vista{}.with_children({});
  b.style.size.height = Dimension::length(alto);
  b.style.flex_grow = 1.0f;
  b.style.flex_basis = Dimension::length(0.0f);
  b.style.padding.left = LengthPercentage::length(8.0f);
  b.style.padding.right = LengthPercentage::length(8.0f);
  b.style.align_items = fl::AlignItems::Center;
  b.corner_radius = 4.0;
  return b;
}

// What a control of the card takes the focus by: Tab walks them in the
// card's reading order, and the dialog keeps the focus among them.
std::uint64_t clave_de(std::string_view control) {
  return std::hash<std::string_view>{}(control) ^ 0x64'69'61'6c'6f'67'6fULL;
}

// A button of the form that Tab stops at: its focus is the dialog's one
// focus, so the model knows what a key presses; focused, it wears the
// focused field's ring and is the node a screen reader is told has focus.
// The primary button, on the accent, wears it in the text colour, which
// shows on the accent as the ring's own colour would not.
Vista boton_enfocable(Vista v, std::string_view nombre, DialogField control, const model::Model& m,
                      const Theme& theme, bool sobre_acento = false) {
  v = std::move(v).focusable(clave_de(nombre), Msg(mm::DialogFocus{control}));
  if (m.dialog_field == control) {
    v = std::move(v).border(sobre_acento ? 2.0 : 1.5, sobre_acento ? theme.fg_text : theme.border_focus);
    if (v.semantics) v.semantics->focused = true;
  }
  return v;
}

// The slot of a row's field: it takes the row's free width, 28 high, and
// centres the field, which is 2 px taller while it is being edited.
Vista slot_de_campo(Vista dentro) {
  Vista slot = Vista{}.with_children({});
  slot.children.push_back(std::move(dentro));
  slot.style.size.height = Dimension::length(28.0f);
  slot.style.flex_grow = 1.0f;
  slot.style.flex_basis = Dimension::length(0.0f);
  slot.style.min_size.width = Dimension::length(0.0f);
  slot.style.align_items = fl::AlignItems::Center;
  slot.style.justify_content = fl::JustifyContent::Center;
  return slot;
}

// Every field is a text field to a screen reader, named by its row's label,
// the ones not being edited too: they are where a click starts the editing.
Vista input_slot(std::string_view nombre, const model::Model& m, const Dialog& d, DialogField field,
                 const Theme& theme) {
  Vista dentro;
  if (m.dialog_field == field) {
    dentro = fendrix_widget_text_input::text_input_view_full<Msg>(
        m.dialog_input, std::string(), true, dialog_ciudad::paleta_dialogo(theme),
        [field](fendrix_widget_text_input::TextInputEvent ev) { return Msg(mm::DialogInput{field, std::move(ev)}); });
    // As wide as the slot, whatever its text wants.
    dentro.style.size.width = Dimension::percent(1.0f);
    dentro.style.min_size.width = Dimension::length(0.0f);
  } else {
    dentro = caja_de_campo(26.0f);
    dentro.style.min_size.width = Dimension::length(0.0f);  // a long value is cut inside it, not past the row
    dentro.background = theme.bg_panel;
    dentro.hover_background = theme.bg_row_hover;
    dentro.children.push_back(texto_creciente(d.field(field), 12.0f, theme.fg_text));
    dentro = std::move(dentro)
                 .on_click_at([field](float x, float, float, float) -> std::optional<Msg> {
                   return Msg(mm::DialogFieldClick{field, x});
                 })
                 .role(fendrix_compositor::Role::TextInput)
                 .aria_value(d.field(field));
  }
  // Tab onto a field edits it, as a click does.
  dentro = std::move(dentro).aria_label(nombre).focusable(clave_de(nombre), Msg(mm::DialogFocus{field}));
  return slot_de_campo(std::move(dentro));
}

Vista field_row(std::string label, const model::Model& m, const Dialog& d, DialogField field, const Theme& theme) {
  std::vector<Vista> hijos;
  hijos.push_back(label_cell(label, theme));
  hijos.push_back(input_slot(label, m, d, field, theme));
  return fila(std::move(hijos), 30.0f, kHuecoFila);
}

// A line of a list under the fields, indented to the fields' left edge.
Vista picker_row(Vista glifo, std::string label, bool checked, Msg msg, const Theme& theme,
                 float sangria = kAnchoRotulo + kHuecoFila) {
  std::string nombre = label;
  Vista marca = checked ? Vista{}.with_text("✓", 11.0f, theme.accent) : Vista{};
  std::vector<Vista> hijos;
  hijos.push_back(centrado(std::move(marca), Dimension::length(16.0f), Dimension::percent(1.0f)));
  hijos.push_back(centrado(std::move(glifo), Dimension::length(18.0f), Dimension::length(18.0f)));
  hijos.push_back(texto_creciente(std::move(label), 11.5f, theme.fg_text));
  Vista f = fila(std::move(hijos), 24.0f, 5.0f);
  f.style.padding.left = LengthPercentage::length(sangria);
  f.style.padding.right = LengthPercentage::length(8.0f);
  f.hover_background = theme.bg_row_hover;
  f.corner_radius = 4.0;
  return std::move(f)
      .role(fendrix_compositor::Role::ListItem)
      .aria_label(std::move(nombre))
      .aria_checked(checked)
      .with_on_click(std::move(msg));
}

// Only A–Z against a–z: a name that differs from a contact's in the case of
// an accented letter is another name.
bool igual_sin_mayusculas_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto baja = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (baja(a[i]) != baja(b[i])) return false;
  return true;
}

// The query is already trimmed and lower-cased.
bool contact_matches(std::string_view query, std::string_view label) {
  return query.empty() || platform_unicode::to_lower(label).find(query) != std::string::npos;
}

std::vector<Vista> contact_list(const model::Model& m, const NewChartForm& f, const Theme& theme) {
  const std::string_view nombre = platform_unicode::trim_white_space(f.name);
  const std::string consulta = platform_unicode::to_lower(nombre);
  std::vector<Vista> filas;
  bool repetido = false;
  for (const library::NavNode& n : m.nav) {
    if (filas.size() == kMaxContactos) break;
    if (n.kind != library::NavKind::Contact) continue;
    const auto id = library::parse_contact_key(n.key);
    if (!id || !contact_matches(consulta, n.label)) continue;
    repetido = repetido || igual_sin_mayusculas_ascii(n.label, nombre);
    filas.push_back(picker_row(glyphs::contact_icon_view<Msg>(13.0f), n.label, f.contact == id,
                               Msg(mm::ContactPick{*id}), theme, kSangriaFlotante));
  }
  if (!nombre.empty() && !repetido) {
    // Moving the focus on keeps the typed name: the confirm creates it.
    filas.push_back(picker_row(icono(IconKind::Plus, 13.0f, theme.accent), fmt::format("Crear contacto «{}»", nombre),
                               false, Msg(mm::DialogFocus{DialogField::Label}), theme, kSangriaFlotante));
  }
  return filas;
}

// The contact suggestions float over the rows below the contact field, which
// stay where they are while the list comes and goes with the typing: a click
// aimed at a field lands on it. None while the field has no focus or nothing
// to suggest.
std::optional<Vista> contactos_flotantes(const model::Model& m, const Dialog& d, const Theme& theme) {
  const auto* f = std::get_if<NewChartForm>(&d);
  if (f == nullptr || m.dialog_field != DialogField::Contact) return std::nullopt;
  std::vector<Vista> filas = contact_list(m, *f, theme);
  if (filas.empty()) return std::nullopt;
  Vista lista = Vista{}.with_children(std::move(filas));
  lista.style.flex_direction = fl::FlexDirection::Column;
  lista.style.position = fl::Position::Absolute;
  lista.style.inset.left = Dimension::length(kAnchoRotulo + kHuecoFila);
  lista.style.padding = fl::Edges<LengthPercentage>::all(LengthPercentage::length(4.0f));
  lista.style.gap.height = LengthPercentage::length(2.0f);
  lista.background = theme.bg_panel_alt;
  lista.corner_radius = 6.0;
  return std::move(lista)
      .border(1.0, theme.border)
      .shadow(fendrix_compositor::Shadow{theme.bg_app.with_alpha(0.45f), 10.0, {0.0, 4.0}, 0.0})
      .role(fendrix_compositor::Role::List)
      .aria_label("Contacto");
}

Vista kind_row(const model::Model& m, const NewChartForm& f, const Theme& theme) {
  const auto kind = static_cast<velmor_model::ChartKind>(f.kind);
  Vista boton = caja_de_campo(28.0f);
  boton.style.gap.width = LengthPercentage::length(6.0f);
  boton.background = theme.bg_panel;
  boton.hover_background = theme.bg_row_hover;
  boton.children.push_back(
      centrado(glyphs::chart_kind_colored<Msg>(kind, 13.0f), Dimension::length(16.0f), Dimension::length(16.0f)));
  boton.children.push_back(texto_creciente(std::string(nombre_tipo(f.kind)), 12.0f, theme.fg_text));
  boton.children.push_back(centrado(Vista{}.with_text(f.kind_open ? "▴" : "▾", 10.0f, theme.fg_muted),
                                    Dimension::length(14.0f), Dimension::percent(1.0f)));
  boton = std::move(boton)
              .role(fendrix_compositor::Role::Button)
              .aria_label("Tipo: " + std::string(nombre_tipo(f.kind)))
              .aria_expanded(f.kind_open)
              .with_on_click(Msg(mm::ChartKindToggle{}));
  boton = boton_enfocable(std::move(boton), "Tipo", DialogField::KindButton, m, theme);
  std::vector<Vista> hijos;
  hijos.push_back(label_cell("Tipo", theme));
  hijos.push_back(std::move(boton));
  return fila(std::move(hijos), 30.0f, kHuecoFila);
}

std::vector<Vista> kind_list(const NewChartForm& f, const Theme& theme) {
  std::vector<Vista> filas;
  filas.reserve(kOrdenTipos.size());
  for (const std::uint8_t k : kOrdenTipos) {
    const auto kind = static_cast<velmor_model::ChartKind>(k);
    filas.push_back(picker_row(glyphs::chart_kind_colored<Msg>(kind, 13.0f), std::string(nombre_tipo(k)), f.kind == k,
                               Msg(mm::ChartKindPick{kind}), theme));
  }
  return filas;
}

Vista date_row(const model::Model& m, const Dialog& d, const Theme& theme) {
  Vista boton = centrado(icono(IconKind::Grid, 13.0f, theme.fg_text), Dimension::length(28.0f), Dimension::length(28.0f));
  boton.background = theme.bg_panel;
  boton.hover_background = theme.bg_row_hover;
  boton.corner_radius = 4.0;
  std::vector<Vista> hijos;
  hijos.push_back(label_cell("Fecha", theme));
  hijos.push_back(input_slot("Fecha", m, d, DialogField::Date, theme));
  hijos.push_back(boton_enfocable(std::move(boton)
                                      .role(fendrix_compositor::Role::Button)
                                      .aria_label(volka_localize::t("velmor-a11y-calendar"))
                                      .with_on_click(Msg(mm::CalendarToggle{})),
                                  "velmor-a11y-calendar", DialogField::CalendarButton, m, theme));
  return fila(std::move(hijos), 30.0f, kHuecoFila);
}

// The local civil date of now.
cal::Fecha hoy_local() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  return cal::Fecha{std::chrono::year{tm.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
                    std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
}

Vista calendar_block(const NewChartForm& f, const Theme& theme) {
  cal::CalendarSpec<Msg> pedido{
      .marcas = {},
      .on_pick = fendrix_compositor::share<Msg(cal::Fecha)>([](cal::Fecha fecha) {
        return Msg(mm::CalendarPick{static_cast<int>(fecha.year()), static_cast<unsigned>(fecha.month()),
                                    static_cast<unsigned>(fecha.day())});
      }),
      .on_nav = fendrix_compositor::share<Msg(std::int32_t, std::uint32_t)>(
          [](std::int32_t y, std::uint32_t mes) { return Msg(mm::CalendarMonth{y, mes}); }),
      .palette = {theme.bg_panel, theme.fg_text, theme.fg_muted, theme.bg_row_hover, theme.accent, theme.bg_app,
                  theme.accent, theme.accent.with_alpha(0.25f), theme.accent},
      .anio = f.cal_year,
      .mes = f.cal_month,
      .seleccion = fendrix_widget_datetime_picker::parsear_fecha(f.date),
      .hoy = hoy_local(),
      .domingo_primero = false,
  };
  cal::CalendarExt ext{.nombres = {}, .limites = {}, .rango = std::nullopt, .con_anios = true, .con_decadas = true};
  return centrado(cal::calendar_view_ext(std::move(pedido), std::move(ext)), Dimension::percent(1.0f),
                  Dimension::length(kAltoCalendario));
}

// The steps are for the pointer: the time is typed, and four 13-px stops
// between Hora and Ciudad would make Tab crawl.
Vista mini_step(bool up, bool hours, const Theme& theme) {
  Vista paso = centrado(icono(up ? IconKind::ArrowUp : IconKind::ArrowDown, 9.0f, theme.fg_muted),
                        Dimension::percent(1.0f), Dimension::length(13.0f));
  paso.background = theme.bg_panel;
  paso.hover_background = theme.bg_row_hover;
  paso.corner_radius = 3.0;
  const char* nombre = hours ? (up ? "velmor-a11y-hour-up" : "velmor-a11y-hour-down")
                             : (up ? "velmor-a11y-minute-up" : "velmor-a11y-minute-down");
  return std::move(paso)
      .role(fendrix_compositor::Role::Button)
      .aria_label(volka_localize::t(nombre))
      .with_on_click(Msg(mm::DialogTimeStep{static_cast<std::uint8_t>(hours), up ? 1 : -1}));
}

Vista time_row(const model::Model& m, const Dialog& d, const Theme& theme) {
  std::vector<Vista> hijos;
  hijos.push_back(label_cell("Hora", theme));
  hijos.push_back(input_slot("Hora", m, d, DialogField::Time, theme));
  for (const bool hours : {true, false}) {
    Vista columna = Vista{}.with_children({});
    columna.children.push_back(mini_step(true, hours, theme));
    columna.children.push_back(mini_step(false, hours, theme));
    columna.style.flex_direction = fl::FlexDirection::Column;
    columna.style.justify_content = fl::JustifyContent::SpaceBetween;
    columna.style.size = {Dimension::length(22.0f), Dimension::length(28.0f)};
    columna.style.flex_shrink = 0.0f;
    hijos.push_back(std::move(columna));
  }
  return fila(std::move(hijos), 30.0f, kHuecoFila);
}

Vista city_row(const model::Model& m, const Theme& theme) {
  Vista campo = dialog_ciudad::city_combo(m, theme)
                    .aria_label("Ciudad")
                    .focusable(clave_de("Ciudad"), Msg(mm::DialogFocus{DialogField::City}));
  campo.style.flex_grow = 1.0f;
  campo.style.flex_basis = Dimension::length(0.0f);
  campo.style.min_size.width = Dimension::length(0.0f);
  // The slot tells the list where the field was painted, in the window's
  // coordinates: the list hangs under it however the field got the focus.
  Vista slot = slot_de_campo(std::move(campo)).paint_with(
      [ranura = m.city_field_rect](platform_vector_scene::Scene&, fendrix_text::Typesetter&,
                                   fendrix_compositor::PaintRect r) {
        ranura->poner(model::Rect4{r.x, r.y, r.w, r.h});
      });
  std::vector<Vista> hijos;
  hijos.push_back(label_cell("Ciudad", theme));
  hijos.push_back(std::move(slot));
  return fila(std::move(hijos), 30.0f, kHuecoFila);
}

// "UTC-5", "UTC+5.5", "UTC+0".
std::string utc(std::int32_t offset_min) {
  const float horas = static_cast<float>(offset_min) / 60.0f;
  return (horas >= 0.0f ? "UTC+" : "UTC") + platform_base::plain_decimal_f32(horas);
}

// The line under the city field, always there so that nothing below it moves
// as it changes: the picked place with its coordinates and offset, or, while
// the field's text names no picked place, that a city must be chosen from
// the list (in the error colour once a confirm was refused for it).
Vista place_line(const model::Model& m, const NewChartForm& f, const Theme& theme) {
  std::string texto;
  fendrix_compositor::Color color = theme.accent;
  if (platform_unicode::trim_white_space(f.city) != platform_unicode::trim_white_space(f.place)) {
    texto = volka_localize::t("velmor-city-choose");
    color = m.status == texto ? theme.fg_destructive : theme.fg_muted;
  } else if (!f.place.empty()) {
    texto = fmt::format("{}  ·  {:.2f}°, {:.2f}°  ·  {}", f.place, f.lat, f.lon, utc(f.offset_min));
  }
  std::vector<Vista> hijos;
  hijos.push_back(texto_creciente(std::move(texto), 10.0f, color));
  hijos.back().style.margin.left = Dimension::length(kAnchoRotulo + kHuecoFila);
  return fila(std::move(hijos), 18.0f, 0.0f);
}

void append(std::vector<Vista>& a, std::vector<Vista> b) {
  for (Vista& v : b) a.push_back(std::move(v));
}

std::vector<Vista> new_chart_rows(const model::Model& m, const Dialog& d, const NewChartForm& f, const Theme& theme) {
  std::vector<Vista> filas;
  filas.push_back(field_row("Contacto", m, d, DialogField::Contact, theme));
  filas.push_back(kind_row(m, f, theme));
  if (f.kind_open) append(filas, kind_list(f, theme));
  filas.push_back(field_row("Etiqueta", m, d, DialogField::Label, theme));
  filas.push_back(date_row(m, d, theme));
  if (f.cal_open) filas.push_back(calendar_block(f, theme));
  filas.push_back(time_row(m, d, theme));
  filas.push_back(city_row(m, theme));
  filas.push_back(place_line(m, f, theme));
  append(filas, dialog_ciudad::city_alta_rows(m, theme));
  return filas;
}

std::vector<Vista> form_rows(const model::Model& m, const Dialog& d, const Theme& theme) {
  using volka_localize::t;
  std::vector<Vista> filas;
  if (std::holds_alternative<NewContact>(d)) {
    filas.push_back(field_row(t("velmor-city-name"), m, d, DialogField::ContactName, theme));
  } else if (const auto* f = std::get_if<NewChartForm>(&d)) {
    filas = new_chart_rows(m, d, *f, theme);
  } else {
    filas.push_back(field_row("Etiqueta", m, d, DialogField::Label, theme));
    filas.push_back(city_row(m, theme));
    append(filas, dialog_ciudad::city_alta_rows(m, theme));
    filas.push_back(field_row(t("velmor-city-lat"), m, d, DialogField::Lat, theme));
    filas.push_back(field_row(t("velmor-city-lon"), m, d, DialogField::Lon, theme));
  }
  return filas;
}

std::string titulo(const Dialog& d) {
  using volka_localize::t;
  switch (d.index()) {
    case 0: return t("velmor-new-contact");
    case 1: return t("velmor-new-chart");
    default: return t(std::get<HoyLocForm>(d).add ? "velmor-chart-today" : "velmor-where-am-i");
  }
}

Vista dialog_buttons(std::string label, IconKind glifo, bool primary, Msg msg, DialogField control,
                     const model::Model& m, const Theme& theme) {
  const Color tinta = primary ? theme.bg_app : theme.fg_text;
  Vista b = Vista{}.with_children({});
  b.children.push_back(icono(glifo, 13.0f, tinta));
  Vista t = Vista{}.with_text(label, 12.0f, tinta);
  t.text->nowrap = true;
  b.children.push_back(std::move(t));
  b.style.size.height = Dimension::length(28.0f);
  b.style.flex_shrink = 0.0f;
  b.style.padding.left = LengthPercentage::length(12.0f);
  b.style.padding.right = LengthPercentage::length(12.0f);
  b.style.gap.width = LengthPercentage::length(5.0f);
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.corner_radius = 5.0;
  b.background = primary ? theme.accent : theme.bg_panel;
  b.hover_background = theme.bg_row_hover;
  b = std::move(b).with_on_click(std::move(msg)).role(fendrix_compositor::Role::Button).aria_label(label);
  return boton_enfocable(std::move(b), label, control, m, theme, primary);
}

Vista footer(const model::Model& m, const Theme& theme) {
  std::vector<Vista> hijos;
  hijos.push_back(dialog_buttons(volka_localize::t("cancel"), IconKind::Cross, false, Msg(mm::DialogCancel{}),
                                 DialogField::CancelButton, m, theme));
  hijos.push_back(dialog_buttons(volka_localize::t("velmor-city-save"), IconKind::Plus, true, Msg(mm::DialogConfirm{}),
                                 DialogField::ConfirmButton, m, theme));
  Vista f = fila(std::move(hijos), 30.0f, 8.0f);
  f.style.margin.top = Dimension::length(6.0f);
  f.style.justify_content = fl::JustifyContent::End;
  return f;
}

// A row's fixed height with its margins: every row of the card has one.
float alto_de_fila(const Vista& v) {
  const auto largo = [](Dimension x) { return x.kind == Dimension::Kind::Length ? x.value : 0.0f; };
  return largo(v.style.size.height) + largo(v.style.margin.top) + largo(v.style.margin.bottom);
}

RowsExtent medir(const std::vector<Vista>& filas, float alto_ventana) {
  float contenido = 0.0f;
  for (const Vista& f : filas) contenido += alto_de_fila(f);
  if (filas.size() > 1) contenido += kHuecoTarjeta * static_cast<float>(filas.size() - 1);
  const float cabe = std::max(alto_ventana - 2.0f * kMargenVentana - kAltoFijoTarjeta, 60.0f);
  return {contenido, std::min(contenido, cabe)};
}

// The card's top edge: the one kept from its opening, raised only as far as
// the card must rise to end 16 px above the window's bottom edge (a calendar
// unfolded in a short window), never above the 16 px at the top.
float arriba(const model::Model& m, float kept, const RowsExtent& e) {
  const float alto = kAltoFijoTarjeta + e.viewport;
  return std::clamp(kept, kMargenVentana, std::max(m.window_size[1] - kMargenVentana - alto, kMargenVentana));
}

// The rows in a scroll area of the height left to them, when they are
// taller than that: with every list of the form open (the kind list, the
// calendar, the contacts) a short window cannot hold the card.
std::vector<Vista> cuerpo(std::vector<Vista> filas, std::optional<Vista>& flotante, const RowsExtent& e,
                          const model::Model& m, const Theme& theme) {
  if (e.content <= e.viewport) return filas;
  Vista columna = Vista{}.with_children(std::move(filas));
  if (flotante) {
    // Under the first row, the contact field's, and scrolled with it.
    flotante->style.inset.top = Dimension::length(30.0f + kHuecoFlotante);
    flotante->style.inset.right = Dimension::length(0.0f);
    columna.children.push_back(std::move(*flotante));
    flotante.reset();
  }
  columna.style.flex_direction = fl::FlexDirection::Column;
  columna.style.size.width = Dimension::percent(1.0f);
  columna.style.gap.height = LengthPercentage::length(kHuecoTarjeta);
  fendrix_widget_scroll::ScrollPalette paleta;
  paleta.track = theme.bg_panel_alt;
  paleta.thumb = theme.border;
  paleta.thumb_hover = theme.accent;
  // The bar lies over the rows' right edge: the rows keep clear of it.
  columna.style.padding.right = LengthPercentage::length(paleta.bar_width + 2.0f);
  const float offset = fendrix_widget_scroll::clamp_offset(m.dialog_scroll, e.content, e.viewport);
  Vista area = fendrix_widget_scroll::scroll_y<Msg>(offset, e.content, e.viewport, std::move(columna), paleta,
                                                    &Msg::DialogScroll);
  area.style.flex_shrink = 0.0f;
  std::vector<Vista> out;
  out.push_back(std::move(area));
  return out;
}

}  // namespace

RowsExtent dialog_rows_extent(const model::Model& m, const Theme& theme) {
  if (!m.dialog) return {};
  return medir(form_rows(m, *m.dialog, theme), m.window_size[1]);
}

float dialog_opening_top(const model::Model& m, const Theme& theme) {
  const RowsExtent e = dialog_rows_extent(m, theme);
  return 0.5f * (m.window_size[1] - kAltoFijoTarjeta - e.viewport);
}

std::optional<fendrix_compositor::View<model::Msg>> dialog_overlay(const model::Model& m, const Theme& theme) {
  if (!m.dialog) return std::nullopt;
  const Dialog& d = *m.dialog;

  Vista cabecera = Vista{}.text_aligned(titulo(d), 14.0f, theme.fg_text, fendrix_text::TextAlign::Start);
  cabecera.text->nowrap = true;
  std::vector<Vista> filas;
  filas.push_back(fila({}, 26.0f, 0.0f));
  filas.back().children.push_back(std::move(cabecera));
  std::vector<Vista> filas_de_forma = form_rows(m, d, theme);
  const RowsExtent e = medir(filas_de_forma, m.window_size[1]);
  std::optional<Vista> flotante = contactos_flotantes(m, d, theme);
  append(filas, cuerpo(std::move(filas_de_forma), flotante, e, m, theme));
  filas.push_back(footer(m, theme));
  if (flotante) {
    // Under the contact field, the card's first row after the title; last,
    // so that it lies over the rows it covers.
    flotante->style.inset.top = Dimension::length(kPaddingArriba + 26.0f + kHuecoTarjeta + 30.0f + kHuecoFlotante);
    flotante->style.inset.right = Dimension::length(kPaddingLado);
    flotante->style.inset.left = Dimension::length(kPaddingLado + kAnchoRotulo + kHuecoFila);
    filas.push_back(std::move(*flotante));
  }

  Vista tarjeta = Vista{}.with_children(std::move(filas));
  tarjeta.style.flex_direction = fl::FlexDirection::Column;
  tarjeta.style.size.width = Dimension::length(kAnchoTarjeta);
  tarjeta.style.flex_shrink = 0.0f;
  tarjeta.style.padding = {LengthPercentage::length(kPaddingLado), LengthPercentage::length(kPaddingLado),
                           LengthPercentage::length(kPaddingArriba), LengthPercentage::length(kPaddingArriba)};
  tarjeta.style.gap.height = LengthPercentage::length(kHuecoTarjeta);
  tarjeta.painter = fendrix_widget_panel::panel_signature_painter(
      {.bg = theme.bg_panel, .accent = theme.accent, .radius = 12.0, .signature = 0.35f, .shade = 0.05f});
  tarjeta.corner_radius = 12.0;

  Vista fondo = Vista{}.with_children({});
  fondo.children.push_back(std::move(tarjeta));
  fondo.style.size = {Dimension::percent(1.0f), Dimension::percent(1.0f)};
  fondo.style.align_items = fl::AlignItems::Center;
  fondo.style.justify_content = fl::JustifyContent::Center;
  if (m.dialog_top) {
    // Rows that come and go (the contact list, the calendar) must not move
    // the fields above them under the pointer: the card hangs from its top.
    fondo.style.align_items = fl::AlignItems::Start;
    fondo.children[0].style.margin.top = Dimension::length(arriba(m, *m.dialog_top, e));
  }
  fondo.background = theme.bg_app.with_alpha(0.6f);
  // The ground keeps the window's clicks away while the dialog is open; to a
  // screen reader it is the dialog, named by its title.
  return std::move(fondo).role(fendrix_compositor::Role::Dialog).aria_label(titulo(d)).with_on_click(Msg(mm::Refresh{}));
}

}  // namespace velmor_app_fendrix::dialog
