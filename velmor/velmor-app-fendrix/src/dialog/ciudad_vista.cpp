// The city picker's views: the field, the drop-down's rows and the drop-down
// itself. Everything here reads the model and builds messages.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <cstddef>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_panel/panel.hpp"
#include "fendrix_widget_select/select.hpp"
#include "fendrix_widget_text_input/view.hpp"
#include "platform_unicode/white_space.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/dialog_ciudad.hpp"
#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"
#include "velmor_app_fendrix/dialog_ciudad/vista.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::dialog_ciudad {

namespace {

namespace fl = fendrix_layout;
using fendrix_compositor::Color;
using fl::Dimension;
using fl::LengthPercentage;
using fendrix_widget_select::SelectItem;
using Tipo = FilaCiudad::Tipo;

// "-12.046, -77.043 · America/Lima": three decimals, as the rows show them.
std::string coordenadas_de_vista(double lat, double lon, std::string_view zona) {
  // Fixed decimals keep trailing zeros: a latitude of 5 reads "5.000".
  return fmt::format("{:.3f}, {:.3f} · {}", lat, lon, zona);
}

// The row kinds whose items are only status lines.
bool fila_de_aviso(Tipo tipo) {
  // items() disables these kinds. FalloMapa is left out on purpose of this test: its row can be
  // picked, and menu_pick then repeats the search.
  return tipo == Tipo::Escribir || tipo == Tipo::SinResultados || tipo == Tipo::Consultando;
}

// Atlas rows and the status lines fall to the default and get no icon. The text returned is a
// literal, so the view stays valid after the call.
std::optional<std::string_view> icono_de_fila(Tipo tipo) {
  switch (tipo) {
    case Tipo::Mapa:
    case Tipo::BuscarEnMapa: return "\U0001F310";
    case Tipo::Reciente: return "\U0001F558";
    case Tipo::FalloMapa: return "\u26A0";
    case Tipo::CrearCiudad: return "\uFF0B";
    default: return std::nullopt;
  }
}

// The text of a field at rest. It stays on one line and may shrink, so a long city name does not
// make the row taller.
VistaCiudad texto_del_campo(std::string text, Color color) {
  VistaCiudad v = VistaCiudad{}.text_aligned(std::move(text), 11.5f, color, fendrix_text::TextAlign::Start);
  v.text->nowrap = true;
  v.style.flex_grow = 1.0f;
  v.style.flex_shrink = 1.0f;
  return v;
}

// The clickable box of a field that is not being edited: 26 high, growing,
// on bg_panel with the row hover.
VistaCiudad caja_de_campo(VistaCiudad texto, float derecha, const fendrix_theme::Theme& theme) {
  // The zero basis with growth makes the box take its width from the room left in the row, not
  // from the length of its text.
  VistaCiudad caja;
  caja.style.size.height = Dimension::length(26.0f);
  caja.style.flex_grow = 1.0f;
  caja.style.flex_basis = Dimension::length(0.0f);
  caja.style.padding.left = LengthPercentage::length(8.0f);
  caja.style.padding.right = LengthPercentage::length(derecha);
  caja.style.align_items = fl::AlignItems::Center;
  caja.corner_radius = 4.0;
  caja.background = theme.bg_panel;
  caja.hover_background = theme.bg_row_hover;
  caja.children.push_back(std::move(texto));
  return caja;
}

// The order here is the order of the rows in the form. Each key serves twice: as the label's
// translation key and as the text the field's focus key is hashed from.
constexpr std::array<std::pair<CampoAlta, std::string_view>, 5> kCamposAlta{{
    {CampoAlta::Nombre, "velmor-city-name"},
    {CampoAlta::Pais, "velmor-city-country"},
    {CampoAlta::Latitud, "velmor-city-lat"},
    {CampoAlta::Longitud, "velmor-city-lon"},
    {CampoAlta::Zona, "velmor-city-tz"},
}};

// What the new-city form's fields and buttons take the focus by: they are
// in the dialog's Tab walk while the form is open.
std::uint64_t clave_de_alta(std::string_view control) {
  // The constant sets these keys apart from a plain hash of the same name. Code that moves the
  // focus must get its keys from this function, or they will not match.
  return std::hash<std::string_view>{}(control) ^ 0x61'6c'74'61'63'69'75ULL;
}

// The focused button wears the fields' focus ring and is the one a screen
// reader is told has the focus.
VistaCiudad boton_de_alta(VistaCiudad b, std::string_view clave, dialog::DialogField control, const model::Model& m,
                          const fendrix_theme::Theme& theme) {
  // Reaching the button by Tab sends DialogFocus, so the model learns of the focus and the next
  // view draws the ring.
  b = std::move(b).focusable(clave_de_alta(clave), model::Msg(model::msg::DialogFocus{control}));
  if (m.dialog_field == control) {
    b = std::move(b).border(1.5, theme.border_focus);
    // Semantics may be absent, hence the test. The callers give the button its role and label
    // before passing it in, so that there is something to mark.
    if (b.semantics) b.semantics->focused = true;
  }
  return b;
}

// Builds one labelled row of the form. The field being edited is a live text editor over
// m.alta_input; the others are boxes that show the form's stored text and ask for the focus when
// clicked.
VistaCiudad fila_de_alta(CampoAlta campo, std::string_view clave, const AltaCiudad& alta, const model::Model& m,
                         const fendrix_theme::Theme& theme) {
  const std::string nombre = volka_localize::t(clave);
  // The text in a cell of its own: a text node draws from its top, the cell
  // centres it in the row.
  VistaCiudad rotulo = VistaCiudad{}.with_children({});
  rotulo.children.push_back(
      VistaCiudad{}.text_aligned(std::string(nombre), 11.0f, theme.fg_muted, fendrix_text::TextAlign::Start));
  // The fixed width, with no shrinking, lines the five fields up at the same left edge.
  rotulo.style.size = {Dimension::length(92.0f), Dimension::percent(1.0f)};
  rotulo.style.flex_shrink = 0.0f;
  rotulo.style.align_items = fl::AlignItems::Center;

  VistaCiudad campo_vista;
  const auto n = static_cast<std::uint8_t>(campo);
  // Both tests are needed: alta_field keeps naming the last field edited while the focus is on
  // Cancel or Save, and without the first test that field would still look active.
  if (m.dialog_field == dialog::DialogField::NewCityField && m.alta_field == n) {
    campo_vista = fendrix_widget_text_input::text_input_view_full<model::Msg>(
        m.alta_input, std::string(), true, paleta_dialogo(theme),
        [campo](fendrix_widget_text_input::TextInputEvent ev) {
          // The field travels with the event, so alta_input writes the text to the field this
          // editor was built for.
          return model::Msg(model::msg::AltaInput{static_cast<std::uint8_t>(campo), std::move(ev)});
        });
    campo_vista.style.flex_grow = 1.0f;
    campo_vista.style.flex_basis = Dimension::length(0.0f);
  } else {
    // At rest the value comes from the form, which alta_input keeps in step with the editor. It is
    // given to the screen reader as well, since the box is a plain view posing as a text field.
    campo_vista = caja_de_campo(texto_del_campo(leer(campo, alta), theme.fg_text), 8.0f, theme)
                      .with_on_click(model::Msg(model::msg::AltaFocus{n}))
                      .role(fendrix_compositor::Role::TextInput)
                      .aria_value(leer(campo, alta));
  }
  // Applied to both variants with the same key, so the field keeps its identity in the Tab walk
  // when it changes from box to editor.
  campo_vista =
      std::move(campo_vista).aria_label(nombre).focusable(clave_de_alta(clave), model::Msg(model::msg::AltaFocus{n}));
  VistaCiudad fila = VistaCiudad{}.with_children({});
  fila.children.push_back(std::move(rotulo));
  fila.children.push_back(std::move(campo_vista));
  // The height is fixed and shrinking is off, so a short dialog does not squeeze the row.
  fila.style.size = {Dimension::percent(1.0f), Dimension::length(30.0f)};
  fila.style.flex_shrink = 0.0f;
  fila.style.gap.width = LengthPercentage::length(8.0f);
  fila.style.align_items = fl::AlignItems::Center;
  return fila;
}

}  // namespace

// Shared by the city field and the new-city form, so a change here shows in both.
fendrix_widget_text_input::TextInputPalette paleta_dialogo(const fendrix_theme::Theme& theme) {
  fendrix_widget_text_input::TextInputPalette p{};
  p.bg = theme.bg_input;
  p.bg_focus = theme.bg_input_focus;
  p.border = theme.border;
  p.border_focus = theme.border_focus;
  p.text = theme.fg_text;
  p.placeholder = theme.fg_placeholder;
  p.caret = theme.fg_text;
  p.selection = theme.bg_selected;
  // The dialog's rows hold their fields in 28-px slots (the city's in a
  // 30-px row): the field's own 34 stood out of them.
  p.height = 28.0f;
  return p;
}

// The city field in its two states: an editor over m.dialog_input while it has the focus,
// otherwise a clickable box with the current city and an arrow.
VistaCiudad city_combo(const model::Model& m, const fendrix_theme::Theme& theme) {
  const std::string placeholder = volka_localize::t("velmor-city-placeholder");
  if (m.dialog && m.dialog_field == dialog::DialogField::City) {
    return fendrix_widget_text_input::text_input_view_full<model::Msg>(
        m.dialog_input, placeholder, true, paleta_dialogo(theme),
        [](fendrix_widget_text_input::TextInputEvent ev) { return model::Msg::CityInput(std::move(ev)); });
  }
  const std::string_view city = consulta_actual(m);
  // The placeholder is drawn muted, but aria_value below still gets the empty city, so a screen
  // reader does not take the hint for a value.
  VistaCiudad caja = caja_de_campo(city.empty() ? texto_del_campo(placeholder, theme.fg_muted)
                                                : texto_del_campo(std::string(city), theme.fg_text),
                                   6.0f, theme);
  // The arrow has a fixed cell that does not shrink; a long name gives way before it does.
  VistaCiudad flecha = VistaCiudad{}.with_text("\u2304", 11.0f, theme.fg_muted);
  flecha.style.size = {Dimension::length(14.0f), Dimension::percent(1.0f)};
  flecha.style.flex_shrink = 0.0f;
  flecha.style.align_items = fl::AlignItems::Center;
  flecha.style.justify_content = fl::JustifyContent::Center;
  caja.children.push_back(std::move(flecha));
  // A text field to a screen reader, as it is once clicked.
  return std::move(caja)
      .on_click_screen([](float x, float y, float w, float h) -> std::optional<model::Msg> {
        // The click carries the field's rectangle on screen, the four values abrir_selector needs
        // to anchor the drop-down.
        return model::Msg(model::msg::CityFieldClick{x, y, w, h});
      })
      .role(fendrix_compositor::Role::TextInput)
      .aria_value(std::string(city));
}

// Gives the label and the smaller second line of a row. For the three kinds that point into a
// list, an index past its end yields two empty texts instead of a read out of bounds.
std::pair<std::string, std::string> rotulo(FilaCiudad fila, std::span<const velmor_cities::CityRef> atlas,
                                           std::span<const foreign_geocode::Lugar> lugares,
                                           std::span<const Reciente> recientes, const FuenteExtra& fuente) {
  using volka_localize::t;
  switch (fila.tipo) {
    case Tipo::Atlas: {
      if (fila.indice >= atlas.size()) return {};
      const velmor_cities::City& c = atlas[fila.indice];
      return {c.label(), coordenadas_de_vista(c.lat, c.lon, c.tz)};
    }
    case Tipo::Mapa: {
      if (fila.indice >= lugares.size()) return {};
      const foreign_geocode::Lugar& l = lugares[fila.indice];
      // Without a country the name stands alone, with no trailing comma: "Lima" rather than "Lima,
      // ". menu_pick builds its label by the same rule, so the form receives what the row showed.
      return {l.pais.empty() ? l.nombre : fmt::format("{}, {}", l.nombre, l.pais), l.completo};
    }
    case Tipo::Reciente: {
      if (fila.indice >= recientes.size()) return {};
      const Reciente& r = recientes[fila.indice];
      return {r.nombre, coordenadas_de_vista(r.lat, r.lon, r.zona)};
    }
    case Tipo::Escribir: return {t("velmor-city-type-to-search"), {}};
    case Tipo::SinResultados: return {t("velmor-city-none"), {}};
    case Tipo::Consultando: return {t("velmor-city-searching"), {}};
    case Tipo::FalloMapa: {
      // The error text is held by the source state, not by the row, so it is looked up again and
      // left empty if the state is no longer a failure.
      const auto* fallo = std::get_if<FuenteExtra::Fallo>(&fuente.value);
      return {t("velmor-city-map-failed"), fallo ? fallo->texto : std::string()};
    }
    case Tipo::BuscarEnMapa: return {t("velmor-city-search-map"), t("velmor-city-search-map-hint")};
    case Tipo::CrearCiudad: return {t("velmor-city-create"), t("velmor-city-create-hint")};
  }
  return {};
}

// Turns the rows into menu items one for one and in the same order. Nothing may be skipped here:
// the position of an item is the row number that menu_pick receives.
std::vector<SelectItem> items(const FilasActuales& filas, const model::Model& m) {
  std::vector<SelectItem> out;
  out.reserve(filas.filas.size());
  for (const FilaCiudad& fila : filas.filas) {
    auto [label, sublabel] = rotulo(fila, filas.atlas, filas.lugares, m.city_picker.recientes, m.city_picker.fuente);
    SelectItem item(std::move(label));
    // The second line is set only when there is text for it; otherwise the item keeps its default.
    if (!sublabel.empty()) item.sublabel = std::move(sublabel);
    if (const auto icono = icono_de_fila(fila.tipo)) item.icon = std::string(*icono);
    item.enabled = !fila_de_aviso(fila.tipo);
    out.push_back(std::move(item));
  }
  return out;
}

// The form's small button, of one fixed size so that Cancel and Save match. It sets no role, label
// or focus; city_alta_rows adds those.
VistaCiudad boton(std::string label, Color color, const fendrix_theme::Theme& theme, model::Msg msg) {
  VistaCiudad b = VistaCiudad{}.with_text(std::move(label), 11.0f, color);
  b.style.size = {Dimension::length(84.0f), Dimension::length(26.0f)};
  b.style.flex_shrink = 0.0f;
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.corner_radius = 5.0;
  b.background = theme.bg_panel;
  b.hover_background = theme.bg_row_hover;
  return std::move(b).with_on_click(std::move(msg));
}

// A full-width line of fixed height, used for the form's title and its note about the zone.
VistaCiudad fila_texto(std::string text, float size, Color color) {
  VistaCiudad v = VistaCiudad{}.text_aligned(std::move(text), size, color, fendrix_text::TextAlign::Start);
  v.style.size = {Dimension::percent(1.0f), Dimension::length(18.0f)};
  v.style.flex_shrink = 0.0f;
  v.style.align_items = fl::AlignItems::Center;
  return v;
}

// Builds the drop-down, or nothing when there is no dialog, the picker is closed or the new-city
// form is open. The form takes precedence even if the picker is still marked as open.
std::optional<VistaCiudad> city_dropdown(const model::Model& m, const fendrix_theme::Theme& theme) {
  const CityPicker& picker = m.city_picker;
  if (!m.dialog || !picker.abierto || picker.alta) return std::nullopt;
  const FilasActuales filas = filas_actuales(m);
  const std::vector<SelectItem> lista = items(filas, m);
  // The rows come already chosen by filas_actuales, so the menu is told to show them all: three
  // rows give 0, 1, 2. Row numbers in its messages therefore need no translation.
  std::vector<std::size_t> visibles(lista.size());
  std::iota(visibles.begin(), visibles.end(), std::size_t{0});

  fendrix_widget_select::SelectMenuPalette paleta{
      .search_bg = theme.bg_input,
      .status_bg = theme.bg_panel,
      .hover_bg = theme.bg_row_hover,
      .active_bg = theme.bg_selected,
      .text = theme.fg_text,
      .text_active = theme.fg_text,
      .text_muted = theme.fg_muted,
      .placeholder = theme.fg_placeholder,
      .text_error = theme.fg_destructive,
      .accent = theme.accent,
      .panel_bg = theme.border,
      .backdrop = Color{0.0f, 0.0f, 0.0f, 0.2509804f},
      .panel_style = fendrix_widget_panel::PanelStyle{.bg = theme.bg_panel, .accent = theme.accent, .radius = 10.0,
                                                      .signature = 0.0f, .shade = 0.03f},
      .radius = 10.0,
  };
  const std::string vacio = volka_localize::t("velmor-city-none");
  // Under the field where it was last painted; the anchor a click gave only
  // before the field was ever painted.
  auto [x, y, w, h] = picker.ancla;
  if (m.city_field_rect) {
    // A rectangle with next to no width counts as not painted, by the same 0.5 threshold
    // abrir_selector applies.
    if (const auto pintado = m.city_field_rect->leer(); pintado && pintado->w > 0.5f) {
      x = pintado->x;
      y = pintado->y;
      w = pintado->w;
      h = pintado->h;
    }
  }
  // The menu opens at the field's lower edge: a field at y 120 that is 28 high puts it at 148. It
  // is as wide as the field but not narrower than kAnchoMinimoMenu. Its own search box is off
  // because the city field is where the query is typed.
  return fendrix_widget_select::select_menu_view<model::Msg>(fendrix_widget_select::SelectMenuSpec<model::Msg>{
      .state = fendrix_widget_select::Ready{lista},
      .visible = visibles,
      .selected = {},
      .active = picker.resaltada,
      .show_search = false,
      .query = {},
      .empty_text = vacio,
      .x = x,
      .y = y + h,
      .viewport_w = m.window_size[0],
      .viewport_h = m.window_size[1],
      .width = std::max(w, kAnchoMinimoMenu),
      .progress = 1.0f,
      .on_pick = fendrix_compositor::share<model::Msg(std::size_t)>(
          [](std::size_t row) { return model::Msg::CityMenuPick(row); }),
      .on_hover = fendrix_compositor::share<model::Msg(std::size_t)>(
          [](std::size_t row) { return model::Msg::CityMenuHover(row); }),
      .on_close = model::Msg(model::msg::CityMenuClose{}),
      .on_retry = model::Msg(model::msg::CitySearchOnline{}),
      .palette = paleta,
  });
}

}  // namespace velmor_app_fendrix::dialog_ciudad

namespace velmor_app_fendrix::dialog_ciudad {

// Gives the rows of the new-city form from top to bottom, or an empty list while no form is open.
// The rows hold no state: they are rebuilt from the model, and edits come back as messages.
std::vector<VistaCiudad> city_alta_rows(const model::Model& m, const fendrix_theme::Theme& theme) {
  std::vector<VistaCiudad> filas;
  if (!m.city_picker.alta) return filas;
  const AltaCiudad& alta = *m.city_picker.alta;
  // Room for the most there can be: the title, five fields, the note about the zone and the row of
  // buttons make 8.
  filas.reserve(8);
  filas.push_back(fila_texto(volka_localize::t("velmor-city-new"), 12.0f, theme.fg_text));
  for (const auto& [campo, clave] : kCamposAlta) filas.push_back(fila_de_alta(campo, clave, alta, m, theme));
  if (!platform_unicode::trim_white_space(alta.zona).empty())
    filas.push_back(fila_texto(volka_localize::t("velmor-city-tz-guessed"), 10.0f, theme.fg_muted));

  // The same conditions alta_confirmar checks before saving: a name that is not blank and
  // coordinates that can be read and are in range. A latitude of "12,5" passes and "95" does not.
  // The zone is not required. Keep the two in step, or the button will look ready and do nothing.
  const bool lista = !platform_unicode::trim_white_space(alta.nombre).empty() && alta.coords().has_value();
  // An empty cell that takes all the spare width and so pushes the buttons to the right edge.
  VistaCiudad espacio;
  espacio.style.flex_grow = 1.0f;
  VistaCiudad botones = VistaCiudad{}.with_children({});
  botones.children.push_back(std::move(espacio));
  const std::string cancelar = volka_localize::t("velmor-city-cancel");
  const std::string guardar = volka_localize::t("velmor-city-save");
  // The role and label go on first; boton_de_alta then adds the focus key and marks the semantics
  // they created.
  botones.children.push_back(boton_de_alta(
      boton(cancelar, theme.fg_muted, theme, model::Msg(model::msg::AltaCancel{}))
          .role(fendrix_compositor::Role::Button)
          .aria_label(cancelar),
      "velmor-city-cancel", dialog::DialogField::NewCityCancel, m, theme));
  // While the form is incomplete the button is muted and carries a hover message for a row number
  // beyond any list, in place of AltaConfirm, so pressing it does not submit the form.
  VistaCiudad salvar = lista ? boton(guardar, theme.accent, theme, model::Msg(model::msg::AltaConfirm{}))
                             : boton(guardar, theme.fg_muted, theme,
                                     model::Msg::CityMenuHover(std::numeric_limits<std::size_t>::max()));
  // The colour alone would not tell a screen reader that saving is not possible yet.
  salvar = std::move(salvar).role(fendrix_compositor::Role::Button).aria_label(guardar).aria_disabled(!lista);
  // Save stays in the Tab walk even when disabled, so the order of the controls does not change as
  // the fields are filled in.
  botones.children.push_back(
      boton_de_alta(std::move(salvar), "velmor-city-save", dialog::DialogField::NewCitySave, m, theme));
  botones.style.size = {Dimension::percent(1.0f), Dimension::length(32.0f)};
  botones.style.flex_shrink = 0.0f;
  botones.style.gap.width = LengthPercentage::length(8.0f);
  botones.style.align_items = fl::AlignItems::Center;
  filas.push_back(std::move(botones));
  return filas;
}

}  // namespace velmor_app_fendrix::dialog_ciudad
