// The chart on screen is the chart that is saved, on the navigation tests'
// small library in a real store, read back with python3's sqlite3:
//   1. a house-system pick survives Ctrl+S, "Duplicar carta actual", a save
//      onto a contact, an applied rectification, a tab switch and a restart
//      (the eight systems)
//   2. a rectification result is applied only to the chart it was computed
//      for: a tab switch, an edited birth time, another chart opened and a
//      job that answers after the switch all leave both charts as they were
//   3. a chart that no longer decodes names the store's reason
//   4. Ctrl+S on a tab from no library chart never writes into the chart
//      selected before the switch; into a chart deleted meanwhile it says so;
//      with no library it says so
//   5. every store failure on a library the store cannot write is reported
//      and leaves the library as it was
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "nav_biblioteca.hpp"
#include "update_apoyo.hpp"
#include "velmor_app_fendrix/arranque.hpp"
#include "velmor_app_fendrix/chrome/menu.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/rectify_ops.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "velmor_app_fendrix/update/vista.hpp"
#include "velmor_model/json.hpp"

namespace carta_en_pantalla_prueba {
namespace {

using namespace nav_prueba;
namespace upd = velmor_app_fendrix::update;
namespace ops = velmor_app_fendrix::rectify_ops;
namespace persist = velmor_app_fendrix::persist;
namespace msg = mdl::msg;
using B = nav_prueba::Biblioteca;
using Cmd = mdl::MenuCmd;
using update_test::enviar;

constexpr const char* kElegir = "Guardar: selecciona una carta (sobrescribe) o un contacto (crea)";
constexpr const char* kSinBarrido = "Rectificador: corre primero el barrido";

// The "Archivo" entry that carries the command T, picked as the pointer picks it.
template <class T>
mdl::Msg elegir(const mdl::Model& m) {
  const auto entradas = velmor_app_fendrix::chrome::menu::menu_entries(mdl::MenuKind::Archivo, m);
  for (std::size_t i = 0; i < entradas.size(); ++i)
    if (entradas[i].command.as<T>() != nullptr) return msg::MenuPick{mdl::MenuKind::Archivo, i};
  ADD_FAILURE() << "no such entry";
  return msg::Empty{};
}

std::string sistema_en_bd(const B& b, const std::string& id) {
  return b.sql("SELECT json_extract(config_json, '$.house_system') FROM charts WHERE id = '" + id + "'");
}

// A chart row as the file holds it, byte for byte.
std::string fila(const B& b, const std::string& id) {
  return b.sql("SELECT label, birth_data_json, config_json FROM charts WHERE id = '" + id + "'");
}

// Every row of the library, for "nothing was written".
std::string biblioteca(const B& b) {
  return b.sql(
      "SELECT 'g', id, coalesce(parent_id, ''), name FROM groups UNION ALL "
      "SELECT 'c', id, coalesce(group_id, ''), name FROM contacts UNION ALL "
      "SELECT 'h', id, contact_id, label || birth_data_json || config_json FROM charts ORDER BY 1, 2");
}

std::size_t pestana_de(const mdl::Model& m, const std::string& key) {
  for (std::size_t i = 0; i < m.tabs.size(); ++i)
    if (m.tabs[i].key == key) return i;
  ADD_FAILURE() << "no tab " << key;
  return 0;
}

// --- 1 ---------------------------------------------------------------------------

TEST(CartaEnPantalla, TheHouseSystemPickedIsTheOneSavedShownAndRestarted) {
  for (std::size_t i = 0; i < upd::kSistemasDeCasas.size(); ++i) {
    const auto sistema = upd::kSistemasDeCasas[i].value;
    const std::string nombre(velmor_model::json_name(sistema));
    SCOPED_TRACE(nombre);
    B b;
    mdl::Model& m = b.m;
    upd::Handle h = upd::Handle::sin_loop();
    // The library chart starts on another system, so every pick is a change.
    velmor_model::StoredChartConfig antes;
    antes.house_system = i == 0 ? velmor_model::HouseSystem::Koch : velmor_model::HouseSystem::Placidus;
    const auto id = *velmor_model::ChartId::from_str(b.ana_natal);
    const auto guardada = m.store->get_chart(id);
    ASSERT_TRUE(guardada.has_value());
    ASSERT_TRUE(m.store->update_chart(id, guardada->label, guardada->birth_data, antes).has_value());

    enviar(m, msg::NavClick{B::h(b.ana_natal)}, h);
    ASSERT_EQ(m.chart_key, b.ana_natal);
    enviar(m, msg::HouseSystemPick{i}, h);
    const auto en_pantalla = [&](const char* paso) {
      EXPECT_EQ(m.chart.config.house_system, sistema) << paso;
      EXPECT_EQ(m.tabs[m.active_tab].chart.config.house_system, sistema) << paso;
      EXPECT_EQ(m.tabs[m.active_tab].chart, m.chart) << paso;
    };
    en_pantalla("pick");

    enviar(m, elegir<Cmd::SaveToLibrary>(m), h);
    EXPECT_EQ(m.notice, "Carta guardada: natal Ana");
    EXPECT_EQ(sistema_en_bd(b, b.ana_natal), nombre + "\n");
    en_pantalla("Ctrl+S");

    enviar(m, elegir<Cmd::Duplicate>(m), h);
    EXPECT_EQ(m.notice, "Carta duplicada: natal Ana (copia)");
    ASSERT_TRUE(m.selected && m.selected->starts_with("h:"));
    EXPECT_EQ(sistema_en_bd(b, m.selected->substr(2)), nombre + "\n");
    en_pantalla("duplicate");

    enviar(m, msg::NavClick{B::c(b.sola)}, h);
    enviar(m, elegir<Cmd::SaveToLibrary>(m), h);
    EXPECT_EQ(m.notice, "Carta creada: natal Ana");
    ASSERT_TRUE(m.chart_key);
    const std::string nueva = *m.chart_key;
    EXPECT_NE(nueva, b.ana_natal);
    EXPECT_EQ(sistema_en_bd(b, nueva), nombre + "\n");
    en_pantalla("save onto a contact");

    m.rect_sweep = mdl::RectSweep{{{0, 1.0f}}, 600, 1.0f, ops::origen_actual(m)};
    enviar(m, msg::RectApply{}, h);
    ASSERT_TRUE(m.notice && m.notice->starts_with("Hora rectificada: ")) << m.notice.value_or("");
    en_pantalla("apply a rectification");
    enviar(m, elegir<Cmd::SaveToLibrary>(m), h);
    EXPECT_EQ(sistema_en_bd(b, nueva), nombre + "\n");

    const std::size_t activa = m.active_tab;
    enviar(m, msg::TabActivate{0}, h);
    enviar(m, msg::TabActivate{activa}, h);
    en_pantalla("switch tabs and back");

    // Started again in the same home: the chart file's chart on screen.
    mdl::Model otra = velmor_app_fendrix::arranque::arrancar(h, {});
    EXPECT_EQ(otra.chart.config.house_system, sistema);
    ASSERT_FALSE(otra.tabs.empty());
    EXPECT_EQ(otra.tabs[0].chart.config.house_system, sistema);
    EXPECT_EQ(sistema_en_bd(b, nueva), nombre + "\n");
    EXPECT_EQ(sistema_en_bd(b, b.ana_natal), nombre + "\n");
  }
}

// --- 2 ---------------------------------------------------------------------------

TEST(CartaEnPantalla, ARectificationIsAppliedOnlyToTheChartItWasComputedFor) {
  struct Caso {
    const char* nombre;
    std::function<void(B&, upd::Handle&)> cambio;
  };
  const std::vector<Caso> casos = {
      {"switch to tab B", [](B& b, upd::Handle& h) { enviar(b.m, msg::TabActivate{pestana_de(b.m, b.luis_natal)}, h); }},
      {"birth time edited in the chart file",
       [](B& b, upd::Handle& h) {
         velmor_model::Chart editada = b.m.chart;
         editada.birth_data.hour = 3;
         persist::save_chart_to_disk(editada);
         upd::apply_cmd(b.m, {Cmd::ReloadFromDisk{}}, h);
         ASSERT_EQ(b.m.chart.birth_data.hour, 3u);
       }},
      {"another chart opened from the tree",
       [](B& b, upd::Handle& h) { enviar(b.m, msg::NavClick{B::h(b.sola_natal)}, h); }},
      {"the house system changed", [](B& b, upd::Handle& h) { enviar(b.m, msg::HouseSystemPick{1}, h); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    B b;
    mdl::Model& m = b.m;
    upd::Handle h = upd::Handle::sin_loop();
    enviar(m, msg::NavClick{B::h(b.luis_natal)}, h);
    enviar(m, msg::NavClick{B::h(b.ana_natal)}, h);
    // Tab A's sweep, as its job's answer leaves it.
    m.rect_sweep = mdl::RectSweep{{{-60, 2.0f}, {3600, 1.0f}}, 3600, 1.0f, ops::origen_actual(m)};
    m.triggers.resize(2);
    c.cambio(b, h);
    EXPECT_FALSE(m.rect_sweep.has_value()) << "the panel shows no best offset of another chart";
    EXPECT_TRUE(m.triggers.empty());
    std::vector<velmor_model::StoredBirthData> antes;
    for (const auto& t : m.tabs) antes.push_back(t.chart.birth_data);
    const auto actual = m.chart.birth_data;
    // Even a result that slipped past the drop is refused.
    m.rect_sweep = mdl::RectSweep{{{0, 1.0f}}, 3600, 1.0f, mdl::RectOrigen{b.ana_natal}};
    enviar(m, msg::RectApply{}, h);
    EXPECT_EQ(m.status, kSinBarrido);
    EXPECT_EQ(m.chart.birth_data, actual);
    for (std::size_t i = 0; i < m.tabs.size(); ++i) EXPECT_EQ(m.tabs[i].chart.birth_data, antes[i]) << i;
    EXPECT_EQ(b.sql("SELECT json_extract(birth_data_json, '$.hour') FROM charts WHERE id IN ('" + b.ana_natal +
                    "', '" + b.luis_natal + "') ORDER BY 1"),
              "6\n12\n");
  }
}

// Two keyless tabs of one chart look alike in every field; a sweep started on
// the first and answered after the switch to the second is still not the
// second's.
TEST(CartaEnPantalla, ASweepAnsweringAfterASwitchBetweenTwoEqualChartsIsDropped) {
  app_test::HogarTemporal home;
  auto [h, buzon] = update_test::handle_con_buzon();
  buzon->retener = [](const mdl::Msg& x) { return x.index() == mdl::tag_de<msg::RectReady>(); };
  mdl::Model m;
  m.tabs[0].chart = velmor_app_fendrix::engine::sample_chart();
  m.chart = m.tabs[0].chart;
  m.tabs.push_back(mdl::OpenTab{std::nullopt, m.chart, {}});
  enviar(m, msg::TabActivate{0}, h);
  m.rect_ages = {25.0};
  enviar(m, msg::RectRun{}, h);
  ASSERT_TRUE(m.rect_busy.sweep);
  enviar(m, msg::TabActivate{1}, h);
  buzon->abrir();
  auto listo = buzon->tomar(mdl::tag_de<msg::RectReady>());
  ASSERT_TRUE(listo.has_value());
  enviar(m, std::move(*listo), h);
  EXPECT_EQ(m.notice, std::string(ops::kDescartado));
  EXPECT_FALSE(m.rect_sweep.has_value());
  enviar(m, msg::RectApply{}, h);
  EXPECT_EQ(m.status, kSinBarrido);
  EXPECT_EQ(m.tabs[0].chart, m.tabs[1].chart);
}

// --- 3 ---------------------------------------------------------------------------

TEST(CartaEnPantalla, AChartThatNoLongerDecodesNamesTheReasonAndWritesNothing) {
  B b;
  upd::Handle h = upd::Handle::sin_loop();
  b.sql("UPDATE charts SET birth_data_json = '{\"year\": 1990}' WHERE id = '" + b.ana_natal + "'");
  persist::save_chart_to_disk(b.m.chart);
  const std::string archivo = app_test::leer(b.hogar.cfg_dir() / persist::kChartFile);
  const std::string filas = biblioteca(b);
  enviar(b.m, msg::NavClick{B::h(b.ana_natal)}, h);
  ASSERT_TRUE(b.m.status.has_value());
  const std::string inicio = "no se pudo cargar carta: " + b.ana_natal + " · ";
  ASSERT_TRUE(b.m.status->starts_with(inicio)) << *b.m.status;
  // The reader's own words for the missing field, after the row it concerns.
  EXPECT_NE(b.m.status->find("json: missing field"), std::string::npos) << *b.m.status;
  EXPECT_NE(b.m.status->find(b.ana_natal, inicio.size()), std::string::npos) << *b.m.status;
  EXPECT_EQ(b.m.tabs.size(), 1u);
  EXPECT_EQ(biblioteca(b), filas);
  EXPECT_EQ(app_test::leer(b.hogar.cfg_dir() / persist::kChartFile), archivo);
}

// --- 4 ---------------------------------------------------------------------------

TEST(CartaEnPantalla, SavingGoesOnlyWhereTheActiveTabSays) {
  {
    SCOPED_TRACE("a keyless tab and the chart selected before the switch");
    B b;
    upd::Handle h = upd::Handle::sin_loop();
    enviar(b.m, msg::NavClick{B::h(b.ana_natal)}, h);
    const std::string antes = fila(b, b.ana_natal);
    enviar(b.m, msg::TabActivate{0}, h);
    ASSERT_EQ(b.m.selected, B::h(b.ana_natal));
    enviar(b.m, elegir<Cmd::SaveToLibrary>(b.m), h);
    EXPECT_EQ(b.m.status, kElegir);
    EXPECT_EQ(b.m.notice, std::nullopt);
    EXPECT_EQ(fila(b, b.ana_natal), antes);
    EXPECT_EQ(b.conteos(), kConteosIniciales);
    // A contact picked while this tab is shown takes it.
    enviar(b.m, msg::NavClick{B::c(b.sola)}, h);
    enviar(b.m, elegir<Cmd::SaveToLibrary>(b.m), h);
    EXPECT_EQ(b.m.notice, "Carta creada: " + b.m.chart.label);
    EXPECT_EQ(b.conteos(), "2|3|5\n");
    EXPECT_EQ(fila(b, b.ana_natal), antes);
  }
  {
    SCOPED_TRACE("a library tab with another chart selected saves into its own");
    B b;
    upd::Handle h = upd::Handle::sin_loop();
    enviar(b.m, msg::NavClick{B::h(b.ana_natal)}, h);
    const std::string otra = fila(b, b.luis_natal);
    b.m.selected = B::h(b.luis_natal);  // as a rename of that row leaves it
    enviar(b.m, msg::HouseSystemPick{2}, h);
    enviar(b.m, elegir<Cmd::SaveToLibrary>(b.m), h);
    EXPECT_EQ(b.m.notice, "Carta guardada: natal Ana");
    EXPECT_EQ(fila(b, b.luis_natal), otra);
    EXPECT_EQ(sistema_en_bd(b, b.ana_natal), std::string(velmor_model::json_name(upd::kSistemasDeCasas[2].value)) + "\n");
  }
  {
    SCOPED_TRACE("the chart deleted meanwhile");
    B b;
    upd::Handle h = upd::Handle::sin_loop();
    enviar(b.m, msg::NavClick{B::h(b.ana_natal)}, h);
    b.sql("DELETE FROM charts WHERE id = '" + b.ana_natal + "'");
    enviar(b.m, elegir<Cmd::SaveToLibrary>(b.m), h);
    EXPECT_EQ(b.m.status, "guardar: not found: chart " + b.ana_natal);
    EXPECT_EQ(b.m.notice, std::nullopt);
    EXPECT_EQ(b.conteos(), "2|3|3\n");
  }
  {
    SCOPED_TRACE("no library open");
    app_test::HogarTemporal home;
    EXPECT_TRUE(volka_localize::set_locale("es-PE"));
    mdl::Model m;
    upd::Handle h = upd::Handle::sin_loop();
    nav_ops::refresh_nav(m);
    m.selected = std::string(lib::kHoyUserKey);
    enviar(m, elegir<Cmd::SaveToLibrary>(m), h);
    EXPECT_EQ(m.status, "Guardar: no hay biblioteca abierta");
  }
}

// --- 5 ---------------------------------------------------------------------------

TEST(CartaEnPantalla, StoreFailuresOnALibraryThatCannotBeWrittenAreReported) {
  struct Caso {
    const char* nombre;
    const char* prefijo;
    std::function<void(B&, upd::Handle&)> accion;
  };
  const auto renombrar = [](std::string key) {
    return [key = std::move(key)](B& b, upd::Handle&) {
      nav_ops::start_rename(b.m, key);
      b.m.rename_input.set_text("otro nombre");
      nav_ops::commit_rename(b.m);
    };
  };
  const std::vector<Caso> casos = {
      {"rename a group", "renombrar", [&](B& b, upd::Handle& h) { renombrar(B::g(b.familia))(b, h); }},
      {"rename a contact", "renombrar", [&](B& b, upd::Handle& h) { renombrar(B::c(b.ana))(b, h); }},
      {"rename a chart", "renombrar", [&](B& b, upd::Handle& h) { renombrar(B::h(b.ana_natal))(b, h); }},
      {"new group", "crear grupo",
       [](B& b, upd::Handle&) {
         b.m.selected = B::g(b.familia);
         nav_ops::new_group(b.m);
       }},
      {"move", "mover",
       [](B& b, upd::Handle&) {
         b.m.cut_key = B::c(b.sola);
         b.m.selected = B::g(b.familia);
         nav_ops::paste_node(b.m);
       }},
      {"duplicate", "duplicar",
       [](B& b, upd::Handle& h) {
         enviar(b.m, msg::NavClick{B::h(b.ana_natal)}, h);
         enviar(b.m, elegir<Cmd::Duplicate>(b.m), h);
       }},
      {"save over the chart", "guardar",
       [](B& b, upd::Handle& h) {
         enviar(b.m, msg::NavClick{B::h(b.ana_natal)}, h);
         enviar(b.m, elegir<Cmd::SaveToLibrary>(b.m), h);
       }},
      {"save onto a contact", "guardar",
       [](B& b, upd::Handle& h) {
         enviar(b.m, msg::NavClick{B::c(b.sola)}, h);
         enviar(b.m, elegir<Cmd::SaveToLibrary>(b.m), h);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    B b;
    upd::Handle h = upd::Handle::sin_loop();
    const std::string filas = biblioteca(b);
    // The same file opened through a read-only name: SQLite refuses every write.
    b.m.store.reset();
    auto solo_lectura =
        velmor_store::Store::open("file:" + (b.hogar.cfg_dir() / "velmor.db").string() + "?mode=ro");
    ASSERT_TRUE(solo_lectura.has_value()) << velmor_store::display(solo_lectura.error());
    b.m.store = std::move(*solo_lectura);
    nav_ops::refresh_nav(b.m);
    c.accion(b, h);
    EXPECT_EQ(b.m.status, fmt::format("{}: sqlite: {}: attempt to write a readonly database", c.prefijo,
                                      (b.hogar.cfg_dir() / "velmor.db").string()));
    EXPECT_EQ(biblioteca(b), filas);
  }
}

}  // namespace
}  // namespace carta_en_pantalla_prueba
