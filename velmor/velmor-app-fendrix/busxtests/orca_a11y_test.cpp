// The program as a blind user hears it: Debian's Orca on the case's own
// session bus, with accessibility on and no speech synthesiser, its speech
// read from its debug log (each utterance a "SPEECH OUTPUT:" line), driven by
// keys alone: start-up and ten Tabs, the tree walked with Down, the Capas
// menu walked, and a name typed into the new-chart dialog. What Orca says is
// written to the test's output in order.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "client.hpp"
#include "programa_entorno.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"

namespace orca_a11y_prueba {

namespace fs = std::filesystem;
namespace pwt = platform_window_testing;
using a11y_bus_test::Obj;
using namespace std::chrono_literals;

std::string leer(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Orca's launcher as installed, with two changes for a test: its debug log
// is written line by line (the installed one buffers it whole until Orca
// ends), and it does not refuse to start beside another case's Orca, which
// lives on a bus and a display of its own.
bool lanzador_de_prueba(const fs::path& destino, std::string& por_que) {
  std::string s = leer("/usr/bin/orca");
  const std::pair<std::string, std::string> cambios[] = {
      {"open(args.debug_file, 'w')", "open(args.debug_file, 'w', buffering=1)"},
      {"    if otherOrcas():\n        print(messages.CLI_OTHER_ORCAS_ERROR)", "    if False:\n        print(messages.CLI_OTHER_ORCAS_ERROR)"},
  };
  for (const auto& [antes, despues] : cambios) {
    const auto i = s.find(antes);
    if (i == std::string::npos) {
      por_que = "Orca's launcher has no \"" + antes + "\"";
      return false;
    }
    s.replace(i, antes.size(), despues);
  }
  std::ofstream(destino) << s;
  return true;
}

// What Orca said, from its debug log: the utterances in order.
std::vector<std::string> dichos(const fs::path& log) {
  std::vector<std::string> out;
  std::istringstream in(leer(log));
  const std::string marca = "SPEECH OUTPUT: '";
  for (std::string linea; std::getline(in, linea);) {
    const auto i = linea.find(marca);
    if (i == std::string::npos) continue;
    // The text ends at the quote before Orca's voice settings ("{'…").
    const auto voz = linea.find("{'", i + marca.size());
    const auto fin = linea.rfind('\'', voz == std::string::npos ? std::string::npos : voz - 1);
    if (fin == std::string::npos || fin < i + marca.size()) continue;
    out.push_back(linea.substr(i + marca.size(), fin - i - marca.size()));
  }
  return out;
}

class OrcaA11y : public ::testing::Test {
 protected:
  void SetUp() override {
    a11y_bus_test::set_status("IsEnabled", true);
    raiz_ = programa_entorno::dir_nuevo("velmor-orca");
    programa_ = pwt::launch({VELMOR_APP_PROGRAMA, {}, programa_entorno::entorno_de(raiz_)});
    ventana_ = pwt::find_window(programa_, "^velmor .* canvas \\(fendrix\\)$", 120s);
    ASSERT_TRUE(ventana_ && pwt::wait_for_output(programa_, "primer-present", 1, 120s)) << programa_.output();
    ASSERT_TRUE(a11y_bus_test::eventually([] { return bool(a11y_bus_test::find_app("velmor")); }));
    tecla_sin_esperar("windowfocus");

    std::string por_que;
    ASSERT_TRUE(lanzador_de_prueba(raiz_ / "orca-launcher", por_que)) << por_que;
    fs::create_directories(raiz_ / "orca");
    // No first-run questions; speech on (to the log), no braille display.
    std::ofstream(raiz_ / "orca" / "user-settings.conf")
        << R"({"general": {"enableSpeech": true, "enableBraille": false, "enableKeyEcho": true},)"
        << R"( "profiles": {"default": {"profile": ["Default", "default"]}}, "pronunciations": {}, "keybindings": {}})";
    log_ = raiz_ / "orca.log";
    auto env = programa_entorno::entorno_de(raiz_);
    // No speech synthesiser: speech-dispatcher cannot be started.
    env.insert(env.end(), {"SPEECHD_CMD=/bin/false", "SPEECHD_ADDRESS=unix_socket:" + (raiz_ / "no-speechd").string()});
    orca_ = pwt::launch({"/usr/bin/python3",
                         {(raiz_ / "orca-launcher").string(), "-u", (raiz_ / "orca").string(),
                          "--debug-file=" + log_.string()},
                         std::move(env)});
    ASSERT_TRUE(espera_oir("velmor · canvas (fendrix) frame", 0)) << transcripcion() << orca_.output();
  }
  void TearDown() override {
    if (orca_.pid > 0) {
      ::kill(orca_.pid, SIGTERM);
      pwt::wait_exit(orca_, 30s);
      ::unlink(orca_.output_path.c_str());
    }
    // Orca's log holds every failed call it made, with the method's name.
    EXPECT_EQ(leer(log_).find("Unknown method"), std::string::npos) << "a call the bridge lacks";
    std::cout << "Orca said, in order:\n";
    for (const auto& d : dichos(log_)) std::cout << "  «" << d << "»\n";
    if (ventana_) {
      pwt::send_wm_delete_window(*ventana_);
      EXPECT_EQ(pwt::wait_exit(programa_, 60s), 0) << programa_.output();
    }
    ::unlink(programa_.output_path.c_str());
    fs::remove_all(raiz_);
  }

  std::string transcripcion() const {
    std::string out;
    for (const auto& d : dichos(log_)) out += "«" + d + "» ";
    return out;
  }
  // Whether Orca says, after its `desde`-th utterance, one holding every text.
  bool espera_oir(const std::vector<std::string>& textos, std::size_t desde) const {
    return a11y_bus_test::eventually(
        [&] {
          const auto d = dichos(log_);
          for (std::size_t i = desde; i < d.size(); ++i) {
            bool todos = true;
            for (const auto& t : textos) todos = todos && d[i].find(t) != std::string::npos;
            if (todos) return true;
          }
          return false;
        },
        60s);
  }
  bool espera_oir(const std::string& texto, std::size_t desde) const {
    return espera_oir(std::vector<std::string>{texto}, desde);
  }
  // Whether Orca says, after its `desde`-th utterance, exactly `texto` (a
  // key's echo, spaces aside).
  bool espera_exacto(const std::string& texto, std::size_t desde) const {
    return a11y_bus_test::eventually(
        [&] {
          const auto d = dichos(log_);
          for (std::size_t i = desde; i < d.size(); ++i) {
            const auto a = d[i].find_first_not_of(' '), b = d[i].find_last_not_of(' ');
            if (a != std::string::npos && d[i].substr(a, b - a + 1) == texto) return true;
          }
          return false;
        },
        60s);
  }
  std::size_t oidos() const { return dichos(log_).size(); }

  void tecla_sin_esperar(const std::string& que, const std::string& tecla = {}) const {
    std::vector<std::string> args{"xdotool", que};
    if (que == "windowfocus") args.insert(args.end(), {"--sync", std::to_string(*ventana_)});
    if (!tecla.empty()) args.push_back(tecla);
    EXPECT_EQ(pwt::run_command(args).exit_code, 0);
  }
  // The key pressed; then the node the program reports focused, once it is
  // not `antes` (empty: any), with its name.
  Obj tecla(const std::string& k, AtspiAccessible* antes = nullptr) const {
    tecla_sin_esperar("key", k);
    Obj foco;
    a11y_bus_test::eventually([&] {
      foco = enfocado();
      return foco && foco.get() != antes && !a11y_bus_test::name_of(foco.get()).empty();
    });
    return foco;
  }
  // The key, then the focused node once it is another one of the role asked
  // for: a menu that opens or closes passes the focus through its own panel
  // first, which a slow build shows for a moment.
  Obj tecla_hasta(const std::string& k, AtspiAccessible* antes, const std::string& rol) const {
    tecla_sin_esperar("key", k);
    Obj foco;
    a11y_bus_test::eventually([&] {
      foco = enfocado();
      return foco && foco.get() != antes && a11y_bus_test::role_name_of(foco.get()) == rol &&
             !a11y_bus_test::name_of(foco.get()).empty();
    });
    return foco;
  }
  static Obj enfocado() {
    const Obj app = a11y_bus_test::find_app("velmor");
    return app ? buscar(app.get(), [](AtspiAccessible* a) { return a11y_bus_test::has_state(a, ATSPI_STATE_FOCUSED); })
               : Obj{};
  }
  static Obj buscar(AtspiAccessible* a, const std::function<bool(AtspiAccessible*)>& cumple) {
    for (auto& c : a11y_bus_test::children(a)) {
      if (!c) continue;
      if (cumple(c.get())) return std::move(c);
      if (Obj o = buscar(c.get(), cumple)) return o;
    }
    return {};
  }
  static std::string nivel_de(AtspiAccessible* a) {
    GHashTable* t = atspi_accessible_get_attributes(a, nullptr);
    if (!t) return "";
    const auto* v = static_cast<const char*>(g_hash_table_lookup(t, "level"));
    std::string out = v ? v : "";
    g_hash_table_unref(t);
    return out;
  }

  fs::path raiz_, log_;
  pwt::Child programa_, orca_;
  std::optional<std::uint64_t> ventana_;
};

TEST_F(OrcaA11y, TabsTheTreeAndTheCapasMenuAreSpoken) {
  // Each Tab: Orca names the control the program reports focused.
  Obj foco = enfocado();
  for (int i = 0; i < 10; ++i) {
    const std::size_t desde = oidos();
    foco = tecla("Tab", foco.get());
    ASSERT_TRUE(foco) << "Tab " << i;
    const std::string nombre = a11y_bus_test::name_of(foco.get());
    EXPECT_TRUE(espera_oir(nombre, desde)) << "Tab " << i << " onto «" << nombre << "»: " << transcripcion();
  }

  // On to the tree, one stop; Down goes to the next row, a nested one,
  // which Orca says with its level.
  for (int i = 0; i < 4 && a11y_bus_test::role_name_of(foco.get()) != "tree item"; ++i) foco = tecla("Tab", foco.get());
  ASSERT_EQ(a11y_bus_test::role_name_of(foco.get()), "tree item");
  std::size_t desde = oidos();
  foco = tecla("Down", foco.get());
  ASSERT_TRUE(foco);
  const std::string nivel = nivel_de(foco.get());
  EXPECT_EQ(nivel, "2") << a11y_bus_test::name_of(foco.get());
  EXPECT_TRUE(espera_oir(a11y_bus_test::name_of(foco.get()), desde)) << transcripcion();
  EXPECT_TRUE(espera_oir("tree level " + nivel, desde)) << transcripcion();

  // Capas opened (an assistive technology's click), then walked with Down:
  // each entry is spoken with its name and its check.
  const Obj app = a11y_bus_test::find_app("velmor");
  ASSERT_TRUE(app);
  const Obj capas = a11y_bus_test::find_node(app.get(), "menu item", "Capas");
  ASSERT_TRUE(capas);
  desde = oidos();
  ASSERT_TRUE(a11y_bus_test::do_action(capas.get(), "click"));
  EXPECT_TRUE(espera_oir("Capas menu", desde)) << transcripcion();
  for (int i = 0; i < 3; ++i) {
    desde = oidos();
    foco = tecla_hasta("Down", foco.get(), "check menu item");
    ASSERT_TRUE(foco);
    const std::string nombre = a11y_bus_test::name_of(foco.get());
    EXPECT_EQ(a11y_bus_test::role_name_of(foco.get()), "check menu item") << nombre;
    const bool marcada = a11y_bus_test::has_state(foco.get(), ATSPI_STATE_CHECKED);
    EXPECT_TRUE(espera_oir({nombre, "check menu item", marcada ? "checked" : "not checked"}, desde)) << transcripcion();
  }
  // Closed, the focus is back where it was.
  desde = oidos();
  foco = tecla_hasta("Escape", foco.get(), "tree item");
  ASSERT_TRUE(foco);
  EXPECT_EQ(a11y_bus_test::role_name_of(foco.get()), "tree item");
  EXPECT_TRUE(espera_oir(a11y_bus_test::name_of(foco.get()), desde)) << transcripcion();
}

TEST_F(OrcaA11y, TheNameTypedIntoTheNewChartDialogIsSpoken) {
  const Obj app = a11y_bus_test::find_app("velmor");
  ASSERT_TRUE(app);
  const Obj nueva = a11y_bus_test::find_node(app.get(), "push button", "Nueva");
  ASSERT_TRUE(nueva);
  std::size_t desde = oidos();
  ASSERT_TRUE(a11y_bus_test::do_action(nueva.get(), "click"));
  EXPECT_TRUE(espera_oir("Contacto entry", desde)) << transcripcion();
  Obj contacto;
  ASSERT_TRUE(a11y_bus_test::eventually([&] {
    contacto = enfocado();
    return contacto && a11y_bus_test::name_of(contacto.get()) == "Contacto";
  }));
  desde = oidos();
  tecla_sin_esperar("windowfocus");
  EXPECT_EQ(pwt::run_command({"xdotool", "type", "--delay", "120", "Ana"}).exit_code, 0);
  // Each letter echoed as it is typed.
  for (const char* letra : {"A", "n", "a"}) EXPECT_TRUE(espera_exacto(letra, desde)) << letra << ": " << transcripcion();
  ASSERT_TRUE(a11y_bus_test::eventually([&] {
    AtspiText* t = atspi_accessible_get_text_iface(contacto.get());
    if (!t) return false;
    const std::string s = a11y_bus_test::take(atspi_text_get_text(t, 0, -1, nullptr));
    g_object_unref(t);
    return s == "Ana";
  }));
  // Orca's "where am I" (keypad Enter) reads the field: its name and its text.
  desde = oidos();
  tecla_sin_esperar("key", "KP_Enter");
  EXPECT_TRUE(espera_oir({"Contacto", "entry", "Ana"}, desde)) << transcripcion();
  tecla_sin_esperar("key", "Escape");
}

}  // namespace orca_a11y_prueba
