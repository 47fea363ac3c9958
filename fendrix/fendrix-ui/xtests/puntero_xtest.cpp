// The demo's pointer targets driven by xdotool under the test's own X
// server: what reached each handler is in the demo's "demo: …" lines, the
// cursor as XFixes reports it, the frames through XGetImage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/demo_app.hpp"
#include "demo/lanzador.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/x_helpers.hpp"

// Last: its macros (None, Status, Cursor) would clash with the view's names.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using namespace fendrix_ui::demo::lanzador;
using fendrix_ui::demo::DemoApp;
using platform_window_testing::run_command;

// A target's centre, as xdotool arguments.
std::vector<std::string> centro(const std::array<float, 4>& r) {
  return {std::to_string(static_cast<int>(r[0] + r[2] / 2)), std::to_string(static_cast<int>(r[1] + r[3] / 2))};
}

struct Demo {
  Child h;
  std::uint64_t w = 0;

  explicit Demo(std::vector<std::string> env = {}) {
    env.push_back("XCURSOR_THEME=Adwaita");
    // A line as each view begins, so that a step can wait for its frame.
    env.push_back("FENDRIX_DEMO_A11Y=");
    h = lanzar(env);
    const auto v = buscar_ventana(h);
    if (!v) {
      ADD_FAILURE() << "no window: " << h.output();
      return;
    }
    w = *v;
    // The first frame is out (its trees are what the pointer meets).
    if (!wait_for_output(h, "primer-present")) ADD_FAILURE() << h.output();
  }
  ~Demo() {
    if (w != 0) platform_window_testing::send_wm_delete_window(w);
    EXPECT_EQ(wait_exit(h), 0) << h.output();
    ::unlink(h.output_path.c_str());
  }
  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    const auto r = run_command(args);
    EXPECT_EQ(r.exit_code, 0) << r.output;
  }
  void mover(const std::array<float, 4>& r) {
    auto c = centro(r);
    xdotool({"mousemove", "--sync", "--window", std::to_string(w), c[0], c[1]});
  }
  void mover_a(int x, int y) {
    xdotool({"mousemove", "--sync", "--window", std::to_string(w), std::to_string(x), std::to_string(y)});
  }
  template <class F>
  static bool esperar(F listo, std::chrono::milliseconds tope = 30s) {
    const auto fin = std::chrono::steady_clock::now() + tope;
    while (std::chrono::steady_clock::now() < fin) {
      if (listo()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return listo();
  }
  bool espera_linea(const std::string& linea, std::size_t n = 1) {
    return wait_for_output(h, "demo: " + linea + "\n", n);
  }
  std::size_t vistas() const { return count_occurrences(h.output(), "[demo-a11y] vistas="); }
  // Runs `paso`, then waits for a frame begun after it.
  template <class F>
  bool con_cuadro(F paso) {
    const std::size_t antes = vistas();
    paso();
    return platform_window_testing::wait_while_progressing(h, [&] { return vistas() > antes; });
  }
  std::size_t lineas(const std::string& linea) const {
    const std::string s = h.output(), l = "demo: " + linea + "\n";
    std::size_t k = 0;
    for (auto p = s.find(l); p != std::string::npos; p = s.find(l, p + 1)) ++k;
    return k;
  }
  // The demo's lines, in order.
  std::vector<std::string> demo() const {
    std::vector<std::string> out;
    std::istringstream in(h.output());
    for (std::string l; std::getline(in, l);)
      if (l.starts_with("demo: ")) out.push_back(l.substr(6));
    return out;
  }
};

TEST(DemoPuntero, HoverCursorWheelAndResize) {
  ::setenv("XCURSOR_THEME", "Adwaita", 1);
  Demo d;
  ASSERT_NE(d.w, 0u);
  const auto pointer = platform_window_testing::theme_cursor("pointer");
  ASSERT_TRUE(pointer) << "the theme has no pointer cursor";

  d.mover(DemoApp::kHover);
  EXPECT_TRUE(d.espera_linea("entra")) << d.h.output();
  EXPECT_TRUE(Demo::esperar([&] { return platform_window_testing::server_cursor() == pointer; }));
  d.mover_a(10, 10);
  EXPECT_TRUE(d.espera_linea("sale")) << d.h.output();
  EXPECT_TRUE(Demo::esperar([&] { return platform_window_testing::server_cursor() != pointer; }));

  d.mover(DemoApp::kScroll);
  d.xdotool({"click", "5"});
  EXPECT_TRUE(d.espera_linea("rueda dx=0 dy=1")) << d.h.output();
  d.xdotool({"click", "4"});
  EXPECT_TRUE(d.espera_linea("rueda dx=0 dy=-1")) << d.h.output();

  d.xdotool({"windowsize", std::to_string(d.w), "900", "700"});
  EXPECT_TRUE(d.espera_linea("on_resize 900x700")) << d.h.output();

  EXPECT_EQ(d.lineas("entra"), 1u);
  EXPECT_EQ(d.lineas("sale"), 1u);
}

TEST(DemoPuntero, AClickOnTheButtonChangesTheText) {
  Demo d;
  ASSERT_NE(d.w, 0u);
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  // The text "Sol en Aries" lies below the 24 px padding and the two
  // buttons (16 px text, 12 px padding, 12 px gaps): the band 128–164 holds it alone.
  auto region = [](const platform_gpu_testing::Screenshot& s) {
    if (s.width < 300 || s.height < 164) return std::vector<int>{};
    std::vector<int> v;
    for (std::uint32_t y = 128; y < 164; ++y)
      for (std::uint32_t x = 24; x < 300; ++x) v.push_back(s.at(x, y).r + 256 * s.at(x, y).g);
    return v;
  };
  // A drawn frame: the button's colour inside it.
  const auto antes = platform_gpu_testing::wait_for(
      x, d.w, [](const auto& s) { return s.width > 300 && s.at(30, 30).b > 180 && s.at(30, 30).r < 60; }, 10.0);
  ASSERT_GT(antes.width, 300u);
  d.mover_a(40, 35);
  d.xdotool({"click", "1"});
  const auto despues = platform_gpu_testing::wait_for(
      x, d.w, [&](const auto& s) { return s.width > 300 && region(s) != region(antes); }, 10.0);
  platform_gpu_testing::save_png(despues, "fendrix-ui-demo-click");
  EXPECT_NE(region(despues), region(antes));
  XCloseDisplay(x);
}

TEST(DemoPuntero, DoubleTapLongPressAndDrag) {
  Demo d;
  ASSERT_NE(d.w, 0u);
  d.mover(DemoApp::kDobleToque);
  d.xdotool({"click", "--repeat", "2", "--delay", "120", "1"});
  EXPECT_TRUE(d.espera_linea("doble")) << d.h.output();

  d.mover(DemoApp::kPulsacionLarga);
  d.xdotool({"mousedown", "1"});
  EXPECT_TRUE(d.espera_linea("larga")) << d.h.output();  // held until it fired
  d.xdotool({"mouseup", "1"});
  EXPECT_TRUE(d.espera_linea("click larga")) << d.h.output();

  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  const auto& f = DemoApp::kFuente;
  const auto& t = DemoApp::kDestino;
  d.mover(f);
  d.xdotool({"mousedown", "1"});
  const int px = static_cast<int>(t[0]) + 20, py = static_cast<int>(t[1]) + 20;
  for (int i = 1; i <= 4; ++i)
    d.mover_a(static_cast<int>(f[0] + f[2] / 2) + (px - static_cast<int>(f[0] + f[2] / 2)) * i / 4,
              static_cast<int>(f[1] + f[3] / 2) + (py - static_cast<int>(f[1] + f[3] / 2)) * i / 4);
  // The ghost's dark box 14 px right of and below the pointer, over the drop target's colour.
  using platform_gpu_testing::Rgb;
  auto oscuro = [](Rgb c) { return c.r < 40 && c.g < 40 && c.b < 45; };
  const auto shot = platform_gpu_testing::wait_for(
      x, d.w, [&](const auto& s) { return s.width > 600 && oscuro(s.at(px + 18, py + 18)); }, 10.0);
  platform_gpu_testing::save_png(shot, "fendrix-ui-demo-fantasma");
  EXPECT_TRUE(oscuro(shot.at(px + 18, py + 18)));
  EXPECT_FALSE(oscuro(shot.at(px + 10, py + 18)));
  XCloseDisplay(x);
  d.xdotool({"mouseup", "1"});
  EXPECT_TRUE(d.espera_linea("arrastre fase=1 dx=0 dy=0")) << d.h.output();

  // The long press fires while idle, then the release clicks; the drag's
  // moves come before its drop and its end.
  std::vector<std::string> orden;
  bool movido = false;
  for (const std::string& l : d.demo()) {
    if (l.starts_with("arrastre fase=0")) {
      if (!movido) orden.push_back("movimientos");
      movido = true;
    } else if (l == "larga" || l == "click larga" || l == "soltado" || l.starts_with("arrastre fase=1")) {
      orden.push_back(l);
    }
  }
  EXPECT_THAT(orden, ::testing::ElementsAre("larga", "click larga", "movimientos", "soltado",
                                            "arrastre fase=1 dx=0 dy=0"))
      << d.h.output();
}

// A drag across the selectable text from its first letter to past its end
// selects all of it; Ctrl+C puts it on the clipboard.
TEST(DemoPuntero, DraggingAcrossTheTextSelectsItForTheCopy) {
  Demo d;
  ASSERT_NE(d.w, 0u);
  // A move extends the selection only over a drawn frame's trees, and the
  // copy needs them too: each step waits for the frame it asked for.
  d.mover_a(25, 146);
  ASSERT_TRUE(d.con_cuadro([&] { d.xdotool({"mousedown", "1"}); })) << d.h.output();
  ASSERT_TRUE(d.con_cuadro([&] { d.mover_a(300, 146); })) << d.h.output();
  d.xdotool({"mouseup", "1"});
  std::string leido;
  Demo::esperar([&] {
    d.xdotool({"key", "ctrl+c"});
    const auto r = run_command({"xclip", "-o", "-selection", "clipboard"});
    leido = r.output;
    return r.exit_code == 0 && leido == "Sol en Aries";
  });
  EXPECT_EQ(leido, "Sol en Aries");
}

}  // namespace
