// The gallery's scene "arbol" in a real window: the navigation tree's
// configuration (rows of 26, indent 16, guides, inside a 400-high scroll
// area at (100, 100), 300 wide); rows start at y 104 (the tree's padding),
// row r spans 104 + 26 r to 130 + 26 r, and a row of depth d has its toggle
// at x 108 + 16 d to 124 + 16 d. The depths run 0 1 2 3 3 2 3 1 2 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using fendrix_widget_testing::x::cerca;
using fendrix_widget_testing::x::EnVentana;
using fendrix_widget_testing::x::Rgb;
using fendrix_widget_testing::x::Screenshot;
using fendrix_widget_testing::x::texto;

const Rgb kFondo{22, 26, 36}, kElegida{58, 78, 128}, kGuia{46, 54, 70}, kEncima{36, 44, 60};

int fila_y(int r) { return 104 + 26 * r + 13; }

bool contiene(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// The guide of level 0 of row r near its top (clear of the toggle's glyph):
// a one-pixel line at x 115.0 shares itself between columns 114 and 115,
// so the two columns' excess over the row's background is the guide's.
bool guia_en(const Screenshot& s, int r) {
  const int y = 104 + 26 * r + 3;
  const Rgb a = s.at(114, y), b = s.at(115, y);
  return cerca(Rgb{a.r + b.r - kFondo.r, a.g + b.g - kFondo.g, a.b + b.b - kFondo.b}, kGuia, 4);
}

TEST(ArbolVitrina, RowsGuidesBarClicksAndCollapse) {
  EnVentana v({"arbol"});
  ASSERT_TRUE(v.lista());
  v.mover(700, 700);
  const Screenshot s = v.captura([](const Screenshot& c) { return c.width > 400 && cerca(c.at(350, fila_y(2)), kElegida); });
  v.guardar(s, "arbol-vitrina");
  ASSERT_GT(s.width, 400u);
  EXPECT_TRUE(cerca(s.at(350, fila_y(2)), kElegida)) << texto(s.at(350, fila_y(2)));
  EXPECT_TRUE(cerca(s.at(350, fila_y(1)), kFondo)) << texto(s.at(350, fila_y(1)));
  // The guide of row 1 (depth 1) at x + 15 = 115, in the guide colour.
  EXPECT_TRUE(guia_en(s, 1)) << texto(s.at(114, 133)) << " " << texto(s.at(115, 133));
  EXPECT_FALSE(guia_en(s, 0)) << "depth 0 draws no guide";
  // Row 5's bar at y + 24.5 (row 5 spans 234–260): mezclar(guide, bar end,
  // 0.6) at alpha 0.22 + 0.78 · 0.6 over the row's background.
  const Rgb barra = s.at(250, 258);
  EXPECT_TRUE(cerca(barra, Rgb{65, 81, 121}, 4)) << texto(barra);
  EXPECT_TRUE(cerca(s.at(250, 252), kFondo)) << "the bar is thin";

  // Hover, right click and double click on row 3; the label of row 1 and
  // the toggle of row 0.
  v.mover(300, fila_y(3));
  const Screenshot h = v.captura([](const Screenshot& c) { return cerca(c.at(350, fila_y(3)), kEncima); });
  EXPECT_TRUE(cerca(h.at(350, fila_y(3)), kEncima)) << texto(h.at(350, fila_y(3)));
  v.clic(300, fila_y(3), 3);
  ASSERT_TRUE(v.esperar_registro(1)) << v.salida();
  EXPECT_EQ(v.registro().back(), "contexto Nodo 3");
  v.xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  for (auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       !contiene(v.registro(), "doble Nodo 3") && std::chrono::steady_clock::now() < fin;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(contiene(v.registro(), "doble Nodo 3")) << v.salida();
  EXPECT_TRUE(contiene(v.registro(), "activar Nodo 3")) << v.salida();
  const std::size_t antes = v.registro().size();
  v.clic(250, fila_y(1));
  ASSERT_TRUE(v.esperar_registro(antes + 1)) << v.salida();
  EXPECT_EQ(v.registro().back(), "activar Nodo 1");
  v.clic(116, fila_y(0));
  ASSERT_TRUE(v.esperar_registro(antes + 2)) << v.salida();
  EXPECT_EQ(v.registro().back(), "plegar Nodo 0");
  // Node 0's branch (nodes 1–9) is gone: row 1 is now node 10, at depth 0.
  v.mover(700, 700);
  const Screenshot plegado = v.captura([](const Screenshot& c) { return !guia_en(c, 1); });
  v.guardar(plegado, "arbol-vitrina-plegado");
  EXPECT_FALSE(guia_en(plegado, 1));
  EXPECT_TRUE(cerca(plegado.at(350, fila_y(2)), kFondo)) << "the selected node 2 is hidden";

  // One wheel click down over the tree.
  v.rueda(250, 300, 5);
  ASSERT_TRUE(v.esperar_registro(antes + 3)) << v.salida();
  EXPECT_EQ(v.registro().back(), "+48");
}

}  // namespace
