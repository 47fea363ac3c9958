// The celestial-style frame in the real runtime: fendrix_3d_demo under the
// test's X server through fendrix-ui's launcher, lavapipe with the Khronos
// validation layer on, the window read back with the server's tools.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <X11/Xlib.h>

#include "demo/lanzador.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/x_helpers.hpp"

namespace {

using namespace std::chrono_literals;
using namespace fendrix_ui::demo::lanzador;
using platform_gpu_testing::Rgb;

bool near(Rgb a, Rgb b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST(CelestialFrame, GlobeAndBlackSkyInTheRuntimeWithoutValidationErrors) {
  Child h = lanzar(kValidacion);
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.output();
  const auto info = platform_window_testing::run_command({"xwininfo", "-id", std::to_string(*w)});
  EXPECT_THAT(info.output, ::testing::HasSubstr("Width: 1200"));
  EXPECT_THAT(info.output, ::testing::HasSubstr("Height: 860"));

  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const Rgb globe{13, 41, 87}, black{0, 0, 0};
  // The globe's centre at the window's centre; the sky at the bottom-left
  // corner looks about 45° south, where the demo's texture is black.
  const auto shot = platform_gpu_testing::wait_for(
      d, *w, [&](const auto& s) { return s.width == 1200 && s.height == 860 && near(s.at(600, 430), globe, 1); },
      20.0);
  platform_gpu_testing::save_png(shot, "fendrix-3d-celestial-frame");
  XCloseDisplay(d);
  ASSERT_EQ(shot.width, 1200u);
  ASSERT_EQ(shot.height, 860u);
  const Rgb c = shot.at(600, 430);
  EXPECT_TRUE(near(c, globe, 1)) << c.r << "," << c.g << "," << c.b;
  for (std::uint32_t y = 800; y < 850; y += 7)
    for (std::uint32_t x = 10; x < 60; x += 7) {
      const Rgb s = shot.at(x, y);
      EXPECT_TRUE(near(s, black, 0)) << x << "," << y << ": " << s.r << "," << s.g << "," << s.b;
    }
  platform_window_testing::send_wm_delete_window(*w);
  EXPECT_EQ(wait_exit(h), 0) << h.output();
  EXPECT_THAT(h.output(), ::testing::Not(::testing::HasSubstr("Validation Error"))) << h.output();
  ::unlink(h.output_path.c_str());
}

}  // namespace
