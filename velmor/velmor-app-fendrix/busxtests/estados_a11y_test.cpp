// The whole program in a real window at 1200 × 860, read as a screen reader
// reads it: the library tree's items nested as its rows (a group, a contact,
// its two charts), the selected one SELECTED; the Capas menu's entries check
// menu items whose mark is their state, "Tránsitos" checked once it is on;
// and with the new-chart dialog open, ten Tabs keep the focus inside it,
// through its fields in reading order, until Escape gives the focus back to
// where it was. The menu and the dialog are captured and saved.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client.hpp"
#include "programa_entorno.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_store/store.hpp"

extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char*);
int XCloseDisplay(_XDisplay*);
}

namespace estados_a11y_prueba {

namespace fs = std::filesystem;
namespace pwt = platform_window_testing;
namespace pgt = platform_gpu_testing;
using a11y_bus_test::eventually;
using a11y_bus_test::find_node;
using a11y_bus_test::has_state;
using a11y_bus_test::name_of;
using a11y_bus_test::Obj;
using a11y_bus_test::role_name_of;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPaciencia = std::chrono::seconds(120);

// The library the program finds: "Familia" > "Ana" > "Ana natal", "Ana
// tránsito", in the store of the configuration directory.
void sembrar(const fs::path& raiz) {
  const fs::path dir = raiz / "XDG_CONFIG_HOME" / "mivo";
  fs::create_directories(dir);
  auto store = velmor_store::Store::open(dir / "velmor.db");
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->migrate());
  const auto grupo = store->create_group(std::nullopt, "Familia", std::nullopt);
  ASSERT_TRUE(grupo);
  const auto ana = store->create_contact(grupo->id, "Ana", std::nullopt);
  ASSERT_TRUE(ana);
  const velmor_model::Chart muestra = velmor_app_fendrix::engine::sample_chart();
  for (const auto& [kind, label] : {std::pair{velmor_model::ChartKind::Natal, "Ana natal"},
                                    std::pair{velmor_model::ChartKind::Transit, "Ana tránsito"}})
    ASSERT_TRUE(store->create_chart(ana->id, kind, label, muestra.birth_data, muestra.config, std::nullopt));
}

// The node an assistive technology is told has the focus, and whether it
// lies inside a dialog.
struct Foco {
  std::string rol, nombre;
  bool en_dialogo = false;
  bool operator==(const Foco&) const = default;
};

void buscar_foco(AtspiAccessible* a, bool en_dialogo, std::optional<Foco>& out) {
  for (auto& c : a11y_bus_test::children(a)) {
    if (!c || out) continue;
    AtspiAccessible* raw = c.get();
    atspi_accessible_clear_cache(raw);
    const std::string rol = role_name_of(raw);
    if (has_state(raw, ATSPI_STATE_FOCUSED)) {
      out = Foco{rol, name_of(raw), en_dialogo};
      return;
    }
    buscar_foco(raw, en_dialogo || rol == "dialog", out);
  }
}

std::optional<Foco> foco_actual() {
  const Obj app = a11y_bus_test::find_app("velmor");
  std::optional<Foco> f;
  if (app) buscar_foco(app.get(), false, f);
  return f;
}

Obj esperar(const std::string& rol, const std::string& nombre, AtspiAccessible* dentro = nullptr) {
  Obj hallado;
  eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    if (!app) return false;
    if (dentro) atspi_accessible_clear_cache(dentro);
    hallado = find_node(dentro ? dentro : app.get(), rol, nombre);
    return bool(hallado);
  }, kPaciencia);
  return hallado;
}

// Pressed until the press is taken: a node's number names another node once
// the frame is laid out anew.
bool pulsar(const std::string& rol, const std::string& nombre) {
  return eventually([&] {
    const Obj o = esperar(rol, nombre);
    return o && a11y_bus_test::do_action(o.get(), "click");
  }, kPaciencia);
}

class EstadosA11y : public ::testing::Test {
 protected:
  void SetUp() override {
    a11y_bus_test::set_status("IsEnabled", true);
    raiz_ = programa_entorno::dir_nuevo("velmor-estados-a11y");
    sembrar(raiz_);
    hijo_.emplace(pwt::launch({VELMOR_APP_PROGRAMA, {}, programa_entorno::entorno_de(raiz_)}));
    ventana_ = pwt::find_window(*hijo_, "^velmor .* canvas \\(fendrix\\)$", 120s);
    ASSERT_TRUE(ventana_ && pwt::wait_for_output(*hijo_, "primer-present", 1, 120s)) << hijo_->output();
    ASSERT_TRUE(esperar("menu item", "Archivo")) << hijo_->output();
  }
  void TearDown() override {
    if (ventana_) {
      pwt::send_wm_delete_window(*ventana_);
      EXPECT_EQ(pwt::wait_exit(*hijo_, 60s), 0) << hijo_->output();
    }
    if (hijo_) ::unlink(hijo_->output_path.c_str());
    fs::remove_all(raiz_);
  }
  void tecla(const std::string& k) const {
    for (const std::vector<std::string>& a :
         {std::vector<std::string>{"xdotool", "windowfocus", "--sync", std::to_string(*ventana_)},
          std::vector<std::string>{"xdotool", "key", k}})
      EXPECT_EQ(pwt::run_command(a).exit_code, 0);
  }
  void foto(const std::string& nombre) const {
    _XDisplay* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    pgt::save_png(pgt::wait_for(d, *ventana_, [](const pgt::Screenshot&) { return true; }, 15.0), nombre);
    XCloseDisplay(d);
  }

  fs::path raiz_;
  std::optional<pwt::Child> hijo_;
  std::optional<std::uint64_t> ventana_;
};

TEST_F(EstadosA11y, TheTreeHasLevelsAndTheSelectedRowIsSelected) {
  const Obj contacto = esperar("tree item", "Ana");
  ASSERT_TRUE(contacto) << hijo_->output();
  const Obj grupo = esperar("tree item", "Familia");
  ASSERT_TRUE(grupo);
  EXPECT_TRUE(find_node(grupo.get(), "tree item", "Ana")) << "the contact's item under its group's";
  for (const char* carta : {"Ana natal", "Ana tránsito"})
    EXPECT_TRUE(find_node(contacto.get(), "tree item", carta)) << carta << " under its contact's item";
  EXPECT_TRUE(has_state(contacto.get(), ATSPI_STATE_EXPANDABLE));
  EXPECT_TRUE(has_state(contacto.get(), ATSPI_STATE_EXPANDED));
  EXPECT_TRUE(has_state(contacto.get(), ATSPI_STATE_FOCUSABLE));

  ASSERT_TRUE(pulsar("tree item", "Ana natal"));
  EXPECT_TRUE(eventually([&] {
    const Obj natal = esperar("tree item", "Ana natal");
    return natal && has_state(natal.get(), ATSPI_STATE_SELECTED) && !has_state(natal.get(), ATSPI_STATE_CHECKED);
  }, kPaciencia)) << "the row clicked is SELECTED, not CHECKED";
  const Obj otra = esperar("tree item", "Ana tránsito");
  ASSERT_TRUE(otra);
  EXPECT_TRUE(has_state(otra.get(), ATSPI_STATE_SELECTABLE));
  EXPECT_FALSE(has_state(otra.get(), ATSPI_STATE_SELECTED));
}

TEST_F(EstadosA11y, ACheckedMenuEntryIsACheckMenuItemWithACleanName) {
  ASSERT_TRUE(pulsar("menu item", "Capas"));
  ASSERT_TRUE(pulsar("check menu item", "Tránsitos")) << hijo_->output();
  // Picked, the menu closes; opened again, the entry is on.
  EXPECT_TRUE(eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    return app && !find_node(app.get(), "push button", "Cerrar el menú");
  }, kPaciencia));
  ASSERT_TRUE(pulsar("menu item", "Capas"));
  Obj transitos;
  EXPECT_TRUE(eventually([&] {
    transitos = esperar("check menu item", "Tránsitos");
    return transitos && has_state(transitos.get(), ATSPI_STATE_CHECKED);
  }, kPaciencia));
  const Obj progresiones = esperar("check menu item", "Progresiones");
  ASSERT_TRUE(progresiones) << "an entry that is off is a check menu item too, named bare";
  EXPECT_FALSE(has_state(progresiones.get(), ATSPI_STATE_CHECKED));
  foto("velmor_estados_a11y_capas");
}

TEST_F(EstadosA11y, TheFocusStaysInTheDialogAndComesBack) {
  // A focus in the main window to come back to.
  tecla("Tab");
  tecla("Tab");
  std::optional<Foco> antes;
  ASSERT_TRUE(eventually([&] {
    antes = foco_actual();
    return antes && antes->rol != "frame";
  }, kPaciencia));
  EXPECT_FALSE(antes->en_dialogo);

  ASSERT_TRUE(pulsar("tree item", "Ana"));
  ASSERT_TRUE(eventually([&] {
    const Obj c = esperar("push button", "carta");
    return c && has_state(c.get(), ATSPI_STATE_ENABLED) && a11y_bus_test::do_action(c.get(), "click");
  }, kPaciencia));
  ASSERT_TRUE(esperar("dialog", "")) << hijo_->output();
  std::optional<Foco> abierto;
  EXPECT_TRUE(eventually([&] { return (abierto = foco_actual()) && abierto->en_dialogo; }, kPaciencia))
      << "the dialog takes the focus as it opens";

  std::vector<std::string> vistos;
  for (int i = 0; i < 10; ++i) {
    const std::optional<Foco> previo = foco_actual();
    tecla("Tab");
    std::optional<Foco> f;
    EXPECT_TRUE(eventually([&] {
      f = foco_actual();
      return f && f != previo;
    }, kPaciencia)) << "Tab " << i << " moved the focus nowhere";
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->en_dialogo) << "Tab " << i << ": " << f->rol << " «" << f->nombre << "» behind the dialog";
    vistos.push_back(f->nombre);
  }
  foto("velmor_estados_a11y_dialogo");
  // The fields in the order they are read.
  std::vector<std::size_t> donde;
  for (const char* campo : {"Contacto", "Etiqueta", "Fecha", "Hora"}) {
    const auto it = std::ranges::find(vistos, campo);
    EXPECT_NE(it, vistos.end()) << campo << " never reached: " << ::testing::PrintToString(vistos);
    donde.push_back(static_cast<std::size_t>(it - vistos.begin()));
  }
  EXPECT_TRUE(std::ranges::is_sorted(donde)) << ::testing::PrintToString(vistos);

  tecla("Escape");
  EXPECT_TRUE(eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    return app && !find_node(app.get(), "dialog") && foco_actual() == antes;
  }, kPaciencia)) << "the focus back on " << antes->rol << " «" << antes->nombre << "»";
}

}  // namespace estados_a11y_prueba
