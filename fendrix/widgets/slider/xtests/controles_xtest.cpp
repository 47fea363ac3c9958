// The gallery's scene "controles" in a real window: the small controls at
// the fixed places the scene lists (vitrina/controles.cpp), driven by
// xdotool, with the log and the server's pixels as the oracle.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using fendrix_widget_testing::x::cerca;
using fendrix_widget_testing::x::EnVentana;
using fendrix_widget_testing::x::Rgb;
using fendrix_widget_testing::x::Screenshot;
using fendrix_widget_testing::x::texto;

const Rgb kInfo{60, 130, 220}, kAcento{110, 140, 220}, kPerilla{240, 240, 245}, kPista{36, 42, 56};
const Rgb kTonos[] = {{60, 130, 220}, {70, 180, 110}, {220, 160, 40}, {220, 80, 80}, {120, 130, 150}};

const Rgb kFondo{14, 16, 22};

int distancia(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The run of pixels on row y within [x0, x1) at least half covered by `c`
// over `fondo` (nearer to it): (first, last).
std::pair<int, int> tramo(const Screenshot& s, int y, int x0, int x1, Rgb c, Rgb fondo = kFondo) {
  int first = -1, last = -1;
  for (int x = x0; x < x1; ++x)
    if (distancia(s.at(x, y), c) < distancia(s.at(x, y), fondo)) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

int brillo(Rgb c) { return c.r + c.g + c.b; }

bool distintas(const Screenshot& a, const Screenshot& b, int y0, int y1, int x0, int x1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (!cerca(a.at(x, y), b.at(x, y), 1)) return true;
  return false;
}

TEST(ControlesVitrina, PixelsClicksDragAndTheSweep) {
  EnVentana v({"controles"});
  ASSERT_TRUE(v.lista());
  v.mover(700, 700);
  const Screenshot s = v.captura([](const Screenshot& c) { return c.width > 400 && cerca(c.at(44, 46), kTonos[0], 3); });
  v.guardar(s, "controles-vitrina");
  ASSERT_GT(s.width, 400u);
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(cerca(s.at(44 + 20 * i, 46), kTonos[i], 3)) << i << " " << texto(s.at(44 + 20 * i, 46));
  // The "99+" pill at x 160, 29.5 wide: its centre line in the Info colour.
  const auto [a, b] = tramo(s, 88, 150, 210, kInfo);
  EXPECT_EQ(a, 160);
  EXPECT_GE(b - a + 1, 29) << b;
  EXPECT_LE(b - a + 1, 30) << b;
  // Switches at 0 and 1: the knob (below its highlight) at left 2…20 and 20…38.
  EXPECT_TRUE(cerca(s.at(40 + 11, 426), kPerilla, 3)) << texto(s.at(51, 426));
  EXPECT_FALSE(cerca(s.at(40 + 29, 426), kPerilla, 3));
  EXPECT_TRUE(cerca(s.at(160 + 29, 426), kPerilla, 3)) << texto(s.at(189, 426));
  EXPECT_FALSE(cerca(s.at(160 + 11, 426), kPerilla, 3));
  // The selected (second) segment's lower half, clear of its label.
  EXPECT_TRUE(cerca(s.at(150, 382), kAcento, 3)) << texto(s.at(150, 382));
  // The panel: its top row in the accent colour, its top lighter than its bottom.
  EXPECT_TRUE(cerca(s.at(190, 130), kAcento, 3)) << texto(s.at(190, 130));
  EXPECT_GT(brillo(s.at(190, 134)), brillo(s.at(190, 246)));
  // The slider at 90 of 0–360: 30 px of the 120-px track filled (its middle row).
  const auto [f0, f1] = tramo(s, 323, 120, 260, kAcento, kPista);
  EXPECT_EQ(f0, 128);
  EXPECT_NEAR(f1 - f0 + 1, 30, 1);
  EXPECT_TRUE(cerca(s.at(200, 323), kPista, 3)) << texto(s.at(200, 323));

  // The skeleton's band sweeps while the scene asks for frames.
  const Screenshot otra = v.captura([&](const Screenshot& c) { return distintas(s, c, 272, 284, 42, 278); });
  EXPECT_TRUE(distintas(s, otra, 272, 284, 42, 278));

  // The third segment, the middle switch.
  v.clic(290, 374);
  ASSERT_TRUE(v.esperar_registro(1)) << v.salida();
  EXPECT_EQ(v.registro().back(), "segmento 2");
  v.clic(120, 421);
  ASSERT_TRUE(v.esperar_registro(2)) << v.salida();
  EXPECT_EQ(v.registro().back(), "switch 1");

  // A drag of 30 px across the track in three moves: changes adding up to 90.
  v.pulsar(150, 323);
  for (int i = 1; i <= 3; ++i) v.mover(150 + 10 * i, 323);
  v.soltar();
  ASSERT_TRUE(v.esperar_registro(3)) << v.salida();
  auto suma = [&] {
    float t = 0;
    for (const std::string& l : v.registro())
      if (l.starts_with("slider ")) t += std::stof(l.substr(7));
    return t;
  };
  for (auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       std::abs(suma() - 90.0f) > 0.01f && std::chrono::steady_clock::now() < fin;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_NEAR(suma(), 90.0f, 0.01f) << v.salida();
  // At 180 the fill reaches x 188.
  const Screenshot fin = v.captura([](const Screenshot& c) { return cerca(c.at(184, 323), kAcento, 3); });
  v.guardar(fin, "controles-vitrina-despues");
  EXPECT_TRUE(cerca(fin.at(184, 323), kAcento, 3)) << texto(fin.at(184, 323));
  EXPECT_FALSE(cerca(fin.at(194, 323), kAcento, 3)) << texto(fin.at(194, 323));
}

}  // namespace
