// The glyph views in a real window (gallery scene "glifos"): each cell
// draws in its colour inside its own box and nothing leaks into the gaps.
#include <gtest/gtest.h>

#include <array>

#include "fendrix_widget_testing_x/vitrina_x.hpp"
#include "ventana_apoyo.hpp"

namespace {

namespace x = fendrix_widget_testing::x;
using x::Rgb;

constexpr int kPorFila = 9, kPaso = 36, kCelda = 32;
// Cells per group: icons, bodies, signs, aspects, chart kinds.
constexpr std::array<int, 5> kGrupos = {26, 15, 12, 5, 14};

struct Caja {
  int x, y;
};
Caja caja(int grupo, int i) {
  int fila = 0;
  for (int g = 0; g < grupo; ++g) fila += (kGrupos[g] + kPorFila - 1) / kPorFila;
  fila += i / kPorFila;
  return {12 + (i % kPorFila) * kPaso, 8 + fila * kPaso};
}

// The pixel of the cell nearest to c and its distance (worst channel).
int mas_cerca_celda(const x::Screenshot& s, Caja b, Rgb c) {
  return ventana_test::mas_cerca(s, b.x, b.y, kCelda, kCelda, c);
}

TEST(GlifosVentana, CeldasEnSuColorYHuecosVacios) {
  x::EnVentana w({"glifos"});
  ASSERT_TRUE(w.lista());
  const Rgb tinta{0xd6, 0xde, 0xe8}, fondo{0x0e, 0x10, 0x16}, natal{158, 133, 224};
  const auto shot = w.captura([&](const x::Screenshot& s) { return mas_cerca_celda(s, caja(0, 0), tinta) <= 3; });
  x::EnVentana::guardar(shot, "velmor_app_glifos");
  for (int g : {0, 1, 2})
    for (int i = 0; i < kGrupos[g]; ++i) EXPECT_LE(mas_cerca_celda(shot, caja(g, i), tinta), 3) << g << " " << i;
  EXPECT_LE(mas_cerca_celda(shot, caja(4, 0), natal), 3) << "the natal circle";
  // Every column gap and row gap of every group, at its middle, is background.
  int pintados = 0;
  for (int g = 0; g < int(kGrupos.size()); ++g)
    for (int i = 0; i < kGrupos[g]; ++i) {
      const Caja b = caja(g, i);
      for (int k = 0; k < kCelda; ++k) {
        pintados += !x::cerca(shot.at(b.x + kCelda + 2, b.y + k), fondo, 2);
        pintados += !x::cerca(shot.at(b.x + k, b.y + kCelda + 2), fondo, 2);
      }
    }
  EXPECT_EQ(pintados, 0);
}

}  // namespace
