// The astronomy panels in a real window: the sky of the Lima state (the
// header in the secondary colour, bodies above the horizon in the primary
// one, those below never brighter than the secondary), every other panel
// drawn, and the placeholder's first bar 60 % wide. Where the rows are
// comes from the same tile laid out on the headless frame.
#include <gtest/gtest.h>

#include "fendrix_widget_testing_x/vitrina_x.hpp"
#include "velmor_app_fendrix/astroview.hpp"
#include "ventana_apoyo.hpp"
#include "vistas_apoyo.hpp"

namespace {

namespace x = fendrix_widget_testing::x;
namespace av = velmor_app_fendrix::astroview;
using x::Rgb;
using ventana_test::distancia;
using ventana_test::kFondo;
using ventana_test::mas_cerca;

const Rgb kGrisDelCielo{0x8c, 0x98, 0xaa}, kClaroDelCielo{0xd6, 0xde, 0xe8};

// Whether any pixel of the box is brighter than c + tol in some channel.
bool mas_brillante(const x::Screenshot& s, const fendrix_layout::Rect& r, Rgb c, int tol) {
  for (int y = int(r.y); y < int(r.y + r.h); ++y)
    for (int xx = int(r.x); xx < int(r.x + r.w); ++xx) {
      const Rgb p = s.at(xx, y);
      if (p.r > c.r + tol || p.g > c.g + tol || p.b > c.b + tol) return true;
    }
  return false;
}
int cerca_en(const x::Screenshot& s, const fendrix_layout::Rect& r, Rgb c) {
  return mas_cerca(s, int(r.x), int(r.y), int(r.w), int(r.h), c);
}

TEST(AstroVentana, Cielo) {
  const auto estado = av::compute_astro(vistas_test::lima_1990(), false);
  vistas_test::Cuadro c(av::view_cielo<vistas_test::Msg>(estado, vistas_test::oscuro()), 360, 860);
  const auto filas = vistas_test::hijos(c, 0);
  ASSERT_EQ(filas.size(), 12u);
  const auto orden = av::cielo_ordenado(estado);
  std::size_t arriba = 0;
  while (arriba < orden.size() && orden[arriba].second.above_horizon) ++arriba;
  ASSERT_GT(arriba, 0u) << "the Lima morning has bodies up";
  ASSERT_LT(arriba, 10u) << "and bodies down";

  x::EnVentana w({"cielo"});
  ASSERT_TRUE(w.lista());
  const auto fila = [&](std::size_t i) { return *c.rect_de(filas[i]); };
  const auto shot = w.captura([&](const x::Screenshot& s) { return cerca_en(s, fila(2), kClaroDelCielo) <= 6; });
  x::EnVentana::guardar(shot, "velmor_app_cielo");
  EXPECT_LE(cerca_en(shot, fila(0), kGrisDelCielo), 8) << "the instant and the place";
  EXPECT_LE(cerca_en(shot, fila(1), kGrisDelCielo), 8) << "the header";
  EXPECT_FALSE(mas_brillante(shot, fila(1), kGrisDelCielo, 6)) << "nothing near the primary colour";
  for (std::size_t i = 0; i < 10; ++i) {
    if (i < arriba) {
      EXPECT_LE(cerca_en(shot, fila(2 + i), kClaroDelCielo), 6) << "row " << i << " above the horizon";
    } else {
      EXPECT_FALSE(mas_brillante(shot, fila(2 + i), kGrisDelCielo, 6)) << "row " << i << " below";
      EXPECT_LE(cerca_en(shot, fila(2 + i), kGrisDelCielo), 8) << "row " << i << " drawn";
    }
  }
}

// The other panels: their first two rows drawn where the layout puts them.
TEST(AstroVentana, OtrosPaneles) {
  const auto estado = av::compute_astro(vistas_test::lima_1990(), false);
  using Panel = vistas_test::Vista (*)(const av::AstroState&, const fendrix_theme::Theme&);
  const std::pair<const char*, Panel> paneles[] = {
      {"ortoocaso", &av::view_ortoocaso<vistas_test::Msg>}, {"sundial", &av::view_sundial<vistas_test::Msg>},
      {"mareas", &av::view_mareas<vistas_test::Msg>},       {"eclipses", &av::view_eclipses<vistas_test::Msg>},
      {"efemerides", &av::view_efemerides<vistas_test::Msg>}};
  for (const auto& [nombre, panel] : paneles) {
    SCOPED_TRACE(nombre);
    vistas_test::Cuadro c(panel(estado, vistas_test::oscuro()), 360, 860);
    const auto filas = vistas_test::hijos(c, 0);
    ASSERT_GE(filas.size(), 3u);
    const auto ultima = *c.rect_de(filas.back());
    x::EnVentana w({nombre});
    ASSERT_TRUE(w.lista());
    const auto shot = w.captura([&](const x::Screenshot& s) { return cerca_en(s, ultima, kGrisDelCielo) <= 8 ||
                                                                      cerca_en(s, ultima, kClaroDelCielo) <= 8; });
    x::EnVentana::guardar(shot, std::string("velmor_app_") + nombre);
    EXPECT_LE(cerca_en(shot, *c.rect_de(filas[0]), kGrisDelCielo), 8);
    EXPECT_TRUE(cerca_en(shot, ultima, kGrisDelCielo) <= 8 || cerca_en(shot, ultima, kClaroDelCielo) <= 8) << "the last row";
    EXPECT_GT(mas_cerca(shot, 0, int(ultima.y + ultima.h) + 4, 360, 40, kGrisDelCielo), 30) << "nothing under it";
  }
}

TEST(AstroVentana, Calculando) {
  x::EnVentana w({"calculando"});
  ASSERT_TRUE(w.lista());
  // Inner width 336 from x = 12; the first bar's rows 8 … 17.
  const int a55 = 12 + int(0.55 * 336), a65 = 12 + int(0.65 * 336);
  auto bien = [&](const x::Screenshot& s) {
    for (int y = 9; y < 17; ++y)
      if (distancia(s.at(a55, y), kFondo) < 3 || distancia(s.at(a65, y), kFondo) > 1) return false;
    return true;
  };
  const auto shot = w.captura(bien);
  x::EnVentana::guardar(shot, "velmor_app_calculando");
  for (int y = 9; y < 17; ++y) {
    EXPECT_GE(distancia(shot.at(a55, y), kFondo), 3) << "55 % inside the bar, row " << y;
    EXPECT_LE(distancia(shot.at(a65, y), kFondo), 1) << "65 % beyond it, row " << y;
  }
  EXPECT_GE(distancia(shot.at(200, 8 + 10 + 3 + 6), kFondo), 3) << "the second bar, full width";
  EXPECT_GE(distancia(shot.at(340, 8 + 10 + 3 + 6), kFondo), 3);
}

}  // namespace
