// The gallery's scene "scroll" in a real window: 40 rows of 25 px in a
// 400-high area at (100, 100), 300 wide, so the bar's column is x 390–400.
// xdotool drives the wheel, the thumb and the track; the log and the
// server's pixels are the oracle.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <thread>

#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using fendrix_widget_testing::x::cerca;
using fendrix_widget_testing::x::EnVentana;
using fendrix_widget_testing::x::Rgb;
using fendrix_widget_testing::x::Screenshot;
using fendrix_widget_testing::x::texto;

constexpr int kBarra = 395;  // the bar's middle column
const Rgb kPista{18, 22, 30}, kPulgar{33, 40, 52}, kEncima{110, 140, 220};
const Rgb kFilaPar{30, 36, 48}, kFilaImpar{40, 48, 64};

float suma(const std::vector<std::string>& textos, std::size_t desde) {
  float s = 0;
  for (std::size_t i = desde; i < textos.size(); ++i) s += std::stof(textos[i]);
  return s;
}

// The rows' column at x 200 (clear of the labels), window y 100–500.
bool filas_desplazadas(const Screenshot& antes, const Screenshot& despues, int dy) {
  for (int y = 100; y + dy < 500; ++y)
    if (!cerca(despues.at(200, y), antes.at(200, y + dy))) return false;
  return true;
}

TEST(ScrollVitrina, WheelThumbDragTrackClickAndColours) {
  EnVentana v({"scroll"});
  ASSERT_TRUE(v.lista());
  v.mover(20, 20);
  // Offset 0: the thumb spans 100–260, the track below it.
  const Screenshot inicio = v.captura([](const Screenshot& s) {
    return s.width >= 400 && cerca(s.at(kBarra, 400), kPista) && cerca(s.at(kBarra, 180), kPulgar, 3);
  });
  v.guardar(inicio, "scroll-vitrina-inicio");
  ASSERT_GE(inicio.width, 400u);
  EXPECT_TRUE(cerca(inicio.at(kBarra, 400), kPista)) << texto(inicio.at(kBarra, 400));
  EXPECT_TRUE(cerca(inicio.at(kBarra, 180), kPulgar, 3)) << texto(inicio.at(kBarra, 180));
  EXPECT_TRUE(cerca(inicio.at(200, 112), kFilaPar)) << texto(inicio.at(200, 112));
  EXPECT_TRUE(cerca(inicio.at(200, 137), kFilaImpar)) << texto(inicio.at(200, 137));

  // One wheel click down: 48 px, and the rows move up by as much.
  v.rueda(250, 300, 5);
  ASSERT_TRUE(v.esperar_registro(1)) << v.salida();
  EXPECT_EQ(v.registro().front(), "+48");
  const Screenshot rueda = v.captura([&](const Screenshot& s) { return filas_desplazadas(inicio, s, 48); });
  v.guardar(rueda, "scroll-vitrina-rueda");
  EXPECT_TRUE(filas_desplazadas(inicio, rueda, 48));

  // Offset 48: the thumb spans 119.2–279.2. A drag of 40 px in four moves
  // at ratio 2.5.
  v.pulsar(kBarra, 200);
  for (int i = 1; i <= 4; ++i) v.mover(kBarra, 200 + 10 * i);
  v.soltar();
  ASSERT_TRUE(v.esperar_registro(2)) << v.salida();
  // Every move's change is in once the sum reaches 100 (or the wait ends).
  for (auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       std::abs(suma(v.registro(), 1) - 100.0f) > 0.01f && std::chrono::steady_clock::now() < fin;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_NEAR(suma(v.registro(), 1), 100.0f, 0.01f) << v.salida();
  const std::size_t tras_arrastre = v.registro().size();

  // Offset 148: the thumb spans 159.2–319.2; a click below it pages down.
  v.clic(kBarra, 450);
  ASSERT_TRUE(v.esperar_registro(tras_arrastre + 1)) << v.salida();
  EXPECT_EQ(v.registro().back(), "+360");
  // Offset 508: the thumb (303.2–463.2) has come under the pointer.
  const Screenshot final = v.captura([](const Screenshot& s) { return cerca(s.at(kBarra, 440), kEncima); });
  v.guardar(final, "scroll-vitrina-final");
  EXPECT_TRUE(cerca(final.at(kBarra, 440), kEncima)) << texto(final.at(kBarra, 440));
  EXPECT_TRUE(cerca(final.at(kBarra, 200), kPista)) << texto(final.at(kBarra, 200));
}

}  // namespace
