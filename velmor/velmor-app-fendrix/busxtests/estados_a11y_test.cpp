// The whole program in a real window at 1200 × 860, read as a screen reader
// reads it: the library tree's items nested as its rows (a group, a contact,
// its two charts), the selected one SELECTED; the Capas menu's entries check
// menu items whose mark is their state, "Tránsitos" checked once it is on;
// and with the new-chart dialog open, ten Tabs keep the focus inside it,
// through its fields in reading order, until Escape gives the focus back to
// where it was. The menu and the dialog are captured and saved. Keys on
// what has the focus: Enter opens a section header, Down walks the tree's
// rows; behind the open dialog an assistive technology's click presses
// nothing; a Tab into a dialog field tells a client a few things, not a
// hundred.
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
  // The fields in the order they are read. The walk is a ring that starts
  // wherever the dialog put the focus, so it is read from its first Contacto.
  const auto contacto = std::ranges::find(vistos, "Contacto");
  ASSERT_NE(contacto, vistos.end()) << ::testing::PrintToString(vistos);
  std::ranges::rotate(vistos, contacto);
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

// The signals the program sends on the accessibility bus, as a client
// subscribed to all of them receives them.
class Senales {
 public:
  Senales() : bus_(a11y_bus_test::a11y_bus()), emisor_(a11y_bus_test::provider_name()) {
    id_ = g_dbus_connection_signal_subscribe(
        bus_, emisor_.c_str(), nullptr, nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar* interfaz, const gchar* miembro, GVariant*,
           gpointer yo) { static_cast<Senales*>(yo)->vistas_.push_back(std::string(interfaz) + "." + miembro); },
        this, nullptr);
  }
  ~Senales() { g_dbus_connection_signal_unsubscribe(bus_, id_); }
  Senales(const Senales&) = delete;
  Senales& operator=(const Senales&) = delete;
  // Delivers what has arrived; the signals so far.
  const std::vector<std::string>& vistas() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return vistas_;
  }

 private:
  GDBusConnection* bus_;
  std::string emisor_;
  guint id_ = 0;
  std::vector<std::string> vistas_;
};

// The row clicked until it is selected: a click that comes while the frame
// is being drawn anew is dropped.
bool seleccionar(const std::string& nombre) {
  return eventually([&] {
    const Obj o = esperar("tree item", nombre);
    if (!o || !a11y_bus_test::do_action(o.get(), "click")) return false;
    return eventually([&] {
      const Obj f = esperar("tree item", nombre);
      if (f) atspi_accessible_clear_cache(f.get());
      return f && has_state(f.get(), ATSPI_STATE_SELECTED);
    }, std::chrono::seconds(5));
  }, kPaciencia);
}

// The dialog of a new chart for the selected contact.
bool abrir_dialogo() {
  return eventually([&] {
    const Obj c = esperar("push button", "carta");
    if (c) atspi_accessible_clear_cache(c.get());
    if (!c || !has_state(c.get(), ATSPI_STATE_ENABLED) || !a11y_bus_test::do_action(c.get(), "click")) return false;
    return eventually([&] {
      const Obj app = a11y_bus_test::find_app("velmor");
      return app && find_node(app.get(), "dialog");
    }, std::chrono::seconds(5));
  }, kPaciencia);
}

// Tab until the focus is on a node of that role, at most `veces` times.
template <class F>
std::optional<Foco> tab_hasta(F&& tecla, const std::string& rol, int veces = 12) {
  std::optional<Foco> f = foco_actual();
  for (int i = 0; i < veces && (!f || f->rol != rol); ++i) {
    const auto previo = f;
    tecla("Tab");
    eventually([&] { return (f = foco_actual()) && f != previo; }, kPaciencia);
  }
  return f;
}

TEST_F(EstadosA11y, EnterOnAFocusedSectionHeaderOpensIt) {
  std::optional<Foco> f = foco_actual();
  // A section header that is closed: a push button that says it is collapsed.
  Obj cabecera;
  for (int i = 0; i < 12 && !cabecera; ++i) {
    const auto previo = f;
    tecla("Tab");
    ASSERT_TRUE(eventually([&] { return (f = foco_actual()) && f != previo; }, kPaciencia));
    if (f->rol != "push button") continue;
    Obj o = esperar("push button", f->nombre);
    if (o && has_state(o.get(), ATSPI_STATE_EXPANDABLE) && !has_state(o.get(), ATSPI_STATE_EXPANDED))
      cabecera = std::move(o);
  }
  ASSERT_TRUE(cabecera) << "no closed section header in the Tab walk";
  const std::string nombre = name_of(cabecera.get());
  tecla("Return");
  EXPECT_TRUE(eventually([&] {
    const Obj o = esperar("push button", nombre);
    if (o) atspi_accessible_clear_cache(o.get());
    return o && has_state(o.get(), ATSPI_STATE_EXPANDED);
  }, kPaciencia)) << "«" << nombre << "» opened by Enter";
}

TEST_F(EstadosA11y, DownInTheTreeMovesTheFocusToTheNextRow) {
  const std::optional<Foco> fila = tab_hasta([this](const std::string& k) { tecla(k); }, "tree item");
  ASSERT_TRUE(fila && fila->rol == "tree item");
  const Obj antes = esperar("tree item", fila->nombre);
  ASSERT_TRUE(antes);
  const int y = a11y_bus_test::extents(antes.get())[1];
  // The tree is one Tab stop: the rows are walked with the arrows.
  tecla("Down");
  std::optional<Foco> f;
  ASSERT_TRUE(eventually([&] { return (f = foco_actual()) && f != fila; }, kPaciencia));
  EXPECT_EQ(f->rol, "tree item");
  const Obj despues = esperar("tree item", f->nombre);
  ASSERT_TRUE(despues);
  EXPECT_GT(a11y_bus_test::extents(despues.get())[1], y) << "«" << f->nombre << "» lies below «" << fila->nombre << "»";
  tecla("Tab");
  std::optional<Foco> fuera;
  ASSERT_TRUE(eventually([&] { return (fuera = foco_actual()) && fuera != f; }, kPaciencia));
  EXPECT_NE(fuera->rol, "tree item") << "Tab leaves the tree";
}

TEST_F(EstadosA11y, BehindTheDialogAnAssistiveTechnologysClickPressesNothing) {
  ASSERT_TRUE(seleccionar("Ana natal"));
  Obj eliminar;
  ASSERT_TRUE(eventually([&] {
    eliminar = esperar("push button", "Eliminar");
    if (eliminar) atspi_accessible_clear_cache(eliminar.get());
    return eliminar && has_state(eliminar.get(), ATSPI_STATE_ENABLED);
  }, kPaciencia)) << "the chart selected, Eliminar would delete it";
  ASSERT_TRUE(abrir_dialogo()) << hijo_->output();
  for (const char* accion : {"click", "expand", "collapse"}) a11y_bus_test::do_action(eliminar.get(), accion);
  const Obj fila = esperar("tree item", "Ana natal");
  ASSERT_TRUE(fila);
  a11y_bus_test::do_action(fila.get(), "click");
  tecla("Escape");
  EXPECT_TRUE(eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    return app && !find_node(app.get(), "dialog");
  }, kPaciencia));
  // The requests went before the Escape: handled by now, they deleted nothing.
  EXPECT_TRUE(esperar("tree item", "Ana natal")) << hijo_->output();
  EXPECT_TRUE(esperar("tree item", "Ana tránsito"));
}

TEST_F(EstadosA11y, ATabIntoADialogFieldTellsAFewThings) {
  ASSERT_TRUE(seleccionar("Ana"));
  ASSERT_TRUE(abrir_dialogo()) << hijo_->output();
  std::optional<Foco> f;
  ASSERT_TRUE(eventually([&] { return (f = foco_actual()) && f->en_dialogo; }, kPaciencia));
  Senales senales;
  // Tab on until it lands in an entry; each Tab's signals counted up to the
  // focus event it ends with.
  for (int i = 0; i < 10; ++i) {
    const auto previo = f;
    const std::size_t antes = senales.vistas().size();
    tecla("Tab");
    ASSERT_TRUE(eventually([&] { return (f = foco_actual()) && f != previo; }, kPaciencia)) << "Tab " << i;
    std::size_t hasta = 0;
    ASSERT_TRUE(eventually([&] {
      const auto& v = senales.vistas();
      for (std::size_t k = antes; k < v.size(); ++k)
        if (v[k] == "org.a11y.atspi.Event.Focus.Focus") hasta = k + 1;
      return hasta > 0;
    }, kPaciencia)) << "no focus event for Tab " << i;
    const auto& v = senales.vistas();
    const std::vector<std::string> de_la_tecla(v.begin() + std::ptrdiff_t(antes), v.begin() + std::ptrdiff_t(hasta));
    std::cout << "Tab " << i << " onto " << f->rol << " «" << f->nombre << "»: " << de_la_tecla.size() << " signals\n";
    // The focus moving (three), and what really changed with it: the
    // contact's suggestions that come or go as its field is entered or left,
    // each subtree told by its root (a dozen at most), not every control
    // below them.
    EXPECT_LE(de_la_tecla.size(), 16u) << ::testing::PrintToString(de_la_tecla);
    if (f->rol == "entry" && i > 0) break;
  }
  EXPECT_EQ(f->rol, "entry");
}

}  // namespace estados_a11y_prueba
