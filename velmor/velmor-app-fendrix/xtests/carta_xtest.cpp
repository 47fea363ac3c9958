// The chart-data and bodies tiles of the Lima chart in a real window: the
// heading, the ascendant's sign glyph and the retrograde mark where the
// tiles' sizes put them, in their colours.
#include <gtest/gtest.h>

#include <cmath>

#include "fendrix_widget_testing_x/vitrina_x.hpp"
#include "ventana_apoyo.hpp"
#include "lima_1990.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_engine/engine.hpp"

namespace {

namespace x = fendrix_widget_testing::x;
using x::Rgb;
using ventana_test::distancia;
using ventana_test::kFondo;
using ventana_test::mas_cerca;


Rgb rgb8(const fendrix_compositor::Color& c) {
  return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}


// How far a pixel lies from the blends of the background and c (the
// antialiased edge of a stroke in c): 0 on the line between them.
int fuera_de_mezcla(Rgb p, Rgb c) {
  int peor = 255;
  for (int k = 0; k <= 64; ++k) {
    const double t = k / 64.0;
    auto m = [&](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    peor = std::min(peor, std::max({std::abs(p.r - m(kFondo.r, c.r)), std::abs(p.g - m(kFondo.g, c.g)),
                                    std::abs(p.b - m(kFondo.b, c.b))}));
  }
  return peor;
}

TEST(CartaVentana, EncabezadoYSignoDelAscendente) {
  const auto render = velmor_engine::compute(vistas_test::lima_1990());
  ASSERT_TRUE(render);
  const Rgb signo = rgb8(velmor_app_fendrix::view::sign_color(render->angles[0]));
  x::EnVentana w({"carta"});
  ASSERT_TRUE(w.lista());
  const Rgb acento{0x6e, 0x8c, 0xdc};
  const auto shot = w.captura([&](const x::Screenshot& s) { return mas_cerca(s, 12, 89, 200, 16, acento) <= 4; });
  x::EnVentana::guardar(shot, "velmor_app_carta");
  EXPECT_LE(mas_cerca(shot, 12, 89, 200, 16, acento), 4) << "the «Ángulos» heading";
  EXPECT_GT(mas_cerca(shot, 12, 71, 200, 6, acento), 20) << "nothing accent-coloured above it";
  EXPECT_LE(mas_cerca(shot, 106, 111, 14, 14, signo), 4) << x::texto(signo);
  int ajenos = 0;
  for (int y = 111; y < 125; ++y)
    for (int xx = 106; xx < 120; ++xx) ajenos += fuera_de_mezcla(shot.at(xx, y), signo) > 8;
  EXPECT_EQ(ajenos, 0) << "only the glyph's strokes over the background";
}

TEST(CartaVentana, MarcaDeRetrogrado) {
  const auto render = velmor_engine::compute(vistas_test::lima_1990());
  ASSERT_TRUE(render);
  int fila = -1, i = 0;
  for (const auto& l : render->layers)
    if (l.source == "natal" && l.kind == velmor_render::LayerKind::Bodies)
      for (const auto& g : l.glyphs) {
        if (g.retrograde && fila < 0) fila = i;
        ++i;
      }
  ASSERT_GE(fila, 0);
  x::EnVentana w({"cuerpos"});
  ASSERT_TRUE(w.lista());
  const Rgb rojo{0xdc, 0x6e, 0x6e};
  const int y = 8 + fila * 23, xr = 12 + 19 + 59 + 17 + 33;
  const auto shot = w.captura([&](const x::Screenshot& s) { return mas_cerca(s, xr, y, 14, 20, rojo) <= 8; });
  x::EnVentana::guardar(shot, "velmor_app_cuerpos");
  EXPECT_LE(mas_cerca(shot, xr, y, 14, 20, rojo), 8) << "the R of row " << fila;
  EXPECT_GT(mas_cerca(shot, xr - 33, y, 30, 20, rojo), 40) << "the house cell is not red";
}

}  // namespace
