#pragma once
// velmor_app_fendrix::dialog_ciudad over the whole model: the drop-down's rows
// for the current query, and remembering a pick in the model's picker.
//
//   filas_actuales(m)   the query is the city text of the open new-chart or
//                       today-location form ("" otherwise). Blank: the first
//                       eight recent cities (or Escribir), then CrearCiudad.
//                       Else the atlas's best 8 (Atlas rows), the online places
//                       that repeat none of them (Mapa rows), then by the online
//                       search's state: Nada SinResultados (no hit) BuscarEnMapa;
//                       Buscando Consultando; Lugares SinResultados (no hit, no
//                       place) BuscarEnMapa; Fallo FalloMapa BuscarEnMapa; and
//                       CrearCiudad last. A pure function of the model: the view
//                       and the pick each call it, and the atlas is searched
//                       every time
//   recordar_y_guardar(m, r)   the picker's recordar_y_guardar on m.city_picker

#include <string_view>
#include <vector>

#include "foreign_geocode/geocode.hpp"
#include "velmor_app_fendrix/dialog_ciudad.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_cities/cities.hpp"

namespace velmor_app_fendrix::dialog_ciudad {

struct FilasActuales {
  std::vector<velmor_cities::CityRef> atlas;   // what Atlas rows index
  std::vector<foreign_geocode::Lugar> lugares;  // what Mapa rows index
  std::vector<FilaCiudad> filas;
};

// The query the rows are built for: the open form's city text, or "".
std::string_view consulta_actual(const model::Model& m);
FilasActuales filas_actuales(const model::Model& m);

void recordar_y_guardar(model::Model& m, Reciente r);

}  // namespace velmor_app_fendrix::dialog_ciudad
