// The demo's keyboard under the test's own X server: keys typed and held with
// xdotool (XTEST, so the server's auto-repeat applies), the server's repeat
// switched with xset, and the clipboard read back with xclip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "demo/lanzador.hpp"

namespace {

using namespace std::chrono_literals;
using namespace fendrix_ui::demo::lanzador;
using platform_window_testing::run_command;
using ::testing::HasSubstr;

// The demo's window, focused, once its first frame is presented.
struct DemoEnMarcha {
  Child h;
  std::uint64_t ventana = 0;

  explicit DemoEnMarcha(std::vector<std::string> env) {
    h = lanzar(env);
    const auto w = buscar_ventana(h);
    if (!w) {
      ADD_FAILURE() << h.output();
      return;
    }
    ventana = *w;
    if (!esperar("primer-present")) ADD_FAILURE() << h.output();
    run_command({"xdotool", "windowfocus", "--sync", std::to_string(ventana)});
  }
  ~DemoEnMarcha() {
    if (ventana) platform_window_testing::send_wm_delete_window(ventana);
    EXPECT_EQ(wait_exit(h), 0) << h.output();
    ::unlink(h.output_path.c_str());
  }
  bool esperar(std::string_view que, std::size_t n = 1) const { return wait_for_output(h, que, n); }
  std::vector<std::string> lineas() const {
    std::vector<std::string> out;
    std::istringstream s(h.output());
    for (std::string l; std::getline(s, l);) out.push_back(l);
    return out;
  }
};

struct TeclaVista {
  bool pulsada = false, repeat = false;
  long long ms = 0;
  std::optional<std::string> texto;
  bool de_la_plataforma = false;  // the key probe wrote it just before
};

// The demo's key lines; with the probe on, each platform key's probe line
// comes right before it.
std::vector<TeclaVista> teclas(const std::vector<std::string>& lineas) {
  static const std::regex re(R"(demo-tecla (Pressed|Released) repeat=(true|false) ms=(\d+) (texto=(.*)|sin texto))");
  std::vector<TeclaVista> out;
  for (std::size_t i = 0; i < lineas.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(lineas[i], m, re)) continue;
    TeclaVista t{m[1] == "Pressed", m[2] == "true", std::stoll(m[3]), {}, false};
    if (m[5].matched) t.texto = m[5];
    t.de_la_plataforma = i > 0 && lineas[i - 1].starts_with("fendrix-key: ");
    out.push_back(std::move(t));
  }
  return out;
}

// The keyboard map holds ñ, ú and € (as a Spanish one does), so that each
// character is typed with a key of its own: SDL gives a key that the map
// lacked when it started (xdotool's temporary remapping) as text alone.
TEST(Teclas, TypedTextAndNamedKeysReachTheApplication) {
  run_command({"xmodmap", "-e", "keycode 49 = ntilde Ntilde", "-e", "keycode 20 = uacute Uacute", "-e",
               "keycode 21 = EuroSign EuroSign"});
  DemoEnMarcha d({"FENDRIX_DEBUG_KEY=1"});
  ASSERT_NE(d.ventana, 0u);
  run_command({"xdotool", "type", "--delay", "30", "hola ñandú €"});
  run_command({"xdotool", "key", "shift+a"});
  run_command({"xdotool", "key", "Left"});
  ASSERT_TRUE(d.esperar("logical=Named(ArrowLeft)")) << d.h.output();
  std::string texto;
  for (const TeclaVista& t : teclas(d.lineas()))
    if (t.pulsada && t.texto) texto += *t.texto;
  EXPECT_EQ(texto, "hola ñandú €A");
  const std::string s = d.h.output();
  EXPECT_THAT(s, HasSubstr("state=Pressed repeat=false logical=Character(\"A\") text=Some(\"A\")"));
  EXPECT_THAT(s, HasSubstr("state=Pressed repeat=false logical=Named(ArrowLeft) text=None"));
}

TEST(Teclas, TabFocusesTheButtonsInTurn) {
  DemoEnMarcha d({});
  ASSERT_NE(d.ventana, 0u);
  run_command({"xdotool", "key", "Tab"});
  EXPECT_TRUE(d.esperar("demo foco=1")) << d.h.output();
  run_command({"xdotool", "key", "Tab"});
  EXPECT_TRUE(d.esperar("demo foco=2")) << d.h.output();
  // Only the releases of the two Tabs reached the application.
  EXPECT_EQ(count_occurrences(d.h.output(), "demo-tecla Pressed"), 0u) << d.h.output();
}

TEST(Teclas, CtrlCCopiesTheSelectedText) {
  DemoEnMarcha d({"FENDRIX_DEMO_SELECCION=1"});
  ASSERT_NE(d.ventana, 0u);
  run_command({"xdotool", "key", "ctrl+c"});
  ASSERT_TRUE(d.esperar("demo-tecla Released")) << d.h.output();
  std::string leido;
  for (auto fin = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < fin;
       std::this_thread::sleep_for(50ms)) {
    const auto r = run_command({"xclip", "-o", "-selection", "clipboard"});
    leido = r.output;
    if (r.exit_code == 0 && leido == "Sol en Aries") break;
  }
  EXPECT_EQ(leido, "Sol en Aries");
}

// A held key, once with the server's repeat off and once with it on and
// quicker than the runtime's own.
TEST(Teclas, HeldKeyRepeatsWithoutAndOnlyWithTheServersRepeat) {
  for (const bool servidor : {false, true}) {
    SCOPED_TRACE(servidor ? "xset r on" : "xset r off");
    if (servidor) {
      run_command({"xset", "r", "on"});
      run_command({"xset", "r", "rate", "250", "30"});
    } else {
      run_command({"xset", "r", "off"});
    }
    DemoEnMarcha d({"FENDRIX_DEBUG_KEY=1"});
    ASSERT_NE(d.ventana, 0u);
    // Held until the demo shows what is checked below: with the server's
    // repeat, a platform repeat stamped past the runtime's own 600 ms (had the
    // runtime repeated too, its repeats would have come by then); without
    // it, three of the runtime's repeats.
    run_command({"xdotool", "keydown", "a"});
    const bool visto = platform_window_testing::wait_while_progressing(d.h, [&] {
      const auto v = teclas(d.lineas());
      std::size_t propias = 0;
      for (const TeclaVista& t : v) {
        if (!t.pulsada || !t.repeat) continue;
        if (servidor && t.de_la_plataforma && t.ms - v[0].ms >= 700) return true;
        if (!t.de_la_plataforma) ++propias;
      }
      return !servidor && propias >= 3;
    });
    run_command({"xdotool", "keyup", "a"});
    ASSERT_TRUE(visto) << d.h.output();
    ASSERT_TRUE(d.esperar("demo-tecla Released")) << d.h.output();
    const auto vistas = teclas(d.lineas());
    ASSERT_FALSE(vistas.empty());
    ASSERT_TRUE(vistas[0].pulsada && !vistas[0].repeat) << d.h.output();
    std::size_t sinteticas = 0, de_plataforma = 0, sinteticas_tras_plataforma = 0;
    for (const TeclaVista& t : vistas) {
      if (!t.pulsada || !t.repeat) continue;
      EXPECT_EQ(t.texto, "a");
      if (t.de_la_plataforma) {
        ++de_plataforma;
        continue;
      }
      ++sinteticas;
      if (de_plataforma > 0) ++sinteticas_tras_plataforma;
      EXPECT_GE(t.ms - vistas[0].ms, 600) << d.h.output();
    }
    if (servidor) {
      EXPECT_GT(de_plataforma, 0u) << d.h.output();
      EXPECT_EQ(sinteticas_tras_plataforma, 0u) << d.h.output();
    } else {
      EXPECT_EQ(de_plataforma, 0u) << d.h.output();
      EXPECT_GE(sinteticas, 3u) << d.h.output();  // about ten in the 400 ms after the first
    }
  }
}

}  // namespace
