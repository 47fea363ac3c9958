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

#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/x_helpers.hpp"

namespace {

using namespace std::chrono_literals;
using platform_window_testing::run_command;

struct Hijo {
  pid_t pid = -1;
  std::string salida_path;
  std::string salida() const {
    std::ifstream f(salida_path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

// Starts the demo with `env` added; its standard error (and its standard
// output, unless `stdout_cerrado`) goes to a file; with `stdout_cerrado` its
// standard output is a pipe whose reader has already gone.
Hijo lanzar(const std::vector<std::string>& env, bool stdout_cerrado = false) {
  Hijo h;
  char plantilla[] = "/tmp/fendrix-demo-XXXXXX";
  const int fd = ::mkstemp(plantilla);
  h.salida_path = plantilla;
  int tubo[2] = {-1, -1};
  if (stdout_cerrado && ::pipe(tubo) != 0) ADD_FAILURE() << "pipe";
  h.pid = ::fork();
  if (h.pid == 0) {
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    ::dup2(fd, 2);
    if (stdout_cerrado) {
      ::close(tubo[0]);
      ::dup2(tubo[1], 1);
    } else {
      ::dup2(fd, 1);
    }
    ::execl(FENDRIX_UI_DEMO, FENDRIX_UI_DEMO, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fd);
  if (stdout_cerrado) {
    ::close(tubo[0]);
    ::close(tubo[1]);
  }
  return h;
}

int esperar_fin(const Hijo& h, std::chrono::seconds tope = 30s) {
  const auto fin = std::chrono::steady_clock::now() + tope;
  int status = 0;
  while (::waitpid(h.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > fin) {
      ::kill(h.pid, SIGKILL);
      ::waitpid(h.pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::optional<std::uint64_t> buscar_ventana(const Hijo& h) {
  const auto fin = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < fin) {
    const auto r = run_command({"xdotool", "search", "--onlyvisible", "--name", "^velmor .* canvas \\(fendrix\\)$"});
    if (r.exit_code == 0 && !r.output.empty()) return std::stoull(r.output);
    int status = 0;
    if (::waitpid(h.pid, &status, WNOHANG) != 0) return std::nullopt;
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

const std::vector<std::string> kValidacion = {"VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation"};

std::size_t veces(const std::string& texto, std::string_view que) {
  std::size_t n = 0;
  for (std::size_t p = texto.find(que); p != std::string::npos; p = texto.find(que, p + 1)) ++n;
  return n;
}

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
