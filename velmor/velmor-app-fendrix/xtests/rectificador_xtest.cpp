// The rectification panel in the chrome demo's real window (lavapipe,
// validation layer on), in its right column: the profile and the buttons
// drawn, xdotool's clicks coming back as the panel's messages, the keys
// reaching the statement field once a press has focused it, and a sweep run
// on its worker while the window keeps answering.
#include <algorithm>
#include <cmath>
#include <string>

#include "velmor_app_fendrix/chrome/rectificar.hpp"
#include "volka_localize/localize.hpp"

// Last: Xlib's macros would reach the headers above.
#include "demo/demo_x.hpp"

namespace rectificador_x {

using namespace velmor_chrome_demo_x;
using fendrix_widget_testing::Busca;
using Rect = fendrix_layout::Rect;

Rgb px(const platform_gpu_testing::Screenshot& s, float x, float y) {
  return s.at(static_cast<std::uint32_t>(std::lround(x)), static_cast<std::uint32_t>(std::lround(y)));
}

// Pixels of the rectangle within tol of the colour.
int cuantos(const platform_gpu_testing::Screenshot& s, const Rect& r, const fendrix_theme::Color& c, int tol) {
  int n = 0;
  for (float y = r.y; y < r.y + r.h; y += 1)
    for (float x = r.x; x < r.x + r.w; x += 1) n += cerca(px(s, x, y), c, tol);
  return n;
}

// A thin vertical line at x: one of the three pixels about it in the colour.
bool linea_en(const platform_gpu_testing::Screenshot& s, float x, float y, const fendrix_theme::Color& c, int tol) {
  return cerca(px(s, x - 1, y), c, tol) || cerca(px(s, x, y), c, tol) || cerca(px(s, x + 1, y), c, tol);
}

// Pixels of the rectangle on the profile's flat ground: the alternate panel
// colour, which the panel's own ground is not.
int suelo_alterno(const platform_gpu_testing::Screenshot& s, const Rect& r, const fendrix_theme::Theme& th) {
  int n = 0;
  for (float y = r.y; y < r.y + r.h; y += 1)
    for (float x = r.x; x < r.x + r.w; x += 1) n += cerca(px(s, x, y), th.bg_panel_alt, 1) && !cerca(px(s, x, y), th.bg_panel, 1);
  return n;
}

// The scene's body laid out headless from a model of our own.
struct PlanoDe {
  fendrix_widget_testing::Cuadro<cd::Msg> c;
  PlanoDe(const cd::vm::Model& m, const std::string& escena) : c(cd::cuerpo(m, escena), 1200, 860) {}
  Rect rect(const std::string& texto, std::size_t n = 0) const {
    const auto r = c.rect(Busca::texto(texto, n));
    EXPECT_TRUE(r) << texto;
    return r.value_or(Rect{});
  }
  // The error profile: the 56-high painted box on the alternate panel ground.
  std::optional<Rect> perfil(const fendrix_theme::Theme& th) const {
    const auto& n = c.base().m.nodes;
    for (std::size_t i = 0; i < n.size(); ++i) {
      const auto r = c.rect_de(i);
      if (n[i].painter && n[i].background == th.bg_panel_alt && r && std::fabs(r->h - 56.0f) < 0.5f) return r;
    }
    return std::nullopt;
  }
};

void clic_en(Demo& demo, const Rect& r) { demo.clic(r.x + r.w / 2, r.y + r.h / 2); }

// Under the 22-high status line: the column's visible part.
constexpr float kFondoVisible = 860.0f - 22.0f;

TEST(ChromeDemoRectificador, PanelDrawnAndItsClicks) {
  const std::string escena = "rectificador";
  Demo demo(escena);
  ASSERT_TRUE(demo.d);
  const Plano p(escena);
  const PlanoDe plano(p.m, escena);
  const auto& th = p.m.theme;
  const auto perfil = plano.perfil(th);
  ASSERT_TRUE(perfil);
  EXPECT_NEAR(perfil->w, 360.0f - 24.0f, 0.5f) << "the tile's width less its padding";
  EXPECT_GE(perfil->x, 1200.0f - 360.0f);
  // The marker at the best offset, -95 s of the profile's -7200 … 7200.
  const float marcador = perfil->x + 4 + (-95.0f + 7200.0f) / 14400.0f * (perfil->w - 8);
  const auto rectificar = p.rect("Rectificar");
  const auto dibujado = [&](const platform_gpu_testing::Screenshot& s) {
    return s.width >= 1200 && linea_en(s, marcador, perfil->y + 2, th.accent, 40) &&
           cuantos(s, rectificar, th.fg_text, 40) > 3;
  };
  const auto s = demo.foto("velmor-chrome-rectificador", dibujado);
  ASSERT_TRUE(dibujado(s)) << "the profile's marker and the button's label";
  // The profile's ground, its marker top to bottom, the curve in the muted colour.
  const auto ocho = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
  ASSERT_FALSE(cerca(Rgb{ocho(th.bg_panel.r), ocho(th.bg_panel.g), ocho(th.bg_panel.b)}, th.bg_panel_alt, 1))
      << "the profile's ground told from the panel's";
  EXPECT_EQ(suelo_alterno(s, {perfil->x + 1, perfil->y + 26, 2, 4}, th), 8);
  EXPECT_TRUE(linea_en(s, marcador, perfil->y + perfil->h - 3, th.accent, 40));
  EXPECT_GT(cuantos(s, *perfil, th.fg_muted, 30), 40) << "the curve";
  // The column's ground right of the tile, the best offset's line in the accent.
  EXPECT_TRUE(cerca(px(s, 1200 - 4, perfil->y + 28), th.bg_panel, 1));
  EXPECT_GT(cuantos(s, p.rect("mejor: -95 s  (-1 min 35 s)  ·  error 0.123"), th.accent, 40), 10);

  // The third "sí" is house 3's; the headless click says so first.
  const auto si = p.rect("sí", 2);
  const auto q = p.c.clic(si.x + si.w / 2, si.y + si.h / 2);
  ASSERT_TRUE(q && std::holds_alternative<cd::vm::msg::QuestionAnswer>(*q));
  ASSERT_EQ(std::get<cd::vm::msg::QuestionAnswer>(*q).house, 3u);
  const struct {
    Rect donde;
    const char* linea;
  } clics[] = {
      {p.rect("+1"), "msg 57 1\n"},          {p.rect("0"), "msg 58\n"},
      {rectificar, "msg 62\n"},              {si, "msg 103 3 1\n"},
      {p.rect("Ptolomeo"), "msg 64 0\n"},
  };
  for (const auto& c : clics) {
    EXPECT_LT(c.donde.y + c.donde.h, kFondoVisible) << c.linea << "on screen";
    clic_en(demo, c.donde);
    EXPECT_TRUE(wait_for_output(demo.h, c.linea)) << c.linea << demo.h.output();
  }
}

TEST(ChromeDemoRectificador, TypingReachesTheStatementField) {
  const std::string escena = "rectificador-pie";
  Demo demo(escena);
  ASSERT_TRUE(demo.d);
  const Plano p(escena);
  const auto& th = p.m.theme;
  const auto campo = *p.c.rect(Busca::rol(fendrix_compositor::Role::TextInput));
  EXPECT_GT(campo.y, 0.0f);
  EXPECT_LT(campo.y + campo.h, kFondoVisible) << "the field on screen";
  const auto pie = [&](const platform_gpu_testing::Screenshot& s) {
    return s.width >= 1200 && cuantos(s, p.rect("tuvo muchos hermanos  · casa 3"), th.fg_text, 40) > 10;
  };
  const auto s = demo.foto("velmor-chrome-rectificador-pie", pie);
  ASSERT_TRUE(pie(s));

  // A press focuses the field: its ring takes the focus colour.
  const auto anillo = Rect{campo.x + campo.w / 2 - 20, campo.y, 40, 2};
  EXPECT_EQ(cuantos(s, anillo, th.border_focus, 12), 0);
  clic_en(demo, campo);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 97 pulsar")) << demo.h.output();
  const auto enfocado = [&](const platform_gpu_testing::Screenshot& s) {
    return cuantos(s, anillo, th.border_focus, 12) > 20;
  };
  ASSERT_TRUE(enfocado(demo.foto("velmor-chrome-rectificador-foco", enfocado)));

  // The keys go to the field; what it holds is what was typed.
  demo.xdo({"windowfocus", "--sync", std::to_string(demo.w)});
  demo.xdo({"type", "--delay", "40", "--", "se mudo lejos"});
  EXPECT_TRUE(wait_for_output(demo.h, "afirmacion se mudo lejos\n")) << demo.h.output();
  EXPECT_THAT(demo.h.output(), ::testing::HasSubstr("msg 97 tecla s\n"));
  // Its last letter where the headless layout of that text puts it.
  cd::vm::Model lleno = cd::modelo(escena);
  lleno.afirmacion_input.set_text("se mudo lejos");
  lleno.afirmacion_focus = true;
  const auto texto = PlanoDe(lleno, escena).rect("se mudo lejos");
  const Rect ultima{texto.x + texto.w - 6, texto.y, 6, texto.h};
  const auto escrito = [&](const platform_gpu_testing::Screenshot& s) {
    return cuantos(s, texto, th.fg_text, 40) > 15 && cuantos(s, ultima, th.fg_text, 60) > 2;
  };
  ASSERT_TRUE(escrito(demo.foto("velmor-chrome-rectificador-escrito", escrito))) << "the typed text in the field";

  clic_en(demo, p.rect("＋"));
  EXPECT_TRUE(wait_for_output(demo.h, "msg 100\n")) << demo.h.output();
  clic_en(demo, p.rect("✕", 1));
  EXPECT_TRUE(wait_for_output(demo.h, "msg 101 1\n")) << demo.h.output();
}

TEST(ChromeDemoRectificador, SweepLeavesTheWindowAnswering) {
  const std::string escena = "rectificador-vivo";
  // The sweep's answer held back 3 s on its worker: long enough to see the
  // busy state and to be answered meanwhile.
  Demo demo(escena, {"FENDRIX_UI_SLOW_MS=50", "VELMOR_DEMO_RETRASO_MS=3000"});
  ASSERT_TRUE(demo.d);
  cd::vm::Model m = cd::modelo(escena);
  const auto& th = m.theme;
  const PlanoDe quieto(m, escena);
  m.rect_busy.sweep = true;
  const PlanoDe ocupado(m, escena);
  m.rect_busy.sweep = false;
  m.rect_sweep = cd::vm::RectSweep{{{-60, 1.0f}, {60, 2.0f}}, 0, 1.0f};
  const PlanoDe hecho(m, escena);
  EXPECT_FALSE(quieto.perfil(th)) << "no profile before the sweep";
  const auto perfil = hecho.perfil(th);
  ASSERT_TRUE(perfil);
  const auto boton = quieto.rect("Rectificar"), rotulo = ocupado.rect("Rectificando…");
  const auto mejor = hecho.rect("mejor: +0 s  (+0 min 00 s)  ·  error 1.000");

  const auto listo = [&](const platform_gpu_testing::Screenshot& s) {
    return s.width >= 1200 && cuantos(s, boton, th.fg_text, 40) > 3;
  };
  const auto s = demo.foto("velmor-chrome-rectificador-vivo", listo);
  ASSERT_TRUE(listo(s));
  EXPECT_EQ(suelo_alterno(s, *perfil, th), 0);

  clic_en(demo, boton);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 62\n")) << demo.h.output();
  // Disabled while the sweep runs: the longer label, muted.
  const auto barriendo = [&](const platform_gpu_testing::Screenshot& s) {
    return cuantos(s, rotulo, th.fg_text, 30) == 0 && cuantos(s, rotulo, th.fg_muted, 30) > 10;
  };
  ASSERT_TRUE(barriendo(demo.foto("velmor-chrome-rectificador-barriendo", barriendo)));
  // The window answers meanwhile.
  clic_en(demo, quieto.rect("+1"));
  EXPECT_TRUE(wait_for_output(demo.h, "msg 57 1\n")) << demo.h.output();
  EXPECT_THAT(demo.h.output(), ::testing::Not(::testing::HasSubstr("msg 121\n"))) << "answered before the sweep's end";

  // The answer: the profile under the best offset's line, the label back.
  const auto terminado = [&](const platform_gpu_testing::Screenshot& s) {
    return suelo_alterno(s, *perfil, th) > static_cast<int>(perfil->w * perfil->h / 2) &&
           cuantos(s, *perfil, th.accent, 60) > 20 && cuantos(s, mejor, th.accent, 40) > 10 &&
           cuantos(s, boton, th.fg_text, 40) > 3;
  };
  ASSERT_TRUE(terminado(demo.foto("velmor-chrome-rectificador-barrido", terminado))) << demo.h.output();
  EXPECT_THAT(demo.h.output(), ::testing::HasSubstr("msg 121\n"));
  EXPECT_THAT(demo.h.output(), ::testing::Not(::testing::HasSubstr("update bloqueó el hilo de UI")));
}

}  // namespace rectificador_x
