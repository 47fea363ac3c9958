// The frame budget in a real window: the demo with its chart wheel and
// without its GPU painter, each frame's counters as a line. An unchanged
// frame is re-presented without drawing anything; a click that changes one
// label draws a few tiles of the frame; a GPU pass keeps the retained path
// out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "demo/lanzador.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/x_helpers.hpp"

#include <X11/Xlib.h>

namespace {

using namespace fendrix_ui::demo::lanzador;
using platform_window_testing::run_command;

// One "demo-cuadro" line, read back.
struct CuadroVisto {
  bool retenido = false;
  std::uint64_t retenidos = 0, sin_render = 0, renders = 0, dibujados = 0, mosaicos = 0, bandas = 0;
};

std::vector<CuadroVisto> cuadros_de(const std::string& salida) {
  std::vector<CuadroVisto> out;
  std::istringstream in(salida);
  for (std::string l; std::getline(in, l);) {
    const auto p = l.find("demo-cuadro ");
    if (p == std::string::npos) continue;
    CuadroVisto c;
    char tipo[16] = {};
    unsigned long long v[6] = {};
    if (std::sscanf(l.c_str() + p, "demo-cuadro %15s retenidos=%llu sin_render=%llu renders=%llu mosaicos=%llu/%llu bandas=%llu",
                    tipo, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 7)
      continue;
    c.retenido = std::string(tipo) == "retenido";
    c.retenidos = v[0];
    c.sin_render = v[1];
    c.renders = v[2];
    c.dibujados = v[3];
    c.mosaicos = v[4];
    c.bandas = v[5];
    out.push_back(c);
  }
  return out;
}

struct DemoContado {
  Child h;
  std::uint64_t w = 0;
  explicit DemoContado(std::vector<std::string> env) {
    env.push_back("FENDRIX_DEMO_CUADROS=");
    env.push_back("FENDRIX_DEMO_CARTA=");
    h = lanzar(env);
    const auto v = buscar_ventana(h);
    if (!v) {
      ADD_FAILURE() << "no window: " << h.output();
      return;
    }
    w = *v;
  }
  ~DemoContado() {
    if (w != 0) platform_window_testing::send_wm_delete_window(w);
    EXPECT_EQ(wait_exit(h), 0) << h.output();
    ::unlink(h.output_path.c_str());
  }
  std::vector<CuadroVisto> cuadros() const { return cuadros_de(h.output()); }
  // Polls until `listo` holds for the frames seen so far.
  template <class F>
  bool esperar(F listo) {
    return platform_window_testing::wait_while_progressing(h, [&] { return listo(cuadros()); });
  }
};

// The 1200 × 860 window in tiles of 128 × 64: 10 columns, 14 rows. The
// first frames may come before the window has its size.
constexpr std::uint64_t kMosaicosVentana = 140;

// The index of the first frame at the window's size, past the end when none.
std::size_t a_tamano(const std::vector<CuadroVisto>& cs) {
  std::size_t i = 0;
  while (i < cs.size() && cs[i].mosaicos != kMosaicosVentana) ++i;
  return i;
}

bool hay_retenido_tras(const std::vector<CuadroVisto>& cs, std::size_t desde) {
  for (std::size_t i = desde; i < cs.size(); ++i)
    if (cs[i].retenido) return true;
  return false;
}

bool a_tamano_y_retenido(const std::vector<CuadroVisto>& cs) { return hay_retenido_tras(cs, a_tamano(cs)); }

// A synchronous move to where the pointer already is never ends: the
// pointer first goes to the window's corner.
bool clicar_nueva_carta(const DemoContado& d) {
  const auto click = run_command({"xdotool", "mousemove", "--sync", "--window", std::to_string(d.w), "4", "4",
                                  "mousemove", "--sync", "--window", std::to_string(d.w), "60", "45", "click", "1"});
  EXPECT_EQ(click.exit_code, 0) << click.output;
  return click.exit_code == 0;
}

TEST(Cuadros, AnUnchangedFrameIsPresentedAgainWithoutDrawingAndASmallChangeDrawsAFewTiles) {
  DemoContado d({"FENDRIX_DEMO_SIN_GPU="});
  ASSERT_NE(d.w, 0u);
  ASSERT_TRUE(d.esperar(a_tamano_y_retenido)) << d.h.output();
  auto cs = d.cuadros();
  const std::size_t primero = a_tamano(cs);
  ASSERT_FALSE(cs[primero].retenido);
  EXPECT_EQ(cs[primero].dibujados, cs[primero].mosaicos) << "the first frame at the window's size draws every tile";
  std::size_t r = primero;
  while (!cs[r].retenido) ++r;
  EXPECT_EQ(cs[r].renders, cs[r - 1].renders) << "the re-present rendered";
  EXPECT_EQ(cs[r].sin_render, cs[r].retenidos);

  // "Nueva carta" changes the label's count: a full frame, a few tiles.
  const std::size_t antes = cs.size();
  ASSERT_TRUE(clicar_nueva_carta(d));
  ASSERT_TRUE(d.esperar([&](const auto& v) {
    for (std::size_t i = antes; i + 1 < v.size(); ++i)
      if (!v[i].retenido && v[i].dibujados > 0 && v[i].dibujados < v[i].mosaicos && v[i + 1].retenido) return true;
    return false;
  })) << d.h.output();
  cs = d.cuadros();
  for (std::size_t i = antes; i < cs.size(); ++i) {
    if (cs[i].retenido) {
      EXPECT_EQ(cs[i].renders, cs[i - 1].renders) << "frame " << i;
      continue;
    }
    EXPECT_LE(cs[i].dibujados * 4, cs[i].mosaicos) << "frame " << i << ": a label and a hover, not the window";
  }
  EXPECT_EQ(cs.back().sin_render, cs.back().retenidos);

}

// With the GPU painter every frame records a GPU pass: no re-present, and
// each render after a pass draws every tile again.
TEST(Cuadros, AGpuPassKeepsTheRetainedPathOutAndTheNextRenderWhole) {
  DemoContado d({});
  ASSERT_NE(d.w, 0u);
  ASSERT_TRUE(d.esperar([](const auto& cs) { return a_tamano(cs) < cs.size(); })) << d.h.output();
  ASSERT_TRUE(clicar_nueva_carta(d));
  ASSERT_TRUE(d.esperar([](const auto& cs) { return cs.size() >= a_tamano(cs) + 3; })) << d.h.output();
  for (const CuadroVisto& c : d.cuadros()) {
    EXPECT_FALSE(c.retenido);
    EXPECT_EQ(c.dibujados, c.mosaicos);
  }
}

// Pixels outside the GPU painter's square that differ.
std::size_t distintos(const platform_gpu_testing::Screenshot& a, const platform_gpu_testing::Screenshot& b) {
  if (a.width != b.width || a.height != b.height) return std::size_t(-1);
  std::size_t n = 0;
  for (std::uint32_t y = 0; y < a.height; ++y) {
    for (std::uint32_t x = 0; x < a.width; ++x) {
      if (x >= 600 && x < 800 && y >= 300 && y < 500) continue;
      const auto p = a.at(x, y), q = b.at(x, y);
      n += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
    }
  }
  return n;
}

// The window drawn tile by tile after a click (the label and whatever the
// pointer changed drawn again) equals, pixel for pixel, the same screen whose
// every render is whole (the GPU painter's pass makes it so), outside the GPU
// painter's own square: the whole-render window is polled until it shows it.
TEST(Cuadros, TheWindowDrawnTileByTileEqualsTheSameScreenDrawnWhole) {
  platform_gpu_testing::Screenshot por_mosaicos;
  {
    DemoContado d({"FENDRIX_DEMO_SIN_GPU="});
    ASSERT_NE(d.w, 0u);
    ASSERT_TRUE(d.esperar(a_tamano_y_retenido)) << d.h.output();
    const std::size_t antes = d.cuadros().size();
    ASSERT_TRUE(clicar_nueva_carta(d));
    ASSERT_TRUE(d.esperar([&](const auto& v) {
      for (std::size_t i = antes; i + 1 < v.size(); ++i)
        if (!v[i].retenido && v[i].dibujados > 0 && v[i + 1].retenido) return true;
      return false;
    })) << d.h.output();
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    platform_gpu_testing::Screenshot previa;
    por_mosaicos = platform_gpu_testing::wait_for(
        x, d.w,
        [&](const auto& s) {
          const bool quieta = s.width == 1200u && s.rgb == previa.rgb;
          previa = s;
          return quieta;
        },
        10.0);
    XCloseDisplay(x);
    platform_gpu_testing::save_png(por_mosaicos, "fendrix-ui-demo-carta");
  }
  ASSERT_EQ(por_mosaicos.width, 1200u);
  DemoContado d({});
  ASSERT_NE(d.w, 0u);
  ASSERT_TRUE(d.esperar([](const auto& cs) { return a_tamano(cs) < cs.size(); })) << d.h.output();
  ASSERT_TRUE(clicar_nueva_carta(d));
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  const auto entero =
      platform_gpu_testing::wait_for(x, d.w, [&](const auto& s) { return distintos(s, por_mosaicos) == 0; }, 10.0);
  XCloseDisplay(x);
  platform_gpu_testing::save_png(entero, "fendrix-ui-demo-carta-entera");
  EXPECT_EQ(distintos(entero, por_mosaicos), 0u);
}

}  // namespace
