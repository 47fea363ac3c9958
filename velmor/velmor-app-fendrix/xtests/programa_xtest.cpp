// The program itself as a new user starts it: fresh directories, the real
// binary under the X server with the validation layer on; and its exits
// without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fendrix_theme/theme.hpp"
#include "mivo_config/config.hpp"
#include "mivo_config_fendrix/bridge.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"
#include "velmor_app_fendrix/model.hpp"

extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char*);
int XCloseDisplay(_XDisplay*);
}

namespace programa_ventana {

namespace fs = std::filesystem;
namespace pwt = platform_window_testing;
namespace pgt = platform_gpu_testing;
using namespace std::chrono_literals;

fs::path dir_nuevo() {
  std::string patron = (fs::temp_directory_path() / "velmor-programa-XXXXXX").string();
  if (::mkdtemp(patron.data()) == nullptr) std::abort();
  return patron;
}

// HOME and every XDG directory inside `raiz`.
std::vector<std::string> entorno_de(const fs::path& raiz) {
  std::vector<std::string> env{"HOME=" + (raiz / "home").string()};
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    fs::create_directories(raiz / var);
    fs::permissions(raiz / var, fs::perms::owner_all);
    env.push_back(std::string(var) + "=" + (raiz / var).string());
  }
  fs::create_directories(raiz / "home");
  return env;
}

pgt::Rgb rgb_de(fendrix_compositor::Color c) {
  const auto canal = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return {canal(c.r), canal(c.g), canal(c.b)};
}

int distancia(pgt::Rgb a, pgt::Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// How many pixels of the box lie within `tol` of `c`.
int cuantos(const pgt::Screenshot& s, int x0, int y0, int w, int h, pgt::Rgb c, int tol) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += distancia(s.at(x, y), c) <= tol;
  return n;
}

TEST(ProgramaSinPantalla, ExitsWithCodeThreeAndOneNotice) {
  const auto raiz = dir_nuevo();
  std::vector<std::string> args{"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"};
  for (auto& e : entorno_de(raiz)) args.push_back(e);
  // Without a display SDL tries the Wayland socket in the runtime directory,
  // and libwayland writes an error of its own when that path passes the
  // 108 bytes of a socket's name: the case's runtime directory, a few levels
  // shallower than the case's own, keeps a deep checkout under that length.
  if (const char* run = std::getenv("XDG_RUNTIME_DIR")) args.push_back(std::string("XDG_RUNTIME_DIR=") + run);
  args.push_back(VELMOR_APP_PROGRAMA);
  const auto r = pwt::run_command(args);
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.output,
            "fendrix-ui · no pude crear el event loop (x11,wayland not available): no hay compositor/display "
            "accesible. Salgo sin panichear.\n");

  args.insert(args.end() - 1, "FENDRIX_TIMING=");
  const auto t = pwt::run_command(args);
  EXPECT_EQ(t.exit_code, 3);
  EXPECT_TRUE(t.output.starts_with("[fendrix-timing] run:entrada epoch_ms=")) << t.output;
  fs::remove_all(raiz);
}

TEST(ProgramaVentana, ANewUserSeesTheExampleChartAndClosesCleanly) {
  const auto raiz = dir_nuevo();
  auto env = entorno_de(raiz);
  env.push_back("VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation");
  env.push_back("FENDRIX_TIMING=");
  // Under the sanitizers: the loader unloads the Vulkan driver with its
  // instance, and the driver's process-long allocations are then left with no
  // module name for a suppression to match; the program links no test code
  // to keep it loaded, so its exit code is read without the leak check.
  env.push_back("LSAN_OPTIONS=detect_leaks=0");
  auto hijo = pwt::launch({VELMOR_APP_PROGRAMA, {}, env});
  const auto w = pwt::find_window(hijo, "^velmor .* canvas \\(fendrix\\)$", 120s);
  ASSERT_TRUE(w) << hijo.output();
  ASSERT_TRUE(pwt::wait_for_output(hijo, "primer-present", 1, 120s)) << hijo.output();
  _XDisplay* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);

  // The theme a fresh home gives: the shared settings' defaults over the dark base.
  for (const auto& e : env) {
    const auto igual = e.find('=');
    ::setenv(e.substr(0, igual).c_str(), e.substr(igual + 1).c_str(), 1);
  }
  const fendrix_theme::Theme tema = mivo_config_fendrix::theme_from_mivo(
      mivo_config::MivoConfig::load(), velmor_app_fendrix::model::VelmorConfig{}.active_theme());
  const pgt::Rgb acento = rgb_de(tema.accent), panel = rgb_de(tema.bg_panel), fondo = rgb_de(tema.bg_app);

  const auto bien = [&](const pgt::Screenshot& s) {
    return s.width == 1200 && s.height == 860 && cuantos(s, 0, 0, 160, 30, acento, 8) > 20;
  };
  const pgt::Screenshot s = pgt::wait_for(d, *w, bien, 15.0);
  const std::string png = pgt::save_png(s, "velmor_app_programa_inicio");
  ASSERT_EQ(s.width, 1200u) << png;
  ASSERT_EQ(s.height, 860u) << png;
  EXPECT_GT(cuantos(s, 0, 0, 160, 30, acento, 8), 20) << "the brand chip in the accent; " << png;
  EXPECT_GT(cuantos(s, 0, 0, 1200, 30, panel, 3), 1200 * 10) << "the menu bar on the panel colour; " << png;
  // The wheel in the central area: the ring about the middle of the space
  // between the two docks is mostly not the window's background.
  int distintos = 0, total = 0;
  const double cx = 600.0, cy = 450.0;
  for (int grado = 0; grado < 360; grado += 3) {
    const double a = grado * M_PI / 180.0;
    for (double radio : {90.0, 130.0}) {
      const auto x = static_cast<std::uint32_t>(cx + radio * std::cos(a));
      const auto y = static_cast<std::uint32_t>(cy + radio * std::sin(a));
      distintos += distancia(s.at(x, y), fondo) > 6;
      ++total;
    }
  }
  EXPECT_GT(distintos * 4, total) << "the wheel drawn in the central area; " << png;

  XCloseDisplay(d);
  pwt::send_wm_delete_window(*w);
  EXPECT_EQ(pwt::wait_exit(hijo, 60s), 0) << hijo.output();
  const std::string salida = hijo.output();
  EXPECT_EQ(pwt::count_occurrences(salida, "Validation Error"), 0u) << salida;
  EXPECT_EQ(pwt::count_occurrences(salida, "velmor ·"), 0u) << salida;
  EXPECT_TRUE(fs::exists(raiz / "XDG_CONFIG_HOME" / "mivo" / "velmor.db"));
  ::unlink(hijo.output_path.c_str());
  fs::remove_all(raiz);
}

// A layout change whose save is still waiting (the interface state is
// written 250 ms after its first change) when the window closes reaches the
// disk before the program ends: the dock shortcut (ctrl+1 opens the left
// drawer, a saved change) and the close go out one right after the other.
TEST(ProgramaVentana, ASaveStillPendingWhenTheWindowClosesIsWritten) {
  const auto raiz = dir_nuevo();
  auto env = entorno_de(raiz);
  env.push_back("FENDRIX_TIMING=");
  env.push_back("LSAN_OPTIONS=detect_leaks=0");
  auto hijo = pwt::launch({VELMOR_APP_PROGRAMA, {}, env});
  const auto w = pwt::find_window(hijo, "^velmor .* canvas \\(fendrix\\)$", 120s);
  ASSERT_TRUE(w) << hijo.output();
  ASSERT_TRUE(pwt::wait_for_output(hijo, "primer-present", 1, 120s)) << hijo.output();
  const fs::path archivo = raiz / "XDG_CONFIG_HOME" / "mivo" / "velmor-ui.json";
  ASSERT_FALSE(fs::exists(archivo)) << "a fresh home has no interface state before a change";
  const auto r = pwt::run_command({"xdotool", "key", "--window", std::to_string(*w), "ctrl+1"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  pwt::send_wm_delete_window(*w);
  EXPECT_EQ(pwt::wait_exit(hijo, 60s), 0) << hijo.output();
  EXPECT_TRUE(fs::exists(archivo)) << hijo.output();
  ::unlink(hijo.output_path.c_str());
  fs::remove_all(raiz);
}

}  // namespace programa_ventana
