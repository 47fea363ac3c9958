// The frame of update: the notice, the jobs' generations, the catalogue
// stars, the open dock item, the hour tick, the settings watcher, the chart
// file watcher and the file notices, on a real Model{} in a fresh
// configuration directory.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "apoyo.hpp"
#include "catalog_writer.hpp"
#include "proceso_propio.hpp"
#include "update_apoyo.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/tools.hpp"
#include "velmor_app_fendrix/update/marco.hpp"
#include "velmor_app_fendrix/velmor.hpp"
#include "mivo_config_fendrix/bridge.hpp"
#include "volka_localize/localize.hpp"

namespace {

using namespace update_test;
namespace fs = std::filesystem;
namespace persist = velmor_app_fendrix::persist;
namespace engine = velmor_app_fendrix::engine;
namespace msg = vm::msg;

// A model on the example chart, its one tab showing it.
vm::Model con_carta_um() {
  // Several cases compare the tab's chart with m.chart, so both start out as equal copies of the
  // example chart.
  vm::Model m;
  m.chart = engine::sample_chart();
  m.tabs[0].chart = m.chart;
  // Model{} comes up with this flag set, which would let the first message move the stars'
  // generation. It is cleared so that a case sees star work just when it asks for it.
  m.estrellas_dirty = false;
  return m;
}

// Matches one generation's sky answer. get_if gives null for the other message types, so this can
// serve as a mailbox filter over whatever the workers post.
bool es_astro_de_um(const vm::Msg& m, std::uint64_t gen) {
  const auto* a = std::get_if<msg::AstroReady>(&m);
  return a != nullptr && a->gen == gen;
}

// Two shifts start two sky jobs, and the gate makes the older answer arrive last. The newer state
// has to survive it, because an answer whose generation is behind m.astro_gen is dropped.
TEST(UpdateMarco, LaRespuestaViejaLlegaUltimaYSeDescarta) {
  app_test::HogarTemporal home;
  auto [h, buzon] = handle_con_buzon();
  vm::Model m = con_carta_um();
  // The number the first shift's job will carry. From a generation of 0 the two shifts give 1 and
  // 2, so primera is 1 and the check below expects 2.
  const std::uint64_t primera = m.astro_gen + 1;
  // primera is captured by value, and the filter is set before the first shift is sent, so the
  // first job cannot get its answer past the gate early.
  buzon->retener = [primera](const vm::Msg& msg) { return es_astro_de_um(msg, primera); };
  enviar(m, msg::TimeShift{10}, h);
  enviar(m, msg::TimeShift{10}, h);
  ASSERT_EQ(m.astro_gen, primera + 1);

  auto segunda = buzon->tomar([&](const vm::Msg& x) { return es_astro_de_um(x, primera + 1); });
  ASSERT_TRUE(segunda);
  // The two states are marked by hand. Without a mark, a wrongly kept old state would be hard to
  // tell from the new one.
  std::get<msg::AstroReady>(*segunda).state->lugar = "segunda";
  enviar(m, std::move(*segunda), h);
  // Opened after the second answer has been taken in, which fixes the order of arrival whatever
  // the speed of the two workers.
  buzon->abrir();
  auto vieja = buzon->tomar([&](const vm::Msg& x) { return es_astro_de_um(x, primera); });
  ASSERT_TRUE(vieja);
  std::get<msg::AstroReady>(*vieja).state->lugar = "primera";
  enviar(m, std::move(*vieja), h);
  ASSERT_TRUE(m.astro);
  EXPECT_EQ(m.astro->lugar, "segunda");
  // Taking in answers leaves the generation alone; it stands where the second shift put it.
  EXPECT_EQ(m.astro_gen, primera + 1);
}

// Closes the ways to a catalogue through the environment: the variable is removed, and the data
// directory and HOME are moved into the test's own directory. The final 1 overwrites values
// already set. This changes the whole process, so it is called inside en_proceso_propio.
void sin_catalogo_um(const fs::path& d) {
  ::unsetenv("VELMOR_CATALOG");
  ::setenv("XDG_DATA_HOME", (d / "datos").c_str(), 1);
  ::setenv("HOME", d.c_str(), 1);
}

// Gives false so that a body can print its reason and leave in one return statement; a body that
// reaches its end returns true.
bool falla_um(const std::string& por_que) {
  std::fprintf(stderr, "FALLO: %s\n", por_que.c_str());
  return false;
}

// The stars job is looked for in the thread count: every job's answer waits
// at the gate, so a started job is still a thread when it is counted.
TEST(UpdateMarco, SinCatalogoNingunaTareaDeEstrellas) {
  velmor_app_fendrix::proceso_propio::en_proceso_propio([] {
    const auto d = velmor_app_fendrix::proceso_propio::dir_temporal("update-sin-cat");
    sin_catalogo_um(d);
    auto [h, buzon] = handle_con_buzon();
    buzon->retener = [](const vm::Msg&) { return true; };
    vm::Model m;
    // With a sky state present, the missing catalogue is the one reason left for not starting a
    // stars job.
    m.astro = velmor_app_fendrix::astroview::AstroState{};
    const std::size_t antes = hilos_ahora();
    // update clears the flag when there is no catalogue, so each round sets it again. The
    // generation has to stay at 0 through the three rounds.
    for (int i = 0; i < 3; ++i) {
      m.estrellas_dirty = true;
      enviar(m, msg::Refresh{}, h);
      if (m.estrellas_dirty || m.estrellas_gen != 0) return falla_um("the flag or the generation moved");
    }
    if (hilos_ahora() != antes) return falla_um("a thread was started");
    // Lets waiting answers through before the body returns, so no worker is left standing at the
    // gate.
    buzon->abrir();
    return true;
  });
}

// While there is no sky state, a message leaves the stars flag set and advances the generation
// without starting a job. The first message after the state arrives starts the job and clears the
// flag.
TEST(UpdateMarco, ConCatalogoEsperaElPrimerEstadoDelCielo) {
  velmor_app_fendrix::proceso_propio::en_proceso_propio([] {
    const auto d = velmor_app_fendrix::proceso_propio::dir_temporal("update-cat");
    sin_catalogo_um(d);
    std::vector<catalog_test::StarRecord> estrellas;
    for (int i = 0; i < 200; ++i) {
      catalog_test::StarRecord s{};
      // Ids run from 1 to 200. The right ascensions go from 0 to 358.2 degrees in steps of 1.8,
      // and the declinations repeat from -45 to 44 every 90 stars, so the stars are spread over
      // the sky.
      s.id = static_cast<std::uint32_t>(i + 1);
      s.ra = i * 1.8;
      s.dec = (i % 90) - 45.0;
      s.mag = 5.0f;
      estrellas.push_back(s);
    }
    const auto bytes = catalog_test::catalog_bytes(2, estrellas);
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // written out and closed before VELMOR_CATALOG names it.
    std::ofstream(d / "c.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ::setenv("VELMOR_CATALOG", (d / "c.bin").c_str(), 1);

    auto [h, buzon] = handle_con_buzon();
    buzon->retener = [](const vm::Msg&) { return true; };
    vm::Model m;  // estrellas_dirty, as start-up leaves it
    const std::size_t antes = hilos_ahora();
    // i doubles as the expected generation: after the first Refresh it is 1, after the third 3,
    // with the flag still set.
    for (std::uint64_t i = 1; i <= 3; ++i) {
      enviar(m, msg::Refresh{}, h);
      if (!m.estrellas_dirty || m.estrellas_gen != i) {
        return falla_um("message " + std::to_string(i) + ": gen " + std::to_string(m.estrellas_gen));
      }
    }
    // Answers are held at the gate, so a stars job started too early would still show up here as
    // an extra thread.
    if (hilos_ahora() != antes) return falla_um("a stars job started before the sky state");
    buzon->abrir();

    // Once the sky state is there, the next message starts the job; its
    // answer is kept, an older generation's is not.
    m.astro = velmor_app_fendrix::astroview::AstroState{};
    m.astro->lst_deg = 90.0;
    enviar(m, msg::Refresh{}, h);
    // Three messages went by without a sky state, so the one that starts the job carries
    // generation 4.
    if (m.estrellas_dirty || m.estrellas_gen != 4) return falla_um("no job after the sky state");
    auto lista = buzon->tomar(tag<msg::StarsReady>);
    if (!lista || std::get<msg::StarsReady>(*lista).gen != 4) return falla_um("no StarsReady of gen 4");
    // A copy of the real answer with its generation set back to 3. It holds a usable list, so its
    // number is the one reason to refuse it.
    auto vieja = std::get<msg::StarsReady>(*lista);
    vieja.gen = 3;
    // The old answer goes first, while m.estrellas is still empty; in the other order a kept list
    // could not be told from the right one.
    enviar(m, std::move(vieja), h);
    if (m.estrellas) return falla_um("an old generation's list was kept");
    enviar(m, std::move(*lista), h);
    if (!m.estrellas || m.estrellas->empty()) return falla_um("the list of gen 4 was not kept");
    return true;
  });
}

std::string leer_cfg_um(const app_test::HogarTemporal& home, std::string_view name) {
  return app_test::leer(home.cfg_dir() / name);
}

// The label of the chart file's JSON replaced, as another program would.
void reescribir_etiqueta_um(const app_test::HogarTemporal& home, const std::string& de, const std::string& a) {
  // The file is changed by a direct write that bypasses save_chart_to_disk, so persist does not
  // see it as its own save. The first occurrence of the label is replaced. A failed ASSERT returns
  // from this helper alone, and the calling case goes on.
  std::string bytes = leer_cfg_um(home, persist::kChartFile);
  const auto at = bytes.find(de);
  ASSERT_NE(at, std::string::npos) << bytes;
  bytes.replace(at, de.size(), a);
  app_test::escribir(home.cfg_dir() / persist::kChartFile, bytes);
}

// One row of the table below. The loop at the end of the test supplies the directory, the model
// and the handle, so a row may leave them in any state.
struct CasoUm {
  const char* name;
  std::function<void(app_test::HogarTemporal&, vm::Model&, up::Handle&)> run;
};

// An ASSERT inside a row returns from that row's lambda, and the loop carries on with the next
// one.
TEST(UpdateMarco, Casos) {
  const std::vector<CasoUm> casos = {
      {"the messages that come on their own keep a notice; the user's next act clears it",
       [](auto&, vm::Model& m, up::Handle& h) {
         enviar(m, msg::MenuPick{vm::MenuKind::Ayuda, 0}, h);  // "velmor-about": a notice
         ASSERT_TRUE(m.notice.has_value());
         // Copied because the model's own text is what the messages below might clear or replace.
         const std::string aviso = *m.notice;
         ASSERT_TRUE(m.notice_desde.has_value());
         // The answers carry generation 0 and null pointers: what counts here is that their
         // arrival leaves the notice standing. They are sent one after another on the same model,
         // so a notice lost at one message also fails the later checks.
         for (vm::Msg keep : {vm::Msg{msg::AnimFrame{}}, vm::Msg{msg::AstroReady{0, nullptr}},
                              vm::Msg{msg::StarsReady{0, nullptr}}, vm::Msg{msg::MenuToggle{}},
                              vm::Msg{msg::AnimTick{}}, vm::Msg{msg::HourTick{}}, vm::Msg{msg::Refresh{}},
                              vm::Msg{msg::SaveUi{}}, vm::Msg{msg::ChartFileChanged{}},
                              vm::Msg{msg::WindowSize{800.0f, 600.0f}}}) {
           // Taken before the message is moved away, to name the message type if the check fails.
           const std::size_t tag = keep.index();
           enviar(m, std::move(keep), h);
           EXPECT_EQ(m.notice, aviso) << "tag " << tag;
         }
         enviar(m, msg::ChartViewPick{vm::ChartView::Uraniano}, h);
         EXPECT_EQ(m.notice, std::nullopt);
         // A notice outlives the ticks for kAvisoDura, no longer.
         enviar(m, msg::MenuPick{vm::MenuKind::Ayuda, 0}, h);
         *m.notice_desde -= up::kAvisoDura - std::chrono::milliseconds(500);
         // Moving notice_desde back stands in for waiting. The notice is now 500 ms short of
         // kAvisoDura, so this tick must leave it.
         enviar(m, msg::AnimTick{}, h);
         EXPECT_EQ(m.notice, aviso);
         *m.notice_desde -= std::chrono::seconds(1);
         // One more second puts the notice 500 ms past kAvisoDura, and this tick removes it.
         enviar(m, msg::AnimTick{}, h);
         EXPECT_EQ(m.notice, std::nullopt);
         EXPECT_TRUE(m.cambio_visible) << "the tick that takes the notice away asks for its frame";
         // One set outside update waits for the user.
         m.notice = "aviso";
         // Without a start time a tick has no age to measure, so the notice stays.
         m.notice_desde.reset();
         enviar(m, msg::AnimTick{}, h);
         EXPECT_EQ(m.notice, "aviso");
       }},
      {"the right drawer open, its active item moved off the rail",
       [](auto&, vm::Model& m, up::Handle& h) {
         m.drawer = vm::kCajonDerecho;
         m.dock_active_right = vm::DockItem::Astronomia;
         enviar(m, msg::Refresh{}, h);
         // Astronomia is the active item on the right, and open_dock_item holds its number, 3.
         EXPECT_EQ(m.open_dock_item, 3u);
         m.dock_move(vm::DockItem::Astronomia, 0);
         m.dock_active_left = vm::DockItem::Arbol;
         // Written by hand after the move, so that the right side names an item its rail no longer
         // has. open_dock_item then falls back to the front of dock_right.
         m.dock_active_right = vm::DockItem::Astronomia;
         enviar(m, msg::Refresh{}, h);
         EXPECT_EQ(m.open_dock_item, static_cast<std::uint32_t>(m.dock_right.front()));
         m.drawer = vm::kCajonIzquierdo;
         enviar(m, msg::Refresh{}, h);
         // With the left drawer open the right side's stale item plays no part: Arbol, active on
         // the left, gives 0.
         EXPECT_EQ(m.open_dock_item, 0u);
         m.drawer = vm::kSinCajon;
         enviar(m, msg::Refresh{}, h);
         EXPECT_EQ(m.open_dock_item, std::nullopt);
       }},
      {"HourTick with a today index beyond hoy_locations",
       [](auto&, vm::Model& m, up::Handle& h) {
         m.cfg.hoy_locations = {{"Cusco", -13.53, -71.97}};
         // The list has one place, at index 0, so key 1 points just past its end. The tick must
         // open no tab and leave the chart as it was.
         m.hoy_key = velmor_app_fendrix::library::hoy_loc_key(1);
         const auto antes = m.chart;
         enviar(m, msg::HourTick{}, h);
         EXPECT_EQ(m.tabs.size(), 1u);
         EXPECT_FALSE(m.tabs[0].key);
         EXPECT_EQ(m.chart, antes);
         // The listed place and the user's place open their today chart.
         m.hoy_key = velmor_app_fendrix::library::hoy_loc_key(0);
         enviar(m, msg::HourTick{}, h);
         EXPECT_EQ(m.tabs.back().key, velmor_app_fendrix::library::hoy_loc_key(0));
         // The latitude shows that the today chart was cast for the listed place and not for the
         // example chart's.
         EXPECT_EQ(m.chart.birth_data.latitude_deg, -13.53);
         m.cfg.user_location = vm::GeoLoc{"Casa", 40.4, -3.7};
         // The user's own place has its own key and is read from cfg.user_location, not from the
         // list; the longitude -3.7 below comes from there.
         m.hoy_key = std::string(velmor_app_fendrix::library::kHoyUserKey);
         enviar(m, msg::HourTick{}, h);
         EXPECT_EQ(m.chart_key, std::string(velmor_app_fendrix::library::kHoyUserKey));
         EXPECT_EQ(m.chart.birth_data.longitude_deg, -3.7);
       }},
      {"ConfigChanged in print mode with another language",
       [](auto&, vm::Model& m, up::Handle& h) {
         up::set_theme_mode(m, 2);
         // Kept for comparison: the settings ask for a light theme, which must not replace the
         // print theme, while their language is taken.
         const auto impresion = m.theme;
         mivo_config::MivoConfig cfg;
         cfg.lang = "en-US";
         cfg.theme_variant = "Light";
         enviar(m, msg::ConfigChanged{vm::Caja<mivo_config::MivoConfig>(cfg)}, h);
         EXPECT_EQ(volka_localize::current_locale(), "en-US");
         EXPECT_EQ(m.theme, impresion);
         // An unknown language keeps the current one.
         cfg.lang = "xx-XX";
         enviar(m, msg::ConfigChanged{vm::Caja<mivo_config::MivoConfig>(cfg)}, h);
         EXPECT_EQ(volka_localize::current_locale(), "en-US");
         // The locale belongs to the process, not to the model, so it is put back for the cases
         // that follow. cfg still names the unknown language, so the next ConfigChanged leaves
         // es-PE in place.
         ASSERT_TRUE(volka_localize::set_locale("es-PE"));
         // Out of print mode the settings' theme is taken.
         up::set_theme_mode(m, 0);
         enviar(m, msg::ConfigChanged{vm::Caja<mivo_config::MivoConfig>(cfg)}, h);
         EXPECT_EQ(m.theme, mivo_config_fendrix::theme_from_mivo(cfg, vm::VelmorConfig{}.active_theme()));
       }},
      {"another program writes a new chart file",
       [](auto& home, vm::Model& m, up::Handle& h) {
         // Saved first so that there is a file to rewrite, and so that the rewritten bytes differ
         // from what persist last wrote.
         persist::save_chart_to_disk(m.chart);
         reescribir_etiqueta_um(home, m.chart.label, "Otra mano");
         m.render = {};
         // The handler alone, to see both flags before the jobs take them.
         EXPECT_EQ(up::manejar(m, msg::ChartFileChanged{}, h), up::Paso::Sigue);
         EXPECT_EQ(m.chart.label, "Otra mano");
         EXPECT_EQ(m.tabs[0].chart, m.chart);
         // The render was emptied beforehand, so layers found here come from the handler's own
         // recomputation.
         EXPECT_FALSE(m.render.layers.empty());
         EXPECT_TRUE(m.astro_dirty && m.estrellas_dirty);
       }},
      {"the program's own save, then ChartFileChanged",
       [](auto&, vm::Model& m, up::Handle& h) {
         // The saved chart differs from the model's in its label. If the handler took the
         // program's own save for another's, that label would appear in m.chart.
         auto otra = m.chart;
         otra.label = "Guardada por nosotros";
         persist::save_chart_to_disk(otra);
         const auto antes = m.chart;
         enviar(m, msg::ChartFileChanged{}, h);
         EXPECT_EQ(m.chart, antes);
         EXPECT_EQ(m.tabs[0].chart, antes);
         EXPECT_EQ(m.astro_gen, 1u);
       }},
      {"a malformed chart file set aside during a save",
       [](auto& home, vm::Model& m, up::Handle& h) {
         app_test::escribir(home.cfg_dir() / persist::kChartFile, "{roto");
         enviar(m, msg::TabActivate{0}, h);
         ASSERT_TRUE(m.status);
         // Just the beginning is compared, since the name of the file set aside goes on after the
         // dash.
         EXPECT_TRUE(m.status->starts_with("velmor-chart.json ilegible: guardado aparte como velmor-chart.json.ilegible-"))
             << *m.status;
       }},
      {"another program writes a malformed chart file",
       [](auto& home, vm::Model& m, up::Handle& h) {
         persist::save_chart_to_disk(m.chart);
         // Valid JSON whose label is a number instead of text: it parses, but it cannot be read as
         // a chart. The chart in the model stays and the status line reports the file.
         app_test::escribir(home.cfg_dir() / persist::kChartFile, "{\"label\": 3}");
         const auto antes = m.chart;
         enviar(m, msg::ChartFileChanged{}, h);
         EXPECT_EQ(m.chart, antes);
         ASSERT_TRUE(m.status);
         EXPECT_TRUE(m.status->starts_with("velmor-chart.json ilegible: ")) << *m.status;
         // The line stays until something replaces it.
         enviar(m, msg::Refresh{}, h);
         EXPECT_TRUE(m.status);
       }},
      {"WindowSize, AnimTick",
       [](auto&, vm::Model& m, up::Handle& h) {
         enviar(m, msg::WindowSize{800.0f, 600.0f}, h);
         EXPECT_EQ(m.window_size, (std::array<float, 2>{800.0f, 600.0f}));
         EXPECT_TRUE(m.cambio_visible);
         // While no view shows the empty state its tick moves nothing, asks
         // for no frame and leaves the notice standing.
         m.notice = "aviso";
         enviar(m, msg::AnimTick{}, h);
         EXPECT_FLOAT_EQ(m.empty_anim_t, 0.0f);
         EXPECT_FALSE(m.cambio_visible);
         EXPECT_EQ(m.notice, "aviso");
         // A view that shows it (the aspects tile of a chart without aspects).
         m.render.aspect_summary.clear();
         (void)velmor_app_fendrix::tools::detail::kCatalogo[1].tile(m, m.theme);
         ASSERT_TRUE(m.vacio_visible->lleno());
         // Without an animation the clock only runs.
         for (int i = 0; i < 3; ++i) enviar(m, msg::AnimTick{}, h);
         // A tick adds 0.08 s, so three ticks from 0 give 0.24. With no animation loaded there is
         // no length to wrap at.
         EXPECT_FLOAT_EQ(m.empty_anim_t, 0.24f);
         EXPECT_TRUE(m.cambio_visible);
         // The window's view starts by forgetting it; the default panels do
         // not show the aspects.
         ASSERT_FALSE(m.panel_expanded(vm::ToolPanel::Aspectos));
         (void)velmor_app_fendrix::Velmor{}.view(m);
         EXPECT_FALSE(m.vacio_visible->lleno());
       }},
      {"HourTick without a today chart shown",
       [](auto&, vm::Model& m, up::Handle& h) {
         m.hoy_key.reset();
         enviar(m, msg::HourTick{}, h);
         // With no today chart there is nothing to recast, so the tick asks for no frame.
         EXPECT_FALSE(m.cambio_visible);
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.name);
    // Declared before the handle and the model, so the directory is removed after both are gone.
    // After the case, tomar_aviso takes out a file notice left pending in persist, which the next
    // case would otherwise find.
    app_test::HogarTemporal home;
    auto [h, buzon] = handle_con_buzon();
    vm::Model m = con_carta_um();
    c.run(home, m, h);
    (void)persist::tomar_aviso();
  }
}

// A 60-frame animation at 30 frames a second lasts 2 s: the clock wraps once
// past it, by the whole length.
TEST(UpdateMarco, AnimTickDaLaVuelta) {
  app_test::HogarTemporal home;
  auto [h, buzon] = handle_con_buzon();
  auto anim = fendrix_lottie::LottieAsset::from_str(
      R"({"v":"5.7.0","fr":30,"ip":0,"op":60,"w":10,"h":10,"layers":[]})");
  ASSERT_TRUE(anim) << fendrix_lottie::display(anim.error());
  vm::Model m;
  m.empty_anim = *anim;
  m.empty_anim_t = 1.95f;
  // Marks the empty state as shown; without this the tick would leave the clock where it is.
  m.vacio_visible->poner(true);
  enviar(m, msg::AnimTick{}, h);
  // 1.95 plus a tick of 0.08 is 2.03, and taking off the 2 s length leaves 0.03. Floats just above
  // 2 lie about 2.4e-7 apart, so the result is compared with a tolerance.
  EXPECT_NEAR(m.empty_anim_t, 0.03f, 1e-6f);
}

}  // namespace
