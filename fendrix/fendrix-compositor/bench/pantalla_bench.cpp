// The full frame of the 1200 × 860 reference screen, stage by stage: mount
// and layout, paint_range into a scene, the CPU raster of that scene, and the
// scene's fingerprint; with the panels as repaint boundaries, a frame served
// wholly from the cache against the live paint, and the boundary detector.

#include <benchmark/benchmark.h>

#include "fendrix_compositor/render/cache.hpp"
#include "fendrix_compositor/render/rango.hpp"
#include "fendrix_compositor/sugerencia.hpp"
#include "fendrix_raster/huella.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "support/pantalla.hpp"

namespace fendrix_compositor::render {
namespace {

namespace vs = platform_vector_scene;

// The constructor mounts before it paints, because paint reads the nodes and layout that mounting
// fills in. A new Frame thus already holds a complete scene, which the raster and fingerprint
// benchmarks use without painting again.
struct Frame {
  fendrix_text::Typesetter ts;
  prueba::Pantalla p;
  vs::Scene scene;
  Frame() {
    prueba::montar_pantalla(p, ts);
    paint();
  }
  void paint() {
    // The scene is reused across calls; without this reset each paint would append to the last
    // one, and the encoding would grow with every iteration.
    scene.reset();
    rango::paint_range(scene, p.m, p.layout, ts, std::nullopt, std::nullopt, 0, p.m.nodes.size(),
                       platform_geometry::Affine::identity());
  }
};

// Built on the first call and then shared by each benchmark that calls it. Those calls come before
// the timed loops, so construction is not measured.
Frame& frame() {
  static Frame f;
  return f;
}

void BM_ScreenMountLayout(benchmark::State& state) {
  Frame& f = frame();
  for (auto _ : state) {
    // Remounts into the shared screen without repainting, so f.scene keeps the picture from the
    // last paint.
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
  // Created once outside the loop, so the timing leaves out this allocation.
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

// Returned by no shared accessor: each benchmark below builds its own, apart from the Frame
// mounted without the boundary flag.
struct BoundaryFrame {
  fendrix_text::Typesetter ts;
  prueba::Pantalla p;
  BoundaryFrame() { prueba::montar_pantalla(p, ts, true); }
};

void BM_ScreenCachedAllHits(benchmark::State& state) {
  BoundaryFrame f;
  cache::RepaintCache c;
  vs::Scene scene;
  // An untimed first paint fills the cache, and its misses are counted before the baseline is
  // taken.
  cache::paint_cached(scene, f.p.m, f.p.layout, f.ts, std::nullopt, std::nullopt, c);
  const std::uint64_t misses = c.fallos;
  for (auto _ : state) {
    scene.reset();
    cache::paint_cached(scene, f.p.m, f.p.layout, f.ts, std::nullopt, std::nullopt, c);
    benchmark::DoNotOptimize(scene.encoding().draw_tags.size());
  }
  // If the first paint left 5 misses, the count must still be 5 here; one more means live painting
  // got into the timing.
  if (c.fallos != misses) state.SkipWithError("a frame missed");
}
BENCHMARK(BM_ScreenCachedAllHits)->Unit(benchmark::kMicrosecond);

void BM_ScreenObservar(benchmark::State& state) {
  BoundaryFrame f;
  // Kept across iterations and given the same tree each time, so the loop times frames in which
  // nothing changes.
  sugerencia::DetectorBoundaries d;
  for (auto _ : state) benchmark::DoNotOptimize(d.observar(f.p.m, f.p.layout, std::nullopt, std::nullopt).size());
}
BENCHMARK(BM_ScreenObservar)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fendrix_compositor::render
