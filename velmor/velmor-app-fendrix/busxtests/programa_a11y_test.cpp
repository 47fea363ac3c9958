// The whole program as a new user meets it, found through AT-SPI as a screen
// reader finds it and driven with xdotool: the first window and its colours,
// a chart made in the library's new-chart dialog, read back with sqlite3, and
// the program started again in the same directories, where the chart, the
// library and the layout are as they were left; a group exported and
// imported back, then a bad group file refused whole, before and after a
// restart; a name with accents typed with the Spanish layout's dead key.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client.hpp"
#include "programa_entorno.hpp"
#include "fendrix_theme/theme.hpp"
#include "mivo_config/config.hpp"
#include "mivo_config_fendrix/bridge.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"
#include "velmor_app_fendrix/model.hpp"

extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char*);
int XCloseDisplay(_XDisplay*);
}

namespace programa_a11y_prueba {

namespace fs = std::filesystem;
namespace pwt = platform_window_testing;
namespace pgt = platform_gpu_testing;
using a11y_bus_test::eventually;
using a11y_bus_test::name_of;
using a11y_bus_test::Obj;
using namespace std::chrono_literals;

struct Caja {
  int x = -1, y = -1, w = -1, h = -1;
  int cx() const { return x + w / 2; }
  int cy() const { return y + h / 2; }
};

Caja caja_de(AtspiAccessible* a) {
  atspi_accessible_clear_cache(a);
  AtspiComponent* c = atspi_accessible_get_component_iface(a);
  if (!c) return {};
  AtspiRect* r = atspi_component_get_extents(c, ATSPI_COORD_TYPE_WINDOW, nullptr);
  const Caja out{r->x, r->y, r->width, r->height};
  g_free(r);
  g_object_unref(c);
  return out;
}

std::string texto_de(AtspiAccessible* a) {
  AtspiText* t = atspi_accessible_get_text_iface(a);
  if (t == nullptr) return "<sin texto>";
  std::string s = a11y_bus_test::take(atspi_text_get_text(t, 0, -1, nullptr));
  g_object_unref(t);
  return s;
}

// Every node below `a`, depth first, that `cumple` accepts.
void todos(AtspiAccessible* a, const std::function<bool(AtspiAccessible*)>& cumple, std::vector<Obj>& out) {
  for (auto& c : a11y_bus_test::children(a)) {
    if (!c) continue;
    AtspiAccessible* raw = c.get();
    const bool si = cumple(raw);
    if (si) out.push_back(std::move(c));
    todos(raw, cumple, out);
  }
}

std::vector<Obj> con_rol(const std::string& rol) {
  std::vector<Obj> out;
  const Obj app = a11y_bus_test::find_app("velmor");
  if (app) todos(app.get(), [&](AtspiAccessible* a) { return a11y_bus_test::role_name_of(a) == rol; }, out);
  return out;
}

// Whether the program shows a node of that role and name now.
bool hay(const std::string& rol, const std::string& nombre) {
  const Obj app = a11y_bus_test::find_app("velmor");
  return app && a11y_bus_test::find_node(app.get(), rol, nombre);
}

// The program's node of that role and name, once the desktop shows it.
Obj esperar(const std::string& rol, const std::string& nombre) {
  Obj hallado;
  eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    if (app) hallado = a11y_bus_test::find_node(app.get(), rol, nombre);
    return hallado && caja_de(hallado.get()).w > 0;
  });
  return hallado;
}

std::vector<std::string> nombres(const std::vector<Obj>& v) {
  std::vector<std::string> out;
  for (const Obj& o : v) out.push_back(name_of(o.get()));
  return out;
}

fs::path dir_nuevo() { return programa_entorno::dir_nuevo("velmor-recorrido"); }
using programa_entorno::entorno_de;

pgt::Rgb rgb_de(fendrix_compositor::Color c) {
  const auto canal = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return {canal(c.r), canal(c.g), canal(c.b)};
}

int distancia(pgt::Rgb a, pgt::Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

int cuantos(const pgt::Screenshot& s, int x0, int y0, int w, int h, pgt::Rgb c, int tol) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += distancia(s.at(x, y), c) <= tol;
  return n;
}

// A file's whole text, empty when it cannot be read.
std::string leer_entero(const fs::path& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The layout's saved fields, as text to compare.
std::string disposicion(const fs::path& ui) {
  const std::string json = leer_entero(ui);
  std::string out;
  for (const char* clave : {"\"chart_view\"", "\"nav_w\"", "\"tools_w\"", "\"dock_left\"", "\"dock_right\""}) {
    const auto i = json.find(clave);
    if (i == std::string::npos) return "sin " + std::string(clave);
    const auto fin = json.find_first_of(json[json.find(':', i) + 2] == '[' ? "]" : ",\n", i);
    out += json.substr(i, fin - i + 1) + " ";
  }
  return out;
}

// The theme a fresh home in `raiz` gives: the shared settings' defaults over
// the dark base, read in the program's environment.
fendrix_theme::Theme tema_de(const fs::path& raiz) {
  for (const auto& e : entorno_de(raiz)) {
    const auto igual = e.find('=');
    ::setenv(e.substr(0, igual).c_str(), e.substr(igual + 1).c_str(), 1);
  }
  return mivo_config_fendrix::theme_from_mivo(mivo_config::MivoConfig::load(),
                                              velmor_app_fendrix::model::VelmorConfig{}.active_theme());
}

// One start of the program in `raiz`: its window, input and end.
struct Programa {
  pwt::Child hijo;
  std::uint64_t w = 0;
  _XDisplay* d = nullptr;

  explicit Programa(const fs::path& raiz, const std::vector<std::string>& mas = {},
                    const std::string& programa = VELMOR_APP_PROGRAMA) {
    auto env = entorno_de(raiz);
    env.insert(env.end(), mas.begin(), mas.end());
    hijo = pwt::launch({programa, {}, std::move(env)});
    const auto v = pwt::find_window(hijo, "^velmor .* canvas \\(fendrix\\)$", 120s);
    if (!v || !pwt::wait_for_output(hijo, "primer-present", 1, 120s)) {
      ADD_FAILURE() << "no window: " << hijo.output();
      return;
    }
    w = *v;
    d = XOpenDisplay(nullptr);
    // The window's exact title, as the desktop's frame names it.
    EXPECT_TRUE(esperar("frame", "velmor · canvas (fendrix)")) << hijo.output();
  }
  Programa(const Programa&) = delete;
  Programa& operator=(const Programa&) = delete;
  ~Programa() {
    if (d) XCloseDisplay(d);
    ::unlink(hijo.output_path.c_str());
  }

  void xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    const auto r = pwt::run_command(args);
    EXPECT_EQ(r.exit_code, 0) << r.output;
  }
  void clic(const Caja& c) {
    ASSERT_GT(c.w, 0);
    xdo({"mousemove", "--sync", "--window", std::to_string(w), std::to_string(c.cx()), std::to_string(c.cy())});
    xdo({"click", "1"});
  }
  // The control found by role and name, clicked at its middle.
  void pulsar(const std::string& rol, const std::string& nombre) {
    const Obj o = esperar(rol, nombre);
    ASSERT_TRUE(o) << rol << " «" << nombre << "»\n" << hijo.output();
    clic(caja_de(o.get()));
  }
  // The dialog's field clicked, its text replaced by `texto`, and read back
  // through AT-SPI as the focused field's.
  void escribir(const std::string& campo, const std::string& texto) {
    pulsar("entry", campo);
    Obj e;
    ASSERT_TRUE(eventually([&] {
      e = esperar("entry", campo);
      return e && a11y_bus_test::has_state(e.get(), ATSPI_STATE_FOCUSED);
    })) << campo;
    xdo({"key", "ctrl+a"});
    xdo({"type", "--delay", "30", "--", texto});
    EXPECT_TRUE(eventually([&] {
      e = esperar("entry", campo);
      return e && texto_de(e.get()) == texto;
    })) << campo << ": " << (e ? texto_de(e.get()) : "—");
  }
  pgt::Screenshot foto(const std::string& nombre, const std::function<bool(const pgt::Screenshot&)>& bien) {
    const pgt::Screenshot s = pgt::wait_for(d, w, bien, 15.0);
    pgt::save_png(s, nombre);
    return s;
  }
  // Closed as a window manager closes it: exit 0, no validation error and
  // no failure line of the application.
  void cerrar() {
    pwt::send_wm_delete_window(w);
    EXPECT_EQ(pwt::wait_exit(hijo, 60s), 0) << hijo.output();
    const std::string salida = hijo.output();
    EXPECT_EQ(pwt::count_occurrences(salida, "Validation Error"), 0u) << salida;
    EXPECT_EQ(pwt::count_occurrences(salida, "velmor ·"), 0u) << salida;
    w = 0;
  }
};

// The tree's rows as AT-SPI reads them.
std::vector<std::string> filas_del_arbol() { return nombres(con_rol("tree item")); }

bool contiene(const std::vector<std::string>& v, const std::string& s) { return std::ranges::find(v, s) != v.end(); }

TEST(ProgramaA11y, ANewUserMakesAChartAndFindsItAgainAfterARestart) {
  a11y_bus_test::set_status("IsEnabled", true);
  const fs::path raiz = dir_nuevo();
  const fs::path mivo = raiz / "XDG_CONFIG_HOME" / "mivo";
  std::string disposicion_dejada;
  int ancho_del_arbol = 0;
  {
    Programa p(raiz);
    ASSERT_TRUE(p.w);

    const fendrix_theme::Theme tema = tema_de(raiz);
    const pgt::Rgb acento = rgb_de(tema.accent), panel = rgb_de(tema.bg_panel), fondo = rgb_de(tema.bg_app);
    const pgt::Screenshot s = p.foto("velmor_programa_recorrido_inicio", [&](const pgt::Screenshot& s) {
      return s.width == 1200 && s.height == 860 && cuantos(s, 0, 0, 160, 30, acento, 8) > 20;
    });
    ASSERT_EQ(s.width, 1200u);
    ASSERT_EQ(s.height, 860u);
    EXPECT_GT(cuantos(s, 0, 0, 160, 30, acento, 8), 20) << "the brand chip in the accent";
    EXPECT_GT(cuantos(s, 0, 0, 1200, 30, panel, 3), 1200 * 10) << "the menu bar on the panel colour";
    // The example chart's wheel: a ring about the middle of the central
    // column (under the view selector, whose first and last views AT-SPI
    // places) mostly not the window's background.
    const Obj estandar = esperar("page tab", "Estándar"), hoja = esperar("page tab", "Hoja");
    ASSERT_TRUE(estandar && hoja);
    const Caja izq = caja_de(estandar.get()), der = caja_de(hoja.get());
    const double cx = (izq.x + der.x + der.w) / 2.0, cy = (izq.y + izq.h + s.height - 22) / 2.0;
    int distintos = 0, total = 0;
    for (int grado = 0; grado < 360; grado += 3) {
      const double a = grado * M_PI / 180.0;
      for (double radio : {90.0, 130.0}) {
        distintos += distancia(s.at(static_cast<std::uint32_t>(cx + radio * std::cos(a)),
                                    static_cast<std::uint32_t>(cy + radio * std::sin(a))),
                               fondo) > 6;
        ++total;
      }
    }
    EXPECT_GT(distintos * 4, total) << "the wheel drawn in the central area around " << cx << ", " << cy;

    // The library on the left rail, then its new-chart button.
    p.pulsar("page tab", "Biblioteca");
    const Obj arbol = esperar("tree", "");
    ASSERT_TRUE(arbol);
    ancho_del_arbol = caja_de(arbol.get()).w;
    p.pulsar("push button", "Nueva");
    ASSERT_TRUE(esperar("entry", "Contacto")) << p.hijo.output();

    p.escribir("Contacto", "Ana Torres");
    p.escribir("Etiqueta", "Ana");
    p.escribir("Fecha", "1985-04-23");
    p.escribir("Hora", "07:45");
    p.escribir("Ciudad", "Cusco");
    // The drop-down's rows are the buttons under the city field; the first
    // is the atlas's Cusco.
    const Caja ciudad = caja_de(esperar("entry", "Ciudad").get());
    Obj primera;
    ASSERT_TRUE(eventually([&] {
      std::vector<Obj> debajo;
      for (Obj& b : con_rol("push button")) {
        const Caja c = caja_de(b.get());
        if (c.y >= ciudad.y + ciudad.h - 2 && c.x < ciudad.x + ciudad.w && c.x + c.w > ciudad.x) debajo.push_back(std::move(b));
      }
      std::ranges::sort(debajo, {}, [](const Obj& b) { return caja_de(b.get()).y; });
      if (debajo.empty() || name_of(debajo[0].get()) != "Cusco, PE") return false;
      primera = std::move(debajo[0]);
      return true;
    })) << p.hijo.output();
    p.foto("velmor_programa_recorrido_dialogo", [](const pgt::Screenshot&) { return true; });
    p.clic(caja_de(primera.get()));
    ASSERT_TRUE(eventually([&] { return !hay("push button", "Cusco, PE") && hay("push button", "Crear"); }))
        << "the drop-down closes on the pick";
    p.xdo({"key", "Return"});

    // The tree shows the contact with the chart under it.
    std::vector<std::string> filas;
    ASSERT_TRUE(eventually([&] {
      filas = filas_del_arbol();
      const auto contacto = std::ranges::find(filas, "Ana Torres");
      return contacto != filas.end() && contacto + 1 != filas.end() && contacto[1] == "Ana";
    })) << ::testing::PrintToString(filas) << "\n" << p.hijo.output();
    EXPECT_TRUE(eventually([&] { return !hay("entry", "Contacto"); })) << "the dialog closed";
    p.foto("velmor_programa_recorrido_creada", [](const pgt::Screenshot&) { return true; });

    // A layout change of the user's: the dial view.
    p.pulsar("page tab", "Dial 90°");
    EXPECT_TRUE(eventually([&] {
      std::ifstream f(mivo / "velmor-ui.json");
      std::stringstream ss;
      ss << f.rdbuf();
      return ss.str().find("\"chart_view\": \"estandar\"") == std::string::npos && !ss.str().empty();
    })) << disposicion(mivo / "velmor-ui.json");
    p.cerrar();
    disposicion_dejada = disposicion(mivo / "velmor-ui.json");
  }

  const auto r = pwt::run_command(
      {"sqlite3", (mivo / "velmor.db").string(),
       "SELECT c.name, h.label, json_extract(h.birth_data_json, '$.year'), json_extract(h.birth_data_json, '$.month'),"
       " json_extract(h.birth_data_json, '$.day'), json_extract(h.birth_data_json, '$.hour'),"
       " json_extract(h.birth_data_json, '$.minute'), json_extract(h.birth_data_json, '$.tz_offset_minutes'),"
       " round(json_extract(h.birth_data_json, '$.latitude_deg'), 2), round(json_extract(h.birth_data_json, "
       "'$.longitude_deg'), 2) FROM charts h JOIN contacts c ON c.id = h.contact_id WHERE h.label = 'Ana'"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // Cusco in the atlas: -13.532, -71.967 (GeoNames); Peru keeps UTC-5.
  EXPECT_EQ(r.output, "Ana Torres|Ana|1985|4|23|7|45|-300|-13.53|-71.97\n");

  {
    Programa p(raiz);
    ASSERT_TRUE(p.w);
    // The chart file's chart on the menu bar.
    EXPECT_TRUE(eventually([&] {
      std::vector<Obj> ana;
      const Obj app = a11y_bus_test::find_app("velmor");
      if (app) todos(app.get(), [](AtspiAccessible* a) { return name_of(a) == "Ana" && caja_de(a).y >= 0 && caja_de(a).y + caja_de(a).h <= 30; }, ana);
      return !ana.empty();
    })) << p.hijo.output();
    p.foto("velmor_programa_recorrido_otra_vez", [](const pgt::Screenshot&) { return true; });
    const auto pestanas_ana = [] {
      return std::ranges::count(nombres(con_rol("page tab")), std::string("Ana"));
    };
    EXPECT_EQ(pestanas_ana(), 1) << ::testing::PrintToString(nombres(con_rol("page tab")));
    p.pulsar("page tab", "Biblioteca");
    const Obj arbol = esperar("tree", "");
    ASSERT_TRUE(arbol);
    EXPECT_EQ(caja_de(arbol.get()).w, ancho_del_arbol) << "the tree's pane as wide as it was left";
    EXPECT_TRUE(contiene(filas_del_arbol(), "Ana Torres")) << ::testing::PrintToString(filas_del_arbol());
    p.pulsar("tree item", "Ana");
    EXPECT_TRUE(eventually([&] { return pestanas_ana() == 2; })) << ::testing::PrintToString(nombres(con_rol("page tab")));
    // Its data, as the chart panel shows them.
    EXPECT_TRUE(esperar("label", "1985-04-23 07:45 UTC-5")) << p.hijo.output();
    EXPECT_TRUE(esperar("label", "Cusco, PE"));
    p.foto("velmor_programa_recorrido_pestana", [](const pgt::Screenshot&) { return true; });
    p.cerrar();
  }
  EXPECT_EQ(disposicion(mivo / "velmor-ui.json"), disposicion_dejada);
  EXPECT_NE(disposicion_dejada.find("\"chart_view\""), std::string::npos) << disposicion_dejada;
  fs::remove_all(raiz);
}

// Every node's role and name, one a line, for a failure's message.
std::string arbol_entero() {
  std::string out;
  const Obj app = a11y_bus_test::find_app("velmor");
  if (!app) return "no app";
  std::vector<Obj> todos_;
  todos(app.get(), [](AtspiAccessible*) { return true; }, todos_);
  for (const Obj& o : todos_) out += a11y_bus_test::role_name_of(o.get()) + " «" + name_of(o.get()) + "»\n";
  return out;
}

// The first node whose name begins with `inicio`, or none.
Obj con_nombre(const std::string& inicio) {
  std::vector<Obj> v;
  const Obj app = a11y_bus_test::find_app("velmor");
  if (app) todos(app.get(), [&](AtspiAccessible* a) { return name_of(a).starts_with(inicio); }, v);
  if (v.empty()) return {};
  return std::move(v.front());
}

// How many pixels of the box differ between two captures by more than `tol`.
int distintos_entre(const pgt::Screenshot& a, const pgt::Screenshot& b, int x0, int y0, int w, int h, int tol) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += distancia(a.at(x, y), b.at(x, y)) > tol;
  return n;
}

// The paths the stand-in viewer was handed, one a line of its file.
std::vector<std::string> vistos_por_el_visor(const std::string& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  std::vector<std::string> out;
  for (std::string linea; std::getline(f, linea);) {
    const auto nul = linea.find('\0');
    if (nul != std::string::npos) out.push_back(linea.substr(nul + 1));
  }
  return out;
}

// A new user picks Koch in the settings, saves the library chart with
// Ctrl+S and starts the program again: the wheel drawn is Koch's. On the
// way, the notice of the save stands while the empty-state animation ticks
// and goes with the next click, and Ctrl+P prints the sheet.
TEST(ProgramaA11y, KochSavedShownAfterARestartTheNoticeStaysAndCtrlPPrints) {
  a11y_bus_test::set_status("IsEnabled", true);
  const fs::path raiz = dir_nuevo();
  const fs::path mivo = raiz / "XDG_CONFIG_HOME" / "mivo";
  fs::create_directories(raiz / "tmp");
  const std::string visor = (raiz / "visor.txt").string();
  const std::vector<std::string> mas{"TMPDIR=" + (raiz / "tmp").string(), "VELMOR_VISOR_ARGS=" + visor,
                                     std::string("PATH=") + VELMOR_VISOR_FALSO_DIR + ":" + ::getenv("PATH")};
  const std::string etiqueta = "Carta de muestra (Lima)";
  // The wheel: a box about the middle of the central column, under the view
  // selector, whose first and last views AT-SPI places.
  int x0 = 0, y0 = 0, lado = 0;
  const auto medir_rueda = [&] {
    const Obj estandar = esperar("page tab", "Estándar"), hoja = esperar("page tab", "Hoja");
    ASSERT_TRUE(estandar && hoja);
    const Caja izq = caja_de(estandar.get()), der = caja_de(hoja.get());
    const int cx = (izq.x + der.x + der.w) / 2, cy = (izq.y + izq.h + 860 - 22) / 2;
    lado = 300;
    x0 = cx - lado / 2;
    y0 = cy - lado / 2;
  };
  const auto completa = [](const pgt::Screenshot& s) { return s.width == 1200 && s.height == 860; };
  pgt::Screenshot placidus, koch;
  {
    Programa p(raiz, mas);
    ASSERT_TRUE(p.w);
    medir_rueda();
    placidus = p.foto("velmor_programa_guardado_placidus", completa);

    // The library's chart opened in a tab of its own.
    p.pulsar("page tab", "Biblioteca");
    p.pulsar("tree item", etiqueta);
    ASSERT_TRUE(eventually([&] { return std::ranges::count(nombres(con_rol("page tab")), etiqueta) == 2; }))
        << arbol_entero();
    p.pulsar("page tab", "Biblioteca");

    // Koch in the settings.
    p.pulsar("page tab", "Sistema");
    // The settings sit under the rectifier: that folded, the settings
    // unfolded.
    const auto a_la_vista = [&](const std::string& nombre, Caja& caja) {
      return eventually([&] {
        const Obj o = con_nombre(nombre);
        if (o) caja = caja_de(o.get());
        return o && caja.w > 0 && caja.y > 80 && caja.y + caja.h < 860 - 30;
      });
    };
    Caja plegar, seccion, k;
    ASSERT_TRUE(a_la_vista("Rectificador de hora", plegar)) << arbol_entero();
    p.clic(plegar);
    ASSERT_TRUE(a_la_vista("Configuración", seccion)) << arbol_entero();
    p.clic(seccion);
    ASSERT_TRUE(a_la_vista("Koch", k)) << arbol_entero();
    p.foto("velmor_programa_guardado_sistema", [](const pgt::Screenshot&) { return true; });
    p.clic(k);
    p.pulsar("page tab", "Principal");
    koch = p.foto("velmor_programa_guardado_koch", [&](const pgt::Screenshot& s) {
      return completa(s) && distintos_entre(s, placidus, x0, y0, lado, lado, 40) > 400;
    });
    EXPECT_GT(distintos_entre(koch, placidus, x0, y0, lado, lado, 40), 400) << "the cusps moved";

    // Ctrl+S: the notice stands a second while the animation ticks.
    p.xdo({"key", "ctrl+s"});
    const std::string guardada = "Carta guardada: " + etiqueta;
    ASSERT_TRUE(eventually([&] { return static_cast<bool>(con_nombre(guardada)); })) << arbol_entero();
    const auto visto = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - visto < 1200ms) {
      ASSERT_TRUE(con_nombre(guardada)) << "gone after "
                                             << std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::steady_clock::now() - visto)
                                                    .count()
                                             << " ms";
      std::this_thread::sleep_for(50ms);
    }
    p.pulsar("page tab", "Estándar");
    EXPECT_TRUE(eventually([&] { return !con_nombre(guardada); })) << "the click clears it";
    EXPECT_TRUE(eventually([&] { return static_cast<bool>(con_nombre(etiqueta + "  ·  ")); }))
        << "the summary is back; " << arbol_entero();

    // Ctrl+P prints through the menu's entry.
    p.xdo({"key", "ctrl+p"});
    std::vector<std::string> hojas;
    ASSERT_TRUE(eventually([&] { return !(hojas = vistos_por_el_visor(visor)).empty(); }, 120s)) << p.hijo.output();
    const fs::path hoja = hojas.front();
    EXPECT_EQ(hoja.filename(), "velmor-hoja.png");
    const std::string dir = hoja.parent_path().string();
    const char* runtime = ::getenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(dir.starts_with((raiz / "tmp").string()) || (runtime && dir.starts_with(runtime))) << dir;
    std::ifstream png(hoja, std::ios::binary);
    std::string firma(8, '\0');
    png.read(firma.data(), 8);
    EXPECT_EQ(firma, "\x89PNG\r\n\x1a\n");
    EXPECT_TRUE(eventually([&] { return static_cast<bool>(con_nombre("Hoja rasterizada y abierta para imprimir (")); }));
    p.cerrar();
  }
  const auto r = pwt::run_command({"sqlite3", (mivo / "velmor.db").string(),
                                   "SELECT json_extract(config_json, '$.house_system') FROM charts WHERE label = '" +
                                       etiqueta + "'"});
  EXPECT_EQ(r.output, "koch\n");
  {
    Programa p(raiz, mas);
    ASSERT_TRUE(p.w);
    medir_rueda();
    const pgt::Screenshot otra = p.foto("velmor_programa_guardado_otra_vez", [&](const pgt::Screenshot& s) {
      return completa(s) && distintos_entre(s, koch, x0, y0, lado, lado, 40) < 100;
    });
    EXPECT_LT(distintos_entre(otra, koch, x0, y0, lado, lado, 40), 100) << "Koch's wheel again";
    EXPECT_GT(distintos_entre(otra, placidus, x0, y0, lado, lado, 40), 400) << "not Placidus's";
    p.cerrar();
  }
  fs::remove_all(raiz);
}

// The library's rows as python3's sqlite3 reads them from a read-only
// connection: with "filas", every row of the three tables with its ids; with
// "grupos", each group's charts as "parent|group|contact|label|birth data",
// sorted.
constexpr const char* kBiblioteca = R"PY(
import sqlite3, sys
con = sqlite3.connect('file:' + sys.argv[2] + '?mode=ro', uri=True)
if sys.argv[1] == 'filas':
    q = ("SELECT 'g', id, coalesce(parent_id, '-'), name FROM groups UNION ALL "
         "SELECT 'c', id, coalesce(group_id, '-'), name FROM contacts UNION ALL "
         "SELECT 'h', id, contact_id, label || '|' || coalesce(related_chart_id, '-') FROM charts ORDER BY 1, 2")
else:
    q = ("SELECT coalesce((SELECT name FROM groups p WHERE p.id = g.parent_id), '-'), g.name, c.name, h.label,"
         " h.birth_data_json FROM groups g JOIN contacts c ON c.group_id = g.id JOIN charts h ON h.contact_id = c.id"
         " ORDER BY 1, 2, 3, 4, 5")
for r in con.execute(q):
    print('|'.join(map(str, r)))
)PY";

// The exported file with a second contact whose one chart, "Lima mal", lies
// at latitude 123.
constexpr const char* kArchivoMalo = R"PY(
import copy, json, sys
with open(sys.argv[1], encoding='utf-8') as f:
    d = json.load(f)
c = copy.deepcopy(d['contacts'][0])
c['name'] = 'Segundo'
c['charts'] = c['charts'][:1]
c['charts'][0]['label'] = 'Lima mal'
c['charts'][0]['birth_data']['latitude_deg'] = 123
d['contacts'].append(c)
with open(sys.argv[1], 'w', encoding='utf-8') as f:
    json.dump(d, f, ensure_ascii=False, indent=2)
)PY";

// A contact "Pareja" in the seeded "Cartas", with a natal chart "pn" and a
// synastry "ps" that combines with it, written while the program is closed.
constexpr const char* kSinastria = R"PY(
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
g = con.execute("SELECT id FROM groups WHERE name = 'Cartas' AND parent_id IS NULL").fetchone()[0]
bd, cfg, t = con.execute("SELECT birth_data_json, config_json, created_at_ms FROM charts LIMIT 1").fetchone()
c, n, s = '01ARZ3NDEKTSV4RRFFQ69G5FA1', '01ARZ3NDEKTSV4RRFFQ69G5FA2', '01ARZ3NDEKTSV4RRFFQ69G5FA3'
con.execute("INSERT INTO contacts VALUES (?, ?, 'Pareja', NULL, ?)", (c, g, t))
con.execute("INSERT INTO charts VALUES (?, ?, '\"natal\"', 'pn', ?, ?, NULL, ?)", (n, c, bd, cfg, t))
con.execute("INSERT INTO charts VALUES (?, ?, '\"synastry\"', 'ps', ?, ?, ?, ?)", (s, c, bd, cfg, n, t + 1))
con.commit()
)PY";

std::string python(const char* script, const std::vector<std::string>& args) {
  std::vector<std::string> cmd{VELMOR_ORACLE_PYTHON, "-c", script};
  cmd.insert(cmd.end(), args.begin(), args.end());
  const auto r = pwt::run_command(cmd);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  return r.output;
}

std::vector<std::string> lineas(const std::string& texto) {
  std::vector<std::string> out;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The program's status line, once it shows a text beginning with `inicio`.
std::string linea_de_estado(const std::string& inicio) {
  std::string texto;
  eventually([&] {
    const Obj o = con_nombre(inicio);
    if (o) texto = name_of(o.get());
    return static_cast<bool>(o);
  });
  return texto;
}

// "Cartas" exported with the library's "Guardar" and imported back with
// "Abrir" under itself: the tree shows both, and velmor.db holds the copy
// under the seeded group with the same contacts, charts and birth data. Then
// the same file with a second contact whose chart lies at latitude 123: the
// status line names the chart and the reason, and the tree and every row of
// velmor.db are as they were, also after a restart. The program runs as a
// copy beside the stand-in chooser (found beside the executable first),
// which answers every export and import with one file of the case's.
TEST(ProgramaA11y, AGroupExportedAndImportedBackThenABadFileLeavesTheLibraryAsItWas) {
  a11y_bus_test::set_status("IsEnabled", true);
  const fs::path raiz = programa_entorno::dir_nuevo("velmor-grupo");
  const fs::path bd = raiz / "XDG_CONFIG_HOME" / "mivo" / "velmor.db";
  const fs::path archivo = raiz / "grupo.json";
  fs::create_directories(raiz / "bin");
  const fs::path programa = raiz / "bin" / "velmor-app-fendrix";
  std::error_code ec;
  fs::create_hard_link(VELMOR_APP_PROGRAMA, programa, ec);
  if (ec) fs::copy_file(VELMOR_APP_PROGRAMA, programa);
  fs::create_symlink(fs::path(VELMOR_CHOOSER_FALSO_DIR) / "tesvar-filechooser", raiz / "bin" / "tesvar-filechooser");
  const std::string selector = (raiz / "selector.txt").string();
  const std::vector<std::string> mas{
      "VELMOR_FC_ARGS=" + selector,
      "VELMOR_FC_ANSWER={\"response\":0,\"uris\":[\"file://" + archivo.string() + "\"]}"};
  const auto filas_bd = [&] { return python(kBiblioteca, {"filas", bd.string()}); };
  const auto completa = [](const pgt::Screenshot& s) { return s.width == 1200 && s.height == 860; };
  const std::string razon = "error: importar: grupo «Cartas», contacto «Segundo», carta «Lima mal»: "
                            "model invariant: invalid field latitude_deg: 123 fuera de [-90, 90]";
  std::vector<std::string> arbol_importado;
  std::string bd_importada;
  {
    Programa p(raiz, mas, programa.string());
    ASSERT_TRUE(p.w);
    p.pulsar("page tab", "Biblioteca");
    ASSERT_TRUE(esperar("tree", ""));
    p.pulsar("tree item", "Cartas");
    const std::vector<std::string> sembrada = lineas(python(kBiblioteca, {"grupos", bd.string()}));
    ASSERT_FALSE(sembrada.empty());
    ASSERT_EQ(std::ranges::count(filas_del_arbol(), std::string("Cartas")), 1)
        << ::testing::PrintToString(filas_del_arbol());

    p.pulsar("push button", "Guardar");
    EXPECT_EQ(linea_de_estado("Grupo exportado a "), "Grupo exportado a " + archivo.string()) << p.hijo.output();
    const std::vector<std::string> pedido = lineas(leer_entero(selector));
    EXPECT_NE(std::ranges::find(pedido, "Cartas.json"), pedido.end()) << "the name suggested";

    p.pulsar("push button", "Abrir");
    // The notice first: it stands for six seconds, and on a slow build the
    // walks of the tree that follow can take longer than that.
    EXPECT_EQ(linea_de_estado("Grupo «"), "Grupo «Cartas» importado");
    ASSERT_TRUE(eventually([&] {
      arbol_importado = filas_del_arbol();
      return std::ranges::count(arbol_importado, std::string("Cartas")) == 2;
    })) << ::testing::PrintToString(arbol_importado) << "\n" << p.hijo.output();
    // The seeded group's charts once more, in a "Cartas" under it.
    std::vector<std::string> esperada = sembrada;
    for (const std::string& l : sembrada) {
      ASSERT_TRUE(l.starts_with("-|Cartas|")) << l;
      esperada.push_back("Cartas" + l.substr(1));
    }
    std::ranges::sort(esperada);
    EXPECT_EQ(lineas(python(kBiblioteca, {"grupos", bd.string()})), esperada);
    bd_importada = filas_bd();
    p.foto("velmor_programa_grupo_importado", completa);

    python(kArchivoMalo, {archivo.string()});
    p.pulsar("push button", "Abrir");
    EXPECT_EQ(linea_de_estado("error: "), razon) << p.hijo.output();
    EXPECT_EQ(filas_del_arbol(), arbol_importado);
    EXPECT_EQ(filas_bd(), bd_importada);
    p.foto("velmor_programa_grupo_rechazado", completa);
    p.cerrar();
  }
  EXPECT_EQ(filas_bd(), bd_importada) << "after the close";
  {
    Programa p(raiz, mas, programa.string());
    ASSERT_TRUE(p.w);
    p.pulsar("page tab", "Biblioteca");
    std::vector<std::string> arbol;
    EXPECT_TRUE(eventually([&] { return (arbol = filas_del_arbol()) == arbol_importado; }))
        << ::testing::PrintToString(arbol) << "\n" << ::testing::PrintToString(arbol_importado);
    EXPECT_EQ(filas_bd(), bd_importada) << "after a restart";
    p.cerrar();
  }
  // The natal chart a synastry combines with, deleted in the tree: "Guardar"
  // still writes the group, and says which chart stayed out.
  python(kSinastria, {bd.string()});
  {
    Programa p(raiz, mas, programa.string());
    ASSERT_TRUE(p.w);
    p.pulsar("page tab", "Biblioteca");
    ASSERT_TRUE(esperar("tree item", "Pareja"));
    if (!contiene(filas_del_arbol(), "pn")) p.pulsar("push button", "Desplegar Pareja");
    p.pulsar("tree item", "pn");
    p.pulsar("push button", "Eliminar");
    EXPECT_EQ(linea_de_estado("Elemento eliminado"), "Elemento eliminado");
    ASSERT_TRUE(eventually([&] { return !contiene(filas_del_arbol(), "pn"); }));
    p.pulsar("tree item", "Cartas");
    p.pulsar("push button", "Guardar");
    EXPECT_EQ(linea_de_estado("Grupo «Cartas» exportado"), "Grupo «Cartas» exportado; sin su pareja, no se exportó: «ps»")
        << p.hijo.output();
    p.foto("velmor_programa_grupo_sin_pareja", completa);
    // Imported under itself once more: the group and the copy it held.
    p.pulsar("push button", "Abrir");
    EXPECT_EQ(linea_de_estado("Grupo «Cartas» importado"), "Grupo «Cartas» importado");
    std::vector<std::string> arbol;
    ASSERT_TRUE(eventually([&] {
      arbol = filas_del_arbol();
      return std::ranges::count(arbol, std::string("Cartas")) == 4;
    })) << ::testing::PrintToString(arbol) << "\n" << p.hijo.output();
    // The copy has the contact with nothing of it: the synastry stayed out.
    const std::string pareja = python(R"PY(
import sqlite3, sys
con = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
print(con.execute("SELECT count(*), (SELECT count(*) FROM charts h JOIN contacts c ON c.id = h.contact_id"
                  " WHERE c.name = 'Pareja') FROM contacts WHERE name = 'Pareja'").fetchone())
)PY",
                                      {bd.string()});
    EXPECT_EQ(pareja, "(2, 1)\n");
    p.cerrar();
  }
  fs::remove_all(raiz);
}

// With the Spanish layout a name's accented vowels are typed with the dead
// acute before the vowel: the Contacto field of the new-chart dialog holds
// every letter, as a screen reader reads it back.
TEST(ProgramaA11y, AccentsTypedWithTheDeadKeyReachTheContactoField) {
  a11y_bus_test::set_status("IsEnabled", true);
  ASSERT_EQ(pwt::run_command({"setxkbmap", "-layout", "es"}).exit_code, 0);
  const fs::path raiz = dir_nuevo();
  {
    Programa p(raiz);
    ASSERT_TRUE(p.w);
    p.pulsar("page tab", "Biblioteca");
    p.pulsar("push button", "Nueva");
    p.pulsar("entry", "Contacto");
    Obj e;
    ASSERT_TRUE(eventually([&] {
      e = esperar("entry", "Contacto");
      return e && a11y_bus_test::has_state(e.get(), ATSPI_STATE_FOCUSED);
    })) << p.hijo.output();
    p.xdo({"key", "ctrl+a", "BackSpace"});
    p.xdo({"key", "--delay", "30", "N", "dead_acute", "u", "ntilde", "e", "z", "space", "D", "dead_acute", "i", "a",
           "z"});
    EXPECT_TRUE(eventually([&] {
      e = esperar("entry", "Contacto");
      return e && texto_de(e.get()) == "Núñez Díaz";
    })) << (e ? texto_de(e.get()) : "—") << "\n" << p.hijo.output();
    p.cerrar();
  }
  fs::remove_all(raiz);
}

// The one node AT-SPI reports focused in the program, none when there is
// not exactly one.
Obj el_enfocado() {
  std::vector<Obj> enfocados;
  const Obj app = a11y_bus_test::find_app("velmor");
  if (app) todos(app.get(), [](AtspiAccessible* a) { return a11y_bus_test::has_state(a, ATSPI_STATE_FOCUSED); }, enfocados);
  return enfocados.size() == 1 ? std::move(enfocados[0]) : Obj{};
}

// The rows of the city list: the buttons that lie under the city field.
std::vector<Obj> filas_bajo(const Caja& campo) {
  std::vector<Obj> debajo;
  for (Obj& b : con_rol("push button")) {
    const Caja c = caja_de(b.get());
    if (c.y >= campo.y + campo.h - 2 && c.x < campo.x + campo.w && c.x + c.w > campo.x) debajo.push_back(std::move(b));
  }
  std::ranges::sort(debajo, {}, [](const Obj& b) { return caja_de(b.get()).y; });
  return debajo;
}

// The library's new-chart form opened over the example chart, once its
// Contacto field has the focus, as the screen reader is told.
void abrir_nueva_carta(Programa& p) {
  p.pulsar("page tab", "Biblioteca");
  p.pulsar("push button", "Nueva");
  ASSERT_TRUE(eventually([&] {
    const Obj e = el_enfocado();
    return e && name_of(e.get()) == "Contacto";
  })) << p.hijo.output();
}

// Arequipa's birthplace, latitude and longitude (one decimal) as the
// library file holds them, read with python3's sqlite3.
constexpr const char* kLugarGuardado = R"PY(
import sqlite3, sys
con = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
for fila in con.execute("SELECT json_extract(birth_data_json, '$.birthplace_label'),"
                        " round(json_extract(birth_data_json, '$.latitude_deg'), 1),"
                        " round(json_extract(birth_data_json, '$.longitude_deg'), 1)"
                        " FROM charts WHERE label = ?", (sys.argv[2],)):
    print('|'.join(str(c) for c in fila))
)PY";

// With the Spanish layout, from the keyboard only: the new-chart form over
// the example chart (Lima), Tab to Ciudad, the carried-over place replaced
// by a typed "Arequipa", whose list opens under the field; Down and Enter
// pick its first row, «Crear» stores the chart, and the library file has it
// at Arequipa. At scale 1 in 1200 × 860, then at scale 2 (2400 × 1720 on a
// screen that holds it); each step captured.
TEST(ProgramaA11y, ACityPickedFromTheKeyboardIsThePlaceStoredScreen2600x1900) {
  a11y_bus_test::set_status("IsEnabled", true);
  ASSERT_EQ(pwt::run_command({"setxkbmap", "-layout", "es"}).exit_code, 0);
  for (const int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    ASSERT_EQ(pwt::run_command({"xrdb", "-merge"}, "Xft.dpi: " + std::to_string(dpi) + "\n").exit_code, 0);
    const std::string escala = dpi == 96 ? "1" : "2";
    const fs::path raiz = dir_nuevo();
    const fs::path bd = raiz / "XDG_CONFIG_HOME" / "mivo" / "velmor.db";
    {
      Programa p(raiz);
      ASSERT_TRUE(p.w);
      const auto foto = [&](const std::string& paso) {
        p.foto("velmor_nueva_carta_" + paso + "_escala_" + escala, [](const pgt::Screenshot&) { return true; });
      };
      abrir_nueva_carta(p);
      if (::testing::Test::HasFatalFailure()) return;
      const Obj ciudad_abierta = esperar("entry", "Ciudad");
      ASSERT_TRUE(ciudad_abierta);
      EXPECT_EQ(texto_de(ciudad_abierta.get()), "Lima") << "the place carried over shows in the field";
      p.xdo({"type", "--delay", "30", "--", "Ana"});
      foto("1_abierta");
      // Contacto, Tipo, Etiqueta, Fecha, Calendario, Hora: the sixth Tab reaches Ciudad.
      for (int i = 0; i < 6; ++i) p.xdo({"key", "Tab"});
      Obj ciudad;
      ASSERT_TRUE(eventually([&] {
        ciudad = el_enfocado();
        return ciudad && name_of(ciudad.get()) == "Ciudad";
      })) << (ciudad ? name_of(ciudad.get()) : "none or several focused") << "\n" << p.hijo.output();
      p.xdo({"key", "ctrl+a"});
      p.xdo({"type", "--delay", "30", "--", "Arequipa"});
      // The field read afresh each time: its node is built anew as the typing
      // goes on, and the one found a moment ago can still give the old box.
      Caja campo;
      std::vector<Obj> filas;
      const bool bajo = eventually([&] {
        const Obj c = el_enfocado();
        if (!c || name_of(c.get()) != "Ciudad") return false;
        campo = caja_de(c.get());
        filas = filas_bajo(campo);
        return !filas.empty() && name_of(filas[0].get()) == "Arequipa, PE";
      });
      if (!bajo) {
        foto("2_sin_lista");
        std::string botones;
        for (const Obj& b : con_rol("push button")) {
          const Caja c = caja_de(b.get());
          botones += name_of(b.get()) + " @" + std::to_string(c.x) + "," + std::to_string(c.y) + " ";
        }
        const Obj c = esperar("entry", "Ciudad");
        ADD_FAILURE() << "the list opens under the field " << campo.x << "," << campo.y << "+" << campo.h << " holding «"
                      << (c ? texto_de(c.get()) : "—") << "»: " << botones << "\n" << p.hijo.output();
        return;
      }
      const Caja primera = caja_de(filas[0].get());
      EXPECT_LE(primera.y, campo.y + campo.h + 16 * std::stoi(escala)) << "right under the field";
      EXPECT_NEAR(primera.x, campo.x, 16 * std::stoi(escala));
      foto("2_lista_bajo_el_campo");
      p.xdo({"key", "Down"});
      p.xdo({"key", "Return"});
      ASSERT_TRUE(eventually([&] {
        const Obj c = esperar("entry", "Ciudad");
        return c && texto_de(c.get()) == "Arequipa, PE" && !hay("push button", "Arequipa, PE");
      })) << "Enter picks the row and closes the list\n" << p.hijo.output();
      EXPECT_TRUE(hay("entry", "Contacto")) << "the dialog stays open";
      foto("3_elegida");
      p.pulsar("push button", "Crear");
      ASSERT_TRUE(eventually([&] { return !hay("entry", "Contacto"); })) << p.hijo.output();
      foto("4_creada");
      p.cerrar();
    }
    EXPECT_EQ(python(kLugarGuardado, {bd.string(), "Carta nueva"}), "Arequipa, PE|-16.4|-71.5\n");
    fs::remove_all(raiz);
  }
}

// Ten Tabs through the new-chart form, a letter typed at each stop: the node
// AT-SPI reports focused is the only one, it is the next stop each time, it
// wears the focus ring, and the letter replaces its text (Tab selects it)
// and no other field's (a button takes none).
TEST(ProgramaA11y, TenTabsTheFocusedNodeIsTheOneTheKeysEdit) {
  a11y_bus_test::set_status("IsEnabled", true);
  ASSERT_EQ(pwt::run_command({"setxkbmap", "-layout", "es"}).exit_code, 0);
  const fs::path raiz = dir_nuevo();
  {
    Programa p(raiz);
    ASSERT_TRUE(p.w);
    const fendrix_theme::Theme tema = tema_de(raiz);
    abrir_nueva_carta(p);
    if (::testing::Test::HasFatalFailure()) return;
    // The fields' texts as AT-SPI gives them; a field whose node was just
    // built anew (it gains or loses the focus) can give none for a while,
    // and is left out.
    const auto textos = [] {
      std::map<std::string, std::string> out;
      for (const Obj& e : con_rol("entry"))
        if (const std::string t = texto_de(e.get()); t != "<sin texto>") out[name_of(e.get())] = t;
      return out;
    };
    // Every field that gives a text gives the one expected of it.
    const auto como = [&](const std::map<std::string, std::string>& esperados) {
      const auto vistos = textos();
      return std::ranges::all_of(vistos, [&](const auto& v) {
        const auto e = esperados.find(v.first);
        return e != esperados.end() && e->second == v.second;
      });
    };
    std::map<std::string, std::string> esperados;
    ASSERT_TRUE(eventually([&] {
      esperados = textos();
      return esperados.size() == 5;
    })) << ::testing::PrintToString(esperados);
    const std::vector<std::string> paradas{"Tipo: radix", "Etiqueta", "Fecha", "Calendario", "Hora",
                                           "Ciudad",      "Cancelar", "Crear", "Contacto",   "Tipo: radix"};
    for (std::size_t i = 0; i < paradas.size(); ++i) {
      SCOPED_TRACE(paradas[i]);
      p.xdo({"key", "Tab"});
      Obj foco;
      ASSERT_TRUE(eventually([&] {
        foco = el_enfocado();
        return foco && name_of(foco.get()) == paradas[i];
      })) << (foco ? name_of(foco.get()) : "none or several") << "\n" << p.hijo.output();
      // The last stop's letter came before this Tab: the fields hold what it did.
      EXPECT_TRUE(como(esperados)) << ::testing::PrintToString(textos()) << " for "
                                   << ::testing::PrintToString(esperados);
      const Caja c = caja_de(foco.get());
      // «Crear» lies on the accent: its ring is in the text colour.
      const pgt::Rgb anillo = rgb_de(paradas[i] == "Crear" ? tema.fg_text : tema.border_focus);
      const auto anillado = [&](const pgt::Screenshot& s) {
        return cuantos(s, c.x - 2, c.y - 2, c.w + 4, c.h + 4, anillo, 40);
      };
      const pgt::Screenshot s = p.foto("velmor_nueva_carta_tab_" + std::to_string(i + 1),
                                       [&](const pgt::Screenshot& s) { return anillado(s) > c.w; });
      EXPECT_GT(anillado(s), c.w) << "the focus ring on " << paradas[i];
      const bool campo = a11y_bus_test::role_name_of(foco.get()) == "entry";
      p.xdo({"type", "--", "x"});
      if (campo) {
        esperados[paradas[i]] = "x";  // Tab selected the field's text: the letter replaces it
        // The focused node itself holds the letter.
        EXPECT_TRUE(eventually([&] {
          const Obj e = el_enfocado();
          return e && name_of(e.get()) == paradas[i] && texto_de(e.get()) == "x";
        })) << ::testing::PrintToString(textos());
      }
      EXPECT_TRUE(como(esperados)) << ::testing::PrintToString(textos()) << " for "
                                   << ::testing::PrintToString(esperados);
    }
    p.xdo({"key", "Tab"});  // to Etiqueta: the last letter is in the tree once it has the focus
    ASSERT_TRUE(eventually([&] {
      const Obj e = el_enfocado();
      return e && name_of(e.get()) == "Etiqueta";
    }));
    EXPECT_TRUE(como(esperados)) << ::testing::PrintToString(textos());
    p.cerrar();
  }
  fs::remove_all(raiz);
}

}  // namespace programa_a11y_prueba
