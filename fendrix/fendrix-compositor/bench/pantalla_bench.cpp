// The full frame of the 1200 × 860 reference screen, stage by stage: mount
// and layout, paint_range into a scene, the CPU raster of that scene, and the
// scene's fingerprint.

#include <benchmark/benchmark.h>

#include "fendrix_compositor/render/rango.hpp"
#include "fendrix_raster/huella.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "support/pantalla.hpp"

namespace fendrix_compositor::render {
namespace {

namespace vs = platform_vector_scene;

struct Frame {
  fendrix_text::Typesetter ts;
  prueba::Pantalla p;
  vs::Scene scene;
  Frame() {
    prueba::montar_pantalla(p, ts);
    paint();
  }
  void paint() {
    scene.reset();
    rango::paint_range(scene, p.m, p.layout, ts, std::nullopt, std::nullopt, 0, p.m.nodes.size(),
                       platform_geometry::Affine::identity());
  }
};

Frame& frame() {
  static Frame f;
  return f;
}

void BM_ScreenMountLayout(benchmark::State& state) {
  Frame& f = frame();
  for (auto _ : state) {
    prueba::montar_pantalla(f.p, f.ts);
    benchmark::DoNotOptimize(f.p.layout.size());
  }
  state.counters["nodes"] = double(f.p.m.nodes.size());
}
BENCHMARK(BM_ScreenMountLayout)->Unit(benchmark::kMicrosecond);

void BM_ScreenPaintRange(benchmark::State& state) {
  Frame& f = frame();
  for (auto _ : state) {
    f.paint();
    benchmark::DoNotOptimize(f.scene.encoding().draw_tags.size());
  }
}
BENCHMARK(BM_ScreenPaintRange)->Unit(benchmark::kMicrosecond);

void BM_ScreenCpuRaster(benchmark::State& state) {
  Frame& f = frame();
  platform_vector_raster::Rasterizer r;
  auto pixmap = platform_vector_raster::Pixmap::create(prueba::kPantallaW, prueba::kPantallaH);
  for (auto _ : state) {
    if (!r.render(f.scene, pixmap, vs::Color{1, 1, 1, 1})) state.SkipWithError("raster failed");
    benchmark::DoNotOptimize(pixmap.pixels.data());
  }
}
BENCHMARK(BM_ScreenCpuRaster)->Unit(benchmark::kMillisecond);

void BM_ScreenFingerprint(benchmark::State& state) {
  Frame& f = frame();
  for (auto _ : state) benchmark::DoNotOptimize(fendrix_raster::huella::huella_escena(f.scene));
}
BENCHMARK(BM_ScreenFingerprint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fendrix_compositor::render
