// The gallery's scene "cajon" in a real window: the 300 × 600 drawer at the
// left (header row y 0 to 38, rule at 39; search button centred at (247, 19),
// layout button at (279, 19)) and the four-group popup at (320, 60). xdotool
// clicks and types; the log and the server's pixels are the oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using fendrix_widget_testing::x::cerca;
using fendrix_widget_testing::x::EnVentana;
using fendrix_widget_testing::x::Rgb;
using fendrix_widget_testing::x::texto;

Rgb rgb(fendrix_theme::Color c) {
  auto b = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b)};
}
Rgb mezcla(Rgb fondo, Rgb tinta, double a) {
  auto m = [a](int f, int t) { return int(std::lround(a * t + (1.0 - a) * f)); };
  return {m(fondo.r, tinta.r), m(fondo.g, tinta.g), m(fondo.b, tinta.b)};
}
int luz(Rgb c) { return c.r + c.g + c.b; }

TEST(RagSidebarVitrina, DrawerSearchLayoutAndPopup) {
  const fendrix_theme::Theme t = fendrix_theme::Theme::default_();
  const Rgb header = rgb(t.bg_panel_alt), borde = rgb(t.border), panel = rgb(t.bg_panel), boton = rgb(t.bg_button);
  EnVentana v({"cajon"});
  ASSERT_TRUE(v.lista()) << v.salida();
  v.mover(700, 700);
  const auto shot = v.captura([&](const auto& s) { return s.width >= 600 && cerca(s.at(100, 39), borde, 4); });
  v.guardar(shot, "rag-sidebar-cajon");
  ASSERT_GE(shot.width, 600u);
  // The header row in bg_panel_alt, lighter at its top (the sheen); the rule.
  EXPECT_TRUE(cerca(shot.at(100, 19), header, 3)) << texto(shot.at(100, 19));
  EXPECT_GT(luz(shot.at(100, 1)), luz(shot.at(100, 19))) << texto(shot.at(100, 1));
  EXPECT_TRUE(cerca(shot.at(100, 39), borde, 4)) << texto(shot.at(100, 39));
  // The halo's tint (text_muted at 49/255 over the button) near the settings icon.
  const Rgb halo = mezcla(boton, rgb(t.fg_muted), 49.0 / 255.0);
  bool tinte = false;
  for (int dy = -6; dy <= 6 && !tinte; ++dy)
    for (int dx = -6; dx <= 6 && !tinte; ++dx)
      if (dx * dx + dy * dy <= 36 && cerca(shot.at(279 + dx, 19 + dy), halo, 3)) tinte = true;
  EXPECT_TRUE(tinte) << texto(halo);
  // The popup card's 1-px border and its selected segments in bg_panel
  // ("Adentro" first in row 0, "Fijo" second in row 1; a faint gloss over them).
  EXPECT_TRUE(cerca(shot.at(320, 150), borde, 6)) << texto(shot.at(320, 150));
  EXPECT_TRUE(cerca(shot.at(420, 112), panel, 8)) << texto(shot.at(420, 112));
  EXPECT_TRUE(cerca(shot.at(500, 141), panel, 8)) << texto(shot.at(500, 141));

  std::size_t n = 0;
  v.clic(247, 19);
  ASSERT_TRUE(v.esperar_registro(++n)) << v.salida();
  EXPECT_EQ(v.registro().back(), "SetSearchOpen(true)");
  // The next frame shows the focused box: its border in border_focus.
  const Rgb foco = rgb(t.border_focus);
  auto caja_enfocada = [&](const auto& s) {
    for (int x = 20; x <= 200; x += 4)
      for (int y = 3; y <= 10; ++y)
        if (cerca(s.at(x, y), foco, 12)) return true;
    return false;
  };
  v.mover(700, 700);
  const auto abierta = v.captura([&](const auto& s) { return s.width >= 600 && caja_enfocada(s); });
  v.guardar(abierta, "rag-sidebar-cajon-buscador");
  EXPECT_TRUE(caja_enfocada(abierta)) << texto(abierta.at(100, 5));
  // Typed keys edit the open box: one SearchInput per press, and the text
  // drawn in fg_text (the caret alone, one or two columns, before; the
  // placeholder is in another colour).
  const Rgb tinta = rgb(t.fg_text);
  auto columnas_de_texto = [&](const auto& s) {
    int cols = 0;
    for (int x = 20; x <= 200; ++x) {
      bool hay = false;
      for (int y = 8; y <= 30 && !hay; ++y) hay = cerca(s.at(x, y), tinta, 40);
      cols += hay;
    }
    return cols;
  };
  EXPECT_LE(columnas_de_texto(abierta), 3);
  v.xdotool({"type", "sol"});
  n += 3;
  ASSERT_TRUE(v.esperar_registro(n)) << v.salida();
  {
    const auto r = v.registro();
    EXPECT_EQ(std::vector<std::string>(r.end() - 3, r.end()), std::vector<std::string>(3, "SearchInput"));
  }
  const auto escrita = v.captura([&](const auto& s) { return s.width >= 600 && columnas_de_texto(s) >= 10; });
  v.guardar(escrita, "rag-sidebar-cajon-sol");
  EXPECT_GE(columnas_de_texto(escrita), 10);
  EXPECT_LE(columnas_de_texto(escrita), 40);
  v.clic(247, 19);
  ASSERT_TRUE(v.esperar_registro(++n)) << v.salida();
  EXPECT_EQ(v.registro().back(), "ClearSearch");

  v.clic(279, 19);
  ASSERT_TRUE(v.esperar_registro(++n)) << v.salida();
  EXPECT_EQ(v.registro().back(), "ToggleLayoutMenu");
  const Rgb acento = rgb(t.accent);
  auto engranaje_acento = [&](const auto& s) {
    for (int y = 10; y <= 28; ++y)
      for (int x = 270; x <= 288; ++x)
        if (cerca(s.at(x, y), acento, 24)) return true;
    return false;
  };
  v.mover(700, 700);
  const auto menu = v.captura([&](const auto& s) { return s.width >= 600 && engranaje_acento(s); });
  v.guardar(menu, "rag-sidebar-cajon-menu");
  EXPECT_TRUE(engranaje_acento(menu)) << "the settings icon in the accent";
  // "Autoesconde", the second segment of the third row.
  v.clic(510, 163);
  ASSERT_TRUE(v.esperar_registro(++n)) << v.salida();
  EXPECT_EQ(v.registro().back(), "SetAutoHide(true)");
}

}  // namespace
