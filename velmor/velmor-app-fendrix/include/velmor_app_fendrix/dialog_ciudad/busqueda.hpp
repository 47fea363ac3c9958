#pragma once
// velmor_app_fendrix::dialog_ciudad over the model and the runtime's handle:
// the city field's typing, the 400 ms pause, the online search, picking a
// drop-down row and the new-city form. Every function runs on update's thread;
// the threads they start (through Handle::spawn only) get copies and post one
// message each: CityDebounce (77) after the pause, CitySearchResult (82) with
// the geocoder's answer.
//
//   abrir_selector(m, x, y, w, h)  message 75: focus City, a fresh input with
//                          the form's city text, open, the anchor taken when
//                          w > 0.5, no row highlighted
//   entrada_ciudad(m, ev)  message 76: the event to the dialog's input (with
//                          m.clipboard); opens a closed picker. No search
//   consulta_cambiada(m)   a key changed the city field's text: the list
//                          opens (or stays open) with no row highlighted
//   resaltar(m, i)         message 79: the highlighted row, unchecked
//   tecleo(m, h)           after a key stored the city text: one more keystroke;
//                          online results or a failure are dropped (a search
//                          under way stays); a trimmed query of 3 or more scalar
//                          values starts a pause that posts the count
//   reposo(m, n, h)        message 77: the latest pause, on a query of 3 or more
//                          that differs byte for byte from the last searched,
//                          searches
//   buscar_en_mapa(m, h)   message 81: Buscando, the query remembered, a worker
//                          asks the geocoder for 8
//   mapa_listo(m, r)       message 82: stored as it comes, whatever the query
//                          or the picker's state by then
//   menu_pick(m, i, h)     message 80: row i of filas_actuales. An atlas row
//                          gives its index, for dialog_ops::dialog_pick_city and
//                          then cerrar by the caller; an online place or a
//                          recent city fills the form, is remembered and closes
//                          the picker; the search rows search again; CrearCiudad
//                          opens the new-city form; the other rows do nothing
//   llenar_formulario(m, label, zona, lat, lon)
//                          a new chart takes the place and its zone (the offset
//                          stays: the confirm derives it); a today location
//                          takes 4-decimal texts; no other form changes. The
//                          focused city field's input then holds the label
//
// The pause sleeps through RelojDeEspera, the system's sleep unless a test
// replaces it with usar_reloj_de_espera (tests only; nullptr puts it back).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fendrix_ui/handle.hpp"
#include "fendrix_widget_text_input/state.hpp"
#include "foreign_geocode/geocode.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::dialog_ciudad {

using Handle = fendrix_ui::Handle<model::Msg>;

inline constexpr std::chrono::milliseconds kPausaDeTecleo{400};
inline constexpr std::size_t kMinimoDeConsulta = 3;  // scalar values of the trimmed query
inline constexpr std::size_t kLugaresPedidos = 8;

struct RelojDeEspera {
  virtual ~RelojDeEspera() = default;
  virtual std::chrono::steady_clock::time_point ahora() = 0;
  virtual void dormir(std::chrono::steady_clock::duration d) = 0;
};
void usar_reloj_de_espera(RelojDeEspera* reloj);

void abrir_selector(model::Model& m, float x, float y, float width, float height);
void entrada_ciudad(model::Model& m, const fendrix_widget_text_input::TextInputEvent& ev);
void consulta_cambiada(model::Model& m);
void resaltar(model::Model& m, std::size_t fila);

void tecleo(model::Model& m, const Handle& h);
void reposo(model::Model& m, std::uint64_t tecleos, const Handle& h);
void buscar_en_mapa(model::Model& m, const Handle& h);
void mapa_listo(model::Model& m, std::expected<std::vector<foreign_geocode::Lugar>, std::string> resultado);
std::optional<std::size_t> menu_pick(model::Model& m, std::size_t fila, const Handle& h);

void llenar_formulario(model::Model& m, const std::string& label, std::string_view zona, double lat, double lon);

}  // namespace velmor_app_fendrix::dialog_ciudad
