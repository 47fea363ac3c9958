// One paint of the astro-cartography map at 800 × 500, zoom 1: the world's
// 289 rings (10,654 vertices) filled and outlined, the graticule, twelve
// bodies' MC, IC, rising and setting lines, the birth place and the ten
// labels, recorded into a cleared vector scene; and the plan alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "detail/astrocarto_plan.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "kirvan_geo_core/basemap.hpp"
#include "lima_1990.hpp"
#include "velmor_app_fendrix/astrocarto.hpp"

namespace astrocarto_banco {

namespace ac = velmor_app_fendrix::astrocarto;

ac::Mapa doce_cuerpos() {
  velmor_render::RenderModel r;
  velmor_render::Layer l{.source = "natal", .kind = velmor_render::LayerKind::Bodies};
  const char* claves[12] = {"sun",    "moon",   "mercury", "venus",   "mars",       "jupiter",
                            "saturn", "uranus", "neptune", "pluto",   "north_node", "chiron"};
  for (int i = 0; i < 12; ++i) l.glyphs.push_back({.key = claves[i], .longitude = float(i) * 29.7f + 3.0f});
  r.layers.push_back(std::move(l));
  return ac::preparar(vistas_test::lima_1990(), r, *fendrix_theme::Theme::by_name("Dark"), 1.0f, 0.0f, 0.0f);
}

constexpr fendrix_compositor::PaintRect kRect{0.0f, 0.0f, 800.0f, 500.0f};

void BM_AstrocartoPintar(benchmark::State& state) {
  const ac::Mapa m = doce_cuerpos();
  auto celda = std::make_shared<kirvan_geo_core::tipos::RectCell>();
  auto& ts = fendrix_widget_testing::tipografo();
  (void)kirvan_geo_core::basemap::world_base();  // parsed once per process, before the first paint
  platform_vector_scene::Scene s;
  for (auto _ : state) {
    s.reset();
    ac::pintar(m, celda.get(), s, ts, kRect);
    benchmark::DoNotOptimize(s.encoding().draw_tags.data());
  }
}
BENCHMARK(BM_AstrocartoPintar)->Unit(benchmark::kMillisecond);

void BM_AstrocartoPlan(benchmark::State& state) {
  const ac::Mapa m = doce_cuerpos();
  const auto& mundo = kirvan_geo_core::basemap::world_base();
  for (auto _ : state) {
    auto p = velmor_app_fendrix::astrocarto::detail::planear(m, kRect, mundo);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_AstrocartoPlan)->Unit(benchmark::kMillisecond);

}  // namespace astrocarto_banco
