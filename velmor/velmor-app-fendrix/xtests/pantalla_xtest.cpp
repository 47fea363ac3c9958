// The program's main screen drawn tile by tile equals, pixel for pixel, the
// same screen with every tile rastered in every frame (FENDRIX_RASTER_ENTERO):
// the real program, fresh directories, the same input in both runs (the
// pointer over "Vista", lit, then off it, the library tree scrolled down and
// back, a row renamed with a letter typed into its field, whose caret the
// over pass draws), the validation layer on. The frame statistics show each run took
// the path it names.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"

extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char*);
int XCloseDisplay(_XDisplay*);
}

namespace pantalla_mosaicos {

namespace fs = std::filesystem;
namespace pwt = platform_window_testing;
namespace pgt = platform_gpu_testing;
using namespace std::chrono_literals;

// Tiles drawn of the frame's tiles in each statistics line: (mean drawn, of).
std::vector<std::pair<double, double>> mosaicos_de(const std::string& salida) {
  static const std::regex re("mosaicos ([0-9.]+)/([0-9]+)");
  std::vector<std::pair<double, double>> out;
  for (auto it = std::sregex_iterator(salida.begin(), salida.end(), re); it != std::sregex_iterator(); ++it)
    out.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return out;
}

bool distintos_px(pgt::Rgb p, pgt::Rgb q) { return p != q; }

// Pixels that differ above the status line, which says how long the chart's
// computation took (a figure of the run, not of the drawing).
constexpr std::uint32_t kLineaDeEstado = 838;

std::size_t distintos(const pgt::Screenshot& a, const pgt::Screenshot& b) {
  if (a.width != b.width || a.height != b.height) return std::size_t(-1);
  std::size_t n = 0;
  for (std::uint32_t y = 0; y < std::min(a.height, kLineaDeEstado); ++y)
    for (std::uint32_t x = 0; x < a.width; ++x) {
      n += distintos_px(a.at(x, y), b.at(x, y)) ? 1 : 0;
    }
  return n;
}

class Programa {
 public:
  explicit Programa(bool entero) {
    std::string patron = (fs::temp_directory_path() / "velmor-pantalla-XXXXXX").string();
    if (::mkdtemp(patron.data()) == nullptr) std::abort();
    raiz_ = patron;
    std::vector<std::string> env{"HOME=" + (raiz_ / "home").string(), "FENDRIX_PERF=2", "FENDRIX_TIMING=",
                                 "VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation", "LSAN_OPTIONS=detect_leaks=0"};
    fs::create_directories(raiz_ / "home");
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
      fs::create_directories(raiz_ / var);
      fs::permissions(raiz_ / var, fs::perms::owner_all);
      env.push_back(std::string(var) + "=" + (raiz_ / var).string());
    }
    // The theme's drift and the default accent's gradient follow the clock:
    // drift off and one fixed accent, so that both runs get the same colours
    // whenever they start.
    fs::create_directories(raiz_ / "XDG_CONFIG_HOME" / "mivo");
    std::ofstream(raiz_ / "XDG_CONFIG_HOME" / "mivo" / "config.json")
        << R"({"theme_drift": false, "accent": "#E89B6E"})";
    if (entero) env.push_back("FENDRIX_RASTER_ENTERO=");
    hijo_ = pwt::launch({VELMOR_APP_PROGRAMA, {}, env});
    const auto w = pwt::find_window(hijo_, "^velmor .* canvas \\(fendrix\\)$", 120s);
    // Its first frame presented: a window left alone draws nothing more, so
    // a statistics line (one per two frames) may wait for the input.
    if (!w || !pwt::wait_for_output(hijo_, "primer-present", 1, 120s)) {
      ADD_FAILURE() << "no window: " << hijo_.output();
      return;
    }
    display_ = XOpenDisplay(nullptr);
    if (display_ != nullptr) ventana_ = *w;
  }
  Programa(const Programa&) = delete;
  Programa& operator=(const Programa&) = delete;
  ~Programa() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (ventana_ != 0) pwt::send_wm_delete_window(ventana_);
    EXPECT_EQ(pwt::wait_exit(hijo_, 60s), 0) << hijo_.output();
    EXPECT_EQ(pwt::count_occurrences(hijo_.output(), "Validation Error"), 0u) << hijo_.output();
    ::unlink(hijo_.output_path.c_str());
    std::error_code ec;
    fs::remove_all(raiz_, ec);
  }
  bool lista() const { return ventana_ != 0; }
  std::string salida() const { return hijo_.output(); }

  // The same input in both runs; each step's frame is waited for.
  void usar() {
    const auto antes = mosaicos_de(salida()).size();
    xdotool({"mousemove", "--sync", "--window", std::to_string(ventana_), "294", "15"});
    // Vista's box lit, Editar's beside it not.
    const auto encendida = [](const pgt::Screenshot& s) { return distintos_px(s.at(256, 3), s.at(172, 3)); };
    EXPECT_TRUE(encendida(pgt::wait_for(display_, ventana_, encendida, 15.0))) << "Vista lit under the pointer";
    xdotool({"mousemove", "--sync", "--window", std::to_string(ventana_), "150", "400"});
    for (const char* boton : {"5", "5", "5", "4"}) xdotool({"click", "--window", std::to_string(ventana_), boton});
    // "Hoy" chosen and renamed through the toolbar's pencil, a letter typed:
    // the field's caret is drawn by the over pass. Each step is waited for
    // on the screen (a slow run would otherwise be captured between them):
    // the pencil lit under the pointer and the field open, the field changed
    // by the letter, the pencil let go once the pointer leaves.
    const std::string w = std::to_string(ventana_);
    // In the 232-px drawer the toolbar's buttons are 24-px drawings from
    // x 6, 2 apart: the pencil the fourth (84–108), the scissors beside it.
    const auto lapiz_encendido = [](const pgt::Screenshot& s) { return s.at(86, 106) != s.at(112, 106); };
    xdotool({"mousemove", "--sync", "--window", w, "70", "169", "click", "1"});
    xdotool({"mousemove", "--sync", "--window", w, "96", "112", "click", "1"});
    // The field open: its border where the tree showed the gap above the row.
    const auto abierto = [&](const pgt::Screenshot& s) {
      return lapiz_encendido(s) && s.at(150, 152) != s.at(150, 148);
    };
    const pgt::Screenshot sin_letra = pgt::wait_for(display_, ventana_, abierto, 15.0);
    EXPECT_TRUE(abierto(sin_letra)) << "the pencil lit and the field open";
    const auto campo_cambiado = [&](const pgt::Screenshot& s) {
      for (std::uint32_t y = 160; y < 178; ++y)
        for (std::uint32_t x = 75; x < 215; ++x)
          if (s.at(x, y) != sin_letra.at(x, y)) return true;
      return false;
    };
    xdotool({"type", "--window", w, "x"});
    EXPECT_TRUE(campo_cambiado(pgt::wait_for(display_, ventana_, campo_cambiado, 15.0))) << "the letter typed";
    xdotool({"mousemove", "--sync", "--window", w, "700", "15"});
    const auto soltado = [&](const pgt::Screenshot& s) { return !lapiz_encendido(s); };
    EXPECT_TRUE(soltado(pgt::wait_for(display_, ventana_, soltado, 15.0))) << "the pencil let go of the pointer";
    EXPECT_TRUE(pwt::wait_while_progressing(hijo_, [&] { return mosaicos_de(salida()).size() > antes + 2; }))
        << salida();
  }
  // The window once two captures in a row agree.
  pgt::Screenshot quieta(const std::string& nombre) const {
    pgt::Screenshot previa;
    auto s = pgt::wait_for(
        display_, ventana_,
        [&](const pgt::Screenshot& c) {
          const bool igual = c.width == 1200u && c.rgb == previa.rgb;
          previa = c;
          return igual;
        },
        15.0);
    pgt::save_png(s, nombre);
    return s;
  }
  pgt::Screenshot igual_a(const pgt::Screenshot& ref, const std::string& nombre) const {
    auto s = pgt::wait_for(display_, ventana_, [&](const pgt::Screenshot& c) { return distintos(c, ref) == 0; }, 15.0);
    pgt::save_png(s, nombre);
    return s;
  }

 private:
  void xdotool(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    const auto r = pwt::run_command(args);
    EXPECT_EQ(r.exit_code, 0) << r.output;
  }
  fs::path raiz_;
  pwt::Child hijo_;
  _XDisplay* display_ = nullptr;
  std::uint64_t ventana_ = 0;
};

TEST(PantallaMosaicos, TheMainScreenDrawnTileByTileEqualsItRasteredWholeEveryFrame) {
  pgt::Screenshot entera;
  {
    Programa p(true);
    ASSERT_TRUE(p.lista());
    p.usar();
    entera = p.quieta("velmor_app_pantalla_entera");
    for (const auto& [dibujados, de] : mosaicos_de(p.salida())) EXPECT_EQ(dibujados, de) << "every tile, every frame";
  }
  ASSERT_EQ(entera.width, 1200u);
  Programa p(false);
  ASSERT_TRUE(p.lista());
  p.usar();
  const auto por_mosaicos = p.igual_a(entera, "velmor_app_pantalla_por_mosaicos");
  EXPECT_EQ(distintos(por_mosaicos, entera), 0u);
  const auto m = mosaicos_de(p.salida());
  ASSERT_FALSE(m.empty());
  bool alguno_parcial = false;
  for (const auto& [dibujados, de] : m) alguno_parcial |= dibujados < de;
  EXPECT_TRUE(alguno_parcial) << "the tiled run drew fewer tiles than the frame's: " << p.salida();
}

}  // namespace pantalla_mosaicos
