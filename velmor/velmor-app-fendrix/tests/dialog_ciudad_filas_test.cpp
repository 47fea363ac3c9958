// The city drop-down's rows from the model: the query of the open form, the
// recent cities, the atlas hits and the online search's state; and a pick
// remembered through the model on a real configuration directory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo.hpp"
#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"

namespace {

namespace dc = velmor_app_fendrix::dialog_ciudad;
namespace dg = velmor_app_fendrix::dialog;
namespace vm = velmor_app_fendrix::model;
using TipoFila = dc::FilaCiudad::Tipo;

// A row list written as kinds, with the index where the kind has one.
std::vector<dc::FilaCiudad> filas_de(std::initializer_list<dc::FilaCiudad> f) { return f; }

// Atlas rows numbered from 0 to n - 1. The count is taken from a real search, so the expected
// lists follow the atlas data.
std::vector<dc::FilaCiudad> filas_atlas(std::size_t n) {
  std::vector<dc::FilaCiudad> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back({TipoFila::Atlas, i});
  return out;
}

// The first list is taken by value, so a temporary can be extended and returned without touching
// any list of the caller.
std::vector<dc::FilaCiudad> seguidas_de(std::vector<dc::FilaCiudad> a, std::initializer_list<dc::FilaCiudad> b) {
  a.insert(a.end(), b);
  return a;
}

TEST(FilasActuales, OneRowListPerQuerySourceAndRecents) {
  // The limit of 8 goes with the number of hits filas_actuales is expected to return; the two
  // counts are compared at the end of each Lima case.
  const auto atlas_lima = velmor_cities::search("Lima", 8);
  ASSERT_FALSE(atlas_lima.empty());
  const velmor_cities::City& lima = atlas_lima.front();
  ASSERT_EQ(lima.label(), "Lima, PE");
  // 3 km north of the atlas Lima (a degree of latitude is 111.19 km), and one in the Gulf of Guinea.
  const foreign_geocode::Lugar cerca{"Lima", "Lima, Perú", "PE", lima.lat + 3.0 / 111.19, lima.lon};
  const foreign_geocode::Lugar lejos{"Lima", "Lima, en el mar", "", 0.5, 0.5};
  const std::vector<dc::Reciente> tres = {{"A", "UTC", 1, 1}, {"B", "UTC", 2, 2}, {"C", "UTC", 3, 3}};

  struct Caso {
    const char* nombre;
    std::optional<dg::Dialog> dialog;
    dc::FuenteExtra fuente;
    std::vector<dc::Reciente> recientes;
    std::vector<dc::FilaCiudad> esperadas;
    std::vector<foreign_geocode::Lugar> lugares;
  };
  // Two kinds of form carry a city query, and the cases use both so that neither is forgotten.
  const auto chart = [](std::string city) {
    dg::NewChartForm f;
    f.city = std::move(city);
    return std::optional<dg::Dialog>(dg::Dialog(f));
  };
  const auto hoy = [](std::string city) {
    dg::HoyLocForm f;
    f.city = std::move(city);
    return std::optional<dg::Dialog>(dg::Dialog(f));
  };
  // Recents appear only while the query is blank, and the hint to type takes their place when
  // there are none. With a query the atlas hits come first, then the map's rows. A running search
  // hides the offer to search the map, while an empty answer or a failure brings it back. Creating
  // a city closes the list in each case.
  const std::vector<Caso> casos = {
      {"empty query, no recents", chart(""), {}, {}, filas_de({{TipoFila::Escribir, 0}, {TipoFila::CrearCiudad, 0}}), {}},
      {"blank query, three recents", chart("  "), {}, tres,
       filas_de({{TipoFila::Reciente, 0}, {TipoFila::Reciente, 1}, {TipoFila::Reciente, 2}, {TipoFila::CrearCiudad, 0}}), {}},
      {"no atlas hit, no search", chart("zzqx"), {}, tres,
       filas_de({{TipoFila::SinResultados, 0}, {TipoFila::BuscarEnMapa, 0}, {TipoFila::CrearCiudad, 0}}), {}},
      {"no atlas hit, searching", hoy("zzqx"), {dc::FuenteExtra::Buscando{}}, {},
       filas_de({{TipoFila::Consultando, 0}, {TipoFila::CrearCiudad, 0}}), {}},
      {"no atlas hit, no places either", chart("zzqx"), {dc::FuenteExtra::Lugares{}}, {},
       filas_de({{TipoFila::SinResultados, 0}, {TipoFila::BuscarEnMapa, 0}, {TipoFila::CrearCiudad, 0}}), {}},
      {"Lima with a repeat and a far place", chart("Lima"), {dc::FuenteExtra::Lugares{{cerca, lejos}}}, tres,
       seguidas_de(filas_atlas(atlas_lima.size()), {{TipoFila::Mapa, 0}, {TipoFila::BuscarEnMapa, 0}, {TipoFila::CrearCiudad, 0}}), {lejos}},
      {"Lima after a failed search", hoy("Lima"), {dc::FuenteExtra::Fallo{"sin red"}}, {},
       seguidas_de(filas_atlas(atlas_lima.size()), {{TipoFila::FalloMapa, 0}, {TipoFila::BuscarEnMapa, 0}, {TipoFila::CrearCiudad, 0}}), {}},
      {"new-contact form: the query counts as empty", dg::Dialog(dg::NewContact{{}, "Lima"}), {}, {},
       filas_de({{TipoFila::Escribir, 0}, {TipoFila::CrearCiudad, 0}}), {}},
      {"no dialog", std::nullopt, {}, tres,
       filas_de({{TipoFila::Reciente, 0}, {TipoFila::Reciente, 1}, {TipoFila::Reciente, 2}, {TipoFila::CrearCiudad, 0}}), {}},
  };
  for (const Caso& c : casos) {
    vm::Model m;
    m.dialog = c.dialog;
    m.city_picker.fuente = c.fuente;
    m.city_picker.recientes = c.recientes;
    const dc::FilasActuales f = dc::filas_actuales(m);
    EXPECT_EQ(f.filas, c.esperadas) << c.nombre;
    EXPECT_EQ(f.lugares, c.lugares) << c.nombre;
    // The case name decides this expectation: only names starting with "Lima" expect atlas hits. A
    // renamed or added case has to keep to that.
    const bool con_atlas = std::string_view(c.nombre).starts_with("Lima");
    EXPECT_EQ(f.atlas.size(), con_atlas ? atlas_lima.size() : 0u) << c.nombre;
  }
}

TEST(FilasActuales, RecentRowsStopAtEight) {
  vm::Model m;
  for (int i = 0; i < 9; ++i) m.city_picker.recientes.push_back({"C" + std::to_string(i), "UTC", 0, 0});
  const auto f = dc::filas_actuales(m).filas;
  // Nine recents are cut to eight, and the row for creating a city makes nine again, so the kinds
  // of the last two rows are what proves the cut.
  ASSERT_EQ(f.size(), 9u);
  EXPECT_EQ(f[7], (dc::FilaCiudad{TipoFila::Reciente, 7}));
  EXPECT_EQ(f[8], (dc::FilaCiudad{TipoFila::CrearCiudad, 0}));
}

TEST(FilasActuales, APickThroughTheModelIsRememberedAndWritten) {
  // The temporary home must exist before the pick is saved, because the file is then read back
  // from its configuration directory.
  app_test::HogarTemporal home;
  vm::Model m;
  const dc::Reciente lima{"Lima, PE", "America/Lima", -12.0464, -77.0428};
  dc::recordar_y_guardar(m, lima);
  EXPECT_EQ(m.city_picker.recientes, std::vector<dc::Reciente>{lima});
  // The file's order differs from the struct's: name, latitude, longitude and then the zone,
  // separated by tabs, one city per line.
  EXPECT_EQ(app_test::leer(home.cfg_dir() / std::string(dc::kArchivoRecientes)),
            "Lima, PE\t-12.0464\t-77.0428\tAmerica/Lima\n");
}

}  // namespace
