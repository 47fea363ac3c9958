// The chooser's own window as a user and a screen reader meet it, found
// through AT-SPI on the test's own bus (no portal there) and driven with
// xdotool. In Velmor: the seeded group "Cartas" exported with the library's
// "Guardar" into a folder made after the program started, the file holding
// the group; a cancelled export writing nothing and changing nothing; an
// export over that file asking first; "Abrir" picking the file, the tree
// then showing the imported group; where no chooser can be found, the
// status line saying so; and Velmor closed, or sent SIGTERM, with a chooser
// open, taking the chooser and its answer's directory with it. On its own:
// at its first size, at
// 1200 × 860, in a small window and at scale 2, every control is named and
// every text lies inside its box and the window. At scale 2 on a 2600 × 1900
// screen, Velmor's window and the chooser's open centred, wholly on it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "apoyo.hpp"
#include "client.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"

extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char*);
int XCloseDisplay(_XDisplay*);
}

namespace selector_xprueba {

using tesvar_prueba::dir_nuevo;
using tesvar_prueba::leer;

namespace fs = std::filesystem;
namespace pwt = platform_window_testing;
namespace pgt = platform_gpu_testing;
using a11y_bus_test::eventually;
using a11y_bus_test::name_of;
using a11y_bus_test::Obj;
using a11y_bus_test::role_name_of;
using namespace std::chrono_literals;

constexpr const char* kVelmor = "velmor";
constexpr const char* kSelector = "tesvar-filechooser";

struct Caja {
  int x = -1, y = -1, w = -1, h = -1;
  int cx() const { return x + w / 2; }
  int cy() const { return y + h / 2; }
  bool dentro_de(const Caja& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
};

std::ostream& operator<<(std::ostream& os, const Caja& c) {
  return os << c.x << "," << c.y << " " << c.w << "×" << c.h;
}

Caja caja_de(AtspiAccessible* a) {
  atspi_accessible_clear_cache(a);
  const auto [x, y, w, h] = a11y_bus_test::extents(a);
  return {x, y, w, h};
}

// Every node below `a`, depth first, with its parent.
void recorrer(AtspiAccessible* a, const std::function<void(AtspiAccessible*, AtspiAccessible*)>& f) {
  for (auto& c : a11y_bus_test::children(a)) {
    if (!c) continue;
    f(c.get(), a);
    recorrer(c.get(), f);
  }
}

std::vector<Obj> con_rol(const std::string& app, const std::string& rol) {
  std::vector<Obj> out;
  if (const Obj o = a11y_bus_test::find_app(app)) a11y_bus_test::find_all(o.get(), rol, out);
  return out;
}

std::vector<std::string> nombres(const std::vector<Obj>& v) {
  std::vector<std::string> out;
  for (const Obj& o : v) out.push_back(name_of(o.get()));
  return out;
}

// The node of that role and name once the desktop shows it laid out.
Obj esperar(const std::string& app, const std::string& rol, const std::string& nombre) {
  Obj hallado;
  eventually([&] {
    const Obj o = a11y_bus_test::find_app(app);
    if (o) hallado = a11y_bus_test::find_node(o.get(), rol, nombre);
    return hallado && caja_de(hallado.get()).w > 0;
  });
  return hallado;
}

bool hay(const std::string& app, const std::string& rol, const std::string& nombre) {
  const Obj o = a11y_bus_test::find_app(app);
  return o && a11y_bus_test::find_node(o.get(), rol, nombre);
}

void xdo(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  const auto r = pwt::run_command(args);
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

// The visible X window whose title is exactly `titulo`.
std::optional<std::uint64_t> ventana_titulada(const std::string& titulo) {
  std::optional<std::uint64_t> w;
  eventually([&] {
    const auto r = pwt::run_command({"xdotool", "search", "--onlyvisible", "--name", "^" + titulo + "$"});
    if (r.exit_code != 0 || r.output.empty()) return false;
    w = std::stoull(r.output.substr(0, r.output.find('\n')));
    return true;
  }, 120s);
  return w;
}

void clic(std::uint64_t ventana, const Caja& c, bool doble = false) {
  ASSERT_GT(c.w, 0);
  xdo({"mousemove", "--sync", "--window", std::to_string(ventana), std::to_string(c.cx()), std::to_string(c.cy())});
  xdo({"click", "--repeat", doble ? "2" : "1", "1"});
}

void pulsar(std::uint64_t ventana, const std::string& app, const std::string& rol, const std::string& nombre) {
  const Obj o = esperar(app, rol, nombre);
  ASSERT_TRUE(o) << app << ": " << rol << " «" << nombre << "»";
  clic(ventana, caja_de(o.get()));
}

// The standards of a screen: every button, entry and list item named, every
// node inside its parent's box (a text inside its control, a control inside
// its row) and inside the window. What breaks them, one line each.
std::vector<std::string> faltas_de_pantalla(const std::string& app) {
  std::vector<std::string> faltas;
  const Obj o = a11y_bus_test::find_app(app);
  if (!o) return {"no application " + app};
  const auto frames = a11y_bus_test::children(o.get());
  if (frames.size() != 1) return {"not one frame"};
  const Caja ventana = caja_de(frames[0].get());
  recorrer(frames[0].get(), [&](AtspiAccessible* n, AtspiAccessible* padre) {
    const std::string rol = role_name_of(n), nombre = name_of(n);
    const Caja c = caja_de(n), p = caja_de(padre);
    if ((rol == "push button" || rol == "entry" || rol == "list item" || rol == "list") && nombre.empty())
      faltas.push_back(rol + " without a name at " + ::testing::PrintToString(c));
    if (c.w <= 0 || c.h <= 0) return;
    if (!c.dentro_de({0, 0, ventana.w, ventana.h}))
      faltas.push_back(rol + " «" + nombre + "» outside the window: " + ::testing::PrintToString(c));
    else if (padre != frames[0].get() && !c.dentro_de(p))
      faltas.push_back(rol + " «" + nombre + "» outside its parent " + role_name_of(padre) + " " +
                       ::testing::PrintToString(p) + ": " + ::testing::PrintToString(c));
  });
  return faltas;
}

// The window's picture, once it is `ancho` wide (any width for 0) and drawn:
// its top-left quarter no longer all black, as the surface is before the
// first frame reaches it.
pgt::Screenshot foto(std::uint64_t ventana, const std::string& nombre, int ancho = 0) {
  _XDisplay* d = XOpenDisplay(nullptr);
  const pgt::Screenshot s = pgt::wait_for(d, ventana, [&](const pgt::Screenshot& f) {
    if (f.width == 0 || (ancho != 0 && static_cast<int>(f.width) != ancho)) return false;
    for (std::uint32_t y = 0; y < f.height / 2; y += 7)
      for (std::uint32_t x = 0; x < f.width / 2; x += 7)
        if (const pgt::Rgb c = f.at(x, y); c.r + c.g + c.b > 0) return true;
    return false;
  }, 15.0);
  XCloseDisplay(d);
  pgt::save_png(s, nombre);
  return s;
}

// HOME and the XDG directories inside `raiz`; the runtime directory is the
// case's own, where the accessibility bus lives.
std::vector<std::string> entorno_de(const fs::path& raiz) {
  std::vector<std::string> env{"HOME=" + (raiz / "home").string(), "LANG=es_PE.UTF-8", "LC_ALL=es_PE.UTF-8"};
  fs::create_directories(raiz / "home");
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    fs::create_directories(raiz / var);
    env.push_back(std::string(var) + "=" + (raiz / var).string());
  }
  env.insert(env.end(), {"VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation", "FENDRIX_TIMING=",
                         // No leak check on the child: the Vulkan driver's allocations
                         // outlive its unloading with no module name to suppress.
                         "LSAN_OPTIONS=detect_leaks=0", "DORVENKA_NOMINATIM_URL=http://127.0.0.1:9/search"});
  return env;
}

// One chooser window: its X window, once it has presented its first frame
// (`quien` writes the chooser's marks: the chooser itself, or the program
// that started it, after `antes` first frames) and its list shows.
struct Dialogo {
  std::uint64_t w = 0;
  Dialogo(const std::string& titulo, const pwt::Child& quien, std::size_t antes) {
    if (!pwt::wait_for_output(quien, "primer-present", antes + 1, 120s)) {
      ADD_FAILURE() << "no first frame of «" << titulo << "»\n" << quien.output();
      return;
    }
    const auto v = ventana_titulada(titulo);
    if (!v) {
      ADD_FAILURE() << "no chooser window «" << titulo << "»";
      return;
    }
    w = *v;
    // Wholly on the screen at any size (a capture cannot reach past its edge).
    xdo({"windowmove", "--sync", std::to_string(w), "0", "0"});
    EXPECT_TRUE(esperar(kSelector, "list", "Contenido de la carpeta")) << titulo;
    EXPECT_TRUE(esperar(kSelector, "dialog", titulo));
  }
  // Into the folder of that name: its row marked with a click, then Return.
  void entrar(const std::string& carpeta) {
    pulsar(w, kSelector, "list item", carpeta);
    ASSERT_TRUE(eventually([&] {
      const Obj o = esperar(kSelector, "list item", carpeta);
      return o && a11y_bus_test::has_state(o.get(), ATSPI_STATE_FOCUSED);
    })) << carpeta << " marked";
    xdo({"key", "Return"});
    ASSERT_TRUE(eventually([&] {
      return std::ranges::any_of(con_rol(kSelector, "label"),
                                 [&](const Obj& l) { return name_of(l.get()).ends_with("/" + carpeta); });
    })) << "the path row shows " << carpeta;
  }
  // Gone from the screen and from the bus.
  bool cerrado() const {
    return eventually([] { return !a11y_bus_test::find_app(kSelector); }, 60s);
  }
};

TEST(SelectorX, ExportCancelReplaceAndImportInVelmor) {
  a11y_bus_test::set_status("IsEnabled", true);
  const fs::path raiz = dir_nuevo();
  const fs::path home = raiz / "home";
  pwt::Child app = pwt::launch({VELMOR_APP_PROGRAMA, {}, entorno_de(raiz)});
  const auto w = pwt::find_window(app, "^velmor .* canvas \\(fendrix\\)$", 120s);
  ASSERT_TRUE(w && pwt::wait_for_output(app, "primer-present", 1, 120s)) << app.output();

  pulsar(*w, kVelmor, "page tab", "Biblioteca");
  ASSERT_TRUE(esperar(kVelmor, "tree", ""));
  pulsar(*w, kVelmor, "tree item", "Cartas");
  const auto filas = [] { return nombres(con_rol(kVelmor, "tree item")); };
  const auto filas_antes = filas();
  ASSERT_EQ(std::ranges::count(filas_antes, std::string("Cartas")), 1) << ::testing::PrintToString(filas_antes);

  // A folder made after the program started; the export goes into it.
  fs::create_directory(home / "nueva");
  const fs::path archivo = home / "nueva" / "Cartas.json";
  const auto presentes = [&] { return pwt::count_occurrences(app.output(), "primer-present"); };
  std::size_t antes = presentes();
  pulsar(*w, kVelmor, "push button", "Guardar");
  {
    Dialogo d("Exportar grupo", app, antes);
    ASSERT_TRUE(d.w);
    const Obj nombre = esperar(kSelector, "entry", "Nombre");
    ASSERT_TRUE(nombre);
    EXPECT_TRUE(a11y_bus_test::has_state(nombre.get(), ATSPI_STATE_FOCUSED)) << "the name field has the focus";
    foto(d.w, "tesvar_selector_exportar");
    EXPECT_EQ(faltas_de_pantalla(kSelector), std::vector<std::string>{});
    d.entrar("nueva");
    EXPECT_TRUE(esperar(kSelector, "label", "La carpeta está vacía"));
    pulsar(d.w, kSelector, "push button", "Guardar");
    EXPECT_TRUE(d.cerrado());
  }
  ASSERT_TRUE(eventually([&] { return fs::exists(archivo) && !leer(archivo).empty(); })) << app.output();
  const std::string exportado = leer(archivo);
  EXPECT_EQ(exportado.rfind("{\n  \"name\": \"Cartas\",\n  \"contacts\": [", 0), 0u) << exportado;
  EXPECT_NE(exportado.find("\"birth_data\""), std::string::npos) << "the group's charts are in the file";

  // Cancelled: nothing written, the tree as it was.
  antes = presentes();
  pulsar(*w, kVelmor, "push button", "Guardar");
  {
    Dialogo d("Exportar grupo", app, antes);
    ASSERT_TRUE(d.w);
    xdo({"mousemove", "--sync", "--window", std::to_string(d.w), "20", "200"});
    xdo({"key", "Escape"});
    EXPECT_TRUE(d.cerrado());
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(home / "nueva"), fs::directory_iterator()), 1);
  EXPECT_EQ(leer(archivo), exportado);
  EXPECT_EQ(filas(), filas_antes);

  // Over the file: asked first; "Cancelar" keeps it, "Reemplazar" writes.
  { std::ofstream(archivo) << "{\"name\": \"viejo\"}"; }
  antes = presentes();
  pulsar(*w, kVelmor, "push button", "Guardar");
  {
    Dialogo d("Exportar grupo", app, antes);
    ASSERT_TRUE(d.w);
    d.entrar("nueva");
    ASSERT_TRUE(esperar(kSelector, "list item", "Cartas.json"));
    pulsar(d.w, kSelector, "push button", "Guardar");
    const std::string pregunta = "«Cartas.json» ya existe. ¿Reemplazarlo?";
    ASSERT_TRUE(esperar(kSelector, "alert", pregunta));
    foto(d.w, "tesvar_selector_reemplazar");
    EXPECT_EQ(faltas_de_pantalla(kSelector), std::vector<std::string>{});
    EXPECT_EQ(leer(archivo), "{\"name\": \"viejo\"}") << "nothing written before the answer";
    pulsar(d.w, kSelector, "push button", "Reemplazar");
    EXPECT_TRUE(d.cerrado());
  }
  ASSERT_TRUE(eventually([&] { return leer(archivo) == exportado; })) << leer(archivo);

  // Imported under the selected group: the tree shows it.
  antes = presentes();
  pulsar(*w, kVelmor, "push button", "Abrir");
  {
    Dialogo d("Importar grupo", app, antes);
    ASSERT_TRUE(d.w);
    EXPECT_FALSE(hay(kSelector, "entry", "Nombre")) << "no name field when opening";
    d.entrar("nueva");
    pulsar(d.w, kSelector, "list item", "Cartas.json");
    foto(d.w, "tesvar_selector_importar");
    pulsar(d.w, kSelector, "push button", "Abrir");
    EXPECT_TRUE(d.cerrado());
  }
  std::vector<std::string> despues;
  EXPECT_TRUE(eventually([&] {
    despues = filas();
    return std::ranges::count(despues, std::string("Cartas")) == 2;
  })) << ::testing::PrintToString(despues) << "\n" << app.output();
  EXPECT_GT(despues.size(), filas_antes.size());
  foto(*w, "tesvar_selector_velmor_importado");

  pwt::send_wm_delete_window(*w);
  EXPECT_EQ(pwt::wait_exit(app, 60s), 0) << app.output();
  EXPECT_EQ(pwt::count_occurrences(app.output(), "Validation Error"), 0u) << app.output();
  EXPECT_EQ(pwt::count_occurrences(app.output(), "no se pudo lanzar"), 0u) << app.output();
  ::unlink(app.output_path.c_str());
  fs::remove_all(raiz);
}

// Velmor copied where no chooser lies beside it, and none on PATH: "Guardar"
// says so on the status line (and, as before, on standard error).
TEST(SelectorX, WithoutAChooserTheStatusLineSaysSo) {
  a11y_bus_test::set_status("IsEnabled", true);
  const fs::path raiz = dir_nuevo();
  fs::create_directories(raiz / "solo");
  const fs::path copia = raiz / "solo" / "velmor-app-fendrix";
  fs::copy_file(VELMOR_APP_PROGRAMA, copia);
  std::vector<std::string> env = entorno_de(raiz);
  env.push_back("PATH=/usr/bin:/bin");
  pwt::Child app = pwt::launch({copia.string(), {}, env});
  const auto w = pwt::find_window(app, "^velmor .* canvas \\(fendrix\\)$", 120s);
  ASSERT_TRUE(w && pwt::wait_for_output(app, "primer-present", 1, 120s)) << app.output();
  pulsar(*w, kVelmor, "page tab", "Biblioteca");
  pulsar(*w, kVelmor, "tree item", "Cartas");
  pulsar(*w, kVelmor, "push button", "Guardar");
  const std::string linea = "error: No se pudo abrir el selector de archivos: falta tesvar-filechooser";
  EXPECT_TRUE(esperar(kVelmor, "label", linea)) << app.output();
  foto(*w, "tesvar_selector_sin_programa");
  EXPECT_EQ(pwt::count_occurrences(app.output(), "velmor: no se pudo lanzar tesvar-filechooser\n"), 1u) << app.output();
  pwt::send_wm_delete_window(*w);
  EXPECT_EQ(pwt::wait_exit(app, 60s), 0) << app.output();
  ::unlink(app.output_path.c_str());
  fs::remove_all(raiz);
}

// No directory for the chooser's answer (the runtime directory missing, the
// temporary one too, and /tmp one that anybody may write without its sticky
// bit): "Guardar" starts no chooser and the status line says why, naming the
// place; at 1200 × 860, at 900 × 650 and at scale 2. The program is the only
// one to see that /tmp: it runs in a mount namespace of its own (the case
// runs as root, as CI does), where an open directory is mounted over /tmp
// with the X server's sockets mounted back into it.
TEST(SelectorX, WithNoPlaceForItsAnswerTheStatusLineSaysWhy) {
  ASSERT_EQ(::geteuid(), 0u) << "mounting over /tmp for the program needs root";
  a11y_bus_test::set_status("IsEnabled", true);
  const fs::path raiz = dir_nuevo();
  const fs::path falta = raiz / "no-existe";
  const fs::path abierto = raiz / "tmp-abierto";
  fs::create_directories(abierto / ".X11-unix");
  fs::permissions(abierto, fs::perms::all);
  const std::string sobre_tmp =
      "mount --bind /tmp/.X11-unix \"$1/.X11-unix\" && mount --bind \"$1\" /tmp && shift && exec \"$@\"";
  struct Caso {
    int ancho, alto, dpi;
  };
  for (const Caso& c : {Caso{1200, 860, 96}, Caso{900, 650, 96}, Caso{1200, 860, 192}}) {
    SCOPED_TRACE(testing::Message() << c.ancho << "×" << c.alto << " dpi " << c.dpi);
    ASSERT_EQ(pwt::run_command({"xrdb", "-merge"}, "Xft.dpi: " + std::to_string(c.dpi) + "\n").exit_code, 0);
    std::vector<std::string> env = entorno_de(raiz);
    env.push_back("XDG_RUNTIME_DIR=" + (raiz / "tampoco").string());
    env.push_back("TMPDIR=" + falta.string());
    pwt::Child app = pwt::launch({"/usr/bin/unshare",
                                  {"--mount", "--propagation", "private", "/bin/sh", "-c", sobre_tmp, "sh",
                                   abierto.string(), VELMOR_APP_PROGRAMA},
                                  env});
    const auto w = pwt::find_window(app, "^velmor .* canvas \\(fendrix\\)$", 120s);
    ASSERT_TRUE(w && pwt::wait_for_output(app, "primer-present", 1, 120s)) << app.output();
    xdo({"windowsize", "--sync", std::to_string(*w), std::to_string(c.ancho), std::to_string(c.alto)});
    pulsar(*w, kVelmor, "page tab", "Biblioteca");
    pulsar(*w, kVelmor, "tree item", "Cartas");
    pulsar(*w, kVelmor, "push button", "Guardar");
    // Each place tried, in order, and why it was refused.
    const std::string esperada = "error: No se pudo abrir el selector de archivos: no hay dónde dejar su respuesta "
                                 "(XDG_RUNTIME_DIR " + (raiz / "tampoco").string() +
                                 " is not the user's private directory; " + falta.string() +
                                 " does not exist; /tmp is writable by other users without the sticky bit)";
    std::string linea;
    EXPECT_TRUE(eventually([&] {
      for (const Obj& p : con_rol(kVelmor, "label"))
        if (name_of(p.get()).starts_with("error: No se pudo abrir el selector")) linea = name_of(p.get());
      return linea == esperada;
    })) << linea << "\n" << app.output();
    foto(*w, "tesvar_selector_sin_lugar_" + std::to_string(c.ancho) + "_dpi" + std::to_string(c.dpi));
    EXPECT_EQ(pwt::count_occurrences(app.output(), "primer-present"), 1u) << "no chooser started";
    pwt::send_wm_delete_window(*w);
    EXPECT_EQ(pwt::wait_exit(app, 60s), 0) << app.output();
    ::unlink(app.output_path.c_str());
  }
  fs::remove_all(raiz);
}

// The entries of the case's runtime and temporary directories that hold a
// chooser's answer.
int respuestas_abiertas() {
  int n = 0;
  for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* dir = std::getenv(var);
    if (dir == nullptr) continue;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), fin; !ec && it != fin; it.increment(ec))
      n += it->path().filename().string().starts_with("velmor-fc-") ? 1 : 0;
  }
  return n;
}

// A process gone, or a zombie its new parent has not reaped yet.
bool acabado(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string linea;
  if (!std::getline(stat, linea)) return true;
  const std::size_t fin = linea.rfind(')');
  return fin != std::string::npos && fin + 2 < linea.size() && linea[fin + 2] == 'Z';
}

// Velmor ended, by its window's close or by SIGTERM, while an export
// chooser is open: the chooser ends with it, and no directory of its answer
// is left.
TEST(SelectorX, NoChooserOutlivesVelmor) {
  a11y_bus_test::set_status("IsEnabled", true);
  for (const bool senal : {false, true}) {
    SCOPED_TRACE(senal ? "SIGTERM" : "window closed");
    const fs::path raiz = dir_nuevo();
    pwt::Child app = pwt::launch({VELMOR_APP_PROGRAMA, {}, entorno_de(raiz)});
    const auto w = pwt::find_window(app, "^velmor .* canvas \\(fendrix\\)$", 120s);
    ASSERT_TRUE(w && pwt::wait_for_output(app, "primer-present", 1, 120s)) << app.output();
    pulsar(*w, kVelmor, "page tab", "Biblioteca");
    pulsar(*w, kVelmor, "tree item", "Cartas");
    const std::size_t antes = pwt::count_occurrences(app.output(), "primer-present");
    pulsar(*w, kVelmor, "push button", "Guardar");
    Dialogo d("Exportar grupo", app, antes);
    ASSERT_TRUE(d.w) << app.output();
    const auto r = pwt::run_command({"xdotool", "getwindowpid", std::to_string(d.w)});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const pid_t selector = static_cast<pid_t>(std::stol(r.output));
    ASSERT_FALSE(acabado(selector));
    EXPECT_EQ(respuestas_abiertas(), 1);
    if (senal) {
      ASSERT_EQ(::kill(app.pid, SIGTERM), 0);
      EXPECT_EQ(pwt::wait_exit(app, 60s), 128 + SIGTERM) << app.output();
    } else {
      pwt::send_wm_delete_window(*w);
      EXPECT_EQ(pwt::wait_exit(app, 60s), 0) << app.output();
    }
    EXPECT_TRUE(eventually([&] { return acabado(selector); }, 60s)) << "the chooser outlived Velmor";
    EXPECT_EQ(respuestas_abiertas(), 0);
    ::unlink(app.output_path.c_str());
    fs::remove_all(raiz);
  }
}

// The chooser alone, in save mode over a folder with a long file name: at
// each size every control named and every text inside its box; Escape then
// answers a cancel.
TEST(SelectorX, EveryControlNamedAndInsideItsBoxAtEachSize) {
  a11y_bus_test::set_status("IsEnabled", true);
  const fs::path raiz = dir_nuevo();
  const fs::path home = raiz / "home";
  fs::create_directories(home / "Documentos");
  for (const char* f : {"Cartas.json", "un nombre de archivo muy largo que no cabe en la fila de la lista.json", "notas.txt"})
    std::ofstream(home / f) << "{}";
  for (const int escala : {1, 2}) {
    if (escala == 2) {
      ASSERT_EQ(pwt::run_command({"xrdb", "-merge"}, "Xft.dpi: 192\n").exit_code, 0);
    }
    const fs::path out = raiz / ("respuesta-" + std::to_string(escala) + ".json");
    pwt::Child c = pwt::launch({TESVAR_FILECHOOSER,
                                {"--mode", "save", "--title", "Exportar grupo", "--current-folder", home.string(),
                                 "--current-name", "Cartas.json", "--filter", "JSON:json", "--out", out.string()},
                                entorno_de(raiz)});
    Dialogo d("Exportar grupo", c, 0);
    ASSERT_TRUE(d.w) << c.output();
    EXPECT_EQ(nombres(con_rol(kSelector, "list item")),
              (std::vector<std::string>{"Documentos", "Cartas.json",
                                        "un nombre de archivo muy largo que no cabe en la fila de la lista.json"}));
    std::vector<std::pair<int, int>> tamanos = {{0, 0}};
    if (escala == 1) tamanos = {{0, 0}, {1200, 860}, {480, 340}};
    for (const auto& [ancho, alto] : tamanos) {
      if (ancho > 0) xdo({"windowsize", "--sync", std::to_string(d.w), std::to_string(ancho), std::to_string(alto)});
      const std::string nombre = "tesvar_selector_" + (ancho ? std::to_string(ancho) : std::string("inicial")) +
                                 "_escala" + std::to_string(escala);
      EXPECT_TRUE(eventually([&] {
        const Obj l = esperar(kSelector, "list", "Contenido de la carpeta");
        const Obj f = a11y_bus_test::find_app(kSelector);
        return l && (ancho == 0 || caja_de(a11y_bus_test::children(f.get())[0].get()).w == ancho);
      })) << nombre;
      foto(d.w, nombre, ancho);
      EXPECT_EQ(faltas_de_pantalla(kSelector), std::vector<std::string>{}) << nombre;
    }
    xdo({"mousemove", "--sync", "--window", std::to_string(d.w), "20", "120"});
    xdo({"key", "Escape"});
    EXPECT_EQ(pwt::wait_exit(c, 60s), 0) << c.output();
    EXPECT_EQ(leer(out), "{\"response\":1,\"uris\":[]}\n");
    EXPECT_EQ(pwt::count_occurrences(c.output(), "Validation Error"), 0u) << c.output();
    ::unlink(c.output_path.c_str());
  }
  fs::remove_all(raiz);
}

// The window's rectangle on the screen, as the server has it.
Caja en_pantalla(std::uint64_t ventana) {
  const std::string info = pwt::run_command({"xwininfo", "-id", std::to_string(ventana)}).output;
  const auto campo = [&](const std::string& clave) {
    const auto i = info.find(clave);
    return i == std::string::npos ? -1 : std::stoi(info.substr(i + clave.size()));
  };
  return {campo("Absolute upper-left X:"), campo("Absolute upper-left Y:"), campo("Width:"), campo("Height:")};
}

// A window of `ancho` × `alto` pixels centred on the 2600 × 1900 screen,
// wholly on it; its picture saved as `nombre`.
void centrada_en_pantalla(std::uint64_t ventana, int ancho, int alto, const std::string& nombre) {
  const Caja pantalla{0, 0, 2600, 1900};
  const Caja c = en_pantalla(ventana);
  EXPECT_EQ(c.w, ancho) << nombre;
  EXPECT_EQ(c.h, alto) << nombre;
  EXPECT_TRUE(c.dentro_de(pantalla)) << nombre << ": " << c;
  EXPECT_EQ(c.x, (pantalla.w - ancho) / 2) << nombre;
  EXPECT_EQ(c.y, (pantalla.h - alto) / 2) << nombre;
  foto(ventana, nombre);
}

// At scale 2 on a screen that holds the doubled windows, Velmor's window and
// the chooser's open wholly on it, centred.
TEST(SelectorX, AtScaleTwoBothWindowsOpenOnScreen2600x1900) {
  ASSERT_EQ(pwt::run_command({"xrdb", "-merge"}, "Xft.dpi: 192\n").exit_code, 0);
  const fs::path raiz = dir_nuevo();
  {
    pwt::Child app = pwt::launch({VELMOR_APP_PROGRAMA, {}, entorno_de(raiz)});
    const auto w = pwt::find_window(app, "^velmor .* canvas \\(fendrix\\)$", 120s);
    ASSERT_TRUE(w && pwt::wait_for_output(app, "primer-present", 1, 120s)) << app.output();
    centrada_en_pantalla(*w, 2400, 1720, "velmor_programa_escala2_en_2600x1900");
    // The whole screen as well, the window on it.
    const std::string raiz_x = pwt::run_command({"xwininfo", "-root"}).output;
    const auto id = raiz_x.find("Window id: ");
    ASSERT_NE(id, std::string::npos) << raiz_x;
    foto(std::stoull(raiz_x.substr(id + 11), nullptr, 16), "velmor_pantalla_2600x1900_escala2");
    pwt::send_wm_delete_window(*w);
    EXPECT_EQ(pwt::wait_exit(app, 60s), 0) << app.output();
    ::unlink(app.output_path.c_str());
  }
  {
    const fs::path out = raiz / "respuesta.json";
    pwt::Child c = pwt::launch({TESVAR_FILECHOOSER,
                                {"--mode", "open", "--title", "Importar grupo", "--current-folder",
                                 (raiz / "home").string(), "--filter", "JSON:json", "--out", out.string()},
                                entorno_de(raiz)});
    ASSERT_TRUE(pwt::wait_for_output(c, "primer-present", 1, 120s)) << c.output();
    const auto w = ventana_titulada("Importar grupo");
    ASSERT_TRUE(w) << c.output();
    centrada_en_pantalla(*w, 1520, 1040, "tesvar_selector_escala2_en_2600x1900");
    xdo({"mousemove", "--sync", "--window", std::to_string(*w), "20", "120"});
    xdo({"key", "Escape"});
    EXPECT_EQ(pwt::wait_exit(c, 60s), 0) << c.output();
    ::unlink(c.output_path.c_str());
  }
  fs::remove_all(raiz);
}

}  // namespace selector_xprueba
