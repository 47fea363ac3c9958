// update's chart-view, graphic and settings handlers, which of them save the
// interface state (read back from a fresh configuration directory), and the
// hosted teeth of the dock items.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "apoyo.hpp"
#include "update_apoyo.hpp"
#include "velmor_app_fendrix/dientes.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/update/vista.hpp"

namespace {

using namespace update_test;
namespace fs = std::filesystem;
namespace persist = velmor_app_fendrix::persist;
namespace msg = vm::msg;
using velmor_model::HouseSystem;

vm::Model con_carta_uv() {
  vm::Model m;
  m.chart = velmor_app_fendrix::engine::sample_chart();
  m.tabs[0].chart = m.chart;
  m.estrellas_dirty = false;
  return m;
}

fs::path archivo_ui_uv(const app_test::HogarTemporal& home) { return home.ui_file(); }

// Every message whose handler saves: the file is written after the handler,
// so it holds what save_ui writes for the model that comes back.
TEST(UpdateVista, LosQueGuardan) {
  app_test::HogarTemporal home;
  auto [h, buzon] = handle_con_buzon();
  vm::Model m = con_carta_uv();
  const std::vector<vm::Msg> guardan = {
      msg::TileModeToggle{},        msg::SphereReset{},          msg::SphereOrient{{0.0f, 0.6f, 0.0f, 0.8f}},
      msg::SkyNadirToggle{},        msg::OverlayToggle{vm::OverlayKind::Lots},
      msg::HarmonicSet{5},          msg::HarmonicSet{5},         msg::HouseSystemPick{3},
      msg::ThemeModePick{1},        msg::WheelOptionToggle{2},   msg::ChartRotate{15.0f},
      msg::UseNowSet{true},         msg::SheetMonoToggle{},      msg::SaveUi{},
      msg::ChartViewPick{vm::ChartView::Cielo}};
  for (const auto& g : guardan) {
    SCOPED_TRACE(g.index());
    fs::remove(archivo_ui_uv(home));
    enviar(m, g, h);
    ASSERT_TRUE(fs::exists(archivo_ui_uv(home)));
    const std::string escrito = app_test::leer(archivo_ui_uv(home));
    up::save_ui(m);
    EXPECT_EQ(escrito, app_test::leer(archivo_ui_uv(home)));
  }
  const auto leido = persist::load_ui_state();
  EXPECT_TRUE(leido.tile_mode && leido.sky_nadir && leido.cfg.sheet_mono && leido.cfg.use_now);
  EXPECT_EQ(leido.harmonic, 5u);
  EXPECT_EQ(leido.chart_view, vm::ChartView::Cielo);
  EXPECT_EQ(leido.cfg.rot_offset_deg, 15.0f);

  for (const vm::Msg& n : {vm::Msg{msg::GraphicPan{3, 4}}, vm::Msg{msg::GraphicZoom{2}},
                           vm::Msg{msg::DialRotate{5}}, vm::Msg{msg::WheelPick{"sun"}},
                           vm::Msg{msg::SphereDrag{40, 10}}}) {
    SCOPED_TRACE(n.index());
    fs::remove(archivo_ui_uv(home));
    enviar(m, n, h);
    EXPECT_FALSE(fs::exists(archivo_ui_uv(home)));
  }
  // The drag's orientation reaches the file with the next save.
  const auto yp = vm::orient_to_yaw_pitch(m.sphere_orient);
  enviar(m, msg::SaveUi{}, h);
  const auto tras = persist::load_ui_state();
  EXPECT_EQ(tras.sphere_yaw, yp.yaw);
  EXPECT_EQ(tras.sphere_pitch, yp.pitch);
  EXPECT_NE(yp, vm::orient_to_yaw_pitch({0.0f, 0.6f, 0.0f, 0.8f}));
}

struct CasoUv {
  const char* name;
  std::function<void(vm::Model&, up::Handle&)> run;
};

TEST(UpdateVista, Manejadores) {
  const std::vector<CasoUv> casos = {
      {"GraphicZoom 100 and 0.01 from 1",
       [](vm::Model& m, up::Handle& h) {
         enviar(m, msg::GraphicZoom{100.0f}, h);
         EXPECT_EQ(m.zoom, 8.0f);
         m.zoom = 1.0f;
         enviar(m, msg::GraphicZoom{0.01f}, h);
         EXPECT_EQ(m.zoom, 0.25f);
       }},
      {"DialRotate -10 and 500 from 0",
       [](vm::Model& m, up::Handle& h) {
         enviar(m, msg::DialRotate{-10.0f}, h);
         EXPECT_FLOAT_EQ(m.dial_rot, 88.0f);
         m.dial_rot = 0.0f;
         enviar(m, msg::DialRotate{500.0f}, h);
         EXPECT_FLOAT_EQ(m.dial_rot, 10.0f);
       }},
      {"ChartRotate -30 from 10",
       [](vm::Model& m, up::Handle& h) {
         m.cfg.rot_offset_deg = 10.0f;
         enviar(m, msg::ChartRotate{-30.0f}, h);
         EXPECT_EQ(m.cfg.rot_offset_deg, 340.0f);
       }},
      {"HouseSystemPick 9 writes Placidus into the active tab",
       [](vm::Model& m, up::Handle& h) {
         m.tabs.push_back(m.tabs[0]);
         for (auto& t : m.tabs) t.chart.config.house_system = HouseSystem::Koch;
         m.active_tab = 7;  // past the end: the last tab is the target
         enviar(m, msg::HouseSystemPick{9}, h);
         EXPECT_EQ(m.tabs[1].chart.config.house_system, HouseSystem::Placidus);
         EXPECT_EQ(m.tabs[0].chart.config.house_system, HouseSystem::Koch);
         EXPECT_FALSE(m.render.layers.empty());
       }},
      {"HouseSystemPick 2 with no tab",
       [](vm::Model& m, up::Handle& h) {
         m.tabs.clear();
         enviar(m, msg::HouseSystemPick{2}, h);
         EXPECT_EQ(m.chart.config.house_system, HouseSystem::Regiomontanus);
         EXPECT_EQ(up::kSistemasDeCasas[2].label, "Regio");
       }},
      {"WheelPick: a key, the same key, none",
       [](vm::Model& m, up::Handle& h) {
         enviar(m, msg::WheelPick{"sun"}, h);
         EXPECT_EQ(m.wheel_pick, "sun");
         enviar(m, msg::WheelPick{"moon"}, h);
         EXPECT_EQ(m.wheel_pick, "moon");
         enviar(m, msg::WheelPick{"moon"}, h);
         EXPECT_EQ(m.wheel_pick, std::nullopt);
         m.wheel_pick = "sun";
         enviar(m, msg::WheelPick{std::nullopt}, h);
         EXPECT_EQ(m.wheel_pick, std::nullopt);
       }},
      {"HarmonicSet with the current harmonic does not recompute",
       [](vm::Model& m, up::Handle& h) {
         m.render = {};
         enviar(m, msg::HarmonicSet{1}, h);
         EXPECT_TRUE(m.render.layers.empty());
         enviar(m, msg::HarmonicSet{4}, h);
         EXPECT_FALSE(m.render.layers.empty());
         EXPECT_EQ(m.harmonic, 4u);
       }},
      {"SphereDrag (0, 0), then a drag about each axis",
       [](vm::Model& m, up::Handle& h) {
         const vm::Quat q0 = m.sphere_orient;
         enviar(m, msg::SphereDrag{0.0f, 0.0f}, h);
         EXPECT_NEAR(m.sphere_orient.x, q0.x, 1e-6f);
         EXPECT_NEAR(m.sphere_orient.y, q0.y, 1e-6f);
         EXPECT_NEAR(m.sphere_orient.z, q0.z, 1e-6f);
         EXPECT_NEAR(m.sphere_orient.w, q0.w, 1e-6f);
         // From the identity, 100 px across is 0.5 rad about Y; then 100 px
         // down adds 0.5 rad about the fixed X axis: qx ⊗ qy.
         m.sphere_orient = {};
         enviar(m, msg::SphereDrag{100.0f, 0.0f}, h);
         EXPECT_NEAR(m.sphere_orient.y, std::sin(0.25f), 1e-6f);
         EXPECT_NEAR(m.sphere_orient.w, std::cos(0.25f), 1e-6f);
         enviar(m, msg::SphereDrag{0.0f, 100.0f}, h);
         const float s = std::sin(0.25f), c = std::cos(0.25f);
         EXPECT_NEAR(m.sphere_orient.x, s * c, 1e-6f);
         EXPECT_NEAR(m.sphere_orient.y, c * s, 1e-6f);
         EXPECT_NEAR(m.sphere_orient.z, s * s, 1e-6f);
         EXPECT_NEAR(m.sphere_orient.w, c * c, 1e-6f);
       }},
      {"SphereReset, SphereOrient",
       [](vm::Model& m, up::Handle& h) {
         m.sphere_orient = {};
         enviar(m, msg::SphereReset{}, h);
         EXPECT_EQ(m.sphere_orient, (vm::Quat{-0.4617486f, -0.0f, -0.0f, 0.8870108f}));
         enviar(m, msg::SphereOrient{{0.0f, 3.0f, 0.0f, 4.0f}}, h);
         EXPECT_EQ(m.sphere_orient, (vm::Quat{0.0f, 0.6f, 0.0f, 0.8f}));
         // A quaternion of no direction leaves the sphere as it was.
         enviar(m, msg::SphereOrient{{0.0f, 0.0f, 0.0f, 0.0f}}, h);
         enviar(m, msg::SphereOrient{{NAN, 0.0f, 0.0f, 1.0f}}, h);
         EXPECT_EQ(m.sphere_orient, (vm::Quat{0.0f, 0.6f, 0.0f, 0.8f}));
       }},
      {"UseNowSet true sets both flags",
       [](vm::Model& m, up::Handle& h) {
         EXPECT_EQ(up::manejar(m, msg::UseNowSet{true}, h), up::Paso::Guarda);
         EXPECT_TRUE(m.cfg.use_now && m.astro_dirty && m.estrellas_dirty);
         // Through update the astronomy job starts at once.
         m.astro_dirty = false;
         enviar(m, msg::UseNowSet{true}, h);
         EXPECT_EQ(m.astro_gen, 2u);
       }},
      {"pan, reset, zoom at, toggles, view",
       [](vm::Model& m, up::Handle& h) {
         enviar(m, msg::GraphicPan{3.0f, -4.0f}, h);
         enviar(m, msg::GraphicPan{1.0f, 1.0f}, h);
         EXPECT_EQ(m.pan, (std::array<float, 2>{4.0f, -3.0f}));
         m.dial_rot = 12.0f;
         enviar(m, msg::GraphicReset{}, h);
         EXPECT_EQ(m.pan, (std::array<float, 2>{0.0f, 0.0f}));
         EXPECT_EQ(m.zoom, 1.0f);
         EXPECT_EQ(m.dial_rot, 0.0f);
         enviar(m, msg::GraphicZoomAt{20.0f, -5.0f, 6.0f}, h);  // unclamped
         EXPECT_EQ(m.zoom, 20.0f);
         EXPECT_EQ(m.pan, (std::array<float, 2>{-5.0f, 6.0f}));
         enviar(m, msg::ThemeModePick{2}, h);
         EXPECT_TRUE(m.cfg.print_mode);
         enviar(m, msg::ThemeModePick{(std::size_t{1} << 32) + 1}, h);  // wide values are dark
         EXPECT_TRUE(m.cfg.theme_dark && !m.cfg.print_mode);
         enviar(m, msg::OverlayToggle{vm::OverlayKind::Topocentric}, h);
         EXPECT_TRUE(m.overlays.empty());
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.name);
    app_test::HogarTemporal home;
    auto [h, buzon] = handle_con_buzon();
    vm::Model m = con_carta_uv();
    c.run(m, h);
  }
}

// The offers made through the seam of the hosted-teeth report.
std::vector<std::vector<std::uint32_t>> g_ofertas_uv;
void contar_oferta_uv(vm::Model&, std::vector<drun_host::HostedTooth> teeth) {
  std::vector<std::uint32_t> ids;
  for (const auto& t : teeth) ids.push_back(t.id);
  g_ofertas_uv.push_back(std::move(ids));
}

TEST(UpdateVista, DientesDelAnfitrion) {
  app_test::HogarTemporal home;
  auto [h, buzon] = handle_con_buzon();
  vm::Model m;
  m.estrellas_dirty = false;
  m.host_connected = true;
  g_ofertas_uv.clear();
  EXPECT_EQ(m.host_teeth, (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
  up::reportar_dientes(m, contar_oferta_uv);
  EXPECT_TRUE(g_ofertas_uv.empty());

  m.dock_move(vm::DockItem::Sistema, 0);
  up::reportar_dientes(m, contar_oferta_uv);
  EXPECT_EQ(m.host_teeth, (std::vector<std::uint32_t>{0, 4, 1, 2, 3}));
  EXPECT_EQ(g_ofertas_uv, (std::vector<std::vector<std::uint32_t>>{{0, 4, 1, 2, 3}}));
  // Twice unchanged, then an item activated: nothing more.
  up::reportar_dientes(m, contar_oferta_uv);
  m.dock_active_right = vm::DockItem::Analisis;
  up::reportar_dientes(m, contar_oferta_uv);
  EXPECT_EQ(g_ofertas_uv.size(), 1u);

  // Through update, with no host connected, the numbers still follow.
  m.host_connected = false;
  m.dock_move(vm::DockItem::Sistema, 1);
  enviar(m, msg::Refresh{}, h);
  EXPECT_EQ(m.host_teeth, (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(g_ofertas_uv.size(), 1u);

  // "principal" and "analisis" share an icon, not a number.
  const auto p = velmor_app_fendrix::dock_item_tooth(vm::DockItem::Principal);
  const auto a = velmor_app_fendrix::dock_item_tooth(vm::DockItem::Analisis);
  EXPECT_EQ(p.icono, "tools");
  EXPECT_EQ(a.icono, "tools");
  EXPECT_EQ(p.id, 1u);
  EXPECT_EQ(a.id, 2u);
  EXPECT_EQ(a.etiqueta, "Análisis");
  const auto todos = velmor_app_fendrix::hosted_teeth(m.dock_left, m.dock_right);
  ASSERT_EQ(todos.size(), 5u);
  EXPECT_EQ(todos[0].icono, "folder");
  EXPECT_EQ(todos[0].etiqueta, "Biblioteca");
  EXPECT_EQ(todos[4].icono, "settings");
  EXPECT_EQ(todos[3].etiqueta, "Astronomía");
  EXPECT_EQ(todos[3].extra, 0u);
}

// Every tag has its handler; a tag past the table has none.
TEST(UpdateVista, TagsSinManejador) {
  std::vector<std::size_t> sin;
  for (std::size_t t = 0; t < std::variant_size_v<vm::Msg::variant>; ++t) {
    if (up::sin_manejador(t)) sin.push_back(t);
  }
  EXPECT_EQ(sin, std::vector<std::size_t>{});
  EXPECT_TRUE(up::sin_manejador(std::variant_size_v<vm::Msg::variant>));
}

// Each variant as its default value, in tag order; a payload that cannot be
// default-built is counted so that the test says it was left out.
template <std::size_t... I>
std::vector<vm::Msg> todas_las_variantes(std::index_sequence<I...>, std::vector<std::size_t>& sin_valor) {
  std::vector<vm::Msg> out;
  auto una = [&]<std::size_t T>() {
    using P = std::variant_alternative_t<T, vm::Msg::variant>;
    if constexpr (std::is_default_constructible_v<P>) {
      out.emplace_back(std::in_place_index<T>);
    } else {
      sin_valor.push_back(T);
    }
  };
  (una.template operator()<I>(), ...);
  return out;
}

// Every variant, sent as its default value (the settings box filled) to update on an empty model,
// reaches a handler, and none of them brings the program down: a message
// that arrives before its state exists (no chart, no tab, no dialog, no
// library) must be a quiet no-op. Side effects stay on this machine: the
// viewer is a stand-in that exits at once, no file chooser is on the path,
// the map search points at a closed loopback port and no model credential
// is set.
TEST(UpdateVista, CadaVarianteEnUnModeloVacio) {
  app_test::HogarTemporal home;
  const fs::path bin = home.root() / "bin";
  fs::create_directories(bin);
  app_test::escribir(bin / "xdg-open", "#!/bin/sh\nexit 0\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* path_antes = std::getenv("PATH");
  const std::string path_guardado = path_antes != nullptr ? path_antes : "";
  ::setenv("PATH", bin.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home.root() / "xdg" / "datos").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (home.root() / "xdg" / "estado").c_str(), 1);
  ::setenv("DORVENKA_NOMINATIM_URL", "http://127.0.0.1:9/search", 1);
  for (const char* clave : {"ANTHROPIC_API_KEY", "GEMINI_API_KEY", "GOOGLE_API_KEY", "DEEPSEEK_API_KEY",
                            "COHERE_API_KEY", "ZARKO_LLM_ENDPOINT"}) {
    ::unsetenv(clave);
  }
  auto [h, buzon] = handle_con_buzon();
  std::vector<std::size_t> sin_valor;
  auto variantes = todas_las_variantes(std::make_index_sequence<std::variant_size_v<vm::Msg::variant>>{}, sin_valor);
  EXPECT_EQ(sin_valor, std::vector<std::size_t>{});
  ASSERT_EQ(variantes.size(), std::variant_size_v<vm::Msg::variant>);
  // The settings watcher's box is never sent empty: an empty one is a
  // broken invariant, and stops the program by design.
  variantes[tag<msg::ConfigChanged>] = msg::ConfigChanged{vm::Caja(mivo_config::MivoConfig{})};
  for (auto& v : variantes) {
    SCOPED_TRACE(v.index());
    const std::size_t t = v.index();
    EXPECT_FALSE(up::sin_manejador(t));
    vm::Model m;
    m = up::update(std::move(m), std::move(v), h);
  }
  // The print job answers before the test ends: a worker still inside the
  // GPU driver when the process exits brings it down.
  EXPECT_TRUE(buzon->tomar(tag<msg::PrintReady>));
  ::setenv("PATH", path_guardado.c_str(), 1);
}

}  // namespace
