// The city field's typing, its pause and online search, and the picks of the
// drop-down's rows.

#include "velmor_app_fendrix/dialog_ciudad/busqueda.hpp"

#include <atomic>
#include <thread>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/dialog_ciudad/alta.hpp"
#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"
#include "velmor_cities/cities.hpp"

namespace velmor_app_fendrix::dialog_ciudad {

namespace {

// The default clock behind the typing pause: real steady time and a real sleep. The steady clock
// does not jump when the wall time is changed, so the pause keeps its length.
struct EsperaDelSistema final : RelojDeEspera {
  std::chrono::steady_clock::time_point ahora() override { return std::chrono::steady_clock::now(); }
  void dormir(std::chrono::steady_clock::duration d) override { std::this_thread::sleep_for(d); }
};
EsperaDelSistema g_espera_del_sistema;
// Atomic because spawned tasks load the pointer while usar_reloj_de_espera may be replacing it.
std::atomic<RelojDeEspera*> g_espera{&g_espera_del_sistema};

bool consulta_buscable(std::string_view consulta) {
  return platform_unicode::scalar_count(platform_unicode::trim_white_space(consulta)) >= kMinimoDeConsulta;
}

}  // namespace

// Null puts the system clock back. The pointer is not owned, so a replacement must outlive any
// pause still sleeping on it.
void usar_reloj_de_espera(RelojDeEspera* reloj) {
  g_espera = reloj != nullptr ? reloj : &g_espera_del_sistema;
}

void abrir_selector(model::Model& m, float x, float y, float width, float height) {
  m.dialog_field = dialog::DialogField::City;
  m.dialog_input = fendrix_widget_text_input::TextInputState();
  m.dialog_input.set_text(consulta_actual(m));
  CityPicker& p = m.city_picker;
  p.abierto = true;
  // A caller without a real rectangle passes a width near zero, and the earlier anchor then stays.
  if (width > 0.5f) p.ancla = {x, y, width, height};
  p.resaltada = kSinFila;
}

// Feeds the key to the field's editor and reopens a closed drop-down. A list that was already open
// keeps its highlight here; consulta_cambiada is what drops it.
void entrada_ciudad(model::Model& m, const fendrix_widget_text_input::TextInputEvent& ev) {
  (void)m.dialog_input.handle(ev, m.clipboard);
  if (!m.city_picker.abierto) {
    m.city_picker.abierto = true;
    m.city_picker.resaltada = kSinFila;
  }
}

void consulta_cambiada(model::Model& m) {
  // The rows are new: a highlight would point at another city than the one
  // it was put on.
  m.city_picker.abierto = true;
  m.city_picker.resaltada = kSinFila;
}

void resaltar(model::Model& m, std::size_t fila) { m.city_picker.resaltada = fila; }

// Numbers each keystroke and sends that number through the pause. If three quick keys get 5, 6 and
// 7, reposo ignores the pauses of 5 and 6 and acts on 7.
void tecleo(model::Model& m, const Handle& h) {
  CityPicker& p = m.city_picker;
  const std::uint64_t n = ++p.tecleos;
  // Places or an error found for the previous text do not belong to the new one. A search still
  // under way keeps its Buscando state.
  if (std::holds_alternative<FuenteExtra::Lugares>(p.fuente.value) ||
      std::holds_alternative<FuenteExtra::Fallo>(p.fuente.value)) {
    p.fuente = FuenteExtra{};
  }
  // The counter has already moved, so shortening the query below the minimum also cancels the
  // pause that was pending.
  if (!consulta_buscable(consulta_actual(m))) return;
  // The task captures the number alone and never the model; the answer comes back as a message.
  h.spawn([n]() -> model::Msg {
    g_espera.load()->dormir(kPausaDeTecleo);
    return model::msg::CityDebounce{n};
  });
}

void reposo(model::Model& m, std::uint64_t tecleos, const Handle& h) {
  if (tecleos != m.city_picker.tecleos) return;
  const std::string_view consulta = consulta_actual(m);
  // The text last sent is not sent again by a pause alone; the explicit search rows bypass this
  // check.
  if (consulta_buscable(consulta) && consulta != m.city_picker.ultima_consulta) buscar_en_mapa(m, h);
}

// Starts the online search for the automatic pause and for the picked rows. The minimum length is
// not asked for here: one letter is searched, a blank query is not.
void buscar_en_mapa(model::Model& m, const Handle& h) {
  std::string consulta(consulta_actual(m));
  if (platform_unicode::trim_white_space(consulta).empty()) return;
  m.city_picker.fuente.value = FuenteExtra::Buscando{};
  // Stored before the task takes the string by move; afterwards it would be empty.
  m.city_picker.ultima_consulta = consulta;
  h.spawn([consulta = std::move(consulta)]() -> model::Msg {
    auto r = foreign_geocode::buscar(consulta, kLugaresPedidos);
    if (!r) return model::msg::CitySearchResult{std::unexpected(foreign_geocode::display(r.error()))};
    return model::msg::CitySearchResult{std::move(*r)};
  });
}

void mapa_listo(model::Model& m, std::expected<std::vector<foreign_geocode::Lugar>, std::string> resultado) {
  if (resultado) {
    m.city_picker.fuente.value = FuenteExtra::Lugares{std::move(*resultado)};
  } else {
    m.city_picker.fuente.value = FuenteExtra::Fallo{std::move(resultado.error())};
  }
}

// The chart form keeps the coordinates as numbers and takes the zone. The other form keeps them as
// text with four decimals, so -12.04637 becomes "-12.0464", and gets no zone.
void llenar_formulario(model::Model& m, const std::string& label, std::string_view zona, double lat, double lon) {
  if (!m.dialog) return;
  if (auto* f = std::get_if<dialog::NewChartForm>(&*m.dialog)) {
    f->city = label;
    f->place = label;
    f->tz = std::string(zona);
    f->lat = lat;
    f->lon = lon;
  } else if (auto* h = std::get_if<dialog::HoyLocForm>(&*m.dialog)) {
    h->city = label;
    h->place = label;
    h->lat = fmt::format("{:.4f}", lat);
    h->lon = fmt::format("{:.4f}", lon);
  } else {
    return;
  }
  // The focused city field edits its input, not the form: left behind, the
  // old query would be shown and the next key would write it back.
  if (m.dialog_field == dialog::DialogField::City) m.dialog_input.set_text(label);
}

// Returns the atlas index when an atlas row is picked and leaves applying it to the caller.
// Nothing returned means the pick was handled here or the row does nothing.
std::optional<std::size_t> menu_pick(model::Model& m, std::size_t fila, const Handle& h) {
  using Tipo = FilaCiudad::Tipo;
  FilasActuales actuales = filas_actuales(m);
  // The rows are rebuilt from the current model, so a row number from a longer, earlier list can
  // fall past the end.
  if (fila >= actuales.filas.size()) return std::nullopt;
  const FilaCiudad f = actuales.filas[fila];
  switch (f.tipo) {
    case Tipo::Atlas: return f.indice;
    case Tipo::Mapa: {
      const foreign_geocode::Lugar& l = actuales.lugares.at(f.indice);
      const std::string label = l.pais.empty() ? l.nombre : l.nombre + ", " + l.pais;
      // The place found brings no zone here, so it takes that of the nearest known city, or UTC
      // when there is none.
      const std::string zona(velmor_cities::tz_mas_cercana(l.lat, l.lon).value_or("UTC"));
      const double lat = l.lat, lon = l.lon;
      recordar_y_guardar(m, Reciente{label, zona, lat, lon});
      llenar_formulario(m, label, zona, lat, lon);
      m.city_picker.cerrar();
      return std::nullopt;
    }
    case Tipo::Reciente: {
      // A copy, because recordar_y_guardar receives the model that owns the list this entry sits
      // in.
      const Reciente r = m.city_picker.recientes.at(f.indice);
      llenar_formulario(m, r.nombre, r.zona, r.lat, r.lon);
      recordar_y_guardar(m, r);
      m.city_picker.cerrar();
      return std::nullopt;
    }
    case Tipo::FalloMapa:
    case Tipo::BuscarEnMapa:
      // Forgotten first, since buscar_en_mapa returns on a blank query without storing a new one.
      m.city_picker.ultima_consulta.clear();
      buscar_en_mapa(m, h);
      return std::nullopt;
    case Tipo::CrearCiudad: abrir_alta(m); return std::nullopt;
    case Tipo::Escribir:
    case Tipo::SinResultados:
    case Tipo::Consultando: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace velmor_app_fendrix::dialog_ciudad
