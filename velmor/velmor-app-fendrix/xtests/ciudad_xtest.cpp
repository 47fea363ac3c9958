// The city field and its drop-down in a real window (the dialogs' host):
// a click opens the drop-down below the field at its 260-px minimum width,
// typing lists the atlas's cities, and a pick closes it, fills the field and
// is remembered in the recent-cities file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_cities/cities.hpp"

// Only the connection is needed: declared here, so that Xlib's macros stay
// out of the batch.
extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char*);
int XCloseDisplay(_XDisplay*);
}

namespace {

namespace pwt = platform_window_testing;
namespace pgt = platform_gpu_testing;
using namespace std::chrono_literals;

// The host's fixed layout: 24 px of padding, the 92-px label cell and 8 px
// of gap, then the 120-px field, 26 high, centred in its 28-px slot.
constexpr int kCampoX = 124, kCampoY = 25, kCampoAncho = 120, kCampoAlto = 26;

pgt::Rgb rgb_de(fendrix_compositor::Color c, float sobre_negro = 1.0f) {
  const auto canal = [&](float v) { return static_cast<int>(std::lround(v * sobre_negro * 255.0f)); };
  return {canal(c.r), canal(c.g), canal(c.b)};
}
bool cerca_de(pgt::Rgb a, pgt::Rgb b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class Anfitrion {
 public:
  explicit Anfitrion(const std::filesystem::path& xdg) {
    hijo_ = pwt::launch({VELMOR_APP_HOST,
                         {},
                         {"VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation", "FENDRIX_TIMING=",
                          "XDG_CONFIG_HOME=" + xdg.string(), "HOME=" + xdg.string()}});
    const auto w = pwt::find_window(hijo_, "^velmor .* canvas \\(fendrix\\)$", 120s);
    if (!w || !pwt::wait_for_output(hijo_, "primer-present", 1, 120s)) {
      ADD_FAILURE() << "no window: " << hijo_.output();
      return;
    }
    display_ = XOpenDisplay(nullptr);
    if (display_ != nullptr) ventana_ = *w;
  }
  ~Anfitrion() {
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
  void clic(int x, int y) const {
    xdotool({"mousemove", "--sync", "--window", std::to_string(ventana_), std::to_string(x), std::to_string(y)});
    xdotool({"click", "1"});
  }
  void enfocar() const { xdotool({"windowfocus", "--sync", std::to_string(ventana_)}); }
  pgt::Screenshot captura(const std::function<bool(const pgt::Screenshot&)>& bien) const {
    return pgt::wait_for(display_, ventana_, bien, 15.0);
  }

 private:
  pwt::Child hijo_;
  _XDisplay* display_ = nullptr;
  std::uint64_t ventana_ = 0;
};

TEST(CiudadVentana, ClickTypePickOnTheRealWindow) {
  std::string plantilla = (std::filesystem::temp_directory_path() / "velmor_host_XXXXXX").string();
  ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
  const std::filesystem::path xdg = plantilla;
  const fendrix_theme::Theme tema = velmor_app_fendrix::model::Model{}.theme;
  // The drop-down's backdrop (black at alpha 0.2509804) over the window's colour.
  const pgt::Rgb fondo = rgb_de(tema.bg_app), velado = rgb_de(tema.bg_app, 1.0f - 0.2509804f);
  const pgt::Rgb texto = rgb_de(tema.fg_text);
  {
    Anfitrion h(xdg);
    ASSERT_TRUE(h.lista());
    const int y_linea = kCampoY + kCampoAlto + 12;
    const auto abierto = [&](const pgt::Screenshot& s) {
      return cerca_de(s.at(kCampoX + 270, y_linea), velado);
    };
    h.clic(kCampoX + 40, kCampoY + 13);
    const auto s1 = h.captura(abierto);
    pgt::save_png(s1, "velmor_app_ciudad_abierta");
    ASSERT_TRUE(abierto(s1)) << "backdrop at 270 px";
    int fuera = 0;
    for (int dx = 12; dx <= 248; ++dx) {
      const pgt::Rgb p = s1.at(kCampoX + dx, y_linea);
      fuera += cerca_de(p, fondo) || cerca_de(p, velado);
    }
    EXPECT_EQ(fuera, 0) << "the menu spans 260 px, not the field's 120";

    h.enfocar();
    h.xdotool({"type", "--delay", "40", "Lim"});
    // All three letters in the field ("L" alone ends 20 px in), and the first
    // row's label in fg_text inside the menu.
    const auto con_lima = [&](const pgt::Screenshot& s) {
      int letras = 0;
      for (int y = kCampoY + 4; y < kCampoY + kCampoAlto - 4; ++y)
        for (int x = kCampoX + 24; x < kCampoX + 40; ++x) letras += cerca_de(s.at(x, y), texto, 24);
      if (letras < 4) return false;
      for (int y = kCampoY + kCampoAlto + 8; y < kCampoY + kCampoAlto + 50; ++y)
        for (int x = kCampoX + 20; x < kCampoX + 120; ++x)
          if (cerca_de(s.at(x, y), texto, 24)) return true;
      return false;
    };
    const auto s2 = h.captura(con_lima);
    pgt::save_png(s2, "velmor_app_ciudad_lim");
    EXPECT_TRUE(con_lima(s2));

    // The second row: two-line rows 46 high, 2 apart, below 7 px of panel edge.
    const int y_segunda = kCampoY + kCampoAlto + 7 + 46 + 2 + 23;
    h.clic(kCampoX + 80, y_segunda);
    const auto cerrado = [&](const pgt::Screenshot& s) { return cerca_de(s.at(kCampoX + 270, y_linea), fondo); };
    const auto s3 = h.captura(cerrado);
    pgt::save_png(s3, "velmor_app_ciudad_elegida");
    EXPECT_TRUE(cerrado(s3)) << "the drop-down is gone";
    int tinta = 0;  // the picked label in the field, in fg_text (the placeholder is fg_muted)
    for (int y = kCampoY; y < kCampoY + kCampoAlto; ++y)
      for (int x = kCampoX + 8; x < kCampoX + kCampoAncho - 20; ++x) tinta += cerca_de(s3.at(x, y), texto, 24);
    EXPECT_GT(tinta, 10) << "the field shows the picked city";
  }
  std::ifstream f(xdg / "mivo" / "velmor-ciudades-recientes.tsv");
  const std::string recientes{std::istreambuf_iterator<char>(f), {}};
  const auto atlas = velmor_cities::search("Lim", 8);
  ASSERT_GE(atlas.size(), 2u);
  EXPECT_TRUE(recientes.starts_with(atlas[1].get().label() + "\t")) << recientes;
  std::filesystem::remove_all(xdg);
}

}  // namespace
