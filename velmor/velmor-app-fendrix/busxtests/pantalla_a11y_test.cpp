// The whole program in a real window at 1200 × 860, at 900 × 650 and at
// scale 2 (Xft.dpi 192), walked as a screen reader walks it: each of the
// nine views and each dock tab pressed through its own AT-SPI action, and on
// every screen every node that offers a click is a control (a push button, a
// page tab, a menu item, a field, a tree or list item, or a named picture)
// with a name to speak, and the view and dock tabs lie inside the window's
// body, none over another. Each screen at scale 1 is captured and saved.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "client.hpp"
#include "programa_entorno.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"

extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char*);
int XCloseDisplay(_XDisplay*);
}

namespace pantalla_a11y_prueba {

namespace fs = std::filesystem;
namespace pwt = platform_window_testing;
namespace pgt = platform_gpu_testing;
using a11y_bus_test::eventually;
using a11y_bus_test::name_of;
using a11y_bus_test::Obj;
using a11y_bus_test::role_name_of;
using namespace std::chrono_literals;

// Long enough for a loaded machine drawing on lavapipe: a wait that ends
// early ends as soon as its state holds.
constexpr std::chrono::milliseconds kPaciencia = std::chrono::seconds(120);

// What AT-SPI calls the roles of things a user presses.
const std::set<std::string> kRolesDeControl = {"push button", "toggle button", "page tab", "menu item", "check box",
                                              "radio button", "entry", "text", "password text", "tree item",
                                              "list item", "slider", "spin button", "combo box", "link",
                                              "check menu item", "split pane", "image", "dialog"};

struct Nodo {
  std::string rol, nombre;
  std::array<int, 4> caja{};
  bool clic = false;
  bool operator==(const Nodo&) const = default;
};

bool tiene_clic(AtspiAccessible* a) {
  AtspiAction* act = atspi_accessible_get_action_iface(a);
  if (!act) return false;
  bool si = false;
  for (gint i = 0; i < atspi_action_get_n_actions(act, nullptr) && !si; ++i)
    si = a11y_bus_test::take(atspi_action_get_action_name(act, i, nullptr)) == "click";
  g_object_unref(act);
  return si;
}

void recorrer(AtspiAccessible* a, std::vector<Nodo>& out) {
  for (auto& c : a11y_bus_test::children(a)) {
    if (!c) continue;
    AtspiAccessible* raw = c.get();
    atspi_accessible_clear_cache(raw);
    Nodo n{role_name_of(raw), name_of(raw), a11y_bus_test::extents(raw), tiene_clic(raw)};
    out.push_back(std::move(n));
    recorrer(raw, out);
  }
}

Obj pa_esperar(const std::string& rol, const std::string& nombre) {
  Obj hallado;
  eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    if (app) hallado = a11y_bus_test::find_node(app.get(), rol, nombre);
    return hallado && a11y_bus_test::extents(hallado.get())[2] > 0;
  }, kPaciencia);
  return hallado;
}

struct Caso {
  const char* nombre;
  int ancho, alto;  // the window's size in logical pixels
  int dpi;          // Xft.dpi: 96 a scale of 1, 192 of 2
};

// One start of the program: its window at the case's size, the screens
// walked, the window closed as a window manager closes it.
void recorrido(const Caso& caso) {
  a11y_bus_test::set_status("IsEnabled", true);
  ASSERT_EQ(pwt::run_command({"xrdb", "-merge"}, "Xft.dpi: " + std::to_string(caso.dpi) + "\n").exit_code, 0);
  const fs::path raiz = programa_entorno::dir_nuevo("velmor-pantalla-a11y");
  pwt::Child hijo = pwt::launch({VELMOR_APP_PROGRAMA, {}, programa_entorno::entorno_de(raiz)});
  const auto v = pwt::find_window(hijo, "^velmor .* canvas \\(fendrix\\)$", 120s);
  ASSERT_TRUE(v && pwt::wait_for_output(hijo, "primer-present", 1, 120s)) << hijo.output();
  const float escala = caso.dpi / 96.0f;
  const int w = static_cast<int>(caso.ancho * escala), h = static_cast<int>(caso.alto * escala);
  if (w != 1200 || h != 860) {
    const auto r = pwt::run_command({"xdotool", "windowsize", "--sync", std::to_string(*v), std::to_string(w), std::to_string(h)});
    ASSERT_EQ(r.exit_code, 0) << r.output;
  }
  _XDisplay* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  // The menu bar's height in the window's own units (logical at any scale
  // once the frame is laid out in them, surface pixels before): a title's;
  // the status line is 22 to its 30.
  int barra = 0;
  ASSERT_TRUE(eventually([&] {
    const Obj t = pa_esperar("menu item", "Archivo");
    barra = t ? a11y_bus_test::extents(t.get())[3] : 0;
    return barra > 0;
  }, kPaciencia)) << hijo.output();
  const int estado = barra * 22 / 30;

  // Every screen: the window at its size, then each clickable node.
  const auto revisar = [&](const std::string& pantalla) {
    SCOPED_TRACE(pantalla);
    // A walk takes many calls, and a frame laid out anew while it runs
    // serves its own nodes under the numbers of the old ones: the walk that
    // counts is one the next walk repeats node for node.
    std::vector<Nodo> nodos;
    EXPECT_TRUE(eventually([&] {
      const Obj app = a11y_bus_test::find_app("velmor");
      if (!app) return false;
      std::vector<Nodo> antes;
      recorrer(app.get(), antes);
      nodos.clear();
      recorrer(app.get(), nodos);
      if (nodos != antes) return false;
      for (const Nodo& n : nodos)
        if (n.rol == "frame") return n.caja[2] == w && n.caja[3] == h;
      return false;
    }, kPaciencia)) << "the window at " << w << " × " << h << ", its tree the same in two walks in a row";
    for (const Nodo& n : nodos) {
      if (!n.clic) continue;
      const auto [x, y, cw, ch] = n.caja;
      const std::string que = n.rol + " «" + n.nombre + "» at " + std::to_string(x) + "," + std::to_string(y) + " " +
                              std::to_string(cw) + "×" + std::to_string(ch);
      EXPECT_TRUE(kRolesDeControl.contains(n.rol)) << "a click without a control's role: " << que;
      EXPECT_FALSE(n.nombre.empty()) << "a control without a name: " << que;
    }
    // The tabs a user picks a view and a dock with: inside the window and
    // clear of each other (clipped scroll content has no place in AT-SPI's
    // extents, so the rest of the screen's geometry is the headless check's).
    std::vector<const Nodo*> pestanas;
    for (const Nodo& n : nodos)
      if (n.rol == "page tab" && n.caja[2] > 0 && n.caja[3] > 0) pestanas.push_back(&n);
    for (std::size_t i = 0; i < pestanas.size(); ++i) {
      const auto [x, y, cw, ch] = pestanas[i]->caja;
      EXPECT_TRUE(x >= 0 && y >= barra && x + cw <= w && y + ch <= h - estado)
          << "a tab outside the window's body: «" << pestanas[i]->nombre << "» at " << x << "," << y << " " << cw << "×" << ch;
      for (std::size_t j = i + 1; j < pestanas.size(); ++j) {
        const auto [x2, y2, w2, h2] = pestanas[j]->caja;
        const int sx = std::min(x + cw, x2 + w2) - std::max(x, x2), sy = std::min(y + ch, y2 + h2) - std::max(y, y2);
        EXPECT_FALSE(sx > 1 && sy > 1) << "two tabs over each other: «" << pestanas[i]->nombre << "» and «"
                                       << pestanas[j]->nombre << "»";
      }
    }
    // A window that starts larger than the screen (scale 2) cannot be read
    // back with GetImage until the resize lands; its pictures are the
    // headless check's.
    if (caso.dpi == 96) {
      const pgt::Screenshot s = pgt::wait_for(d, *v, [](const pgt::Screenshot&) { return true; }, 15.0);
      pgt::save_png(s, std::string("velmor_pantalla_a11y_") + caso.nombre + "_" + pantalla);
    }
  };

  // Found afresh and pressed until the press is taken: a node's number
  // names another node once the frame is laid out anew (a resize, a view
  // that builds other rows), so a press may meet a node of an older tree.
  const auto pulsar = [&](const std::string& rol, const std::string& nombre) {
    std::string visto;
    EXPECT_TRUE(eventually([&] {
      const Obj o = pa_esperar(rol, nombre);
      if (!o) return false;
      atspi_accessible_clear_cache(o.get());
      if (role_name_of(o.get()) != rol || name_of(o.get()) != nombre) return false;
      const auto e = a11y_bus_test::extents(o.get());
      visto = "at " + std::to_string(e[0]) + "," + std::to_string(e[1]) + " " + std::to_string(e[2]) + "×" +
              std::to_string(e[3]) + (tiene_clic(o.get()) ? "" : ", which offers no click");
      return a11y_bus_test::do_action(o.get(), "click");
    }, kPaciencia)) << rol << " «" << nombre << "» " << visto << "\n" << hijo.output();
  };

  for (const char* vista : {"Estándar", "Dial 90°", "Armónica", "Astrocarto", "2.5D", "3D", "Cielo", "Sábana", "Hoja"}) {
    pulsar("page tab", vista);
    EXPECT_TRUE(eventually([&] {
      const Obj t = pa_esperar("page tab", vista);
      return t && a11y_bus_test::has_state(t.get(), ATSPI_STATE_SELECTED);
    }, kPaciencia)) << vista;
    revisar(vista);
  }
  for (const char* pestana : {"Biblioteca", "Principal", "Análisis", "Astronomía", "Sistema"}) {
    pulsar("page tab", pestana);
    revisar(pestana);
  }

  XCloseDisplay(d);
  pwt::send_wm_delete_window(*v);
  EXPECT_EQ(pwt::wait_exit(hijo, 60s), 0) << hijo.output();
  EXPECT_EQ(pwt::count_occurrences(hijo.output(), "Validation Error"), 0u) << hijo.output();
  ::unlink(hijo.output_path.c_str());
  ASSERT_EQ(pwt::run_command({"xrdb", "-merge"}, "Xft.dpi: 96\n").exit_code, 0);
  fs::remove_all(raiz);
}

TEST(PantallaA11y, At1200x860) { recorrido({"1200x860", 1200, 860, 96}); }
TEST(PantallaA11y, At900x650) { recorrido({"900x650", 900, 650, 96}); }
// At scale 2 the window is as large as the test's 1920 × 1080 screen holds.
TEST(PantallaA11y, AtScale2) { recorrido({"950x530_escala2", 950, 530, 192}); }

}  // namespace pantalla_a11y_prueba
