// The chrome's demo in a real window under the test's own X server, lavapipe
// the only device and the validation layer on: xdotool's clicks and drags
// come back as the demo's "msg …" lines; each scene is captured and saved.
#include <chrono>
#include <filesystem>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "velmor_app_fendrix/chrome/graficas/gpu.hpp"
#include "velmor_engine/corpus_inputs.hpp"
#include "velmor_render/wheel.hpp"
#include "volka_localize/localize.hpp"

// Last: Xlib's macros would reach the headers above.
#include "demo/demo_x.hpp"

namespace {

using namespace velmor_chrome_demo_x;

TEST(ChromeDemo, TabsCaptionsClosesToggleAndSelector) {
  Demo demo("pestañas");
  ASSERT_TRUE(demo.d);
  const Plano p("pestañas");
  const auto& th = p.m.theme;
  const auto activa = p.rect("Cusco 1985"), otra = p.rect("Lima 1990");
  const auto s = demo.foto("velmor-chrome-pestanas", [&](const auto& s) {
    return s.width >= 1200 && cerca(s.at(activa.x + 2, activa.y + 2), th.bg_app);
  });
  ASSERT_GE(s.width, 1200u);
  // The active tab on the app's ground, the others on the panel's.
  EXPECT_TRUE(cerca(s.at(activa.x + 2, activa.y + 2), th.bg_app));
  EXPECT_TRUE(cerca(s.at(otra.x + 2, otra.y + 2), th.bg_panel));

  const auto tercera = p.rect("Arequipa 2001");
  demo.clic(tercera.x + tercera.w / 2, tercera.y + tercera.h / 2);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 1 2")) << demo.h.output();
  const auto cerrar = *p.c.rect(fendrix_widget_testing::Busca::etiqueta("cerrar Lima 1990"));
  demo.clic(cerrar.x + cerrar.w / 2, cerrar.y + cerrar.h / 2);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 2 0")) << demo.h.output();
  const auto toggle = p.rect("mosaico");
  demo.clic(toggle.x + toggle.w / 2, toggle.y + toggle.h / 2);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 3\n")) << demo.h.output();
  const auto cielo = p.rect("Cielo");
  demo.clic(cielo.x + cielo.w / 2, cielo.y + cielo.h / 2);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 117 6")) << demo.h.output();
}

// The wheel's canvas node in the headless plan, and the Sun's hit there.
struct Rueda {
  fendrix_layout::Rect lienzo;
  float sol_x = 0, sol_y = 0;
};
Rueda rueda_de(const Plano& p) {
  Rueda r;
  // The canvas sits under the zoom row; its label is "100%".
  const auto fila = p.rect("100%");
  const auto& n = p.c.base().m.nodes;
  for (std::size_t i = 0; i < n.size(); ++i)
    if (n[i].rare().on_right_click_screen) r.lienzo = *p.c.rect_de(i);
  EXPECT_GT(r.lienzo.y, fila.y);
  velmor_render::draw::CompositionOpts o;
  o.palette = velmor_render::palette::Palette::dark_palette();
  o.size = 720;
  const auto dib = velmor_render::draw::compose_wheel_with_hits(p.m.render, o);
  for (const auto& h : dib.hits.bodies)
    if (h.key == "sun") {
      const float k = std::min(r.lienzo.w, r.lienzo.h) / 720.0f;
      r.sol_x = r.lienzo.x + (r.lienzo.w - 720 * k) / 2 + h.x * k;
      r.sol_y = r.lienzo.y + (r.lienzo.h - 720 * k) / 2 + h.y * k;
    }
  EXPECT_GT(r.sol_x, 0) << "the Sun has a hit";
  return r;
}

TEST(ChromeDemo, WheelDragClickAndRightClick) {
  Demo demo("rueda");
  ASSERT_TRUE(demo.d);
  const Plano p("rueda");
  const Rueda r = rueda_de(p);
  const auto fondo = velmor_app_fendrix::chrome::graficas::canvas_background(p.m);
  const auto s = demo.foto("velmor-chrome-rueda", [&](const auto& s) {
    return s.width >= 1200 && cerca(s.at(r.lienzo.x + 4, r.lienzo.y + 4), fondo);
  });
  EXPECT_TRUE(cerca(s.at(r.lienzo.x + 4, r.lienzo.y + 4), fondo)) << "the canvas ground";

  // A drag from an empty corner of the canvas, 40 px right in four moves.
  demo.arrastre(r.lienzo.x + 20, r.lienzo.y + 20, {{10, 0}, {10, 0}, {10, 0}, {10, 0}});
  EXPECT_FLOAT_EQ(esperar_suma(demo, 7, 40), 40) << demo.h.output();
  // The press on empty disc picked nothing; the release sent nothing more.
  const std::string tras_arrastre = demo.h.output();
  demo.clic(r.sol_x, r.sol_y);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 28 sun")) << demo.h.output();
  const std::string tras_sol = demo.h.output().substr(tras_arrastre.size());
  EXPECT_THAT(tras_sol, ::testing::Not(::testing::HasSubstr("msg 7 "))) << "nothing at the release";
  // The disc's centre holds no glyph.
  demo.clic(r.lienzo.x + r.lienzo.w / 2, r.lienzo.y + r.lienzo.h / 2);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 28 -", 2)) << demo.h.output();
  demo.clic(700, 400, 3);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 43 700 400")) << demo.h.output();
}

TEST(ChromeDemo, MosaicOfThreeFramedCells) {
  Demo demo("mosaico");
  ASSERT_TRUE(demo.d);
  const Plano p("mosaico");
  std::vector<fendrix_layout::Rect> caps;
  for (const char* t : {"Lima 1990", "Cusco 1985", "Arequipa 2001"}) caps.push_back(p.rect(t, 1));
  const auto& th = p.m.theme;
  const auto s = demo.foto("velmor-chrome-mosaico", [&](const auto& s) {
    return s.width >= 1200 && cerca(s.at(caps[0].x + 180, caps[0].y + 2), th.bg_selected);
  });
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(caps[i].y, caps[0].y) << "side by side";
    EXPECT_TRUE(cerca(s.at(caps[i].x + 180, caps[i].y + 2), i == 0 ? th.bg_selected : th.bg_panel)) << i;
  }
  EXPECT_FLOAT_EQ(caps[1].x - caps[0].x, 386);
}

// The other canvases, captured to be looked at; each shows its control row.
TEST(ChromeDemo, SphereAndLightWheelArePainted) {
  for (const std::string escena : {"esfera", "claro"}) {
    Demo demo(escena);
    ASSERT_TRUE(demo.d);
    const Plano p(escena);
    const auto fondo = velmor_app_fendrix::chrome::graficas::canvas_background(p.m);
    const auto s = demo.foto("velmor-chrome-" + escena, [&](const auto& s) {
      return s.width >= 1200 && cerca(s.at(10, 130), fondo);
    });
    EXPECT_TRUE(cerca(s.at(10, 130), fondo)) << escena;
    if (escena == "esfera") {
      demo.xdo({"mousemove", "--window", std::to_string(demo.w), "600", "500", "mousedown", "1", "sleep", "0.1",
                "mousemove", "--window", std::to_string(demo.w), "620", "500", "sleep", "0.1", "mouseup", "1"});
      EXPECT_TRUE(wait_for_output(demo.h, "msg 4 ")) << demo.h.output();
    }
  }
}

// The map paints inside the area and records its rectangle; a drag pans.
TEST(ChromeDemo, MapIsPaintedAndPans) {
  Demo demo("carto");
  ASSERT_TRUE(demo.d);
  const Plano p("carto");
  const auto leyenda = p.rect(volka_localize::t("velmor-astrocarto-leyenda"));
  const auto& th = p.m.theme;
  // Left of the map, inside the tile's padding: the app's ground.
  const auto s = demo.foto("velmor-chrome-carto", [&](const auto& s) {
    return s.width >= 1200 && !cerca(s.at(600, 300), th.bg_app, 6);
  });
  EXPECT_FALSE(cerca(s.at(600, 300), th.bg_app, 6)) << "the map drawn over the area";
  EXPECT_GT(leyenda.y, 700) << "the legend under the map";
  demo.xdo({"mousemove", "--window", std::to_string(demo.w), "600", "400", "mousedown", "1", "sleep", "0.1",
            "mousemove", "--window", std::to_string(demo.w), "630", "400", "sleep", "0.1", "mouseup", "1"});
  EXPECT_TRUE(wait_for_output(demo.h, "msg 7 ")) << demo.h.output();
}

// The print pane: a white page with a dark wheel under its two buttons;
// the buttons and the wheel over the pane leave as messages 33, 73 and 49.
// The print runs on a worker while the window goes on (the watchdog, at
// 50 ms, says nothing), with a stand-in viewer and a TMPDIR of its own; its
// answer (message 122) puts the notice with the file's path on the status
// line.
TEST(ChromeDemo, PrintPaneButtonsAndScroll) {
  std::string tmp = (std::filesystem::temp_directory_path() / "velmor-demo-hoja-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmp.data()), nullptr);
  const std::string args = tmp + "/visor-args";
  // An empty runtime directory counts as none: the sheet goes into the
  // user's own directory in that TMPDIR.
  const std::string hoja = tmp + "/velmor-" + std::to_string(::geteuid()) + "/velmor-hoja.png";
  Demo demo("hoja", {"TMPDIR=" + tmp, "XDG_RUNTIME_DIR=", std::string("PATH=") + VELMOR_VISOR_FALSO_DIR + ":/usr/bin:/bin",
                     "VELMOR_VISOR_ARGS=" + args, "FENDRIX_UI_SLOW_MS=50"});
  ASSERT_TRUE(demo.d);
  const Plano p("hoja");
  const auto imprimir = p.rect("Imprimir hoja…");
  const auto modo = p.rect(volka_localize::t("velmor-sheet-to-bw"));
  const auto titulo = p.rect("Aspectos");
  // The page's ground: left of the heading, below the wheel's square.
  const float bx = titulo.x + 2, by = titulo.y - 3;
  const fendrix_theme::Color blanco{1, 1, 1, 1};
  const auto s = demo.foto("velmor-chrome-hoja", [&](const auto& s) {
    return s.width >= 1200 && cerca(s.at(bx, by), blanco) && cerca(s.at(imprimir.x + 3, imprimir.y + 3), p.m.theme.bg_button);
  });
  EXPECT_TRUE(cerca(s.at(bx, by), blanco)) << "the page is white";
  // The wheel's outer circle (radius 0.45 × 584 about the square's centre,
  // over the heading's column) is drawn dark at every 15°.
  const float cx = titulo.x - 8 + 300, cy = titulo.y - 6 - 6 - 292;
  std::size_t en_circulo = 0;
  for (int k = 0; k < 24; ++k) {
    const double a = k * M_PI / 12.0;
    bool hay = false;
    for (int dr = -4; dr <= 4 && !hay; ++dr) {
      const auto c = s.at(static_cast<std::uint32_t>(cx + (262.8 + dr) * std::cos(a)),
                          static_cast<std::uint32_t>(cy + (262.8 + dr) * std::sin(a)));
      hay = std::max({c.r, c.g, c.b}) < 130;
    }
    en_circulo += hay;
  }
  EXPECT_GE(en_circulo, 22u) << "a dark wheel on the page";
  demo.clic(imprimir.x + imprimir.w / 2, imprimir.y + imprimir.h / 2);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 33\n")) << demo.h.output();
  EXPECT_TRUE(wait_for_output(demo.h, "msg 122\n")) << demo.h.output();

  // The status line as the headless frame paints it with that notice.
  auto con_aviso = velmor_chrome_demo::modelo("hoja");
  con_aviso.notice = "Hoja rasterizada y abierta para imprimir (" + hoja + ")";
  const fendrix_widget_testing::Cuadro<velmor_chrome_demo::Msg> esperado(velmor_chrome_demo::cuerpo(con_aviso), 1200, 860);
  const auto px = esperado.pixeles({0, 0, 0, 1});
  const auto estado = esperado.rect(fendrix_widget_testing::Busca::texto(*con_aviso.notice));
  ASSERT_TRUE(estado);
  const auto igual_al_plano = [&](const platform_gpu_testing::Screenshot& f) {
    if (f.width < 1200 || f.height < 860) return false;
    std::size_t distintos = 0;
    for (std::uint32_t y = 860 - 22; y < 860; ++y)
      for (std::uint32_t x = 0; x < 1200; ++x) {
        const auto a = f.at(x, y);
        const auto b = px.at(x, y);
        distintos += std::abs(a.r - b[0]) > 8 || std::abs(a.g - b[1]) > 8 || std::abs(a.b - b[2]) > 8;
      }
    return distintos < 40;
  };
  const auto listo = demo.foto("velmor-chrome-hoja-impresa", igual_al_plano);
  EXPECT_TRUE(igual_al_plano(listo)) << "the status line reads " << *con_aviso.notice;
  EXPECT_GT(estado->w, 300) << "a long line of text, not an empty strip";
  EXPECT_TRUE(std::filesystem::is_regular_file(hoja));
  EXPECT_THAT(demo.h.output(), ::testing::Not(::testing::HasSubstr("update bloqueó el hilo de UI")));

  demo.clic(modo.x + modo.w / 2, modo.y + modo.h / 2);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 73\n")) << demo.h.output();
  demo.clic(cx, cy, 5);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 49 48")) << demo.h.output();
  std::error_code ec;
  std::filesystem::remove_all(tmp, ec);
}

// --- the canvases the GPU draws ------------------------------------------------------

namespace gd = velmor_app_fendrix::chrome::graficas::detail;
namespace sg = velmor_app_fendrix::sphere_gpu;

// The GPU canvas node of the headless plan.
fendrix_compositor::PaintRect lienzo_gpu(const Plano& p) {
  const auto& n = p.c.base().m.nodes;
  for (std::size_t i = 0; i < n.size(); ++i)
    if (n[i].rare().gpu_painter) {
      const auto r = *p.c.rect_de(i);
      return {r.x, r.y, r.w, r.h};
    }
  ADD_FAILURE() << "no GPU canvas";
  return {};
}

sg::m3::Quat orientacion(const cd::vm::Model& m) {
  return {m.sphere_orient.x, m.sphere_orient.y, m.sphere_orient.z, m.sphere_orient.w};
}

bool ventana_cerca(Rgb a, Rgb b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Pixels of the box not within 3 of `fondo`.
int distintos(const platform_gpu_testing::Screenshot& s, double x0, double y0, double w, double h, Rgb fondo) {
  int n = 0;
  for (int y = static_cast<int>(y0); y < static_cast<int>(y0 + h); ++y)
    for (int x = static_cast<int>(x0); x < static_cast<int>(x0 + w); ++x)
      n += !ventana_cerca(s.at(x, y), fondo, 3);
  return n;
}

// The dark palette's ramp of the sheet, low (0.294, 0.58, 0.866) to high (0.54, 0.465, 0.36).
bool en_rampa(Rgb p) {
  const auto entre = [](int v, double a, double b) {
    return v >= std::min(a, b) * 255 - 3 && v <= std::max(a, b) * 255 + 3;
  };
  return entre(p.r, 0.294, 0.54) && entre(p.g, 0.465, 0.58) && entre(p.b, 0.36, 0.866);
}
int en_rampa(const platform_gpu_testing::Screenshot& s, const fendrix_compositor::PaintRect& r) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); y += 2)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); x += 2) n += en_rampa(s.at(x, y));
  return n;
}

Rgb rgb_de(const fendrix_theme::Color& c) {
  auto b = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b)};
}

TEST(ChromeDemo, GpuSphereWithLabelsTurnsAndFacesNorth) {
  Demo demo("esfera3d");
  ASSERT_TRUE(demo.d);
  const Plano p("esfera3d");
  const auto r = lienzo_gpu(p);
  ASSERT_GT(r.w, 600);
  const auto q = orientacion(p.m);
  const float d = gd::sphere_distance(p.m.zoom);
  // The sky's dark blue fills the canvas; the labels' projected points.
  const Rgb cielo{3, 4, 11};
  const auto toggle = p.rect("mosaico");
  const auto pintada = [&](const platform_gpu_testing::Screenshot& s) {
    return s.width >= 1200 && cerca(s.at(static_cast<int>(toggle.x - 40), static_cast<int>(toggle.y + 4)),
                                    p.m.theme.bg_panel_alt) &&
           ventana_cerca(s.at(static_cast<int>(r.x + 6), static_cast<int>(r.y + 6)), cielo, 3);
  };
  const auto s = demo.foto("velmor-chrome-esfera3d", pintada);
  EXPECT_TRUE(pintada(s)) << "the strip in its colour, the sky in the canvas";
  // Each text label ("Asc", "MC", …) puts pixels of its colour in its box.
  const auto labels = sg::sphere_labels(p.m.render, velmor_app_fendrix::chrome::graficas::graphics_palette(p.m));
  int textos = 0, con_tinta = 0;
  for (const auto& rot : gd::sphere_rotulos(labels, r, q, d))
    if (const auto* t = std::get_if<gd::TextoRotulo>(&rot)) {
      ++textos;
      const Rgb tinta = rgb_de({t->color.r, t->color.g, t->color.b, 1});
      int mejor = 255;
      for (int y = static_cast<int>(t->y); y < static_cast<int>(t->y + t->size); ++y)
        for (int x = static_cast<int>(t->x); x < static_cast<int>(t->x + t->max_width); ++x)
          mejor = std::min(mejor, std::max({std::abs(s.at(x, y).r - tinta.r), std::abs(s.at(x, y).g - tinta.g),
                                            std::abs(s.at(x, y).b - tinta.b)}));
      con_tinta += mejor <= 40;
    }
  EXPECT_GT(textos, 0);
  EXPECT_EQ(con_tinta, textos) << "every angle label drawn";

  demo.arrastre(r.x + 40, r.y + 40, {{10, 0}, {10, 0}, {10, 0}});
  EXPECT_TRUE(wait_for_output(demo.h, "msg 4 ")) << demo.h.output();
  const std::string antes = demo.h.output();
  const auto n = p.rect("N");
  demo.clic(n.x + n.w / 2, n.y + n.h / 2);
  ASSERT_TRUE(wait_for_output(demo.h, "msg 6 ")) << demo.h.output();
  const std::string tras = demo.h.output().substr(antes.size());
  float x = 0, y = 0, z = 0, w = 0;
  ASSERT_EQ(std::sscanf(tras.substr(tras.find("msg 6 ")).c_str(), "msg 6 %f %f %f %f", &x, &y, &z, &w), 4) << tras;
  const auto norte = sg::north_orient(p.m.render);
  EXPECT_NEAR(x, norte.x, 1e-5);
  EXPECT_NEAR(y, norte.y, 1e-5);
  EXPECT_NEAR(z, norte.z, 1e-5);
  EXPECT_NEAR(w, norte.w, 1e-5);
}

// The sheet's relief and its edge labels in the central area; the strip and
// the selector above it keep the theme's colours.
struct Sabana {
  Plano p{"sabana"};
  fendrix_compositor::PaintRect r = lienzo_gpu(p);
  Rgb fondo = rgb_de(velmor_app_fendrix::chrome::graficas::canvas_background(p.m));
  velmor_corpus::sabana::Sabana hoja =
      velmor_corpus::sabana::sabana(p.m.corpus.arquetipos, velmor_engine::corpus_inputs(p.m.render).first,
                                    velmor_app_fendrix::sabana_gpu::aspectos_con_orbe(p.m.render));
  // Where the overlay draws them: by the camera fitted to the relief, then moved apart.
  std::vector<gd::TextoRotulo> rotulos = gd::sabana_colocados(
      gd::sabana_rotulos(hoja, r, orientacion(p.m),
                         gd::sabana_fit_distance(orientacion(p.m), r, p.m.zoom,
                                                 gd::sabana_bordes(velmor_app_fendrix::sabana_gpu::malla(
                                                     hoja, velmor_app_fendrix::chrome::graficas::graphics_palette(p.m)))),
                         p.m.theme.fg_muted),
      r, fendrix_widget_testing::tipografo());
  bool dibujada(const platform_gpu_testing::Screenshot& s) const {
    return s.width >= 1200 && en_rampa(s, r) > 500;
  }
  void revisar(const platform_gpu_testing::Screenshot& s) const {
    EXPECT_GT(en_rampa(s, r), 500) << "the relief in the ramp's colours";
    EXPECT_TRUE(ventana_cerca(s.at(static_cast<int>(r.x + 4), static_cast<int>(r.y + 4)), fondo, 2))
        << "the canvas ground round the relief";
    const auto& th = p.m.theme;
    const auto toggle = p.rect("mosaico");
    EXPECT_TRUE(cerca(s.at(static_cast<int>(toggle.x - 40), static_cast<int>(toggle.y + 4)), th.bg_panel_alt))
        << "the tab strip";
    const auto tres_d = p.rect("3D");
    EXPECT_TRUE(cerca(s.at(6, static_cast<int>(tres_d.y + tres_d.h / 2)), th.bg_panel)) << "the view selector";
    // Every label's left part, beyond the relief's edge, holds text pixels.
    int sin_texto = 0;
    for (const auto& t : rotulos) sin_texto += distintos(s, t.x, t.y, 12, 10, fondo) == 0;
    EXPECT_EQ(sin_texto, 0) << rotulos.size() << " labels";
  }
};

TEST(ChromeDemo, SheetReliefWithItsLabels) {
  const Sabana sb;
  ASSERT_GT(sb.rotulos.size(), 10u);
  Demo demo("sabana");
  ASSERT_TRUE(demo.d);
  const auto s = demo.foto("velmor-chrome-sabana", [&](const auto& s) { return sb.dibujada(s); });
  sb.revisar(s);
  demo.arrastre(sb.r.x + 40, sb.r.y + 40, {{10, 0}, {10, 0}, {10, 0}});
  EXPECT_TRUE(wait_for_output(demo.h, "msg 4 ")) << demo.h.output();
}

// A lost device mid-run: the runtime rebuilds its stack, and the sheet is
// drawn again on the new device, with no validation message (checked at the
// demo's exit).
TEST(ChromeDemo, SheetDrawnAgainAfterADeviceLoss) {
  const Sabana sb;
  Demo demo("sabana", {"FENDRIX_SIMULATE_DEVICE_LOSS=40"});
  ASSERT_TRUE(demo.d);
  const std::string kReconstruido = "fendrix-ui: stack GPU reconstruido tras DeviceLost";
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int i = 0; demo.h.output().find(kReconstruido) == std::string::npos; ++i) {
    ASSERT_LT(std::chrono::steady_clock::now(), fin) << demo.h.output();
    // Each size change is a new frame; 40 of them reach the loss.
    demo.xdo({"windowsize", std::to_string(demo.w), std::to_string(1200 + (i % 2)), "860"});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  demo.xdo({"windowsize", std::to_string(demo.w), "1200", "860"});
  const auto s = demo.foto("velmor-chrome-sabana-tras-perdida", [&](const auto& s) {
    return s.width == 1200 && sb.dibujada(s);
  });
  sb.revisar(s);
}

}  // namespace
