// The demo program in a real window under the test's own X server, with the
// server's tools as the oracle (xdotool, xwininfo) and lavapipe as the only
// Vulkan device, the Khronos validation layer on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <X11/Xlib.h>

#include "demo/lanzador.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/x_helpers.hpp"

namespace {

using namespace std::chrono_literals;
using namespace fendrix_ui::demo::lanzador;
using platform_window_testing::run_command;

TEST(Demo, OpensItsWindowAndClosesWithZeroWithoutValidationErrors) {
  std::vector<std::string> env = kValidacion;
  env.push_back("FENDRIX_TIMING=");
  Hijo h = lanzar(env);
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.salida();
  // The first frame is presented before the window is closed.
  for (auto fin = std::chrono::steady_clock::now() + 10s;
       veces(h.salida(), "primer-present") == 0 && std::chrono::steady_clock::now() < fin;)
    std::this_thread::sleep_for(20ms);
  const auto info = run_command({"xwininfo", "-id", std::to_string(*w)});
  EXPECT_THAT(info.output, ::testing::HasSubstr("Width: 1200"));
  EXPECT_THAT(info.output, ::testing::HasSubstr("Height: 860"));
  EXPECT_THAT(info.output, ::testing::HasSubstr("Map State: IsViewable"));
  platform_window_testing::send_wm_delete_window(*w);
  EXPECT_EQ(esperar_fin(h), 0) << h.salida();
  EXPECT_THAT(h.salida(), ::testing::Not(::testing::HasSubstr("Validation Error"))) << h.salida();
  EXPECT_EQ(veces(h.salida(), "[fendrix-timing] primer-present epoch_ms="), 1u) << h.salida();
  ::unlink(h.salida_path.c_str());
}

TEST(Demo, PaintsTheButtonOverTheRootsBackground) {
  Hijo h = lanzar({});
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.salida();
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  using platform_gpu_testing::Rgb;
  auto cerca = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; };
  const Rgb boton{40, 110, 200}, fondo{24, 26, 32};
  // The button's top-left inside the root's 24 px padding, clear of its rounded corner.
  const auto shot = platform_gpu_testing::wait_for(
      d, *w, [&](const auto& s) { return s.width > 40 && cerca(s.at(30, 30), boton); }, 10.0);
  platform_gpu_testing::save_png(shot, "fendrix-ui-demo");
  ASSERT_GT(shot.width, 40u);
  EXPECT_TRUE(cerca(shot.at(30, 30), boton)) << shot.at(30, 30).r << "," << shot.at(30, 30).g << "," << shot.at(30, 30).b;
  EXPECT_TRUE(cerca(shot.at(8, 8), fondo)) << shot.at(8, 8).r << "," << shot.at(8, 8).g << "," << shot.at(8, 8).b;
  XCloseDisplay(d);
  platform_window_testing::send_wm_delete_window(*w);
  EXPECT_EQ(esperar_fin(h), 0) << h.salida();
  ::unlink(h.salida_path.c_str());
}

// The over painter's square lies above the GPU painter's fill; without over
// layers the fill shows through.
TEST(Demo, OverLayersDrawAboveGpuPainters) {
  using platform_gpu_testing::Rgb;
  auto cerca = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; };
  const Rgb relleno{30, 160, 60}, cuadro{220, 40, 40};
  for (const bool apagado : {false, true}) {
    SCOPED_TRACE(apagado ? "FENDRIX_OVER_OFF" : "over layers on");
    std::vector<std::string> env = kValidacion;
    if (apagado) env.push_back("FENDRIX_OVER_OFF=");
    Hijo h = lanzar(env);
    const auto w = buscar_ventana(h);
    ASSERT_TRUE(w.has_value()) << h.salida();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Rgb centro = apagado ? relleno : cuadro;
    const auto shot = platform_gpu_testing::wait_for(
        d, *w, [&](const auto& s) { return s.width > 800 && cerca(s.at(620, 320), relleno); }, 10.0);
    XCloseDisplay(d);
    ASSERT_GT(shot.width, 800u);
    if (!apagado) platform_gpu_testing::save_png(shot, "fendrix-ui-demo-over");
    EXPECT_TRUE(cerca(shot.at(620, 320), relleno)) << shot.at(620, 320).r << "," << shot.at(620, 320).g;
    EXPECT_TRUE(cerca(shot.at(700, 400), centro)) << shot.at(700, 400).r << "," << shot.at(700, 400).g << ","
                                                  << shot.at(700, 400).b;
    platform_window_testing::send_wm_delete_window(*w);
    EXPECT_EQ(esperar_fin(h), 0) << h.salida();
    EXPECT_THAT(h.salida(), ::testing::Not(::testing::HasSubstr("Validation Error"))) << h.salida();
    ::unlink(h.salida_path.c_str());
  }
}

TEST(Demo, NoVulkanDriverStopsAtHal) {
  Hijo h = lanzar({"VK_DRIVER_FILES=/nonexistent/icd.json", "VK_ICD_FILENAMES=/nonexistent/icd.json"});
  EXPECT_EQ(esperar_fin(h), 101) << h.salida();
  EXPECT_THAT(h.salida(), ::testing::HasSubstr("hal: "));
  ::unlink(h.salida_path.c_str());
}

TEST(Demo, ClosedStandardOutputWithTimingStillEndsWithZero) {
  Hijo h = lanzar({"FENDRIX_TIMING="}, /*stdout_cerrado=*/true);
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.salida();
  platform_window_testing::send_wm_delete_window(*w);
  EXPECT_EQ(esperar_fin(h), 0) << h.salida();
  ::unlink(h.salida_path.c_str());
}

}  // namespace
