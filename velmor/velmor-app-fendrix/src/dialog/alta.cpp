// The new-city form: its fields, the position it reads, the zone it guesses,
// and saving the city into the user's own list.

#include "velmor_app_fendrix/dialog_ciudad/alta.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "mivo_config/layers.hpp"
#include "platform_base/number_text.hpp"
#include "platform_unicode/properties.hpp"
#include "platform_unicode/white_space.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/dialog_ciudad/busqueda.hpp"
#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"
#include "velmor_cities/cities.hpp"
#include "velmor_cities/errors.hpp"

namespace velmor_app_fendrix::dialog_ciudad {

namespace {

std::string AltaCiudad::*miembro_de(CampoAlta campo) {
  switch (campo) {
    case CampoAlta::Nombre: return &AltaCiudad::nombre;
    case CampoAlta::Pais: return &AltaCiudad::pais;
    case CampoAlta::Latitud: return &AltaCiudad::lat;
    case CampoAlta::Longitud: return &AltaCiudad::lon;
    case CampoAlta::Zona: return &AltaCiudad::zona;
  }
  return nullptr;
}

// A coordinate as typed: a decimal comma reads as a point, nothing else is
// forgiven ("1,234.5" reads as nothing).
std::optional<double> coordenada(std::string_view texto) {
  std::string t(platform_unicode::trim_white_space(texto));
  std::replace(t.begin(), t.end(), ',', '.');
  return platform_base::parse_decimal(t);
}

std::string sin_blancos(std::string_view t) { return std::string(platform_unicode::trim_white_space(t)); }

}  // namespace

std::optional<std::pair<double, double>> AltaCiudad::coords() const {
  const auto la = coordenada(lat);
  const auto lo = coordenada(lon);
  // Written so that a NaN, were one ever read, fails too.
  if (!la || !lo || !(std::abs(*la) <= 90.0) || !(std::abs(*lo) <= 180.0)) return std::nullopt;
  return std::pair{*la, *lo};
}

std::string leer(CampoAlta campo, const AltaCiudad& alta) {
  const auto m = miembro_de(campo);
  return m != nullptr ? alta.*m : std::string();
}

void escribir(CampoAlta campo, AltaCiudad& alta, std::string texto) {
  if (const auto m = miembro_de(campo)) alta.*m = std::move(texto);
  if (campo == CampoAlta::Zona) alta.zona_deducida = false;
}

void refrescar_zona(AltaCiudad& alta) {
  if (!alta.zona_deducida && !platform_unicode::trim_white_space(alta.zona).empty()) return;
  const auto c = alta.coords();
  if (!c) return;
  if (const auto tz = velmor_cities::tz_mas_cercana(c->first, c->second)) {
    alta.zona = std::string(*tz);
    alta.zona_deducida = true;
  }
}

void abrir_alta(model::Model& m) {
  AltaCiudad a;
  a.nombre = std::string(consulta_actual(m));
  if (m.dialog) {
    if (const auto* h = std::get_if<dialog::HoyLocForm>(&*m.dialog)) {
      a.lat = h->lat;
      a.lon = h->lon;
    } else if (const auto* f = std::get_if<dialog::NewChartForm>(&*m.dialog); f != nullptr && (f->lat != 0.0 || f->lon != 0.0)) {
      a.lat = fmt::format("{:.4f}", f->lat);
      a.lon = fmt::format("{:.4f}", f->lon);
    }
  }
  refrescar_zona(a);
  m.alta_field = static_cast<std::uint8_t>(CampoAlta::Nombre);
  m.alta_input = fendrix_widget_text_input::TextInputState();
  // The name's editor shows the name it edits: an empty editor would replace
  // the whole typed query with the first key.
  m.alta_input.set_text(a.nombre);
  m.city_picker.alta = std::move(a);
  // The keys go to the form's name from here on: it has the focus.
  m.dialog_field = dialog::DialogField::NewCityField;
}

void alta_focus(model::Model& m, CampoAlta campo) {
  m.dialog_field = dialog::DialogField::NewCityField;
  m.alta_field = static_cast<std::uint8_t>(campo);
  m.alta_input = fendrix_widget_text_input::TextInputState();
  if (m.city_picker.alta) m.alta_input.set_text(leer(campo, *m.city_picker.alta));
}

void alta_input(model::Model& m, CampoAlta campo, const fendrix_widget_text_input::TextInputEvent& ev) {
  (void)m.alta_input.handle(ev, m.clipboard);
  if (!m.city_picker.alta) return;
  escribir(campo, *m.city_picker.alta, m.alta_input.text());
  if (campo == CampoAlta::Latitud || campo == CampoAlta::Longitud) refrescar_zona(*m.city_picker.alta);
}

namespace {

// The form gone, the focus its fields and buttons held goes back to the
// city field they were opened from, which edits the form's city again.
void volver_a_la_ciudad(model::Model& m) {
  using dialog::DialogField;
  const DialogField f = m.dialog_field;
  if (f != DialogField::NewCityField && f != DialogField::NewCityCancel && f != DialogField::NewCitySave) return;
  m.dialog_field = DialogField::City;
  m.dialog_input = fendrix_widget_text_input::TextInputState();
  m.dialog_input.set_text(consulta_actual(m));
}

}  // namespace

void alta_cancel(model::Model& m) {
  m.city_picker.alta.reset();
  volver_a_la_ciudad(m);
}

void alta_confirmar(model::Model& m) {
  if (!m.city_picker.alta) return;
  const AltaCiudad& a = *m.city_picker.alta;
  const std::string nombre = sin_blancos(a.nombre);
  if (nombre.empty()) return;
  const auto c = a.coords();
  if (!c) return;
  const auto dir = mivo_config::config_dir();
  if (!dir) return;
  velmor_cities::NewCity nueva{nombre, platform_unicode::to_upper(sin_blancos(a.pais)), sin_blancos(a.zona), c->first,
                               c->second};
  const auto hecha = velmor_cities::agregar_propia(*dir / velmor_cities::PROPIAS_FILE_NAME, std::move(nueva));
  if (!hecha) {
    m.city_picker.fuente.value = FuenteExtra::Fallo{velmor_cities::display(hecha.error())};
    return;
  }
  const velmor_cities::City& ciudad = hecha->get();
  const std::string label = ciudad.label();
  recordar_y_guardar(m, Reciente{label, std::string(ciudad.tz), ciudad.lat, ciudad.lon});
  volver_a_la_ciudad(m);
  llenar_formulario(m, label, ciudad.tz, ciudad.lat, ciudad.lon);
  m.city_picker.cerrar();
}

}  // namespace velmor_app_fendrix::dialog_ciudad
