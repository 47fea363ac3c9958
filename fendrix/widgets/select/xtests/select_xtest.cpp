// The gallery's scene "select" in a real window: the drop-down at (100,
// 100), 320 wide and 604 high (header 38 + twelve rows of 46 + 14); the
// header at 107–141, then the rows, shrunk to about 44.3 each, row r from
// about 143 + 46.3 r. Row 1 starts highlighted; row 0 carries the text pill
// "Nuevo" (tone 1) at the row's right end, 403.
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

const Rgb kActiva{58, 78, 128}, kPanel{22, 26, 36}, kPildora{70, 180, 110}, kBusca{30, 36, 50}, kEncima{36, 44, 60};

int fila_y(int r) { return int(143.0f + 46.33f * float(r) + 22.0f); }

TEST(SelectVitrina, HeaderHighlightBadgeAndClicks) {
  EnVentana v({"select"});
  ASSERT_TRUE(v.lista());
  v.mover(900, 700);
  const Screenshot s = v.captura([](const Screenshot& c) { return c.width >= 1200 && cerca(c.at(330, fila_y(1)), kActiva); });
  v.guardar(s, "select-vitrina");
  ASSERT_GE(s.width, 1200u);
  EXPECT_TRUE(cerca(s.at(100, 400), kPanel, 3)) << texto(s.at(100, 400)) << ": the panel's left edge";
  EXPECT_TRUE(cerca(s.at(300, 124), kBusca, 3)) << texto(s.at(300, 124)) << ": the search header";
  EXPECT_TRUE(cerca(s.at(330, fila_y(1)), kActiva, 3)) << texto(s.at(330, fila_y(1)));
  EXPECT_FALSE(cerca(s.at(330, fila_y(0)), kActiva, 10)) << texto(s.at(330, fila_y(0)));
  EXPECT_TRUE(cerca(s.at(400, fila_y(0)), kPildora, 3)) << texto(s.at(400, fila_y(0))) << ": the pill's tone";

  // The pointer on row 3 highlights it (the scene applies on_hover), the
  // hover fill showing while the pointer stays; a click picks item 3; the
  // disabled row 10 and the outside close.
  v.mover(330, fila_y(3));
  ASSERT_TRUE(v.esperar_registro(1)) << v.salida();
  EXPECT_EQ(v.registro().back(), "on_hover(3)");
  const Screenshot h = v.captura([](const Screenshot& c) { return !cerca(c.at(330, fila_y(1)), kActiva, 10); });
  EXPECT_FALSE(cerca(h.at(330, fila_y(1)), kActiva, 10)) << texto(h.at(330, fila_y(1)));
  EXPECT_TRUE(cerca(h.at(330, fila_y(3)), kEncima, 3)) << texto(h.at(330, fila_y(3)));
  v.mover(900, 700);
  const Screenshot a = v.captura([](const Screenshot& c) { return cerca(c.at(330, fila_y(3)), kActiva); });
  EXPECT_TRUE(cerca(a.at(330, fila_y(3)), kActiva, 3)) << texto(a.at(330, fila_y(3)));
  v.clic(330, fila_y(3));
  ASSERT_TRUE(v.esperar_registro(3)) << v.salida();
  EXPECT_EQ(v.registro()[1], "on_hover(3)");
  EXPECT_EQ(v.registro()[2], "on_pick(3)");
  v.clic(330, fila_y(10));
  ASSERT_TRUE(v.esperar_registro(4)) << v.salida();
  EXPECT_EQ(v.registro().back(), "on_close") << "the disabled row sends nothing of its own";
  v.clic(900, 300);
  ASSERT_TRUE(v.esperar_registro(5)) << v.salida();
  EXPECT_EQ(v.registro().back(), "on_close");
}

}  // namespace
