// The gallery's scene "dock" in the 1200 × 860 window: both sidebars as the
// application passes them, stepped through real states by xdotool clicks,
// drags, pointer moves and keys. The log and the server's pixels are the
// oracle. Geometry (rail 40, drawer 260, teeth 42 high):
//   closed edge: the dotted button at y 0–10 over the rail, teeth from y 15;
//   open left edge: drawer x 0–259, rail 260–299, divider 294–299;
//   open right edge: rail 900–939, drawer 940–1199, divider 900–905.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_testing_x/vitrina_x.hpp"

// Its own namespace: the unity batch puts the scene tests' files together.
namespace {
namespace escena_dock {

using namespace std::chrono_literals;
using fendrix_widget_testing::x::cerca;
using fendrix_widget_testing::x::EnVentana;
using fendrix_widget_testing::x::Rgb;
using fendrix_widget_testing::x::Screenshot;
using fendrix_widget_testing::x::texto;

Rgb rgb(fendrix_theme::Color c) {
  auto b = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b)};
}

// Until the log holds `linea` at or after entry `desde`; its index.
std::optional<std::size_t> esperar_linea(const EnVentana& v, const std::string& linea, std::size_t desde) {
  const auto fin = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < fin && v.hijo().running()) {
    const auto r = v.registro();
    for (std::size_t i = desde; i < r.size(); ++i)
      if (r[i] == linea) return i;
    std::this_thread::sleep_for(20ms);
  }
  return std::nullopt;
}

// The columns x0..x1 at row y all near `c`.
bool franja(const Screenshot& s, int x0, int x1, int y, Rgb c, int tol = 3) {
  if (s.width < 1200) return false;
  for (int x = x0; x <= x1; ++x)
    if (!cerca(s.at(x, y), c, tol)) return false;
  return true;
}

struct Colores {
  Rgb app, panel, header, borde, acento, muted;
};
Colores colores() {
  const fendrix_theme::Theme t = fendrix_theme::Theme::default_();
  return {rgb(t.bg_app), rgb(t.bg_panel), rgb(t.bg_panel_alt), rgb(t.border), rgb(t.accent), rgb(t.fg_muted)};
}

TEST(RagSidebarDock, TeethDividerDottedButtonAndAutoHideStrip) {
  const Colores k = colores();
  EnVentana v({"dock"});
  ASSERT_TRUE(v.lista()) << v.salida();
  v.mover(600, 430);
  // Nothing open: both rails 40 wide, in bg_panel_alt, at the window edges.
  const auto cerrado = v.captura([&](const Screenshot& s) {
    return franja(s, 0, 39, 600, k.header) && franja(s, 1160, 1199, 600, k.header) && franja(s, 40, 1159, 600, k.app);
  });
  v.guardar(cerrado, "rag-sidebar-dock-cerrado");
  ASSERT_TRUE(franja(cerrado, 0, 39, 600, k.header)) << texto(cerrado.at(20, 600));
  EXPECT_TRUE(franja(cerrado, 1160, 1199, 600, k.header)) << texto(cerrado.at(1180, 600));
  EXPECT_TRUE(franja(cerrado, 40, 1159, 600, k.app)) << texto(cerrado.at(600, 600));

  // The left rail's third tooth (y 99–140): "Análisis" opens at the window edge.
  std::size_t n = 0;
  v.clic(20, 120);
  auto i = esperar_linea(v, "izquierda: Activate(2)", n);
  ASSERT_TRUE(i) << v.salida();
  n = *i + 1;
  v.mover(296, 600);
  const auto abierto = v.captura([&](const Screenshot& s) {
    return franja(s, 0, 259, 600, k.panel) && franja(s, 294, 299, 600, k.acento, 4);
  });
  v.guardar(abierto, "rag-sidebar-dock-izquierda");
  EXPECT_TRUE(franja(abierto, 0, 259, 600, k.panel)) << texto(abierto.at(130, 600));
  EXPECT_TRUE(franja(abierto, 260, 293, 600, k.header)) << texto(abierto.at(270, 600));
  EXPECT_TRUE(franja(abierto, 294, 299, 600, k.acento, 4)) << "the divider under the pointer: " << texto(abierto.at(296, 600));
  EXPECT_TRUE(franja(abierto, 300, 600, 600, k.app)) << texto(abierto.at(300, 600));
  // The header row across the drawer, its rule at y 39.
  EXPECT_TRUE(franja(abierto, 0, 259, 39, k.borde, 4)) << texto(abierto.at(130, 39));

  // Dragging the divider 20 px outwards widens the drawer to 280.
  v.pulsar(297, 600);
  v.mover(317, 600);
  v.soltar();
  i = esperar_linea(v, "izquierda: ResizeBy(20)", n);
  ASSERT_TRUE(i) << v.salida();
  n = *i + 1;
  v.mover(600, 430);
  const auto ancho = v.captura([&](const Screenshot& s) {
    return franja(s, 0, 279, 600, k.panel) && franja(s, 280, 319, 600, k.header);
  });
  v.guardar(ancho, "rag-sidebar-dock-280");
  EXPECT_TRUE(franja(ancho, 0, 279, 600, k.panel)) << texto(ancho.at(275, 600));
  EXPECT_TRUE(franja(ancho, 280, 319, 600, k.header)) << texto(ancho.at(300, 600));
  EXPECT_TRUE(franja(ancho, 320, 600, 600, k.app)) << texto(ancho.at(320, 600));

  // The right edge: "Biblioteca" (y 15–56) opens, rail then drawer; the same
  // drag narrows it.
  v.clic(1180, 36);
  i = esperar_linea(v, "derecha: Activate(0)", n);
  ASSERT_TRUE(i) << v.salida();
  n = *i + 1;
  v.mover(600, 430);
  const auto derecha = v.captura([&](const Screenshot& s) {
    return franja(s, 940, 1199, 600, k.panel) && franja(s, 900, 939, 600, k.header);
  });
  v.guardar(derecha, "rag-sidebar-dock-derecha");
  EXPECT_TRUE(franja(derecha, 940, 1199, 600, k.panel)) << texto(derecha.at(1000, 600));
  EXPECT_TRUE(franja(derecha, 900, 939, 600, k.header)) << texto(derecha.at(920, 600));
  EXPECT_TRUE(franja(derecha, 320, 899, 600, k.app)) << texto(derecha.at(899, 600));
  v.pulsar(903, 600);
  v.mover(923, 600);
  v.soltar();
  i = esperar_linea(v, "derecha: ResizeBy(-20)", n);
  ASSERT_TRUE(i) << v.salida();
  n = *i + 1;
  v.mover(600, 430);
  const auto estrecho = v.captura([&](const Screenshot& s) {
    return franja(s, 960, 1199, 600, k.panel) && franja(s, 920, 959, 600, k.header);
  });
  v.guardar(estrecho, "rag-sidebar-dock-derecha-240");
  EXPECT_TRUE(franja(estrecho, 960, 1199, 600, k.panel)) << texto(estrecho.at(1000, 600));
  EXPECT_TRUE(franja(estrecho, 920, 959, 600, k.header)) << texto(estrecho.at(940, 600));

  // Closing the left drawer (its tooth in the rail at x 280–319, y 84–125)
  // brings the dotted button back; pressing it turns its dots to the accent.
  v.clic(300, 105);
  i = esperar_linea(v, "izquierda: Activate(2)", n);
  ASSERT_TRUE(i) << v.salida();
  n = *i + 1;
  v.clic(20, 5);
  i = esperar_linea(v, "izquierda: ToggleLayoutMenu", n);
  ASSERT_TRUE(i) << v.salida();
  n = *i + 1;
  v.mover(600, 430);
  // Each dot covers x 6 + 5k … 8 + 5k, y 4.5 … 6.5: its pixels in row 5.
  auto puntos = [&](const Screenshot& s, Rgb c) {
    if (s.width < 1200) return false;
    for (int d = 0; d < 6; ++d) {
      const int x = 6 + 5 * d;
      if (!cerca(s.at(x, 5), c, 40) && !cerca(s.at(x + 1, 5), c, 40)) return false;
    }
    return cerca(s.at(9, 5), k.header, 6) && cerca(s.at(38, 5), k.header, 6);
  };
  const auto menu = v.captura([&](const Screenshot& s) { return puntos(s, k.acento); });
  v.guardar(menu, "rag-sidebar-dock-puntos");
  EXPECT_TRUE(puntos(menu, k.acento)) << texto(menu.at(6, 5)) << " " << texto(menu.at(7, 5));
  EXPECT_TRUE(franja(menu, 0, 39, 600, k.header)) << texto(menu.at(20, 600));

  // Right edge: close its drawer (tooth 0 at x 920–959), switch auto-hide on:
  // only the 5-px strip in border remains.
  v.clic(940, 20);
  i = esperar_linea(v, "derecha: Activate(0)", n);
  ASSERT_TRUE(i) << v.salida();
  n = *i + 1;
  v.mover(600, 430);
  v.xdotool({"key", "--window", std::to_string(v.ventana()), "d"});
  i = esperar_linea(v, "derecha: SetAutoHide(true)", n);
  ASSERT_TRUE(i) << v.salida();
  n = *i + 1;
  auto escondido = [&](const Screenshot& s) {
    return franja(s, 1195, 1199, 600, k.borde, 4) && franja(s, 40, 1194, 600, k.app) && franja(s, 1195, 1199, 5, k.borde, 4);
  };
  const auto tira = v.captura(escondido);
  v.guardar(tira, "rag-sidebar-dock-tira");
  EXPECT_TRUE(escondido(tira)) << texto(tira.at(1197, 600)) << " " << texto(tira.at(1190, 600));
  // Onto the strip: RailHover(true) and the rail back.
  v.mover(1197, 430);
  i = esperar_linea(v, "derecha: RailHover(true)", n);
  ASSERT_TRUE(i) << v.salida();
  const auto vuelto = v.captura([&](const Screenshot& s) { return franja(s, 1160, 1199, 600, k.header); });
  v.guardar(vuelto, "rag-sidebar-dock-tira-vuelta");
  EXPECT_TRUE(franja(vuelto, 1160, 1199, 600, k.header)) << texto(vuelto.at(1170, 600));
  EXPECT_TRUE(franja(vuelto, 40, 1159, 600, k.app)) << texto(vuelto.at(1150, 600));
  // Onto a tooth inside the rail, then away: the sidebar hears the pointer
  // leave once, only when it crosses the sidebar's own edge, and hides again.
  n = *i + 1;
  v.mover(1180, 36);
  v.mover(600, 430);
  i = esperar_linea(v, "derecha: RailHover(false)", n);
  ASSERT_TRUE(i) << v.salida();
  const auto r = v.registro();
  EXPECT_EQ(std::count_if(r.begin() + std::ptrdiff_t(n), r.begin() + std::ptrdiff_t(*i),
                          [](const std::string& l) { return l.starts_with("derecha: RailHover"); }),
            0)
      << v.salida();
  const auto otra_vez = v.captura(escondido);
  v.guardar(otra_vez, "rag-sidebar-dock-tira-otra-vez");
  EXPECT_TRUE(escondido(otra_vez)) << texto(otra_vez.at(1197, 600)) << " " << texto(otra_vez.at(1190, 600));
}

}  // namespace escena_dock
}  // namespace
