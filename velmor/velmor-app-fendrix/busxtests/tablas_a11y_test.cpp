// The whole program in a real window at 1200 × 860, read through libatspi
// as a screen reader reads it: the rows of the aspects and bodies tables of
// the sample chart say which aspect, bodies and signs they show, each row's
// name holding the names of its glyph cells; with a second chart open, the
// active document tab is the selected one, also once the other is clicked,
// and each tab's close button is named after its tab.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "client.hpp"
#include "programa_entorno.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"

namespace tablas_a11y_prueba {

namespace fs = std::filesystem;
namespace pwt = platform_window_testing;
using a11y_bus_test::children;
using a11y_bus_test::eventually;
using a11y_bus_test::has_state;
using a11y_bus_test::name_of;
using a11y_bus_test::Obj;
using a11y_bus_test::role_name_of;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPaciencia = std::chrono::seconds(120);

// One node as read: role, name, and the names of the pictures below it.
struct Leido {
  std::string rol, nombre;
  std::vector<std::string> dibujos;
  bool seleccionado = false;
  std::array<int, 4> caja{};
  bool operator==(const Leido&) const = default;
};

void dibujos_de(AtspiAccessible* a, std::vector<std::string>& out) {
  for (auto& c : children(a)) {
    if (!c) continue;
    if (role_name_of(c.get()) == "image") out.push_back(name_of(c.get()));
    dibujos_de(c.get(), out);
  }
}

void leer(AtspiAccessible* a, std::vector<Leido>& out) {
  for (auto& c : children(a)) {
    if (!c) continue;
    AtspiAccessible* raw = c.get();
    atspi_accessible_clear_cache(raw);
    Leido l{role_name_of(raw), name_of(raw), {}, has_state(raw, ATSPI_STATE_SELECTED), a11y_bus_test::extents(raw)};
    if (l.rol == "table row") dibujos_de(raw, l.dibujos);
    out.push_back(std::move(l));
    leer(raw, out);
  }
}

// The program's tree read twice in a row the same: a frame laid out anew
// during a walk serves its nodes under the old ones' numbers.
std::vector<Leido> arbol_estable(const std::function<bool(const std::vector<Leido>&)>& listo) {
  std::vector<Leido> nodos;
  eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    if (!app) return false;
    std::vector<Leido> antes;
    leer(app.get(), antes);
    nodos.clear();
    leer(app.get(), nodos);
    return nodos == antes && listo(nodos);
  }, kPaciencia);
  return nodos;
}

struct Programa {
  fs::path raiz = programa_entorno::dir_nuevo("velmor-tablas-a11y");
  pwt::Child hijo = pwt::launch({VELMOR_APP_PROGRAMA, {}, programa_entorno::entorno_de(raiz)});
  Programa() {
    const auto v = pwt::find_window(hijo, "^velmor .* canvas \\(fendrix\\)$", 120s);
    EXPECT_TRUE(v && pwt::wait_for_output(hijo, "primer-present", 1, 120s)) << hijo.output();
    ventana = v.value_or(0);
  }
  ~Programa() {
    if (ventana) {
      pwt::send_wm_delete_window(ventana);
      EXPECT_EQ(pwt::wait_exit(hijo, 60s), 0) << hijo.output();
    }
    ::unlink(hijo.output_path.c_str());
    fs::remove_all(raiz);
  }
  std::uint64_t ventana = 0;
};

class TablasA11y : public ::testing::Test {
 protected:
  void SetUp() override { a11y_bus_test::set_status("IsEnabled", true); }
};

// Found afresh and pressed until the press is taken: a node's number names
// another node once the frame is laid out anew.
void pulsar(const std::string& rol, const std::string& nombre) {
  EXPECT_TRUE(eventually([&] {
    const Obj app = a11y_bus_test::find_app("velmor");
    const Obj o = app ? a11y_bus_test::find_node(app.get(), rol, nombre) : nullptr;
    return o && a11y_bus_test::do_action(o.get(), "click");
  }, kPaciencia)) << rol << " «" << nombre << "»";
}

// The rows read after the node of that role and name, up to the next node of that role.
std::vector<Leido> filas_tras(const std::vector<Leido>& nodos, const std::string& rol, const std::string& nombre) {
  std::vector<Leido> out;
  auto it = std::ranges::find_if(nodos, [&](const Leido& l) { return l.rol == rol && l.nombre == nombre; });
  if (it == nodos.end()) return out;
  for (++it; it != nodos.end() && it->rol != rol; ++it)
    if (it->rol == "table row") out.push_back(*it);
  return out;
}

bool contiene(const std::string& s, const std::string& parte) { return s.find(parte) != std::string::npos; }

TEST_F(TablasA11y, AspectAndBodyRowsSayWhatTheyShow) {
  Programa p;
  ASSERT_TRUE(p.ventana);
  pulsar("push button", "Aspectos (geo · topo)");
  pulsar("push button", "Cuerpos");
  std::vector<Leido> aspectos, cuerpos;
  arbol_estable([&](const std::vector<Leido>& n) {
    aspectos = filas_tras(n, "push button", "Aspectos (geo · topo)");
    cuerpos = filas_tras(n, "push button", "Cuerpos");
    return aspectos.size() >= 10 && cuerpos.size() >= 10;
  });
  ASSERT_GE(aspectos.size(), 10u) << p.hijo.output();
  ASSERT_GE(cuerpos.size(), 10u);
  // Every row opens with what its glyphs draw: the aspect's row with its
  // two bodies either side of the aspect, the body's with the body, then its sign.
  for (const Leido& f : aspectos) {
    ASSERT_EQ(f.dibujos.size(), 5u) << f.nombre;  // aspect, body and sign, body and sign
    EXPECT_TRUE(f.nombre.starts_with(f.dibujos[1] + " " + f.dibujos[0] + " " + f.dibujos[3] + ", ")) << f.nombre;
  }
  for (const Leido& f : cuerpos) {
    ASSERT_EQ(f.dibujos.size(), 2u) << f.nombre;
    EXPECT_TRUE(f.nombre.starts_with(f.dibujos[0] + " en ")) << f.nombre;
    EXPECT_TRUE(contiene(f.nombre, "' " + f.dibujos[1])) << f.nombre;
  }
  // A few rows of the sample chart (Lima, 21 June 1990, 12:00).
  struct Conocida {
    const std::vector<Leido>* tabla;
    std::vector<std::string> palabras;
  };
  for (const Conocida& c : {Conocida{&aspectos, {"Marte sextil Luna", "orbe 0°35'", "aplicativo"}},
                            Conocida{&aspectos, {"Júpiter trígono Plutón", "orbe 1°58'"}},
                            Conocida{&aspectos, {"Mercurio conjunción Luna", "orbe 2°17'"}},
                            Conocida{&aspectos, {"Sol oposición Urano", "orbe 7°52'"}},
                            Conocida{&cuerpos, {"Sol en 0°03' Cáncer", "casa 10"}},
                            Conocida{&cuerpos, {"Mercurio en 17°12' Géminis", "casa 9", "en domicilio"}},
                            Conocida{&cuerpos, {"Saturno en 23°39' Capricornio", "retrógrado"}}}) {
    const bool hallada = std::ranges::any_of(*c.tabla, [&](const Leido& f) {
      return std::ranges::all_of(c.palabras, [&](const std::string& w) { return contiene(f.nombre, w); });
    });
    EXPECT_TRUE(hallada) << ::testing::PrintToString(c.palabras);
  }
}

// The document tabs as read: each a page tab whose next node is its close button.
struct Pestana {
  std::string nombre, cerrar;
  bool seleccionada = false;
  std::array<int, 4> caja{};
};
std::vector<Pestana> pestanas(const std::vector<Leido>& nodos) {
  std::vector<Pestana> out;
  for (std::size_t i = 0; i + 1 < nodos.size(); ++i)
    if (nodos[i].rol == "page tab" && nodos[i + 1].rol == "push button" && nodos[i + 1].nombre.starts_with("cerrar"))
      out.push_back({nodos[i].nombre, nodos[i + 1].nombre, nodos[i].seleccionado, nodos[i].caja});
  return out;
}

TEST_F(TablasA11y, TheActiveTabIsSelectedAndEachCloseButtonNamesItsTab) {
  Programa p;
  ASSERT_TRUE(p.ventana);
  // The library's copy of the sample chart opens in a second tab, the active one.
  pulsar("tree item", "Carta de muestra (Lima)");
  const auto leer_pestanas = [&](std::size_t activa) {
    std::vector<Pestana> t;
    arbol_estable([&](const std::vector<Leido>& n) {
      t = pestanas(n);
      return t.size() == 2 && t[activa].seleccionada;
    });
    return t;
  };
  for (const std::size_t activa : {std::size_t{1}, std::size_t{0}}) {
    SCOPED_TRACE(activa);
    const std::vector<Pestana> t = leer_pestanas(activa);
    std::string leidas;
    for (const Pestana& x : t) leidas += "«" + x.nombre + "»" + (x.seleccionada ? " selected" : "") + " | " + x.cerrar + "\n";
    ASSERT_EQ(t.size(), 2u) << leidas << p.hijo.output();
    for (std::size_t i = 0; i < t.size(); ++i) {
      EXPECT_EQ(t[i].seleccionada, i == activa) << leidas;
      EXPECT_EQ(t[i].cerrar, "cerrar " + t[i].nombre);
    }
    if (activa == 1) {
      // The first tab clicked with the pointer takes the selection.
      const auto [x, y, w, h] = t[0].caja;
      const auto r = pwt::run_command({"xdotool", "mousemove", "--sync", "--window", std::to_string(p.ventana),
                                       std::to_string(x + w / 2), std::to_string(y + h / 2), "click", "1"});
      EXPECT_EQ(r.exit_code, 0) << r.output;
    }
  }
}

}  // namespace tablas_a11y_prueba
