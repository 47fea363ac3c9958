// The celestial sphere rebuilt as the central area builds its view: the
// whole geometry of the Lima chart (3,794 segments, 2,701 globe vertices
// each tested against the six continents; target ≤ 2 ms) and its labels.
#include <benchmark/benchmark.h>

#include "../tests/carta_de_prueba.hpp"
#include "velmor_app_fendrix/sphere_gpu.hpp"

namespace {

namespace sg = velmor_app_fendrix::sphere_gpu;

const velmor_render::RenderModel& lima() {
  static const velmor_render::RenderModel m = *velmor_engine::compose(velmor_app_fendrix::testing::lima_1990(), 0, {});
  return m;
}

void BM_SphereGeometry(benchmark::State& state) {
  const auto& m = lima();
  const auto pal = velmor_render::palette::Palette::dark_palette();
  for (auto _ : state) benchmark::DoNotOptimize(sg::sphere_geometry(m, pal));
}
BENCHMARK(BM_SphereGeometry)->Unit(benchmark::kMicrosecond);

void BM_SphereLabels(benchmark::State& state) {
  const auto& m = lima();
  const auto pal = velmor_render::palette::Palette::dark_palette();
  for (auto _ : state) benchmark::DoNotOptimize(sg::sphere_labels(m, pal));
}
BENCHMARK(BM_SphereLabels)->Unit(benchmark::kMicrosecond);

}  // namespace
