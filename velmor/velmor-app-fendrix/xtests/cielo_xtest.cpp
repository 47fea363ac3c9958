// The sky canvas in the chrome demo's real window (lavapipe, validation
// layer on): the disc and horizon drawn, the catalogue's stars composited by
// the GPU painter where the projection puts them, the nadir button and the
// pan drag, the caption of each view, and the placeholder before the
// astronomy state exists.
#include <algorithm>
#include <cmath>
#include <string>

#include "velmor_app_fendrix/chrome/graficas.hpp"
#include "velmor_app_fendrix/chrome/graficas/cielo.hpp"
#include "volka_localize/localize.hpp"

// Last: Xlib's macros would reach the headers above.
#include "demo/demo_x.hpp"

namespace {

using namespace velmor_chrome_demo_x;
namespace sd = velmor_app_fendrix::chrome::graficas::detail;

bool brillante(Rgb p) { return std::min({p.r, p.g, p.b}) >= 120; }

Rgb px(const platform_gpu_testing::Screenshot& s, double x, double y) {
  return s.at(static_cast<std::uint32_t>(std::lround(x)), static_cast<std::uint32_t>(std::lround(y)));
}

// The catalogue stars brighter than magnitude 3 on the visible side of the
// disc, and how many of them have a lit pixel within one pixel of their place.
std::pair<int, int> estrellas_vistas(const platform_gpu_testing::Screenshot& s, const sd::SkyDisc& d) {
  int visibles = 0, encendidas = 0;
  // Held here: a range-for over the dereferenced temporary would outlive the list.
  const auto lista = cd::estrellas_sinteticas();
  for (const auto& e : *lista) {
    if (e.magnitud >= 3.0f) continue;
    const auto p = sd::sky_project(e.altitud, e.azimut, d);
    if (!p) continue;
    ++visibles;
    bool luz = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) luz = luz || brillante(px(s, p->x + dx, p->y + dy));
    encendidas += luz;
  }
  return {visibles, encendidas};
}

// The caption's box: 8 in from the canvas' left, its top 14.75 above the bottom.
std::vector<Rgb> leyenda(const platform_gpu_testing::Screenshot& s, const fendrix_layout::Rect& l) {
  std::vector<Rgb> out;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 220; ++x) out.push_back(px(s, l.x + 8 + x, l.y + l.h - 14.75 + y));
  return out;
}

TEST(ChromeDemoCielo, SkyStarsButtonDragAndCaptions) {
  std::vector<Rgb> cenit;
  for (const std::string escena : {"cielo", "cielo-nadir"}) {
    Demo demo(escena);
    ASSERT_TRUE(demo.d);
    const Plano p(escena);
    ASSERT_TRUE(p.m.astro);
    const auto l = lienzo_de(p);
    const sd::SkyDisc d = sd::sky_disc({l.x, l.y, l.w, l.h}, 1.0, {0, 0}, p.m.sky_nadir);
    const auto s = demo.foto("velmor-chrome-" + escena, [&](const auto& s) {
      return s.width >= 1200 && estrellas_vistas(s, d).second > 0;
    });
    ASSERT_GE(s.width, 1200u);
    const auto [visibles, encendidas] = estrellas_vistas(s, d);
    EXPECT_GT(visibles, 50) << escena;
    EXPECT_GE(encendidas, visibles * 9 / 10) << escena << ": catalogue stars on the disc";
    // The disc's ground beside the centre, the horizon's ring at R.
    int disco = 0;
    for (const double f : {0.13, 0.27, 0.41, 0.55})
      disco += std::max({std::abs(px(s, d.cx - f * d.r, d.cy + 0.07 * d.r).r - 7),
                         std::abs(px(s, d.cx - f * d.r, d.cy + 0.07 * d.r).g - 9),
                         std::abs(px(s, d.cx - f * d.r, d.cy + 0.07 * d.r).b - 16)}) <= 3;
    EXPECT_GE(disco, 2) << escena << ": the sky disc";
    const auto borde = p.m.theme.border;
    bool horizonte = false;
    for (int k = -2; k <= 2; ++k) horizonte = horizonte || cerca(px(s, d.cx, d.cy + d.r + k), borde, 40);
    EXPECT_TRUE(horizonte) << escena << ": the horizon";

    if (escena == "cielo") {
      cenit = leyenda(s, l);
      const auto b = p.rect(volka_localize::t("velmor-see-nadir"));
      demo.clic(b.x + b.w / 2, b.y + b.h / 2);
      EXPECT_TRUE(wait_for_output(demo.h, "msg 12\n")) << demo.h.output();
      demo.arrastre(d.cx, d.cy + 0.3 * d.r, {{10, 4}, {10, 0}});
      EXPECT_FLOAT_EQ(esperar_suma(demo, 7, 20), 20) << demo.h.output();
    } else {
      EXPECT_NE(leyenda(s, l), cenit) << "the nadir caption";
    }
  }
}

TEST(ChromeDemoCielo, PlaceholderWhileComputing) {
  Demo demo("cielo-calculando");
  ASSERT_TRUE(demo.d);
  const Plano p("cielo-calculando");
  const auto linea = p.rect(volka_localize::t("velmor-sky-computing"));
  const auto& th = p.m.theme;
  auto texto = [&](const platform_gpu_testing::Screenshot& s) {
    for (float y = linea.y; y < linea.y + linea.h; y += 1)
      for (float x = linea.x; x < linea.x + linea.w; x += 1)
        if (cerca(px(s, x, y), th.fg_muted, 24)) return true;
    return false;
  };
  const auto s = demo.foto("velmor-chrome-cielo-calculando", [&](const auto& s) { return s.width >= 1200 && texto(s); });
  ASSERT_GE(s.width, 1200u);
  EXPECT_TRUE(texto(s));
  EXPECT_FALSE(p.c.rect(fendrix_widget_testing::Busca::texto(volka_localize::t("velmor-see-nadir"))))
      << "no toolbar";
  // A drag over the area sends nothing; the mosaic toggle after it answers.
  const std::size_t antes = demo.h.output().size();
  demo.arrastre(600, 500, {{10, 0}, {10, 0}});
  const auto t = p.rect("mosaico");
  demo.clic(t.x + t.w / 2, t.y + t.h / 2);
  EXPECT_TRUE(wait_for_output(demo.h, "msg 3\n")) << demo.h.output();
  EXPECT_THAT(salida_desde(demo, antes), ::testing::Not(::testing::HasSubstr("msg 7 ")));
}

}  // namespace
