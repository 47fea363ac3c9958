// The label board: collision margin, candidate order and placement.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "velmor_render/acomodo.hpp"

namespace {

using namespace velmor_render::acomodo;
using Cands = std::vector<std::pair<float, float>>;

// A plain polar projection: angle in degrees counter-clockwise from +x, y down.
std::pair<float, float> polar(float angle, float radius) {
  const float a = angle * 0.017453292f;
  return {300.0f + radius * std::cos(a), 300.0f - radius * std::sin(a)};
}

TEST(Tablero, LibreKeepsAMarginOfTwo) {
  struct Case {
    float dx, dy;
    bool free;
  };
  // Occupied 5×5 half extents at (0, 0); the tested box has 3×4. Edges exactly
  // 2 apart on one axis are free, 1.9 apart collide.
  const Case cases[] = {{5 + 3 + 2, 0, true},   {5 + 3 + 1.9f, 0, false}, {0, 5 + 4 + 2, true},
                        {0, 5 + 4 + 1.9f, false}, {-10, 0, true},         {0, -10.9f, false},
                        {9.9f, 10.9f, false},    {9.9f, 11.0f, true}};
  Tablero t;
  EXPECT_TRUE(t.libre(0, 0, 3, 4));  // empty board
  t.reservar(0, 0, 5, 5);
  for (const Case& c : cases) EXPECT_EQ(t.libre(c.dx, c.dy, 3, 4), c.free) << c.dx << ", " << c.dy;
}

TEST(Tablero, CandidateOrder) {
  PedidoEtiqueta p{.angulo = 10, .radio = 100, .medio_ancho = 5, .medio_alto = 5, .paso_radial = 4,
                   .pasos = 2, .abanico = 0, .umbral_guia = 10, .un_lado = false};
  EXPECT_EQ(Tablero::candidatos(p), (Cands{{10, 100}, {10, 104}, {10, 96}, {10, 108}, {10, 92}}));
  p.un_lado = true;
  EXPECT_EQ(Tablero::candidatos(p), (Cands{{10, 100}, {10, 104}, {10, 108}}));

  // No radial steps, a span of 16: −1/8, +1/8, … ±8/8 of the span, normalised.
  p = PedidoEtiqueta{.angulo = 5, .radio = 50, .pasos = 0, .abanico = 16};
  Cands want = {{5, 50}};
  for (int l = 1; l <= 8; ++l) {
    want.emplace_back(std::fmod(5.0f - 2.0f * l + 360.0f, 360.0f), 50);
    want.emplace_back(5.0f + 2.0f * l, 50);
  }
  EXPECT_EQ(Tablero::candidatos(p), want);

  // 1 + 2n + 16 (1 + 2n) candidates for n two-sided steps.
  p = PedidoEtiqueta{.angulo = 0, .radio = 50, .paso_radial = -3, .pasos = 6, .abanico = 10};
  EXPECT_EQ(Tablero::candidatos(p).size(), 1u + 12u + 16u * 13u);
  EXPECT_EQ(Tablero::candidatos(p)[13], (std::pair{358.75f, 50.0f}));
  EXPECT_EQ(Tablero::candidatos(p)[14], (std::pair{358.75f, 47.0f}));
}

TEST(Tablero, ColocarOnAnEmptyBoardTakesThePreferredSpot) {
  Tablero t;
  const PedidoEtiqueta p{.angulo = 30, .radio = 200, .medio_ancho = 12, .medio_alto = 6, .paso_radial = -10,
                         .pasos = 6, .abanico = 10, .umbral_guia = 33, .un_lado = false};
  const EtiquetaColocada e = t.colocar(p, polar);
  const auto [x, y] = polar(30, 200);
  EXPECT_EQ(e, (EtiquetaColocada{x, y, 30, 200, false, false}));
  ASSERT_EQ(t.ocupadas.size(), 1u);
  EXPECT_EQ(t.ocupadas[0], (Ocupada{x, y, 12, 6}));

  Tablero u;
  PedidoEtiqueta negative = p;
  negative.umbral_guia = -1;
  EXPECT_TRUE(u.colocar(negative, polar).guia);
}

TEST(Tablero, ColocarTakesTheFirstFreeCandidate) {
  // A box on the preferred spot pushes the label to the first radial variant
  // that clears it by the margin; same angle, 40 units in: a leader only
  // because that is beyond the threshold of 33.
  Tablero t;
  const auto [x0, y0] = polar(90, 200);
  t.reservar(x0, y0, 10, 10);
  const PedidoEtiqueta p{.angulo = 90, .radio = 200, .medio_ancho = 10, .medio_alto = 10, .paso_radial = -20,
                         .pasos = 3, .abanico = 10, .umbral_guia = 33, .un_lado = true};
  const EtiquetaColocada e = t.colocar(p, polar);
  EXPECT_EQ(e.angulo, 90);
  EXPECT_EQ(e.radio, 160);
  EXPECT_FALSE(e.forzada);
  EXPECT_TRUE(e.guia);
  EXPECT_EQ(t.ocupadas.size(), 2u);
}

TEST(Tablero, ColocarForcedTakesTheLeastOverlap) {
  // One huge box covers every candidate but the farthest-out ones overlap it least.
  Tablero t;
  t.reservar(300, 300, 150, 150);
  const PedidoEtiqueta p{.angulo = 0, .radio = 100, .medio_ancho = 10, .medio_alto = 10, .paso_radial = 20,
                         .pasos = 2, .abanico = 0, .umbral_guia = 5, .un_lado = true};
  const EtiquetaColocada e = t.colocar(p, polar);
  EXPECT_TRUE(e.forzada);
  EXPECT_EQ(e.radio, 140);  // x = 440: overlap 20 × 20, the smallest of 100, 120, 140
  EXPECT_EQ(e.angulo, 0);
  EXPECT_TRUE(e.guia);      // 40 units out, beyond the threshold
}

}  // namespace
