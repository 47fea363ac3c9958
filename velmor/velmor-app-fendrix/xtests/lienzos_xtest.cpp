// The harmonic wheel and the Uranian dial in the chrome demo's real window
// (lavapipe, validation layer on): each captured and saved, the dial's red
// pointer and a body under it read from the screen, drags sent with xdotool
// coming back as the demo's "msg …" lines.
#include <algorithm>
#include <cmath>
#include <string>

#include "velmor_app_fendrix/chrome/graficas.hpp"

// Last: Xlib's macros would reach the headers above.
#include "demo/demo_x.hpp"

namespace {

using namespace velmor_chrome_demo_x;
namespace g = velmor_app_fendrix::chrome::graficas;

constexpr float kS = g::kSizeSingle;

// Where the canvas put its S × S drawing: at zoom 1 and no pan, the square
// of the node's smaller side, centred.
struct Ajuste {
  float ox = 0, oy = 0, k = 1;
  explicit Ajuste(const fendrix_layout::Rect& r) : k(std::min(r.w, r.h) / kS) {
    ox = r.x + (r.w - kS * k) / 2;
    oy = r.y + (r.h - kS * k) / 2;
  }
  float x(float v) const { return ox + v * k; }
  float y(float v) const { return oy + v * k; }
};

Rgb px(const platform_gpu_testing::Screenshot& s, float x, float y) {
  return s.at(static_cast<std::uint32_t>(std::lround(x)), static_cast<std::uint32_t>(std::lround(y)));
}
int a8(float v) { return static_cast<int>(std::lround(v * 255.0f)); }

// The closest any pixel of the box comes to the colour: its worst channel.
int mas_cerca(const platform_gpu_testing::Screenshot& s, float cx, float cy, float half, const fendrix_theme::Color& c) {
  const auto b = a8;
  int mejor = 255;
  for (long y = std::lround(cy - half); y <= std::lround(cy + half); ++y)
    for (long x = std::lround(cx - half); x <= std::lround(cx + half); ++x) {
      const auto p = s.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
      mejor = std::min(mejor, std::max({std::abs(p.r - b(c.r)), std::abs(p.g - b(c.g)), std::abs(p.b - b(c.b))}));
    }
  return mejor;
}

// The zoom row's "+" button: right of the 46-wide "100%" label, 4 apart.
std::pair<float, float> boton_acercar(const Plano& p) {
  const auto etiqueta = p.rect("100%");
  return {etiqueta.x + etiqueta.w + 4 + 13, etiqueta.y + etiqueta.h / 2};
}

TEST(ChromeDemoLienzos, HarmonicWheelPaintedAndPans) {
  Demo demo("armonica");
  ASSERT_TRUE(demo.d);
  const Plano p("armonica");
  const Ajuste a(lienzo_de(p));
  const auto& th = p.m.theme;
  const float cx = a.x(kS / 2), cy = a.y(kS / 2);
  // The centre dot: white at 0.9 over the petals.
  auto blanco = [&](const platform_gpu_testing::Screenshot& s) {
    const Rgb c = px(s, cx, cy);
    return std::min({c.r, c.g, c.b}) >= 225;
  };
  const auto s = demo.foto("velmor-chrome-armonica", [&](const auto& s) { return s.width >= 1200 && blanco(s); });
  ASSERT_GE(s.width, 1200u);
  EXPECT_TRUE(blanco(s));
  // The title "H5" at (0.07 S, 0.07 S), outside the disc, in fg_muted.
  EXPECT_LE(mas_cerca(s, a.x(0.07f * kS + 8), a.y(0.07f * kS), 8 * a.k, th.fg_muted), 24) << "the title";
  EXPECT_EQ(mas_cerca(s, a.x(0.03f * kS), a.y(0.5f * kS), 2, g::canvas_background(p.m)), 0) << "the ground";

  const std::size_t antes = demo.h.output().size();
  demo.arrastre(a.x(40), a.y(kS - 40), {{10, 4}, {10, 0}});
  EXPECT_FLOAT_EQ(esperar_suma(demo, 7, 20), 20) << demo.h.output();
  EXPECT_THAT(salida_desde(demo, antes), ::testing::Not(::testing::HasSubstr("msg 10 ")));
}

TEST(ChromeDemoLienzos, DialPointerRedAndDragTurnsIt) {
  Demo demo("dial");
  ASSERT_TRUE(demo.d);
  const Plano p("dial");
  const Ajuste a(lienzo_de(p));
  const auto& th = p.m.theme;
  const float cx = a.x(kS / 2), cy = a.y(kS / 2), r = 0.4f * kS * a.k, t = 0.022f * kS * a.k;
  // Inside the top pointer triangle, (c.x, c.y − R + 0.5 a): 0.6 a from either edge.
  const float ty = cy - r + 0.5f * t;
  const auto s = demo.foto("velmor-chrome-dial", [&](const auto& s) {
    return s.width >= 1200 && cerca(px(s, cx, ty), th.fg_destructive);
  });
  ASSERT_GE(s.width, 1200u);
  for (const float dx : {-2.0f, 0.0f, 2.0f})
    for (const float dy : {-2.0f, 0.0f, 2.0f})
      EXPECT_TRUE(cerca(px(s, cx + dx, ty + dy), th.fg_destructive)) << dx << " " << dy;
  // Left of the disc, beyond the glyph ring: the canvas ground.
  EXPECT_EQ(mas_cerca(s, cx - 1.35f * r, cy, 1, g::canvas_background(p.m)), 0);

  // A sideways drag: the dial's dx only, dy ignored, nothing at the release.
  demo.arrastre(cx - 0.3f * r, cy, {{10, 3}, {10, 0}, {10, -2}, {-5, 0}});
  EXPECT_FLOAT_EQ(esperar_suma(demo, 10, 25), 25) << demo.h.output();
  const std::size_t tras_arrastre = demo.h.output().size();
  const auto [bx, by] = boton_acercar(p);
  demo.clic(bx, by);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 8 1.25")) << demo.h.output();
  const std::string despues = salida_desde(demo, tras_arrastre);
  EXPECT_THAT(despues, ::testing::Not(::testing::HasSubstr("msg 10 "))) << "nothing at the release";
  EXPECT_THAT(demo.h.output(), ::testing::Not(::testing::HasSubstr("msg 7 "))) << "the dial turns, never pans";
}

TEST(ChromeDemoLienzos, BodyUnderThePointerIsRed) {
  Demo demo("dial-sol");
  ASSERT_TRUE(demo.d);
  const Plano p("dial-sol");
  ASSERT_GT(p.m.dial_rot, 0.0f) << "the Sun's longitude on the dial";
  const Ajuste a(lienzo_de(p));
  const auto& th = p.m.theme;
  const float cx = a.x(kS / 2), cy = a.y(kS / 2), r = 0.4f * kS * a.k;
  // The Sun's glyph at 1.17 R straight above the centre, 0.042 S across.
  const float gy = cy - 1.17f * r, half = 0.021f * kS * a.k;
  const auto s = demo.foto("velmor-chrome-dial-sol", [&](const auto& s) {
    return s.width >= 1200 && mas_cerca(s, cx, gy, half, th.fg_destructive) <= 6;
  });
  ASSERT_GE(s.width, 1200u);
  EXPECT_LE(mas_cerca(s, cx, gy, half, th.fg_destructive), 6) << "the glyph in fg_destructive";
  // Its red line from the centre over the dashed axis: red all the way out,
  // where the dashes alone leave gaps of bg_panel.
  const int umbral = a8(th.bg_panel.r) + (a8(th.fg_destructive.r) - a8(th.bg_panel.r)) * 35 / 100;
  for (float y = cy - 0.6f * r; y < cy - 0.2f * r; y += 1.0f) {
    int rojo = 0;
    for (const float dx : {-1.0f, 0.0f, 1.0f}) rojo = std::max(rojo, px(s, cx + dx, y).r);
    EXPECT_GE(rojo, umbral) << "at " << (cy - y) / r << " R";
  }
}

}  // namespace
