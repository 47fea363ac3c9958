// The Lima sphere in a real window (gallery scene "esfera", the validation
// layer on): the observer's sprite at the node's centre, the globe under
// its glow beside it, dark sky in the corners, the natal Sun bright where
// its label projects, and nothing drawn outside the node.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "fendrix_widget_testing_x/vitrina_x.hpp"
#include "lima_1990.hpp"
#include "velmor_app_fendrix/sphere_gpu.hpp"
#include "velmor_engine/engine.hpp"
#include "ventana_apoyo.hpp"

namespace {

namespace x = fendrix_widget_testing::x;
namespace sg = velmor_app_fendrix::sphere_gpu;
using x::Rgb;

constexpr int kEsfX = 50, kEsfY = 40, kEsfW = 800, kEsfH = 600;

int suma_esf(Rgb p) { return p.r + p.g + p.b; }

TEST(EsferaVentana, LimaDesdeElNorte) {
  const auto render = velmor_engine::compute(vistas_test::lima_1990());
  ASSERT_TRUE(render);
  std::optional<float> sol;
  for (const auto& l : render->layers)
    if (l.kind == velmor_render::LayerKind::Bodies && l.source == "natal")
      for (const auto& g : l.glyphs)
        if (g.key == "sun" && !sol) sol = g.longitude;
  ASSERT_TRUE(sol);
  const float rad = *sol * 0.017453292f;
  const fendrix_compositor::PaintRect rect{kEsfX, kEsfY, kEsfW, kEsfH};
  const auto p = sg::project_label({1.03f * std::cos(rad), 0, -1.03f * std::sin(rad)}, rect, sg::north_orient(*render), 3.0f);
  ASSERT_TRUE(p);

  x::EnVentana w({"esfera"});
  ASSERT_TRUE(w.lista());
  const Rgb centro_esperado{255, 255, 255};
  const auto shot = w.captura([&](const x::Screenshot& s) {
    return ventana_test::distancia(s.at(kEsfX + kEsfW / 2, kEsfY + kEsfH / 2), centro_esperado) < 55;
  });
  x::EnVentana::guardar(shot, "velmor_app_esfera");
  const Rgb c = shot.at(kEsfX + kEsfW / 2, kEsfY + kEsfH / 2);
  EXPECT_GT(c.r, 200) << x::texto(c) << ": the observer's sprite";
  EXPECT_GT(c.g, 200) << x::texto(c);
  EXPECT_GT(c.b, 200) << x::texto(c);
  const Rgb globo = shot.at(kEsfX + kEsfW / 2 - 24, kEsfY + kEsfH / 2), esquina = shot.at(kEsfX + 2, kEsfY + 2);
  EXPECT_GT(suma_esf(globo), suma_esf(esquina) + 100) << x::texto(globo) << " against " << x::texto(esquina);
  for (const Rgb q : {esquina, shot.at(kEsfX + kEsfW - 3, kEsfY + 2), shot.at(kEsfX + 2, kEsfY + kEsfH - 3), shot.at(kEsfX + kEsfW - 3, kEsfY + kEsfH - 3)}) {
    EXPECT_LT(q.r, 40) << x::texto(q);
    EXPECT_LT(q.g, 40) << x::texto(q);
    EXPECT_LT(q.b, 40) << x::texto(q);
  }
  const Rgb s = shot.at(static_cast<std::uint32_t>(p->first), static_cast<std::uint32_t>(p->second));
  EXPECT_GT(s.r, 150) << x::texto(s) << ": the natal Sun";
  EXPECT_GT(s.g, 110) << x::texto(s);
  // Outside the node only the window's background.
  int ajenos = 0;
  for (int y = 0; y < int(shot.height); ++y)
    for (int xx = 0; xx < int(shot.width); ++xx) {
      const bool dentro = xx >= kEsfX && xx < kEsfX + kEsfW && y >= kEsfY && y < kEsfY + kEsfH;
      if (!dentro) ajenos += !x::cerca(shot.at(xx, y), ventana_test::kFondo, 2);
    }
  EXPECT_EQ(ajenos, 0);
  // A second capture of the unchanged scene holds the same pixels.
  const auto otra = w.captura([](const x::Screenshot&) { return true; }, 0.1);
  EXPECT_TRUE(otra.rgb == shot.rgb);
}

}  // namespace
