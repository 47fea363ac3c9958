// The city drop-down's rows, computed from the model every time they are asked for.

#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform_unicode/white_space.hpp"
#include "velmor_app_fendrix/dialog.hpp"

namespace velmor_app_fendrix::dialog_ciudad {

// Turns the open form's city text into an ordered list of rows, each a kind plus an index. The
// text is borrowed from the dialog held in the model, so the view must not outlive it or an edit
// of it; with no dialog, or a form without a city, it is empty. Blank text leads to the recent
// places, other text to atlas matches followed by map places.
std::string_view consulta_actual(const model::Model& m) {
  if (!m.dialog) return {};
  if (const auto* f = std::get_if<dialog::NewChartForm>(&*m.dialog)) return f->city;
  if (const auto* f = std::get_if<dialog::HoyLocForm>(&*m.dialog)) return f->city;
  return {};
}

FilasActuales filas_actuales(const model::Model& m) {
  using Tipo = FilaCiudad::Tipo;
  FilasActuales out;
  const std::string_view consulta = consulta_actual(m);
  const CityPicker& p = m.city_picker;

  if (platform_unicode::trim_white_space(consulta).empty()) {
    // The index points into the picker's own recents, so a row goes stale once they change.
    const std::size_t n = std::min(kMaxRecientes, p.recientes.size());
    for (std::size_t i = 0; i < n; ++i) out.filas.push_back({Tipo::Reciente, i});
    if (n == 0) out.filas.push_back({Tipo::Escribir, 0});
    out.filas.push_back({Tipo::CrearCiudad, 0});
    return out;
  }

  out.atlas = dialog::city_matches(consulta);
  // Only this state carries places; in the others `lugares` stays empty. The merge needs the atlas
  // matches already filled in.
  if (const auto* l = std::get_if<FuenteExtra::Lugares>(&p.fuente.value)) {
    out.lugares = fundir_sin_repetir(out.atlas, l->lugares);
  }
  for (std::size_t i = 0; i < out.atlas.size(); ++i) out.filas.push_back({Tipo::Atlas, i});
  for (std::size_t i = 0; i < out.lugares.size(); ++i) out.filas.push_back({Tipo::Mapa, i});

  const bool nada_hallado = out.atlas.empty() && out.lugares.empty();
  // While a search runs, neither the empty notice nor the search row appears. Two atlas matches
  // and one map place give Atlas 0, Atlas 1, Mapa 0, BuscarEnMapa, CrearCiudad.
  std::visit(
      [&]<class F>(const F&) {
        if constexpr (std::is_same_v<F, FuenteExtra::Buscando>) {
          out.filas.push_back({Tipo::Consultando, 0});
        } else if constexpr (std::is_same_v<F, FuenteExtra::Fallo>) {
          out.filas.push_back({Tipo::FalloMapa, 0});
          out.filas.push_back({Tipo::BuscarEnMapa, 0});
        } else {  // Nada, Lugares
          if (nada_hallado) out.filas.push_back({Tipo::SinResultados, 0});
          out.filas.push_back({Tipo::BuscarEnMapa, 0});
        }
      },
      p.fuente.value);
  out.filas.push_back({Tipo::CrearCiudad, 0});
  return out;
}

// Passing the picker selects another overload, so this does not call itself.
void recordar_y_guardar(model::Model& m, Reciente r) { recordar_y_guardar(m.city_picker, std::move(r)); }

}  // namespace velmor_app_fendrix::dialog_ciudad
