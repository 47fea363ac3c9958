// The tools panel in the chrome's demo (a 360-wide right column until the
// dock holds it), in a real window under the test's own X server with
// lavapipe and the validation layer: each category captured with its
// sections expanded, and the header, wheel, segment and switch input coming
// back as the demo's "msg …" lines.
#include <string>

// Last: Xlib's macros would reach the headers above.
#include "demo/demo_x.hpp"

namespace {

using namespace velmor_chrome_demo_x;

// The category's header row is painted in bg_panel_alt around its title.
bool cabecera_pintada(const platform_gpu_testing::Screenshot& s, const fendrix_layout::Rect& titulo,
                      const fendrix_theme::Theme& th) {
  return s.width >= 1200 && cerca(s.at(titulo.x - 6, titulo.y + titulo.h / 2), th.bg_panel_alt);
}

TEST(ChromeTools, AnalisisEveryPanelExpanded) {
  Demo demo("analisis");
  ASSERT_TRUE(demo.d);
  const Plano p("analisis");
  const auto& th = p.m.theme;
  const auto titulo = p.rect("ANÁLISIS");
  EXPECT_GE(titulo.x, 840.0f) << "in the right column";
  const auto s = demo.foto("velmor-chrome-analisis", [&](const auto& s) { return cabecera_pintada(s, titulo, th); });
  EXPECT_TRUE(cabecera_pintada(s, titulo, th));

  const auto cualidades = p.rect("Cualidades");
  demo.clic(cualidades.x + cualidades.w / 2, cualidades.y + cualidades.h / 2);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 112 cualidades")) << demo.h.output();
  const std::size_t antes = demo.h.output().size();
  demo.clic(1020, 500, 5);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 14 ")) << demo.h.output();
  EXPECT_THAT(salida_desde(demo, antes), ::testing::Not(::testing::HasSubstr("msg 112"))) << "the wheel toggles nothing";
}

TEST(ChromeTools, SistemaBothExpanded) {
  Demo demo("sistema");
  ASSERT_TRUE(demo.d);
  const Plano p("sistema");
  const auto& th = p.m.theme;
  const auto titulo = p.rect("SISTEMA");
  EXPECT_LT(p.rect("Rectificador de hora").y, p.rect("Configuración").y);
  const auto s = demo.foto("velmor-chrome-sistema", [&](const auto& s) { return cabecera_pintada(s, titulo, th); });
  EXPECT_TRUE(cabecera_pintada(s, titulo, th));
}

TEST(ChromeTools, SettingsSegmentAndSwitch) {
  Demo demo("configuracion");
  ASSERT_TRUE(demo.d);
  const Plano p("configuracion");
  const auto& th = p.m.theme;
  const auto titulo = p.rect("SISTEMA");
  const auto claro = *p.c.rect(fendrix_widget_testing::Busca::etiqueta("Claro"));
  const auto menores = p.rect("Aspectos menores");
  ASSERT_LT(menores.y + menores.h, 860.0f - 22.0f) << "in view";
  const auto s =
      demo.foto("velmor-chrome-configuracion", [&](const auto& s) { return cabecera_pintada(s, titulo, th); });
  EXPECT_TRUE(cabecera_pintada(s, titulo, th));

  demo.clic(claro.x + claro.w / 2, claro.y + claro.h / 2);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 32 1")) << demo.h.output();
  // The row's switch sits at its right end, 44 × 24 inside the tile's padding.
  demo.clic(1200.0f - 4.0f - 12.0f - 22.0f, menores.y + menores.h / 2);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 34 0")) << demo.h.output();
}

}  // namespace
