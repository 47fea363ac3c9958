// The gallery's calendar scenes in a real window (vitrina/calendario.cpp):
// grid cells at (48 + 32 col, 136 + 32 row), Monday first, driven by
// xdotool, with the log and the server's pixels as the oracle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using fendrix_widget_testing::x::cerca;
using fendrix_widget_testing::x::EnVentana;
using fendrix_widget_testing::x::Rgb;
using fendrix_widget_testing::x::Screenshot;
using fendrix_widget_testing::x::texto;

const Rgb kSeleccion{110, 140, 220}, kFondo{22, 26, 36}, kTinta{14, 16, 22};

// Top-left corner of the cell of a March 2024 day (the 1st is a Friday).
std::pair<int, int> celda(int dia) {
  const int i = 4 + dia - 1;
  return {48 + 32 * (i % 7), 136 + 32 * (i / 7)};
}

TEST(CalendarioVitrina, PixelsAndClicks) {
  EnVentana v({"calendario"});
  ASSERT_TRUE(v.lista());
  v.mover(700, 700);
  const auto [x5, y5] = celda(5);
  const Screenshot s = v.captura([&](const Screenshot& c) { return c.width > 300 && cerca(c.at(x5 + 4, y5 + 4), kSeleccion, 3); });
  v.guardar(s, "calendario-vitrina");
  ASSERT_GT(s.width, 300u);
  // The selected 5th: its fill, and the dot centred 5.28 above its bottom
  // in the selected text colour.
  EXPECT_TRUE(cerca(s.at(x5 + 4, y5 + 4), kSeleccion, 3)) << texto(s.at(x5 + 4, y5 + 4));
  EXPECT_TRUE(cerca(s.at(x5 + 16, y5 + 27), kTinta, 6)) << texto(s.at(x5 + 16, y5 + 27));
  // Today, the 12th: a 1-px ring inside its cell around the calendar's fill.
  const auto [x12, y12] = celda(12);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{x12, y12 + 16}, {x12 + 31, y12 + 16}, {x12 + 16, y12}, {x12 + 16, y12 + 31}})
    EXPECT_TRUE(cerca(s.at(x, y), kSeleccion, 12)) << x << "," << y << " " << texto(s.at(x, y));
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{x12 + 2, y12 + 16}, {x12 + 4, y12 + 4}, {x12 + 16, y12 + 2}})
    EXPECT_TRUE(cerca(s.at(x, y), kFondo, 3)) << x << "," << y << " " << texto(s.at(x, y));
  // The 20th's dot in the mark colour at (cell centre, bottom − 5.28), and
  // the cell's fill clear of it.
  const auto [x20, y20] = celda(20);
  EXPECT_TRUE(cerca(s.at(x20 + 16, y20 + 26), kSeleccion, 12)) << texto(s.at(x20 + 16, y20 + 26));
  EXPECT_TRUE(cerca(s.at(x20 + 16, y20 + 31), kFondo, 3)) << texto(s.at(x20 + 16, y20 + 31));
  EXPECT_TRUE(cerca(s.at(x20 + 4, y20 + 26), kFondo, 3)) << texto(s.at(x20 + 4, y20 + 26));

  // The 20th, "‹" (month row at y 80), "⟪" (year row at y 48).
  v.clic(x20 + 16, y20 + 16);
  ASSERT_TRUE(v.esperar_registro(1)) << v.salida();
  v.clic(64, 96);
  ASSERT_TRUE(v.esperar_registro(2)) << v.salida();
  v.clic(64, 64);
  ASSERT_TRUE(v.esperar_registro(3)) << v.salida();
  EXPECT_EQ(v.registro(), (std::vector<std::string>{"pick 2024-03-20", "nav 2024 2", "nav 2014 3"})) << v.salida();
}

TEST(CalendarioVitrina, RangeLimitsAndTheBand) {
  EnVentana v({"calendario-rango"});
  ASSERT_TRUE(v.lista());
  v.mover(700, 700);
  const auto [x14, y14] = celda(14);
  const Rgb banda{44, 55, 82};  // (110, 140, 220) at alpha 64/255 over the calendar's fill
  const Screenshot s = v.captura([&](const Screenshot& c) { return c.width > 300 && cerca(c.at(x14 + 4, y14 + 4), banda, 3); });
  v.guardar(s, "calendario-rango-vitrina");
  EXPECT_TRUE(cerca(s.at(x14 + 4, y14 + 4), banda, 3)) << texto(s.at(x14 + 4, y14 + 4));
  const auto [x18, y18] = celda(18);
  EXPECT_TRUE(cerca(s.at(x18 + 4, y18 + 4), kSeleccion, 3)) << "an end " << texto(s.at(x18 + 4, y18 + 4));
  // The band has square corners inside the range: the 13th's corner pixel is banded too.
  const auto [x13, y13] = celda(13);
  EXPECT_TRUE(cerca(s.at(x13, y13), banda, 3)) << texto(s.at(x13, y13));

  // The 5th lies before the minimum: nothing. The 20th and the 25th make a new range.
  const auto [x5, y5] = celda(5);
  v.clic(x5 + 16, y5 + 16);
  const auto [x20, y20] = celda(20);
  v.clic(x20 + 16, y20 + 16);
  ASSERT_TRUE(v.esperar_registro(1)) << v.salida();
  const auto [x25, y25] = celda(25);
  v.clic(x25 + 16, y25 + 16);
  ASSERT_TRUE(v.esperar_registro(2)) << v.salida();
  EXPECT_EQ(v.registro(), (std::vector<std::string>{"rango 2024-03-20", "rango 2024-03-25"})) << v.salida();
  const auto [x22, y22] = celda(22);
  const Screenshot t = v.captura([&](const Screenshot& c) { return cerca(c.at(x22 + 4, y22 + 4), banda, 3); });
  v.guardar(t, "calendario-rango-vitrina-despues");
  EXPECT_TRUE(cerca(t.at(x22 + 4, y22 + 4), banda, 3)) << texto(t.at(x22 + 4, y22 + 4));
  EXPECT_TRUE(cerca(t.at(x14 + 4, y14 + 4), kFondo, 3)) << "the old band is gone " << texto(t.at(x14 + 4, y14 + 4));

  // "‹" (x 48–80) is disabled: February lies before the minimum. "›" (x 240–272) shows April.
  v.clic(64, 96);
  v.clic(256, 96);
  ASSERT_TRUE(v.esperar_registro(3)) << v.salida();
  EXPECT_EQ(v.registro().back(), "nav 2024 4") << v.salida();
}

}  // namespace
