// The application's window in a real window (the window host: Velmor's views
// and input hooks over the real update, the example chart computed, no
// files) on lavapipe with the validation layer on: the menu bar's chip and
// panel, the status line, the wheel drawn in the central area, and the title
// "Vista" lit under the pointer and its menu opened by a click.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"
#include "velmor_app_fendrix/model.hpp"

extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char*);
int XCloseDisplay(_XDisplay*);
}

namespace velmor_ventana_x {

namespace pwt = platform_window_testing;
namespace pgt = platform_gpu_testing;
namespace vm = velmor_app_fendrix::model;
using namespace std::chrono_literals;

pgt::Rgb rgb(fendrix_compositor::Color c) {
  const auto canal = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return {canal(c.r), canal(c.g), canal(c.b)};
}
int distancia(pgt::Rgb a, pgt::Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }
bool es(const pgt::Screenshot& s, int x, int y, fendrix_compositor::Color c, int tol = 3) {
  return distancia(s.at(x, y), rgb(c)) <= tol;
}

// A temporary directory for HOME and the settings, so nothing of the
// machine's is read or written.
class Directorio {
 public:
  Directorio() {
    std::string p = (std::filesystem::temp_directory_path() / "velmor_ventana_XXXXXX").string();
    if (::mkdtemp(p.data()) == nullptr) ADD_FAILURE() << "mkdtemp";
    dir_ = p;
  }
  ~Directorio() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& ruta() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

class Ventana {
 public:
  explicit Ventana(const std::filesystem::path& dir) {
    hijo_ = pwt::launch({VELMOR_APP_VENTANA,
                         {},
                         {"VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation", "FENDRIX_TIMING=",
                          "XDG_CONFIG_HOME=" + dir.string(), "HOME=" + dir.string()}});
    const auto w = pwt::find_window(hijo_, "^velmor .* canvas \\(fendrix\\)$", 120s);
    if (!w || !pwt::wait_for_output(hijo_, "primer-present", 1, 120s)) {
      ADD_FAILURE() << "no window: " << hijo_.output();
      return;
    }
    display_ = XOpenDisplay(nullptr);
    if (display_ != nullptr) ventana_ = *w;
  }
  Ventana(const Ventana&) = delete;
  Ventana& operator=(const Ventana&) = delete;
  ~Ventana() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (ventana_ != 0) pwt::send_wm_delete_window(ventana_);
    EXPECT_EQ(pwt::wait_exit(hijo_, 60s), 0) << hijo_.output();
    EXPECT_EQ(pwt::count_occurrences(hijo_.output(), "Validation Error"), 0u) << hijo_.output();
    ::unlink(hijo_.output_path.c_str());
  }
  bool lista() const { return ventana_ != 0; }
  void xdotool(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    const auto r = pwt::run_command(args);
    EXPECT_EQ(r.exit_code, 0) << r.output;
  }
  void mover(int x, int y) const {
    xdotool({"mousemove", "--sync", "--window", std::to_string(ventana_), std::to_string(x), std::to_string(y)});
  }
  pgt::Screenshot captura(const std::string& nombre, const std::function<bool(const pgt::Screenshot&)>& bien) const {
    auto s = pgt::wait_for(display_, ventana_, bien, 15.0);
    pgt::save_png(s, nombre);
    return s;
  }
  bool escribio(const std::string& linea) { return pwt::wait_for_output(hijo_, linea + "\n", 1, 20s); }
  std::string salida() const { return hijo_.output(); }

 private:
  pwt::Child hijo_;
  _XDisplay* display_ = nullptr;
  std::uint64_t ventana_ = 0;
};

// Where the frame puts things at 1200 × 860: the chip at (8, 5) 68 × 20, the
// titles 84 wide from x = 84 ("Vista" the third), the bar 30 high, the
// status line from y = 838.
constexpr int kChipX = 12, kChipY = 15;
constexpr int kVistaX = 84 * 3 + 42, kVistaY = 15;
constexpr int kBordeVistaX = 84 * 3 + 4, kBordeVistaY = 3;

// The central area's pixels that are not the window's own background.
int dibujados(const pgt::Screenshot& s, fendrix_compositor::Color fondo) {
  int n = 0;
  for (int y = 120; y < 830; y += 2)
    for (int x = 0; x < 1200; x += 2) n += distancia(s.at(x, y), rgb(fondo)) > 12;
  return n;
}

// The share of a strip below "Vista", right of the left drawer and clear of
// the menu's texts, that is in
// the panel's colour (its shade moves it a little).
double panel_debajo(const pgt::Screenshot& s, const fendrix_theme::Theme& t) {
  int n = 0, total = 0;
  for (int y = 100; y < 300; y += 4)
    for (int x = 300; x < 312; x += 2, ++total) n += es(s, x, y, t.bg_panel, 10);
  return static_cast<double>(n) / total;
}

TEST(VelmorVentana, FrameWheelAndTheVistaMenuOnTheRealWindow) {
  const Directorio dir;
  const vm::Model tema_de;
  const fendrix_theme::Theme& t = tema_de.theme;
  Ventana v(dir.ruta());
  ASSERT_TRUE(v.lista());
  v.mover(1190, 200);

  const auto marco = [&](const pgt::Screenshot& s) {
    return es(s, kChipX, kChipY, t.accent) && es(s, 700, 15, t.bg_panel) && es(s, 1190, 852, t.bg_panel) &&
           es(s, kBordeVistaX, kBordeVistaY, t.bg_panel) && dibujados(s, t.bg_app) > 20000;
  };
  const auto s1 = v.captura("velmor_app_ventana", marco);
  EXPECT_TRUE(es(s1, kChipX, kChipY, t.accent)) << "the chip in accent";
  EXPECT_TRUE(es(s1, 700, 15, t.bg_panel)) << "the menu bar in bg_panel";
  EXPECT_TRUE(es(s1, 1190, 852, t.bg_panel)) << "the status line in bg_panel";
  EXPECT_GT(dibujados(s1, t.bg_app), 20000) << "the wheel in the central area";

  v.mover(kVistaX, kVistaY);
  const auto s2 = v.captura("velmor_app_ventana_vista_encima",
                            [&](const pgt::Screenshot& s) { return es(s, kBordeVistaX, kBordeVistaY, t.bg_row_hover); });
  EXPECT_TRUE(es(s2, kBordeVistaX, kBordeVistaY, t.bg_row_hover)) << "Vista under the pointer";
  EXPECT_TRUE(es(s2, kBordeVistaX - 84, kBordeVistaY, t.bg_panel)) << "Editar is not lit";

  EXPECT_LT(panel_debajo(s2, t), 0.3) << "no panel below the title yet";
  v.xdotool({"click", "1"});
  EXPECT_TRUE(v.escribio("msg " + std::to_string(vm::tag_de<vm::msg::MenuToggle>()))) << v.salida();
  const auto abierto = [&](const pgt::Screenshot& s) {
    return panel_debajo(s, t) > 0.6;
  };
  const auto s3 = v.captura("velmor_app_ventana_vista_abierto", abierto);
  EXPECT_GT(panel_debajo(s3, t), 0.6) << "the menu's panel drawn below the title";
}

}  // namespace velmor_ventana_x
