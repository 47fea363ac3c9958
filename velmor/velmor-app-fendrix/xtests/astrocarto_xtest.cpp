// The astro-cartography tile of the Lima chart in a real window (gallery
// scene "astrocarto", its map 800 × 500 at (8, 8), zoom 1): the birth place,
// the sea, the Sun's MC column and the legend line under the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "astrocarto_apoyo.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_testing_x/vitrina_x.hpp"
#include "kirvan_geo_core/basemap.hpp"
#include "lima_1990.hpp"
#include "velmor_app_fendrix/astrocarto.hpp"
#include "velmor_engine/engine.hpp"
#include "ventana_apoyo.hpp"

namespace astrocarto_xtest {

namespace x = fendrix_widget_testing::x;
namespace ac = velmor_app_fendrix::astrocarto;
namespace d = velmor_app_fendrix::astrocarto::detail;
using astrocarto_apoyo::pixel_de;
using x::Rgb;
using ventana_test::distancia;
using ventana_test::kFondo;
using ventana_test::mas_cerca;

const Rgb kMar{0x12, 0x16, 0x1e}, kSecundario{0x8c, 0x98, 0xaa}, kSol{255, 200, 60};

// c over b at alpha a (255ths), rounded.
Rgb sobre(Rgb b, Rgb c, int a) {
  auto canal = [&](int bajo, int v) { return int(std::lround(bajo + (v - bajo) * a / 255.0)); };
  return {canal(b.r, c.r), canal(b.g, c.g), canal(b.b, c.b)};
}

TEST(AstrocartoVentana, MapaDeLimaYLeyenda) {
  const velmor_model::Chart chart = vistas_test::lima_1990();
  auto render = velmor_engine::compose(chart, 0, {});
  ASSERT_TRUE(render);
  const auto theme = *fendrix_theme::Theme::by_name("Dark");
  const auto plan = d::planear(ac::preparar(chart, *render, theme, 1.0f, 0, 0), {8, 8, 800, 500},
                               kirvan_geo_core::basemap::world_base());
  ASSERT_TRUE(plan);
  ASSERT_DOUBLE_EQ(plan->s, 2.5);
  ASSERT_DOUBLE_EQ(plan->oy, 58.0);
  const auto [lx, ly] = pixel_de(*plan, -77.0428, -12.0464);
  const Rgb lugar = sobre(sobre(kMar, kSecundario, 38), {255, 255, 255}, 230);
  x::EnVentana w({"astrocarto"});
  ASSERT_TRUE(w.lista());
  const auto shot = w.captura([&](const x::Screenshot& s) { return distancia(s.at(int(lx), int(ly)), lugar) <= 4; });
  x::EnVentana::guardar(shot, "velmor_app_astrocarto");
  EXPECT_LE(distancia(shot.at(int(lx), int(ly)), lugar), 4) << "the birth place over Lima's land, " << x::texto(shot.at(int(lx), int(ly)));
  const auto [sx, sy] = pixel_de(*plan, -110.0, -45.0);
  ASSERT_GT(astrocarto_apoyo::distancia_a_lineas(*plan, sx, sy), 12.0);
  EXPECT_LE(distancia(shot.at(int(sx), int(sy)), kMar), 1) << "the South Pacific, " << x::texto(shot.at(int(sx), int(sy)));
  // The Sun's MC, its strongest pixel across the line in each row where no
  // other body's line comes within 4 px (the same tolerance as rasterised).
  const auto mc = astrocarto_apoyo::de_capa(*plan, d::Capa::NatalMC, "sun");
  ASSERT_EQ(mc.size(), 1u);
  const double xs = plan->ox + astrocarto_apoyo::primero(*mc[0]).x * plan->s;
  int filas = 0, peor = 0;
  for (int y = int(plan->oy) + 4; y < int(plan->oy + 160 * plan->s) - 4; y += 7) {
    if (astrocarto_apoyo::distancia_a_lineas(*plan, xs, y, astrocarto_apoyo::no_es_otro_cuerpo) < 4.0) continue;
    peor = std::max(peor, mas_cerca(shot, int(xs) - 2, y, 5, 1, kSol));
    ++filas;
  }
  EXPECT_GT(filas, 20);
  EXPECT_LE(peor, 10) << "the Sun's MC at x " << xs;
  // The legend: secondary text in the 13-px line under the map (y 512 to
  // 525), and nothing of it in the gap above.
  EXPECT_LE(mas_cerca(shot, 8, 512, 400, 13, kSecundario), 24) << "the legend's text";
  int tinta = 0;
  for (int y = 512; y < 525; ++y)
    for (int xx = 8; xx < 408; ++xx) tinta += distancia(shot.at(xx, y), kFondo) > 40;
  EXPECT_GT(tinta, 150) << "a line of text, not a stray pixel";
  EXPECT_GT(mas_cerca(shot, 8, 509, 400, 2, kSecundario), 40) << "the gap between map and legend";
  EXPECT_LE(distancia(shot.at(600, 540), kFondo), 2) << "the window below the tile";
}

}  // namespace astrocarto_xtest
