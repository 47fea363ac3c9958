#pragma once
// The chrome demo's real-window tests' common pieces: the demo started on a
// scene under the test's X server (lavapipe, validation layer on), its
// captures, xdotool input, and the same scene laid out headless at the
// window's size to find where things are.
//
//   Demo(escena, mas)         started (`mas`: more environment), its window found and first presented;
//                             closed at the end, exit 0 and no validation error
//   demo.foto(nombre, good)   the window once `good` holds, saved as a PNG
//   demo.xdo(args), clic(x, y, boton), arrastre(x, y, pasos)
//   salida_desde(demo, n)     the demo's output after its first n bytes
//   suma_dx(salida, tag)      the first payload numbers of the "msg <tag>" lines, added
//   esperar_suma(demo, tag, objetivo)   that sum once it reaches objetivo, or
//                             its last value when the demo stops progressing
//   cerca(pixel, colour, tol) each channel within tol of the 8-bit colour
//   Plano(escena)             the scene's body laid out at 1200 × 860
//   lienzo_de(plano)          the draggable canvas node's rectangle
//
// Include it last: Xlib's macros would reach the headers after it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "demo/chrome_demo.hpp"
#include "demo/lanzador.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/x_helpers.hpp"

#include <X11/Xlib.h>

namespace velmor_chrome_demo_x {

using namespace fendrix_ui::demo::lanzador;
using platform_gpu_testing::Rgb;
namespace cd = velmor_chrome_demo;

struct Demo {
  Child h;
  std::uint64_t w = 0;
  Display* d = nullptr;
  explicit Demo(const std::string& escena, const std::vector<std::string>& mas = {}) {
    std::vector<std::string> env = kValidacion;
    env.push_back("VELMOR_DEMO_ESCENA=" + escena);
    env.insert(env.end(), mas.begin(), mas.end());
    h = lanzar(env);
    const auto v = buscar_ventana(h);
    if (!v) {
      ADD_FAILURE() << "no window: " << h.output();
      return;
    }
    w = *v;
    d = XOpenDisplay(nullptr);
    EXPECT_TRUE(wait_for_output(h, "primer-present")) << h.output();
  }
  Demo(const Demo&) = delete;
  Demo& operator=(const Demo&) = delete;
  ~Demo() {
    if (d) XCloseDisplay(d);
    if (w) {
      platform_window_testing::send_wm_delete_window(w);
      EXPECT_EQ(wait_exit(h), 0) << h.output();
      EXPECT_THAT(h.output(), ::testing::Not(::testing::HasSubstr("Validation Error")));
    }
    ::unlink(h.output_path.c_str());
  }
  // The window once `good` holds (or the last capture), saved under `nombre`.
  platform_gpu_testing::Screenshot foto(const std::string& nombre,
                                        const std::function<bool(const platform_gpu_testing::Screenshot&)>& good) {
    auto s = platform_gpu_testing::wait_for(d, w, good, 15.0);
    platform_gpu_testing::save_png(s, nombre);
    return s;
  }
  void xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    EXPECT_EQ(platform_window_testing::run_command(args).exit_code, 0);
  }
  void clic(float x, float y, int boton = 1) {
    xdo({"mousemove", "--window", std::to_string(w), std::to_string(std::lround(x)), std::to_string(std::lround(y)),
         "click", std::to_string(boton)});
  }
  // A press at (x, y), the pointer moved by each step in turn (xdotool's own
  // pause between them lets each move be its own event), then the release.
  void arrastre(float x, float y, const std::vector<std::pair<int, int>>& pasos) {
    const std::string win = std::to_string(w);
    long px = std::lround(x), py = std::lround(y);
    std::vector<std::string> a = {"mousemove", "--window", win, std::to_string(px), std::to_string(py), "mousedown", "1"};
    for (const auto& [dx, dy] : pasos) {
      px += dx;
      py += dy;
      a.insert(a.end(), {"sleep", "0.1", "mousemove", "--window", win, std::to_string(px), std::to_string(py)});
    }
    a.insert(a.end(), {"sleep", "0.1", "mouseup", "1"});
    xdo(std::move(a));
  }
};

inline std::string salida_desde(const Demo& demo, std::size_t n) {
  const std::string s = demo.h.output();
  return n < s.size() ? s.substr(n) : std::string();
}

inline float suma_dx(const std::string& salida, int tag) {
  const std::string cabeza = "msg " + std::to_string(tag) + " ";
  float suma = 0;
  std::size_t i = 0;
  while ((i = salida.find(cabeza, i)) != std::string::npos) {
    if (i == 0 || salida[i - 1] == '\n') suma += std::strtof(salida.c_str() + i + cabeza.size(), nullptr);
    i += cabeza.size();
  }
  return suma;
}

// Moves may coalesce; their dx still add up.
inline float esperar_suma(const Demo& demo, int tag, float objetivo) {
  platform_window_testing::wait_while_progressing(
      demo.h, [&] { return std::fabs(suma_dx(demo.h.output(), tag) - objetivo) < 1e-3f; },
      platform_window_testing::Patience(std::chrono::seconds(20)));
  return suma_dx(demo.h.output(), tag);
}

inline bool cerca(Rgb a, const fendrix_theme::Color& c, int tol = 2) {
  auto b = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return std::abs(a.r - b(c.r)) <= tol && std::abs(a.g - b(c.g)) <= tol && std::abs(a.b - b(c.b)) <= tol;
}

// The scene's view laid out headless at the window's size: where things are.
struct Plano {
  cd::vm::Model m;
  fendrix_widget_testing::Cuadro<cd::Msg> c;
  explicit Plano(const std::string& escena)
      : m(cd::modelo(escena)), c([this, escena] { return cd::cuerpo(m, escena); }, 1200, 860) {}
  fendrix_layout::Rect rect(const std::string& texto, std::size_t n = 0) const {
    const auto r = c.rect(fendrix_widget_testing::Busca::texto(texto, n));
    EXPECT_TRUE(r) << texto;
    return r.value_or(fendrix_layout::Rect{});
  }
};

// The rectangle of the scene's one draggable canvas node.
inline fendrix_layout::Rect lienzo_de(const Plano& p) {
  const auto& n = p.c.base().m.nodes;
  std::optional<fendrix_layout::Rect> r;
  for (std::size_t i = 0; i < n.size(); ++i)
    if (n[i].rare().draggable || n[i].rare().draggable_at) r = p.c.rect_de(i);
  EXPECT_TRUE(r) << "a draggable canvas";
  return r.value_or(fendrix_layout::Rect{});
}

}  // namespace velmor_chrome_demo_x
