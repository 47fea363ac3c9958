// The celestial sphere rebuilt as the central area builds its view: the
// whole geometry of the Lima chart (3,794 segments, 2,701 globe vertices
// each tested against the six continents; target ≤ 2 ms) and its labels;
// one paint of that geometry: its CPU side on the recording fake (about
// 7,600 line vertices, 930 billboards and 1,090 glows re-sent; target
// ≤ 1 ms), and a whole 800 × 600 frame on the program's own device choice
// (lavapipe here, a CPU device: no target), submitted and waited for.
#include <benchmark/benchmark.h>

#include "fendrix_hal/hal.hpp"
#include "platform_gpu/fake.hpp"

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

struct GpuBench {
  platform_gpu::Device device;
  platform_gpu::Queue queue;
  platform_gpu::Texture texture;
  platform_gpu::TextureView view;
  sg::Slot slot = sg::slot();
  sg::SphereGeom geom = sg::sphere_geometry(lima(), velmor_render::palette::Palette::dark_palette());
  sg::m3::Quat q = sg::north_orient(lima());

  GpuBench(platform_gpu::Device d, platform_gpu::Queue qu) : device(std::move(d)), queue(std::move(qu)) {
    using namespace platform_gpu;
    texture = device.create_texture({"bench-lienzo", {800, 600, 1}, 1, 1, TextureDimension::D2, sg::kCanvasFormat,
                                     {TextureUsages::RENDER_ATTACHMENT}, {}});
    view = texture.create_view();
  }
  void frame() {
    platform_gpu::CommandEncoder e = device.create_command_encoder("bench");
    sg::paint(slot, device, queue, e, view, 800, 600, {0, 0, 800, 600}, geom, q, 3.0f);
    queue.submit({e.finish()});
  }
};

void BM_SpherePaintFake(benchmark::State& state) {
  auto instance = platform_gpu::Instance::create_fake({});
  auto dq = instance.request_adapter()->request_device({.label = "fake"});
  GpuBench b(dq->first, dq->second);
  b.frame();
  for (auto _ : state) {
    b.frame();
    state.PauseTiming();
    platform_gpu::clear_fake_log(b.device);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SpherePaintFake)->Unit(benchmark::kMicrosecond);

void BM_SpherePaintGpu(benchmark::State& state) {
  auto hal = fendrix_hal::Hal::new_generico(fendrix_hal::instancia);
  if (!hal) {
    state.SkipWithError("no GPU device");
    return;
  }
  GpuBench b(hal->device, hal->queue);
  b.frame();
  hal->device.poll(true);
  for (auto _ : state) {
    b.frame();
    hal->device.poll(true);
  }
}
BENCHMARK(BM_SpherePaintGpu)->Unit(benchmark::kMillisecond);

}  // namespace
