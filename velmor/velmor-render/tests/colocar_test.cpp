// Label boxes placed apart and inside their canvas.
#include "velmor_render/colocar.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmor_render::colocar {
namespace {

// A box is x, y, width and height from its top left corner, so this canvas ends at x = 200 and y =
// 100.
const Caja kLienzo{0, 0, 200, 100};

// Touching the canvas edge counts as inside, which the boxes pulled back to an edge rely on.
bool dentro(const Caja& c, const Caja& l) {
  return c.x >= l.x && c.y >= l.y && c.x + c.w <= l.x + l.w && c.y + c.h <= l.y + l.h;
}

// The second wish would end at 220 and 105, so it moves to 200 − 30 = 170 and 100 − 10 = 90; the
// third only has its x raised to 0.
TEST(Colocar, AFreeWishStaysAndAnEdgeOneMovesIn) {
  const std::vector<Caja> deseos{{10, 10, 30, 10}, {190, 95, 30, 10}, {-20, 40, 30, 10}};
  const auto p = colocar_cajas(deseos, kLienzo, 2.0);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(*p[0], deseos[0]);
  EXPECT_EQ(*p[1], (Caja{170, 90, 30, 10})) << "pulled inside by the right and the bottom";
  EXPECT_EQ(*p[2], (Caja{0, 40, 30, 10}));
}

TEST(Colocar, TwoOnOneSpotAreMovedApartByTheLeast) {
  const std::vector<Caja> deseos{{50, 40, 30, 10}, {50, 40, 30, 10}};
  const auto p = colocar_cajas(deseos, kLienzo, 2.0);
  ASSERT_TRUE(p[0] && p[1]);
  EXPECT_FALSE(solapan(*p[0], *p[1], 2.0));
  EXPECT_EQ(p[1]->x, 50.0) << "moved straight up or down first";
  // Height 10 plus margin 2 asks for a shift of at least 12; the expected step is 12.5, upwards.
  EXPECT_EQ(p[1]->y, 40.0 - 12.5) << "the nearest step clear of the first with its margin";
}

TEST(Colocar, OccupiedBoxesAreKeptClear) {
  // The wished box lies wholly inside this occupied one, so it has to move.
  const std::vector<Caja> discos{{45, 35, 40, 20}};
  const auto p = colocar_cajas(std::vector<Caja>{{50, 40, 20, 8}}, kLienzo, 1.0, discos);
  ASSERT_TRUE(p[0]);
  EXPECT_FALSE(solapan(*p[0], discos[0], 1.0));
}

// Eighty equal wishes compete for one spot. Counting the gap of 2, each box takes 26 × 12 of a 202
// × 102 area, which bounds the count at 66.
TEST(Colocar, ACrowdNeverOverlapsAndWhatFindsNoRoomIsLeftOut) {
  std::vector<Caja> deseos(80, Caja{90, 45, 24, 10});
  deseos.push_back({0, 0, 300, 10});  // wider than the canvas
  const auto p = colocar_cajas(deseos, kLienzo, 2.0);
  // Results keep the index of their wish, and one without room is an empty slot instead of a
  // shorter list.
  ASSERT_EQ(p.size(), deseos.size());
  EXPECT_FALSE(p.back()) << "no place can hold it";
  std::vector<Caja> puestas;
  for (const auto& c : p)
    if (c) puestas.push_back(*c);
  // The lower bound catches a search that gives up too early.
  EXPECT_GT(puestas.size(), 20u);
  EXPECT_LT(puestas.size(), 80u) << "the canvas cannot hold eighty";
  for (std::size_t i = 0; i < puestas.size(); ++i) {
    EXPECT_TRUE(dentro(puestas[i], kLienzo)) << i;
    for (std::size_t j = i + 1; j < puestas.size(); ++j) EXPECT_FALSE(solapan(puestas[i], puestas[j], 2.0)) << i << " " << j;
  }
}

}  // namespace
}  // namespace velmor_render::colocar
