// What a screen reader is told is on screen, in the program's real window
// at 900 × 650 with the tools column on "Sistema": the rectification
// panel's buttons below the column's viewport are not showing; Tab onto one
// of them scrolls the column until it lies inside; scrolled to its foot,
// "Configuración" shows and the top rows do not, and the desktop hears the
// showing state change.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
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

namespace a_la_vista_prueba {

namespace fs = std::filesystem;
namespace pwt = platform_window_testing;
namespace pgt = platform_gpu_testing;
using a11y_bus_test::eventually;
using a11y_bus_test::name_of;
using a11y_bus_test::Obj;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPaciencia = std::chrono::seconds(120);

// A push button as AT-SPI reads it now.
struct Boton {
  std::string nombre, id;  // the id names one node while the rows stand
  std::array<int, 4> caja{};  // x, y, width, height in the window
  bool showing = false, focused = false;
  int y1() const { return caja[1] + caja[3]; }
  int cx() const { return caja[0] + caja[2] / 2; }
  bool operator==(const Boton&) const = default;
};

void botones_bajo(AtspiAccessible* a, std::vector<Boton>& out) {
  for (auto& c : a11y_bus_test::children(a)) {
    if (!c) continue;
    AtspiAccessible* raw = c.get();
    atspi_accessible_clear_cache(raw);
    if (a11y_bus_test::role_name_of(raw) == "push button")
      out.push_back({name_of(raw), a11y_bus_test::take(atspi_accessible_get_accessible_id(raw, nullptr)),
                     a11y_bus_test::extents(raw), a11y_bus_test::has_state(raw, ATSPI_STATE_SHOWING),
                     a11y_bus_test::has_state(raw, ATSPI_STATE_FOCUSED)});
    botones_bajo(raw, out);
  }
}

std::vector<Boton> botones() {
  std::vector<Boton> out;
  if (const Obj app = a11y_bus_test::find_app("velmor")) botones_bajo(app.get(), out);
  return out;
}

const Boton* llamado(const std::vector<Boton>& v, const std::string& nombre) {
  for (const Boton& b : v)
    if (b.nombre == nombre) return &b;
  return nullptr;
}

// The tools column: its scroll bar's track spans the viewport's height at
// its right edge; the column starts where its section headers do.
struct Columna {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool contiene(const Boton& b) const { return b.cx() >= x0 && b.cx() < x1; }
  bool dentro(const Boton& b) const { return b.caja[1] >= y0 && b.y1() <= y1; }
  bool operator==(const Columna&) const = default;
};

// What libatspi's listener heard, copied out of its callback.
std::vector<std::pair<std::string, int>> oidos;
void al_oir(AtspiEvent* e, void*) {
  oidos.emplace_back(e->type ? e->type : "", e->detail1);
  g_boxed_free(ATSPI_TYPE_EVENT, e);
}

TEST(ALaVistaA11y, BelowTheFoldIsNotShowingAndFocusScrollsItIn) {
  a11y_bus_test::set_status("IsEnabled", true);
  const fs::path raiz = programa_entorno::dir_nuevo("velmor-a-la-vista");
  pwt::Child hijo = pwt::launch({VELMOR_APP_PROGRAMA, {}, programa_entorno::entorno_de(raiz)});
  const auto v = pwt::find_window(hijo, "^velmor .* canvas \\(fendrix\\)$", 120s);
  ASSERT_TRUE(v && pwt::wait_for_output(hijo, "primer-present", 1, 120s)) << hijo.output();
  const auto xdo = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    const auto r = pwt::run_command(args);
    ASSERT_EQ(r.exit_code, 0) << r.output;
  };
  xdo({"windowsize", "--sync", std::to_string(*v), "900", "650"});

  // "Sistema" clicked where AT-SPI places it, once the window is 650 high.
  ASSERT_TRUE(eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    const Obj marco = app ? a11y_bus_test::find_node(app.get(), "frame") : nullptr;
    const Obj t = app ? a11y_bus_test::find_node(app.get(), "page tab", "Sistema") : nullptr;
    if (!marco || !t || a11y_bus_test::extents(marco.get())[3] != 650) return false;
    const auto [x, y, w, h] = a11y_bus_test::extents(t.get());
    if (w <= 0) return false;
    xdo({"mousemove", "--sync", "--window", std::to_string(*v), std::to_string(x + w / 2), std::to_string(y + h / 2)});
    xdo({"click", "1"});
    return eventually([&] { return static_cast<bool>(a11y_bus_test::find_node(app.get(), "push button", "Configuración")); },
                      5s);
  }, kPaciencia)) << hijo.output();
  Columna col;
  std::vector<Boton> bs;
  std::string visto;  // what the last measure found, for a failure's message
  const auto medir = [&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    std::vector<Obj> barras;
    if (app) a11y_bus_test::find_all(app.get(), "slider", barras);
    bs = botones();
    const Boton* conf = llamado(bs, "Configuración");
    visto = std::to_string(barras.size()) + " sliders, " + std::to_string(bs.size()) + " buttons:";
    if (!conf) return false;
    visto += ", «Configuración» at " + std::to_string(conf->caja[0]) + "," + std::to_string(conf->caja[1]) + " " +
             std::to_string(conf->caja[2]) + "×" + std::to_string(conf->caja[3]);
    // The column's own bar: the one at the right of its section headers.
    for (const Obj& b : barras) {
      const auto [x, y, w, h] = a11y_bus_test::extents(b.get());
      visto += "; slider «" + name_of(b.get()) + "» at " + std::to_string(x) + "," + std::to_string(y) + " " +
               std::to_string(w) + "×" + std::to_string(h);
      if (name_of(b.get()) != "Barra de desplazamiento" || x < conf->caja[0] || x > conf->caja[0] + conf->caja[2] + 20)
        continue;
      col = {conf->caja[0] - 8, x + w, y, y + h};
      return h > 0 && col.y1 <= 650;
    }
    return false;
  };
  // The window at 900 × 650, the column's foot cut off by it. A walk takes
  // many calls, and a frame laid out anew while it runs serves its own nodes
  // under the numbers of the old ones: the measure that counts is one the
  // next measure repeats button for button.
  std::vector<std::string> debajo, ids_debajo, ids_dentro;
  ASSERT_TRUE(eventually([&] {
    if (!medir()) return false;
    const std::vector<Boton> antes = bs;
    const Columna col_antes = col;
    if (!medir() || bs != antes || !(col == col_antes)) return false;
    const Obj app = a11y_bus_test::find_app("velmor");
    const Obj marco = app ? a11y_bus_test::find_node(app.get(), "frame") : nullptr;
    if (marco) visto += "; the frame " + std::to_string(a11y_bus_test::extents(marco.get())[3]) + " high";
    return marco && a11y_bus_test::extents(marco.get())[3] == 650 && llamado(bs, "Configuración")->caja[1] >= col.y1;
  }, kPaciencia)) << visto << "\n" << hijo.output();

  // Every button of the column below its viewport lacks showing; those
  // wholly inside it have it.
  for (const Boton& b : bs) {
    if (!col.contiene(b)) continue;
    const std::string que = "«" + b.nombre + "» at y " + std::to_string(b.caja[1]);
    if (b.caja[1] >= col.y1) {
      EXPECT_FALSE(b.showing) << que << ", below the viewport ending at " << col.y1;
      debajo.push_back(b.nombre);
      ids_debajo.push_back(b.id);
    } else if (col.dentro(b)) {
      EXPECT_TRUE(b.showing) << que;
      ids_dentro.push_back(b.id);
    }
  }
  for (const char* nombre : {"sí", "Sin decidir", "Añadir afirmación", "Configuración"})
    EXPECT_NE(std::ranges::find(debajo, nombre), debajo.end()) << nombre << " is below the fold";

  // Tab until the focus lands on a button that was below the fold: the
  // column has scrolled it inside its viewport.
  AtspiEventListener* oyente = atspi_event_listener_new(al_oir, nullptr, nullptr);
  ASSERT_TRUE(atspi_event_listener_register(oyente, "object:state-changed:showing", nullptr));
  xdo({"windowfocus", "--sync", std::to_string(*v)});
  Boton enfocado;
  std::string previo;
  for (int i = 0; i < 200 && enfocado.nombre.empty(); ++i) {
    xdo({"key", "Tab"});
    std::vector<Boton> ahora;
    ASSERT_TRUE(eventually([&] {
      ahora = botones();
      for (const Boton& b : ahora)
        if (b.focused && b.id != previo) {
          previo = b.id;
          return true;
        }
      return false;
    }, kPaciencia)) << "Tab " << i << " moved the focus to no other button";
    for (const Boton& b : ahora)
      if (b.focused && std::ranges::find(ids_debajo, b.id) != ids_debajo.end()) enfocado = b;
  }
  ASSERT_FALSE(enfocado.nombre.empty()) << "Tab never reached a button below the fold";
  EXPECT_TRUE(eventually([&] {
    if (!medir()) return false;
    for (const Boton& b : bs)
      if (b.id == enfocado.id) enfocado = b;
    return enfocado.focused && col.dentro(enfocado) && enfocado.showing;
  }, kPaciencia)) << "«" << enfocado.nombre << "» at y " << enfocado.caja[1] << "–" << enfocado.y1()
                  << ", the viewport " << col.y0 << "–" << col.y1;

  // The wheel over the column to its foot.
  const int x = (col.x0 + col.x1) / 2, y = (col.y0 + col.y1) / 2;
  xdo({"mousemove", "--sync", "--window", std::to_string(*v), std::to_string(x), std::to_string(y)});
  std::string arriba;
  EXPECT_TRUE(eventually([&] {
    xdo({"click", "--repeat", "10", "--delay", "20", "5"});
    if (!medir()) return false;
    const Boton* conf = llamado(bs, "Configuración");
    if (!conf || !col.dentro(*conf) || !conf->showing) return false;
    // The top rows, in view at first and now above the viewport, lack showing.
    arriba.clear();
    for (const Boton& b : bs) {
      if (std::ranges::find(ids_dentro, b.id) == ids_dentro.end() || b.y1() > col.y0) continue;
      if (b.showing) return false;
      arriba += "«" + b.nombre + "» ";
    }
    return !arriba.empty();
  }, kPaciencia)) << hijo.output();
  EXPECT_NE(arriba.find("«Rectificador de hora»"), std::string::npos) << arriba;
  const pgt::Screenshot s = [&] {
    _XDisplay* d = XOpenDisplay(nullptr);
    pgt::Screenshot out = pgt::wait_for(d, *v, [](const pgt::Screenshot&) { return true; }, 15.0);
    XCloseDisplay(d);
    return out;
  }();
  pgt::save_png(s, "velmor_a_la_vista_a11y_pie");

  // The desktop heard rows go out of view and come into it.
  EXPECT_TRUE(eventually([&] {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    bool sale = false, entra = false;
    for (const auto& [tipo, d1] : oidos) {
      sale |= tipo == "object:state-changed:showing" && d1 == 0;
      entra |= tipo == "object:state-changed:showing" && d1 == 1;
    }
    return sale && entra;
  }, kPaciencia)) << oidos.size() << " events heard";
  g_object_unref(oyente);

  pwt::send_wm_delete_window(*v);
  EXPECT_EQ(pwt::wait_exit(hijo, 60s), 0) << hijo.output();
  EXPECT_EQ(pwt::count_occurrences(hijo.output(), "Validation Error"), 0u) << hijo.output();
  ::unlink(hijo.output_path.c_str());
  fs::remove_all(raiz);
}

}  // namespace a_la_vista_prueba
