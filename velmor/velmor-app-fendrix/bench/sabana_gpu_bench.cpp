// The sheet's relief as the central area rebuilds it: the mesh of a 15 × 40
// sheet (target ≤ 0.05 ms), and one paint's CPU side on the recording fake,
// the mesh re-sent and the camera uploaded (target ≤ 0.2 ms); and on the
// program's own device choice (lavapipe here) the CPU time to record and
// submit one paint into a 1200 × 860 target (reported; the device's own work
// is waited for outside the timing).
#include <benchmark/benchmark.h>

#include "fendrix_hal/hal.hpp"
#include "platform_gpu/fake.hpp"
#include "velmor_app_fendrix/sabana_gpu.hpp"
#include "velmor_app_fendrix/sphere_gpu.hpp"

namespace {

namespace sb = velmor_app_fendrix::sabana_gpu;

velmor_corpus::sabana::Sabana hoja_15x40() {
  velmor_corpus::sabana::Sabana s;
  for (int r = 0; r < 15; ++r) s.filas.push_back("cuerpo" + std::to_string(r));
  for (int c = 0; c < 40; ++c) s.ejes.push_back("eje" + std::to_string(c));
  for (int k = 0; k < 15 * 40; ++k) s.valores.push_back(static_cast<float>((k * 37) % 101) / 100.0f);
  return s;
}

void BM_SabanaMalla(benchmark::State& state) {
  const auto s = hoja_15x40();
  const auto pal = velmor_render::palette::Palette::dark_palette();
  for (auto _ : state) benchmark::DoNotOptimize(sb::malla(s, pal));
}
BENCHMARK(BM_SabanaMalla)->Unit(benchmark::kMicrosecond);

void BM_SabanaPaintFake(benchmark::State& state) {
  using namespace platform_gpu;
  auto instance = Instance::create_fake({});
  auto dq = instance.request_adapter()->request_device({.label = "fake"});
  Device& device = dq->first;
  Queue& queue = dq->second;
  const Texture t = device.create_texture({"bench-lienzo", {1200, 860, 1}, 1, 1, TextureDimension::D2,
                                           velmor_app_fendrix::sphere_gpu::kCanvasFormat,
                                           {TextureUsages::RENDER_ATTACHMENT}, {}});
  const TextureView view = t.create_view();
  const auto slot = sb::slot();
  const auto m = sb::malla(hoja_15x40(), velmor_render::palette::Palette::dark_palette());
  const auto frame = [&] {
    CommandEncoder e = device.create_command_encoder("bench");
    sb::paint(slot, device, queue, e, view, 1200, 860, {300, 40, 600, 400}, m, {-0.4617f, 0, 0, 0.8870f}, 3.2f);
    queue.submit({e.finish()});
  };
  frame();
  for (auto _ : state) {
    frame();
    state.PauseTiming();
    clear_fake_log(device);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SabanaPaintFake)->Unit(benchmark::kMicrosecond);

void BM_SabanaPaintGpu(benchmark::State& state) {
  using namespace platform_gpu;
  auto hal = fendrix_hal::Hal::new_generico(fendrix_hal::instancia);
  if (!hal) {
    state.SkipWithError("no GPU device");
    return;
  }
  const Texture t = hal->device.create_texture({"bench-lienzo", {1200, 860, 1}, 1, 1, TextureDimension::D2,
                                                velmor_app_fendrix::sphere_gpu::kCanvasFormat,
                                                {TextureUsages::RENDER_ATTACHMENT}, {}});
  const TextureView view = t.create_view();
  const auto slot = sb::slot();
  const auto m = sb::malla(hoja_15x40(), velmor_render::palette::Palette::dark_palette());
  const auto frame = [&] {
    CommandEncoder e = hal->device.create_command_encoder("bench");
    sb::paint(slot, hal->device, hal->queue, e, view, 1200, 860, {300, 40, 600, 400}, m, {-0.4617f, 0, 0, 0.8870f},
              3.2f);
    hal->queue.submit({e.finish()});
  };
  frame();
  hal->device.poll(true);
  for (auto _ : state) {
    frame();
    state.PauseTiming();
    hal->device.poll(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SabanaPaintGpu)->Unit(benchmark::kMicrosecond);

}  // namespace
