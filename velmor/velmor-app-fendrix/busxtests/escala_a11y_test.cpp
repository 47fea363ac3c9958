// The chrome demo's open "Archivo" menu at Xft.dpi 96, 144 and 192: the
// window opens at 1, 1.5 and 2 times its logical size, and, in an 800 × 500
// logical window, the frame at scale 2 halved is the frame at scale 1, a
// label's ink is twice as tall, the items' extents (in the desktop's pixels)
// are the scale times those at 1, and a click at an item's middle in pixels
// reaches that item. Each capture is saved.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "client.hpp"

// Last: Xlib's macros would reach the headers above.
#include "demo/demo_x.hpp"

namespace escala_a11y_prueba {

using a11y_bus_test::eventually;
using a11y_bus_test::extents;
using a11y_bus_test::find_all;
using a11y_bus_test::find_node;
using a11y_bus_test::Obj;
using platform_gpu_testing::Screenshot;
using velmor_chrome_demo_x::Demo;

constexpr int kAncho = 800, kAlto = 500;  // logical size of the window the frames are compared in

struct Toma {
  int ancho_inicial = 0, alto_inicial = 0;
  Screenshot foto;
  std::vector<std::array<int, 4>> items;  // the menu items' extents
  std::string salida;
};

std::string n(double v) { return std::to_string(std::lround(v)); }

// The demo on the open "Archivo" menu at the server's current Xft.dpi;
// `tras` runs on it once the menu is captured.
Toma tomar(double escala, const std::function<void(Demo&, const Toma&)>& tras = {}) {
  Toma t;
  Demo demo("menu-archivo");
  EXPECT_TRUE(demo.d);
  if (!demo.d) return t;
  XWindowAttributes a{};
  XGetWindowAttributes(demo.d, static_cast<::Window>(demo.w), &a);
  t.ancho_inicial = a.width;
  t.alto_inicial = a.height;
  const int w = static_cast<int>(std::lround(kAncho * escala)), h = static_cast<int>(std::lround(kAlto * escala));
  // Placed for its logical size, the window at scale 2 reaches past the
  // screen; the server captures only what the screen shows.
  demo.xdo({"windowmove", "--sync", std::to_string(demo.w), "0", "0"});
  demo.xdo({"windowsize", "--sync", std::to_string(demo.w), std::to_string(w), std::to_string(h)});
  // The pointer off the window: no row lit where it happened to be.
  demo.xdo({"mousemove", "1915", "1075"});
  EXPECT_TRUE(platform_window_testing::wait_for_output(demo.h, "msg 13 " + std::to_string(kAncho) + " " +
                                                                   std::to_string(kAlto) + "\n"))
      << demo.h.output();
  const auto th = velmor_chrome_demo::modelo("menu-archivo").theme;
  t.foto = demo.foto("escala-" + n(escala * 100) + "-menu-archivo", [&](const Screenshot& s) {
    return int(s.width) == w && int(s.height) == h &&
           velmor_chrome_demo_x::cerca(s.at(std::lround(304 * escala), std::lround(44 * escala)), th.bg_panel, 14);
  });
  EXPECT_TRUE(eventually([&] {
    t.items.clear();
    const Obj app = a11y_bus_test::find_app("velmor");
    if (!app) return false;
    const Obj cerrar = find_node(app.get(), "push button", "Cerrar el menú");
    if (!cerrar) return false;
    std::vector<Obj> items;
    find_all(cerrar.get(), "menu item", items);
    for (const Obj& o : items) {
      atspi_accessible_clear_cache(o.get());
      t.items.push_back(extents(o.get()));
    }
    return t.items.size() == 6 && t.items[0][2] > 0;
  })) << demo.h.output();
  if (tras) tras(demo, t);
  t.salida = demo.h.output();
  return t;
}

// The label's height in the box {x, y, w, h}: from the first to the last row
// whose strongest pixel differs from the box's top-left pixel (the row's
// background) by at least half the box's strongest (an edge row counts by
// its coverage, as it would at any scale).
int filas_con_tinta(const Screenshot& s, const std::array<int, 4>& caja) {
  if (caja[2] <= 0 || caja[0] < 0 || caja[1] < 0) return 0;
  const auto fondo = s.at(caja[0] + 2, caja[1] + 2);
  std::vector<int> fuerza;
  for (int y = caja[1]; y < caja[1] + caja[3] && y < int(s.height); ++y) {
    int m = 0;
    for (int x = caja[0]; x < caja[0] + caja[2] && x < int(s.width); ++x) {
      const auto p = s.at(x, y);
      m = std::max(m, std::abs(p.r - fondo.r) + std::abs(p.g - fondo.g) + std::abs(p.b - fondo.b));
    }
    fuerza.push_back(m);
  }
  const int tope = fuerza.empty() ? 0 : *std::max_element(fuerza.begin(), fuerza.end());
  int primera = -1, ultima = -1;
  for (int i = 0; i < int(fuerza.size()); ++i)
    if (tope > 0 && 2 * fuerza[i] >= tope) {
      if (primera < 0) primera = i;
      ultima = i;
    }
  return primera < 0 ? 0 : ultima - primera + 1;
}

// The share of pixels of `uno` (scale 1) that the 2 × 2 mean of `dos`
// (scale 2) misses by more than 48 in some channel.
double fraccion_distinta(const Screenshot& uno, const Screenshot& dos) {
  if (dos.width != 2 * uno.width || dos.height != 2 * uno.height) return 1.0;
  std::size_t lejos = 0;
  for (std::uint32_t y = 0; y < uno.height; ++y)
    for (std::uint32_t x = 0; x < uno.width; ++x) {
      const auto a = uno.at(x, y);
      const auto p = dos.at(2 * x, 2 * y), q = dos.at(2 * x + 1, 2 * y), r = dos.at(2 * x, 2 * y + 1),
                 s = dos.at(2 * x + 1, 2 * y + 1);
      const int mr = (p.r + q.r + r.r + s.r) / 4, mg = (p.g + q.g + r.g + s.g) / 4, mb = (p.b + q.b + r.b + s.b) / 4;
      lejos += std::abs(mr - a.r) > 48 || std::abs(mg - a.g) > 48 || std::abs(mb - a.b) > 48;
    }
  return double(lejos) / (double(uno.width) * uno.height);
}

void poner_dpi(int dpi) {
  ASSERT_EQ(platform_window_testing::run_command({"xrdb", "-merge"}, "Xft.dpi: " + std::to_string(dpi) + "\n")
                .exit_code,
            0);
}

class EscalaA11y : public ::testing::Test {
 protected:
  void SetUp() override { a11y_bus_test::set_status("IsEnabled", true); }
};

TEST_F(EscalaA11y, AtScaleTwoTheFrameIsTheScaleOneFrameInTwiceThePixels) {
  const Toma uno = tomar(1.0);
  ASSERT_EQ(uno.items.size(), 6u);
  EXPECT_EQ(uno.ancho_inicial, 1200);
  EXPECT_EQ(uno.alto_inicial, 860);

  poner_dpi(192);
  const Toma dos = tomar(2.0, [](Demo& demo, const Toma& t) {
    // "Imprimir hoja…", clicked at its middle in the window's pixels.
    const auto& e = t.items[4];
    demo.clic(e[0] + e[2] / 2.0f, e[1] + e[3] / 2.0f);
    EXPECT_TRUE(platform_window_testing::wait_for_output(demo.h, "msg 38 0 5\n")) << demo.h.output();
  });
  ASSERT_EQ(dos.items.size(), 6u);
  EXPECT_EQ(dos.ancho_inicial, 2400);
  EXPECT_EQ(dos.alto_inicial, 1720);
  for (std::size_t i = 0; i < 6; ++i)
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(dos.items[i][k], 2 * uno.items[i][k], 1) << i << " " << k;
  const double distinta = fraccion_distinta(uno.foto, dos.foto);
  EXPECT_LT(distinta, 0.01) << "pixels off after halving";
  const int tinta_1 = filas_con_tinta(uno.foto, uno.items[0]), tinta_2 = filas_con_tinta(dos.foto, dos.items[0]);
  ASSERT_GT(tinta_1, 5);
  EXPECT_NEAR(tinta_2, 2 * tinta_1, 2);
  std::printf("[escala] halved scale-2 frame: %.4f of pixels off by > 48; label ink %d rows at 1, %d at 2\n", distinta,
              tinta_1, tinta_2);
}

TEST_F(EscalaA11y, AtXftDpi144TheWindowAndTheExtentsAreOneAndAHalfTimes) {
  const Toma uno = tomar(1.0);
  ASSERT_EQ(uno.items.size(), 6u);
  poner_dpi(144);
  const Toma mas = tomar(1.5);
  ASSERT_EQ(mas.items.size(), 6u);
  EXPECT_EQ(mas.ancho_inicial, 1800);
  EXPECT_EQ(mas.alto_inicial, 1290);
  for (std::size_t i = 0; i < 6; ++i)
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(mas.items[i][k], 1.5 * uno.items[i][k], 1.5) << i << " " << k;
}

}  // namespace escala_a11y_prueba
