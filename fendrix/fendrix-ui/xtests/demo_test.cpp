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
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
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
  Child h = lanzar(env);
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.output();
  // The first frame is presented before the window is closed.
  ASSERT_TRUE(wait_for_output(h, "primer-present")) << h.output();
  const auto info = run_command({"xwininfo", "-id", std::to_string(*w)});
  EXPECT_THAT(info.output, ::testing::HasSubstr("Width: 1200"));
  EXPECT_THAT(info.output, ::testing::HasSubstr("Height: 860"));
  EXPECT_THAT(info.output, ::testing::HasSubstr("Map State: IsViewable"));
  platform_window_testing::send_wm_delete_window(*w);
  EXPECT_EQ(wait_exit(h), 0) << h.output();
  EXPECT_THAT(h.output(), ::testing::Not(::testing::HasSubstr("Validation Error"))) << h.output();
  EXPECT_EQ(count_occurrences(h.output(), "[fendrix-timing] primer-present epoch_ms="), 1u) << h.output();
  ::unlink(h.output_path.c_str());
}

TEST(Demo, PaintsTheButtonOverTheRootsBackground) {
  Child h = lanzar({});
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.output();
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
  EXPECT_EQ(wait_exit(h), 0) << h.output();
  ::unlink(h.output_path.c_str());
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
    Child h = lanzar(env);
    const auto w = buscar_ventana(h);
    ASSERT_TRUE(w.has_value()) << h.output();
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
    EXPECT_EQ(wait_exit(h), 0) << h.output();
    EXPECT_THAT(h.output(), ::testing::Not(::testing::HasSubstr("Validation Error"))) << h.output();
    ::unlink(h.output_path.c_str());
  }
}

constexpr std::string_view kReconstruido =
    "fendrix-ui: stack GPU reconstruido tras DeviceLost (device+surface+renderer+compositores+0 secundaria/s).";
constexpr std::string_view kFalloRebuild = "fendrix-ui: rebuild de device tras DeviceLost falló: ";

bool parecido(platform_gpu_testing::Rgb a, platform_gpu_testing::Rgb b) {
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// Resizes one pixel apart, each bringing a frame (and so one acquisition),
// until `hecho` holds for the demo's output; false after a minute. The pause
// paces the resizes (the condition is what is waited for), so that each
// resize's frame mostly comes before the next.
template <class F>
bool redimensionar_hasta(const Child& h, std::uint64_t w, F hecho) {
  const auto fin = std::chrono::steady_clock::now() + 60s;
  for (int i = 0; !hecho(h.output()); ++i) {
    if (std::chrono::steady_clock::now() > fin) return false;
    run_command({"xdotool", "windowsize", std::to_string(w), std::to_string(1200 - i % 2), "860"});
    std::this_thread::sleep_for(250ms);
  }
  return true;
}

// Grown to 1280 × 900, the window shows the root's background in its new
// corner and the button in place: a frame presented at the new size.
void presenta_al_crecer(std::uint64_t w) {
  using platform_gpu_testing::Rgb;
  const auto cerca = parecido;
  const Rgb boton{40, 110, 200}, fondo{24, 26, 32};
  run_command({"xdotool", "windowsize", std::to_string(w), "1280", "900"});
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const auto shot = platform_gpu_testing::wait_for(
      d, w,
      [&](const auto& s) { return s.width == 1280 && s.height == 900 && cerca(s.at(1270, 890), fondo) && cerca(s.at(30, 30), boton); },
      10.0);
  XCloseDisplay(d);
  ASSERT_EQ(shot.width, 1280u);
  ASSERT_EQ(shot.height, 900u);
  EXPECT_TRUE(cerca(shot.at(1270, 890), fondo)) << shot.at(1270, 890).r << "," << shot.at(1270, 890).g;
  EXPECT_TRUE(cerca(shot.at(30, 30), boton)) << shot.at(30, 30).r << "," << shot.at(30, 30).g;
}

// The label under the two buttons (it shows the counter) as the window holds
// it.
std::vector<std::uint8_t> linea_del_contador(const platform_gpu_testing::Screenshot& s) {
  std::vector<std::uint8_t> px;
  if (s.width < 300 || s.height < 163) return px;
  for (std::uint32_t y = 131; y < 163; ++y)
    for (std::uint32_t x = 24; x < 300; ++x) {
      const auto p = s.at(x, y);
      px.insert(px.end(), {std::uint8_t(p.r), std::uint8_t(p.g), std::uint8_t(p.b)});
    }
  return px;
}

// Clicks the first button; the label once it differs from `antes` (as it was after
// 10 s otherwise).
std::vector<std::uint8_t> clic_en_el_boton(std::uint64_t w, const std::vector<std::uint8_t>& antes) {
  run_command({"xdotool", "mousemove", "--window", std::to_string(w), "60", "45", "click", "1"});
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return antes;
  const auto shot = platform_gpu_testing::wait_for(
      d, w, [&](const auto& s) { return linea_del_contador(s) != antes; }, 10.0);
  XCloseDisplay(d);
  return linea_del_contador(shot);
}

// Every third acquisition reports a lost device: the stack is rebuilt on a
// new device, frames go on being presented and the model is the same (a
// click after the rebuild counts on from the click before it).
TEST(Demo, SimulatedDeviceLossRebuildsTheStackAndKeepsPresenting) {
  std::vector<std::string> env = kValidacion;
  env.push_back("FENDRIX_SIMULATE_DEVICE_LOSS=3");
  Child h = lanzar(env);
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.output();
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const auto inicial = linea_del_contador(platform_gpu_testing::wait_for(
      d, *w, [](const auto& s) { return s.width > 300 && parecido(s.at(30, 30), {40, 110, 200}); }, 10.0));
  XCloseDisplay(d);
  const auto una = clic_en_el_boton(*w, inicial);
  ASSERT_NE(una, inicial) << h.output();
  const std::size_t antes = count_occurrences(h.output(), kReconstruido);
  EXPECT_TRUE(redimensionar_hasta(h, *w, [&](const std::string& s) { return count_occurrences(s, kReconstruido) > antes; }))
      << h.output();
  presenta_al_crecer(*w);
  const auto dos = clic_en_el_boton(*w, una);
  EXPECT_NE(dos, una) << h.output();
  EXPECT_NE(dos, inicial) << h.output();
  platform_window_testing::send_wm_delete_window(*w);
  EXPECT_EQ(wait_exit(h), 0) << h.output();
  EXPECT_THAT(h.output(), ::testing::Not(::testing::HasSubstr("Validation Error"))) << h.output();
  EXPECT_THAT(h.output(), ::testing::Not(::testing::HasSubstr(kFalloRebuild))) << h.output();
  ::unlink(h.output_path.c_str());
}

// The driver taken away before the loss: every attempt fails, paced, and the
// process lives on; given back, the next attempt rebuilds and presents.
TEST(Demo, MissingDriverAtALossKeepsRunningUntilItComesBack) {
  std::string ruta = (std::filesystem::temp_directory_path() / "fendrix-sin-driver-XXXXXX").string();
  char* plantilla = ruta.data();
  const int fd = ::mkstemp(plantilla);
  ASSERT_GE(fd, 0);
  ::close(fd);
  std::vector<std::string> env = kValidacion;
  env.push_back("FENDRIX_SIMULATE_DEVICE_LOSS=3");
  env.push_back(std::string("FENDRIX_DEMO_SIN_DRIVER=") + plantilla);
  Child h = lanzar(env);
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.output();
  // Three failed attempts (0, 0.25 and 0.75 s after the loss) come without
  // any further input.
  ASSERT_TRUE(redimensionar_hasta(h, *w, [](const std::string& s) { return count_occurrences(s, kFalloRebuild) > 0; })) << h.output();
  EXPECT_TRUE(wait_for_output(h, kFalloRebuild, 3)) << h.output();
  EXPECT_EQ(count_occurrences(h.output(), kReconstruido), 0u) << h.output();
  int status = 0;
  ASSERT_EQ(::waitpid(h.pid, &status, WNOHANG), 0) << h.output();
  // The driver back (the demo reads the file at its next update, a resize's).
  ::unlink(plantilla);
  EXPECT_TRUE(redimensionar_hasta(h, *w, [](const std::string& s) { return count_occurrences(s, kReconstruido) > 0; })) << h.output();
  presenta_al_crecer(*w);
  platform_window_testing::send_wm_delete_window(*w);
  EXPECT_EQ(wait_exit(h), 0) << h.output();
  EXPECT_THAT(h.output(), ::testing::Not(::testing::HasSubstr("Validation Error"))) << h.output();
  ::unlink(h.output_path.c_str());
}

// F2 in the main window opens the second window; the window manager's
// close request closes it alone.
TEST(Demo, F2OpensASecondWindowThatClosesAlone) {
  Child h = lanzar(kValidacion);
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.output();
  auto segunda = [] {
    const auto r = run_command({"xdotool", "search", "--onlyvisible", "--name", "^Segunda ventana - demo$"});
    return r.exit_code == 0 && !r.output.empty() ? std::optional<std::uint64_t>(std::stoull(r.output)) : std::nullopt;
  };
  EXPECT_FALSE(segunda().has_value());
  EXPECT_EQ(run_command({"xdotool", "windowfocus", "--sync", std::to_string(*w)}).exit_code, 0);
  EXPECT_EQ(run_command({"xdotool", "key", "F2"}).exit_code, 0);
  std::optional<std::uint64_t> s;
  for (auto fin = std::chrono::steady_clock::now() + 60s; !s && std::chrono::steady_clock::now() < fin;) {
    std::this_thread::sleep_for(50ms);
    s = segunda();
  }
  ASSERT_TRUE(s.has_value()) << h.output();
  EXPECT_NE(*s, *w);
  platform_window_testing::send_wm_delete_window(*s);
  for (auto fin = std::chrono::steady_clock::now() + 60s; segunda() && std::chrono::steady_clock::now() < fin;)
    std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(segunda().has_value());
  int status = 0;
  EXPECT_EQ(::waitpid(h.pid, &status, WNOHANG), 0) << "the demo ended with its second window";
  EXPECT_EQ(buscar_ventana(h), w);
  platform_window_testing::send_wm_delete_window(*w);
  EXPECT_EQ(wait_exit(h), 0) << h.output();
  EXPECT_THAT(h.output(), ::testing::Not(::testing::HasSubstr("Validation Error"))) << h.output();
  ::unlink(h.output_path.c_str());
}

TEST(Demo, NoVulkanDriverStopsAtHal) {
  Child h = lanzar({"VK_DRIVER_FILES=/nonexistent/icd.json", "VK_ICD_FILENAMES=/nonexistent/icd.json"});
  EXPECT_EQ(wait_exit(h), 101) << h.output();
  EXPECT_THAT(h.output(), ::testing::HasSubstr("hal: "));
  ::unlink(h.output_path.c_str());
}

TEST(Demo, ClosedStandardOutputWithTimingStillEndsWithZero) {
  Child h = lanzar({"FENDRIX_TIMING="}, /*stdout_cerrado=*/true);
  const auto w = buscar_ventana(h);
  ASSERT_TRUE(w.has_value()) << h.output();
  platform_window_testing::send_wm_delete_window(*w);
  EXPECT_EQ(wait_exit(h), 0) << h.output();
  ::unlink(h.output_path.c_str());
}

}  // namespace
