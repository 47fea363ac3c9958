// The gallery's scene "menu" in a real window: the titled menu at anchor
// (1100, 200), its panel at x 928 (200–441), the open submenu of row 5 on
// the left at x 666 (370–480), row 6 active (402–434). xdotool moves,
// clicks and presses keys; the log and the server's pixels are the oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using fendrix_widget_testing::x::cerca;
using fendrix_widget_testing::x::EnVentana;
using fendrix_widget_testing::x::Rgb;
using fendrix_widget_testing::x::Screenshot;
using fendrix_widget_testing::x::texto;

// The scene's colours: the panel, the accent, the active fill, and the
// base (70, 78, 96) under the backdrop's black at alpha 40.
const Rgb kPanel{22, 26, 36}, kAcento{110, 140, 220}, kActiva{58, 78, 128};
const Rgb kFondo{59, 66, 81};

int fila_y(int r) { return r < 5 ? 233 + 32 * r + 16 : 370 + 32 * (r - 5) + 16; }

bool suma_menor(Rgb a, Rgb b) { return a.r + a.g + a.b < b.r + b.g + b.b; }

bool registrado(const EnVentana& v, const std::string& s) {
  const auto r = v.registro();
  return std::find(r.begin(), r.end(), s) != r.end();
}

// Until `s` is logged (10 s at most).
bool esperar(const EnVentana& v, const std::string& s) {
  for (auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10); std::chrono::steady_clock::now() < fin;
       std::this_thread::sleep_for(std::chrono::milliseconds(20)))
    if (registrado(v, s)) return true;
  return registrado(v, s);
}

TEST(MenuVitrina, PanelsShadowActiveRowAndClicks) {
  EnVentana v({"menu"});
  ASSERT_TRUE(v.lista());
  v.mover(300, 700);
  const Screenshot s = v.captura([](const Screenshot& c) { return c.width >= 1200 && cerca(c.at(946, fila_y(6)), kAcento, 12); });
  v.guardar(s, "menu-vitrina");
  ASSERT_GE(s.width, 1200u);
  // The backdrop over the base, far from the panels.
  EXPECT_TRUE(cerca(s.at(300, 700), kFondo, 3)) << texto(s.at(300, 700));
  // The panel's left edge at x 928 (its one-pixel frame in panel_bg),
  // above the submenu; the backdrop just left of it.
  EXPECT_TRUE(cerca(s.at(928, 300), kPanel, 3)) << texto(s.at(928, 300));
  EXPECT_FALSE(cerca(s.at(925, 300), kPanel, 6)) << texto(s.at(925, 300));
  // The shadow: below the bottom edge (441), offset 7, a band darker than
  // the backdrop further down.
  EXPECT_TRUE(suma_menor(s.at(1060, 447), s.at(1060, 520))) << texto(s.at(1060, 447)) << " " << texto(s.at(1060, 520));
  EXPECT_TRUE(cerca(s.at(1060, 520), kFondo, 3)) << texto(s.at(1060, 520));
  // The submenu at x 666, on the left of the panel, at the height of row 5.
  EXPECT_TRUE(cerca(s.at(666, 430), kPanel, 3)) << texto(s.at(666, 430));
  EXPECT_FALSE(cerca(s.at(663, 430), kPanel, 6)) << texto(s.at(663, 430));
  // Row 6 active: its fill, and its accent bar at x 945–948 over 55 % of
  // its height (about 410–427); the submenu's shadow, which reaches past
  // the submenu's right edge at 934, darkens both a little.
  EXPECT_TRUE(cerca(s.at(946, fila_y(6)), kAcento, 12)) << texto(s.at(946, fila_y(6)));
  EXPECT_TRUE(cerca(s.at(946, 404), kActiva, 6)) << texto(s.at(946, 404)) << ": above the bar, the row's fill";
  EXPECT_TRUE(cerca(s.at(1050, fila_y(6)), kActiva, 6)) << texto(s.at(1050, fila_y(6)));
  EXPECT_FALSE(cerca(s.at(946, fila_y(0)), kAcento, 20)) << "no bar on the other rows";

  // Entering the submenu row; then clicks on an enabled row, a submenu row,
  // the disabled row and outside.
  v.mover(1100, fila_y(5));
  ASSERT_TRUE(esperar(v, "on_hover(true, 5)")) << v.salida();
  v.clic(1100, fila_y(0));
  ASSERT_TRUE(esperar(v, "on_pick(0)")) << v.salida();
  v.clic(800, 370 + 7 + 32 + 16);
  ASSERT_TRUE(esperar(v, "on_pick_sub(5, 1)")) << v.salida();
  v.clic(1100, fila_y(1));
  v.clic(300, 300);
  // The clicks' messages, the pointer-enter messages of the rows crossed
  // left out.
  const auto clics = [&] {
    std::vector<std::string> out;
    for (const std::string& t : v.registro())
      if (t.rfind("on_hover", 0) != 0) out.push_back(t);
    return out;
  };
  for (auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       clics().size() < 4 && std::chrono::steady_clock::now() < fin;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(clics(), (std::vector<std::string>{"on_pick(0)", "on_pick_sub(5, 1)", "on_close", "on_close"})) << v.salida();
  EXPECT_TRUE(registrado(v, "on_hover(false, 0)")) << v.salida();
  EXPECT_FALSE(registrado(v, "on_hover(false, 1)")) << "the disabled row sends nothing";
}

TEST(MenuVitrina, KeysMoveTheActiveRow) {
  EnVentana v({"menu"});
  ASSERT_TRUE(v.lista());
  v.mover(300, 700);
  (void)v.captura([](const Screenshot& c) { return c.width >= 1200 && cerca(c.at(946, fila_y(6)), kAcento, 12); });
  // Down from row 6 wraps over the separator-free end to row 0; Up twice
  // from 0 gives 6 then 5; "b" finds "Borrar"; End gives 6, Home 0.
  struct Paso {
    const char* tecla;
    const char* registro;
    int fila;
  };
  for (const Paso& p : {Paso{"Down", "step +1", 0}, Paso{"Up", "step -1", 6}, Paso{"Up", "step -1", 5},
                        Paso{"b", "type b", 2}, Paso{"End", "edge last", 6}, Paso{"Home", "edge first", 0}}) {
    const std::size_t n = v.registro().size();
    v.xdotool({"key", p.tecla});
    ASSERT_TRUE(v.esperar_registro(n + 1)) << v.salida();
    EXPECT_EQ(v.registro().back(), p.registro);
    const int y = fila_y(p.fila);
    const Screenshot s = v.captura([y](const Screenshot& c) { return cerca(c.at(946, y), kAcento, 12); });
    EXPECT_TRUE(cerca(s.at(946, y), kAcento, 12)) << p.tecla << ": " << texto(s.at(946, y));
  }
}

}  // namespace
