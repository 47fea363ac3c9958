// The inside test against the cross's own figures: the arm tips, the step
// corners and the strict edge rule (left and top edges inside, right and
// bottom edges outside).

#include <gtest/gtest.h>

#include <cmath>

#include "marca_geom/marca_geom.hpp"

namespace marca_geom {
namespace {

struct DentroCase {
  float x, y;
  bool inside;
  const char* why;
};

TEST(MarcaGeom, DentroAtTheFiguresOfTheCross) {
  const DentroCase cases[] = {
      {0.0f, 0.0f, true, "centre: the polygon has no hole"},
      {2.4f, 0.0f, true, "right arm near its tip"},
      {0.0f, -2.4f, true, "top arm near its tip"},
      {1.5f, 1.5f, true, "inside the lower right step corner"},
      {0.0f, -2.5f, true, "on the top edge"},
      {-0.625f, -2.0f, true, "on the left edge of the top arm"},
      {2.6f, 0.0f, false, "beyond the right tip"},
      {2.0f, 2.0f, false, "between the arms"},
      {1.6f, 1.6f, false, "just past the step corner"},
      {0.7f, -2.0f, false, "beside the top arm"},
      {0.0f, 2.5f, false, "on the bottom edge"},
      {0.625f, -2.0f, false, "on the right edge of the top arm"},
  };
  for (const DentroCase& c : cases) {
    EXPECT_EQ(dentro(c.x, c.y), c.inside) << "(" << c.x << ", " << c.y << "): " << c.why;
  }
}

TEST(MarcaGeom, VerticesLieOnTheStepGridAndTheCrossIsSymmetric) {
  for (const Punto& p : CRUZ) {
    EXPECT_EQ(std::fmod(p.x, 0.3125f), 0.0f);
    EXPECT_EQ(std::fmod(p.y, 0.3125f), 0.0f);
  }
  // Away from the edges the answer is the same for every mirror image.
  for (float y = -2.95f; y < 3.0f; y += 0.1f) {
    for (float x = -2.95f; x < 3.0f; x += 0.1f) {
      const bool d = dentro(x, y);
      EXPECT_EQ(d, dentro(-x, y)) << x << ", " << y;
      EXPECT_EQ(d, dentro(x, -y)) << x << ", " << y;
      EXPECT_EQ(d, dentro(y, x)) << x << ", " << y;
    }
  }
}

TEST(MarcaGeom, AnEmptyRingHoldsNothingAndATriangleFollowsTheSameRule) {
  EXPECT_FALSE(dentro_poligono({}, 0.0f, 0.0f));
  const Punto tri[] = {{0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 4.0f}};
  EXPECT_TRUE(dentro_poligono(tri, 1.0f, 1.0f));
  EXPECT_TRUE(dentro_poligono(tri, 0.0f, 1.0f));   // left edge
  EXPECT_TRUE(dentro_poligono(tri, 1.0f, 0.0f));   // top edge
  EXPECT_FALSE(dentro_poligono(tri, 3.0f, 3.0f));
}

}  // namespace
}  // namespace marca_geom
