// The Lima chart's sheet as a GPU relief in a real window (gallery scene
// "sabana", the validation layer on): the relief inside its node in the
// sheet's colours, the node's background in its corners, and nothing of it
// outside the node.
#include <gtest/gtest.h>

#include "fendrix_widget_testing_x/vitrina_x.hpp"
#include "ventana_apoyo.hpp"

namespace {

namespace x = fendrix_widget_testing::x;
using x::Rgb;

constexpr int kSabX = 40, kSabY = 30, kSabW = 600, kSabH = 400;

TEST(SabanaVentana, RelieveDentroDelNodo) {
  x::EnVentana w({"sabana"});
  ASSERT_TRUE(w.lista());
  const Rgb lienzo{14, 15, 22};
  // The dark palette's low colour (0.294, 0.58, 0.866), where cells are 0.
  const Rgb bajo{75, 148, 221};
  const auto relieve = [&](const x::Screenshot& s) {
    int n = 0;
    for (int y = kSabY; y < kSabY + kSabH; y += 2)
      for (int xx = kSabX; xx < kSabX + kSabW; xx += 2) n += !x::cerca(s.at(xx, y), lienzo, 2);
    return n;
  };
  const auto shot = w.captura([&](const x::Screenshot& s) {
    return x::cerca(s.at(5, 5), ventana_test::kFondo, 2) && relieve(s) > 2000;
  });
  x::EnVentana::guardar(shot, "velmor_app_sabana");
  EXPECT_GT(relieve(shot), 2000);
  EXPECT_LE(ventana_test::mas_cerca(shot, kSabX, kSabY, kSabW, kSabH, bajo), 12) << "the low end of the ramp";
  for (const auto& [cx, cy] : {std::pair{kSabX + 2, kSabY + 2}, {kSabX + kSabW - 3, kSabY + 2}}) {
    EXPECT_TRUE(x::cerca(shot.at(cx, cy), lienzo, 2)) << x::texto(shot.at(cx, cy));
  }
  // Outside the node (and the summary line under it) only the window's
  // background; no pixel of the relief's colours there.
  int ajenos = 0;
  for (int y = 0; y < int(shot.height); ++y)
    for (int xx = 0; xx < int(shot.width); ++xx) {
      const bool nodo = xx >= kSabX && xx < kSabX + kSabW && y >= kSabY && y < kSabY + kSabH;
      const bool linea = xx >= kSabX && xx < kSabX + kSabW && y >= kSabY + kSabH && y < kSabY + kSabH + 40;
      if (!nodo && !linea) ajenos += !x::cerca(shot.at(xx, y), ventana_test::kFondo, 2);
    }
  EXPECT_EQ(ajenos, 0);
  if (HasFailure()) ADD_FAILURE() << w.salida();
}

}  // namespace
