// Raster time per frame of the 1200×860 reference scene, on the raster
// workers (run under `taskset -c 0,1` for two cores): the whole frame, and
// one band of it drawn again (a small change).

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

void BM_ReferenceOneBand(benchmark::State& state) {
  const vs::FontData font{reference::font_blob("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0};
  const vs::Scene scene = reference::build(font);
  Rasterizer r;
  Pixmap p = Pixmap::create(1200, 860);
  const Plan planned = plan(scene, 1200, 860);
  const TileGrid grid{1200, 860};
  const std::uint32_t row = 5;  // through the wheel's middle
  for (auto _ : state) {
    if (!r.render_bands(planned, grid, p, vs::Color{1, 1, 1, 1}, std::span(&row, 1))) state.SkipWithError("render failed");
    benchmark::DoNotOptimize(p.pixels.data());
  }
}
BENCHMARK(BM_ReferenceOneBand)->Unit(benchmark::kMillisecond);

void BM_ReferencePlan(benchmark::State& state) {
  const vs::FontData font{reference::font_blob("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0};
  const vs::Scene scene = reference::build(font);
  for (auto _ : state) benchmark::DoNotOptimize(plan(scene, 1200, 860).commands.data());
}
BENCHMARK(BM_ReferencePlan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform_vector_raster
