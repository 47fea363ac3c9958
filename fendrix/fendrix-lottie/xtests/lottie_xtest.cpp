// The gallery's scene "lottie" in a real window: the empty-state animation
// in a 240 × 240 box at (100, 100) over (22, 26, 36), at 0 s and at 1.5 s.
// The server's pixels are the oracle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using fendrix_widget_testing::x::cerca;
using fendrix_widget_testing::x::EnVentana;
using fendrix_widget_testing::x::Rgb;
using fendrix_widget_testing::x::texto;

const Rgb kFondo{22, 26, 36}, kPunto{143, 158, 242};

// The ring's stroke (107, 122, 204) at `alpha` over the background.
Rgb anillo(double alpha) {
  auto m = [&](int c, int b) { return int(std::lround(alpha * c + (1 - alpha) * b)); };
  return {m(107, 22), m(122, 26), m(204, 36)};
}

TEST(LottieVitrina, EmptyStateAtZeroAndAtOneAndAHalfSeconds) {
  struct Caso {
    const char* segundos;
    int punto_y;
    double alpha;
    const char* nombre;
  } casos[] = {{"0", 146, 0.85, "lottie-vitrina-0s"}, {"1.5", 294, 0.30, "lottie-vitrina-1.5s"}};
  for (const Caso& c : casos) {
    EnVentana v({"lottie", std::string(VELMOR_TEST_DATA_DIR) + "/vacio.json", c.segundos});
    ASSERT_TRUE(v.lista()) << v.salida();
    v.mover(5, 5);
    const auto shot = v.captura([&](const auto& s) {
      return s.width >= 440 && cerca(s.at(220, c.punto_y), kPunto, 3);
    });
    v.guardar(shot, c.nombre);
    ASSERT_GE(shot.width, 440u);
    EXPECT_TRUE(cerca(shot.at(220, c.punto_y), kPunto, 3)) << c.segundos << " " << texto(shot.at(220, c.punto_y));
    EXPECT_TRUE(cerca(shot.at(286, 220), anillo(c.alpha), 3)) << c.segundos << " " << texto(shot.at(286, 220));
    EXPECT_TRUE(cerca(shot.at(220, 220), kFondo)) << "the centre is empty";
    const int otro_y = c.punto_y == 146 ? 294 : 146;
    EXPECT_FALSE(cerca(shot.at(220, otro_y), kPunto, 3)) << "the dot is in one place only";
  }
}

}  // namespace
