// The worst tiling a mask placement allows on a full frame: a 1-px tile
// repeated over 1200×860, recorded into a scene.

#include <benchmark/benchmark.h>

#include "fendrix_compositor/render/pintado.hpp"

namespace fendrix_compositor::render {
namespace {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;

void BM_WorstMaskTiling(benchmark::State& state) {
  std::vector<std::uint8_t> px = {255, 255, 255, 255};
  const vs::ImageBrush image{vs::ImageData{vs::Blob::from_vector(px), vs::ImageFormat::Rgba8, vs::ImageAlphaType::Alpha, 1, 1},
                             vs::Extend::Pad, vs::Extend::Pad, vs::ImageQuality::Low, 1.0f};
  MaskPlacement p;
  p.size_w = {1, 1};
  p.size_h = {1, 1};
  p.repeat_x = p.repeat_y = true;
  vs::Scene scene;
  for (auto _ : state) {
    scene.reset();
    pintado::draw_mask_layer(scene, image, geo::Rect{0, 0, 1200, 860}, geo::Affine::identity(), p);
    benchmark::DoNotOptimize(scene.encoding().draw_tags.size());
  }
  state.counters["tiles"] = 1200.0 * 860.0;
}
BENCHMARK(BM_WorstMaskTiling)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fendrix_compositor::render
