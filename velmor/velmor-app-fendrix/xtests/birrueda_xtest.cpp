// The bi-wheels of the chrome's demo in a real window, at 1200 × 860, grown
// to the whole screen, and at scale 2 (Xft.dpi 192): transits, a synastry
// and both at once, each captured and saved for a person to look at. The
// window shows the wheel at the size it was given, wholly on the screen.
#include <cstdint>
#include <string>


// Last: Xlib's macros would reach the headers above.
#include "demo/demo_x.hpp"

namespace {

using namespace velmor_chrome_demo_x;

constexpr const char* kEscenas[] = {"transitos", "sinastria", "ambos"};

// The window at that size, painted to its far corner (a grown window is
// black there until its first frame at the new size), its middle half
// differing from the ground over much of it: the chart is drawn.
bool dibujada(const platform_gpu_testing::Screenshot& s, std::uint32_t ancho, std::uint32_t alto) {
  if (s.width != ancho || s.height != alto) return false;
  const Rgb esquina = s.at(s.width - 3, s.height - 3);
  if (esquina.r + esquina.g + esquina.b == 0) return false;
  std::size_t distintos = 0;
  const Rgb fondo = s.at(2, s.height - 2);
  for (std::uint32_t y = s.height / 4; y < 3 * s.height / 4; y += 4)
    for (std::uint32_t x = s.width / 4; x < 3 * s.width / 4; x += 4) distintos += s.at(x, y) != fondo;
  return distintos > 2000;
}

TEST(BiRueda, TransitsSynastryAndBothAtTheirSizeAndOnTheWholeScreen1920x1080) {
  for (const char* escena : kEscenas) {
    SCOPED_TRACE(escena);
    Demo demo(escena);
    ASSERT_TRUE(demo.d);
    const auto s = demo.foto(std::string("velmor-birrueda-") + escena,
                             [](const auto& s) { return dibujada(s, 1200, 860); });
    EXPECT_TRUE(dibujada(s, 1200, 860));
    demo.xdo({"windowmove", std::to_string(demo.w), "0", "0", "windowsize", std::to_string(demo.w), "1920", "1080"});
    const auto g = demo.foto(std::string("velmor-birrueda-") + escena + "-pantalla",
                             [](const auto& s) { return dibujada(s, 1920, 1080); });
    EXPECT_TRUE(dibujada(g, 1920, 1080));
  }
}

TEST(BiRueda, TransitsSynastryAndBothAtScaleTwoScreen2600x1900) {
  ASSERT_EQ(platform_window_testing::run_command({"xrdb", "-merge"}, "Xft.dpi: 192\n").exit_code, 0);
  for (const char* escena : kEscenas) {
    SCOPED_TRACE(escena);
    Demo demo(escena);
    ASSERT_TRUE(demo.d);
    const auto s = demo.foto(std::string("velmor-birrueda-") + escena + "-escala2",
                             [](const auto& s) { return dibujada(s, 2400, 1720); });
    EXPECT_TRUE(dibujada(s, 2400, 1720));
  }
}

}  // namespace
