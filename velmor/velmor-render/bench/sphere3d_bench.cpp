// The celestial sphere is composed afresh on every frame of the chart area
// while the user turns it: 3,504 commands with every layer on.

#include <benchmark/benchmark.h>

#include "velmor_render/sphere3d/compose.hpp"

namespace {

namespace s3 = velmor_render::sphere3d;

velmor_render::RenderModel ten_bodies() {
  velmor_render::RenderModel m;
  m.angles = {227.23f, 128.6f, 47.23f, 308.6f};
  m.latitude = -12.05f;
  m.longitude = -77.04f;
  velmor_render::Layer natal;
  natal.source = "natal";
  natal.kind = velmor_render::LayerKind::Bodies;
  const char* keys[] = {"sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune", "pluto"};
  for (int i = 0; i < 10; ++i) natal.glyphs.push_back({.key = keys[i], .longitude = 36.0f * static_cast<float>(i)});
  m.layers.push_back(natal);
  return m;
}

void BM_ComposeSphere(benchmark::State& state) {
  const auto model = ten_bodies();
  s3::SphereOpts opts;
  float yaw = 0.0f;
  for (auto _ : state) {
    auto commands = s3::compose::compose_sphere(model, {yaw, -60.0f}, opts);
    benchmark::DoNotOptimize(commands.data());
    yaw += 1.0f;
  }
}
BENCHMARK(BM_ComposeSphere);

}  // namespace
