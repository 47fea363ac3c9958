// The aspects tile, its empty state and the box graph in a real window:
// the strength bar blended at its alpha, the motion icon where the cells'
// widths put it, the animation above the empty text, the grid's boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "fendrix_widget_testing_x/vitrina_x.hpp"
#include "ventana_apoyo.hpp"
#include "lima_1990.hpp"
#include "velmor_app_fendrix/view/aspectos.hpp"
#include "velmor_app_fendrix/view/cualidades.hpp"
#include "velmor_engine/engine.hpp"

namespace {

namespace x = fendrix_widget_testing::x;
namespace v = velmor_app_fendrix::view;
using x::Rgb;
using ventana_test::distancia;
using ventana_test::kFondo;
using ventana_test::mas_cerca;

const Rgb kSecundario{0x8c, 0x98, 0xaa}, kTexto{0xd6, 0xde, 0xe8}, kCaja{0x12, 0x16, 0x1e};



// Composes the Lima chart, with the topocentric overlay on request. A failure is recorded and an
// empty model returned, so the callers' own assertions on rows or bodies stop them before they
// index anything.
velmor_render::RenderModel lima(bool topo) {
  std::vector<velmor_engine::PipelineRequest> r;
  if (topo) r.push_back({velmor_engine::PipelineRequest::Topocentric{}});
  auto m = velmor_engine::compose(vistas_test::lima_1990(), 0, r);
  EXPECT_TRUE(m);
  return m ? *m : velmor_render::RenderModel{};
}

TEST(AspectosVentana, BarraEIconoDeLaPrimeraFila) {
  const auto filas = v::asp_rows_sorted(lima(true).aspect_summary);
  ASSERT_FALSE(filas.empty());
  // The first row with a natal orb carries a motion icon.
  std::size_t natal = 0;
  while (natal < filas.size() && !filas[natal].applying) ++natal;
  ASSERT_LT(natal, filas.size());
  ASSERT_TRUE(filas[natal].orb_topo) << "a row with a difference, cut before the icon";
  ASSERT_LT(natal, filas.size());
  const auto c = v::asp_bar_color(filas[0]);
  // The colour expected on screen: a full channel over a ground of 15 at alpha 0.5 gives 15 + 240
  // × 0.5 = 135.
  auto mezcla = [&](float canal, int fondo) { return int(std::lround(fondo + (canal * 255 - fondo) * c.a)); };
  const Rgb barra{mezcla(c.r, kFondo.r), mezcla(c.g, kFondo.g), mezcla(c.b, kFondo.b)};
  x::EnVentana w({"aspectos"});
  ASSERT_TRUE(w.lista());
  // The probe lies inside the bar, away from its rounded corners, so edge blending can't disturb
  // it.
  const auto shot = w.captura([&](const x::Screenshot& s) { return distancia(s.at(14, 37), barra) <= 3; });
  x::EnVentana::guardar(shot, "velmor_app_aspectos");
  // The bar's inside, its antialiased rounded corners left out.
  for (int y = 31; y < 43; ++y)
    for (int xx = (y < 32 || y > 41) ? 13 : 12; xx < ((y < 32 || y > 41) ? 15 : 16); ++xx) EXPECT_LE(distancia(shot.at(xx, y), barra), 3) << xx << "," << y << " " << x::texto(barra);
  EXPECT_LE(distancia(shot.at(14, 28), kFondo), 2) << "the bar is 14 high, centred in the row";
  // Rows repeat every 23 px from y 27, so row 2 starts at 73.
  const int y = 27 + int(natal) * 23;
  // A small result means that some pixel in the box comes near the colour, a large one that none
  // does. The pair of checks thus bounds the icon from both sides: present from x 253, gone by x
  // 266.
  EXPECT_LE(mas_cerca(shot, 253, y + 4, 12, 12, kSecundario), 8) << "the motion icon of row " << natal;
  EXPECT_GT(mas_cerca(shot, 266, y, 40, 20, kSecundario), 40) << "nothing after it";
}

TEST(AspectosVentana, EstadoVacioConAnimacion) {
  x::EnVentana w({"aspectos-vacio", std::string(VELMOR_LOTTIE_VACIO)});
  ASSERT_TRUE(w.lista());
  // Counts the pixels that stand out from the ground in the animation's box. More than 100 of its
  // 8464 are enough, since a frame may be mostly empty.
  auto pintados = [](const x::Screenshot& s) {
    int n = 0;
    for (int y = 20; y < 112; ++y)
      for (int xx = 134; xx < 226; ++xx) n += distancia(s.at(xx, y), kFondo) > 8;
    return n;
  };
  // Asks for the animation and the text in the same shot, because the checks below need both.
  const auto shot = w.captura([&](const x::Screenshot& s) {
    return pintados(s) > 100 && mas_cerca(s, 12, 120, 100, 16, kSecundario) <= 8;
  });
  x::EnVentana::guardar(shot, "velmor_app_aspectos_vacio");
  EXPECT_GT(pintados(shot), 100) << "the animation's frame in its 92 × 92 box";
  EXPECT_LE(mas_cerca(shot, 12, 120, 100, 16, kSecundario), 8) << "the «(vacío)» line under it";
  EXPECT_GT(mas_cerca(shot, 12, 8, 100, 10, kSecundario), 30) << "nothing above the box";
}

TEST(AspectosVentana, Cuadricula) {
  const auto render = lima(false);
  const auto cuerpos = v::cuerpos_natales(render);
  const auto mapa = v::mapa_de_aspectos(render);
  // With fewer than two bodies there is no pair, and the inner loop would check nothing.
  ASSERT_GE(cuerpos.size(), 2u);
  x::EnVentana w({"aspectario"});
  ASSERT_TRUE(w.lista());
  const auto shot = w.captura([&](const x::Screenshot& s) { return mas_cerca(s, 12, 8, 24, 24, kTexto) <= 4; });
  x::EnVentana::guardar(shot, "velmor_app_aspectario");
  int llenas = 0;
  for (std::size_t i = 0; i < cuerpos.size(); ++i) {
    // Rows are 27 px apart and columns 24: row 2 starts at y 62, and the first box after the glyph
    // column at x 36.
    const int y = 8 + int(i) * 27;
    EXPECT_LE(mas_cerca(shot, 12, y, 24, 24, kTexto), 4) << "the body glyph of row " << i;
    // Only earlier bodies are visited, so each pair is checked once and the grid is a triangle.
    for (std::size_t j = 0; j < i; ++j) {
      const int xx = 12 + 24 * int(j + 1);
      // The map is looked up by the pair in sorted order, so it doesn't matter which body is the
      // row and which the column.
      const bool hay = mapa.contains(v::sorted_pair(cuerpos[i].first, cuerpos[j].first));
      // Samples near the box's left edge, away from a glyph in its middle: box colour if the pair
      // has an aspect, bare ground if not.
      EXPECT_EQ(distancia(shot.at(xx + 2, y + 12), hay ? kCaja : kFondo) <= 2, true) << i << " " << j;
      llenas += hay;
    }
  }
  // Without this, an empty map and a blank grid would agree and pass.
  EXPECT_GT(llenas, 5);
}

}  // namespace
