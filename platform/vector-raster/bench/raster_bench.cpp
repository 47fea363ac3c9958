// Raster time per frame of the 1200×860 reference scene on one thread.

#include <benchmark/benchmark.h>

#include "../tests/reference_scene.hpp"
#include "platform_vector_raster/rasterizer.hpp"

namespace platform_vector_raster {
namespace {

namespace vs = platform_vector_scene;

void BM_ReferenceFrame(benchmark::State& state) {
  const vs::FontData font{reference::font_blob("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0};
  const vs::Scene scene = reference::build(font);
  Rasterizer r;
  Pixmap p = Pixmap::create(1200, 860);
  for (auto _ : state) {
    if (!r.render(scene, p, vs::Color{1, 1, 1, 1})) state.SkipWithError("render failed");
    benchmark::DoNotOptimize(p.pixels.data());
  }
}
BENCHMARK(BM_ReferenceFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform_vector_raster
