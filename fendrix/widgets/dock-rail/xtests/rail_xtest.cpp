// The gallery's scene "rail" in a real window: rails 40 wide at both edges,
// five 42-high tabs from y 0. xdotool clicks, drags and double-clicks; the
// log and the server's pixels are the oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "fendrix_widget_testing_x/vitrina_x.hpp"

namespace {

using fendrix_widget_testing::x::cerca;
using fendrix_widget_testing::x::EnVentana;
using fendrix_widget_testing::x::Rgb;
using fendrix_widget_testing::x::texto;

const Rgb kAcento{110, 140, 220}, kFondoRiel{30, 34, 46};

// The accent at alpha 0.16 over the rail.
Rgb pista() {
  auto m = [](int a, int b) { return int(std::lround(0.16 * a + 0.84 * b)); };
  return {m(110, 30), m(140, 34), m(220, 46)};
}

int centro(int tab) { return 42 * tab + 21; }

bool contiene(const std::vector<std::string>& log, const std::string& s) {
  for (const std::string& l : log) {
    if (l == s) return true;
  }
  return false;
}

TEST(DockRailVitrina, ClicksDragsDropsAndPixels) {
  EnVentana v({"rail"});
  ASSERT_TRUE(v.lista()) << v.salida();
  v.mover(200, 400);
  const auto shot = v.captura([](const auto& s) { return s.width >= 200 && cerca(s.at(1, centro(1)), kAcento); });
  v.guardar(shot, "dock-rail-vitrina");
  ASSERT_GE(shot.width, 200u);
  const int der = int(shot.width) - 40;  // the right rail's left edge
  // The left rail's active tab: the accent in columns 0 to 2, a square
  // top-left corner and a rounded top-right one.
  for (int x = 0; x < 3; ++x) EXPECT_TRUE(cerca(shot.at(x, centro(1)), kAcento)) << x << " " << texto(shot.at(x, centro(1)));
  EXPECT_FALSE(cerca(shot.at(0, 42), kFondoRiel, 3)) << texto(shot.at(0, 42));
  EXPECT_TRUE(cerca(shot.at(39, 42), kFondoRiel, 3)) << texto(shot.at(39, 42));
  // Tab 4's bar: the accent in its lower half, the track above.
  EXPECT_TRUE(cerca(shot.at(1, 4 * 42 + 32), kAcento)) << texto(shot.at(1, 4 * 42 + 32));
  EXPECT_TRUE(cerca(shot.at(1, 4 * 42 + 8), pista(), 3)) << texto(shot.at(1, 4 * 42 + 8));
  // The right rail is the mirror image.
  for (int x = der + 37; x < der + 40; ++x) EXPECT_TRUE(cerca(shot.at(x, centro(1)), kAcento)) << x;
  EXPECT_FALSE(cerca(shot.at(der + 39, 42), kFondoRiel, 3)) << texto(shot.at(der + 39, 42));
  EXPECT_TRUE(cerca(shot.at(der, 42), kFondoRiel, 3)) << texto(shot.at(der, 42));
  EXPECT_TRUE(cerca(shot.at(der + 38, 4 * 42 + 32), kAcento));

  std::size_t n = 0;
  v.clic(20, centro(3));
  ASSERT_TRUE(v.esperar_registro(++n)) << v.salida();
  EXPECT_EQ(v.registro().back(), "Activate(3)");
  v.clic(20, centro(0), 3);
  ASSERT_TRUE(v.esperar_registro(++n)) << v.salida();
  EXPECT_EQ(v.registro().back(), "contexto(0)");

  // Tab 0 dragged onto tab 2, resting there past the spring delay (the
  // move cancels the press's click).
  v.pulsar(20, centro(0));
  for (int y = centro(0) + 8; y <= centro(2); y += 8) v.mover(20, y);
  // The runtime fires a spring at the first move after 550 ms over the
  // target: rest 600 ms (the dwell itself, not a wait for an outcome), then
  // nudge, twice.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  v.mover(21, centro(2));
  ASSERT_TRUE(v.esperar_registro(++n)) << v.salida();
  EXPECT_EQ(v.registro().back(), "spring(2)");
  v.mover(20, centro(2));
  v.soltar();
  ASSERT_TRUE(v.esperar_registro(++n)) << v.salida();
  EXPECT_EQ(v.registro().back(), "drop(0, 2)");
  const std::vector<std::string> tras_soltar = v.registro();
  EXPECT_EQ(std::count(tras_soltar.begin(), tras_soltar.end(), "spring(2)"), 1) << "the spring fires once";

  // Dropped below the tabs: the rail's own drop.
  v.pulsar(20, centro(0));
  for (int y = centro(0) + 10; y <= 260; y += 10) v.mover(20, y);
  v.soltar();
  ASSERT_TRUE(v.esperar_registro(++n)) << v.salida();
  EXPECT_EQ(v.registro().back(), "rail(0)");

  // A double click: Activate, the double tap, Activate.
  v.mover(20, centro(1));
  v.xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
  ASSERT_TRUE(v.esperar_registro(n + 3)) << v.salida();
  const std::vector<std::string> log = v.registro();
  EXPECT_EQ((std::vector<std::string>(log.end() - 3, log.end())),
            (std::vector<std::string>{"Activate(1)", "ToggleFixed", "Activate(1)"}));
  EXPECT_FALSE(contiene(log, "sidebar"));
}

}  // namespace
