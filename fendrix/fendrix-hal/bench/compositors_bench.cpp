// Blur and colour-filter passes on lavapipe, submit and wait included.
#include <benchmark/benchmark.h>

#include "fendrix_hal/compositors.hpp"
#include "fendrix_hal/hal.hpp"

namespace {

using namespace platform_gpu;

// One device, one 1200 × 860 target and one compositor of each kind, shared by the benchmarks of
// this program.
struct Rig {
  fendrix_hal::Hal hal;
  Texture target;
  TextureView view;
  fendrix_hal::BlurCompositor blur;
  fendrix_hal::ColorFilterCompositor filter;
  Rig() {
    hal = *fendrix_hal::Hal::new_generico(fendrix_hal::instancia);
    // Needs both usages because the passes work in place: they sample the target and also render
    // into it.
    target = hal.device.create_texture({"frame", {1200, 860, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                                        {TextureUsages::RENDER_ATTACHMENT | TextureUsages::TEXTURE_BINDING}, {}});
    view = target.create_view();
    blur = fendrix_hal::BlurCompositor::create(hal.device);
    filter = fendrix_hal::ColorFilterCompositor::create(hal.device);
  }
};

Rig& rig() {
  // Built on the first call, which the benchmarks make before their timing loop, so creating the
  // device and pipelines is not measured.
  static Rig r;
  return r;
}

void blur(benchmark::State& state, fendrix_hal::PixelRect rect, float sigma) {
  Rig& r = rig();
  for (auto _ : state) {
    CommandEncoder e = r.hal.device.create_command_encoder();
    r.blur.blur(r.hal.device, r.hal.queue, e, r.view, 1200, 860, rect, sigma);
    r.hal.queue.submit({e.finish()});
    // Waits for the GPU, so an iteration covers the pass itself and not just its recording and
    // submission.
    r.hal.device.poll(true);
  }
}

void BM_BlurWholeFrameSigma4(benchmark::State& s) { blur(s, {0, 0, 1200, 860}, 4); }
// The radius is min(ceil(3 sigma), 32): sigma 4 gives 12, while sigma 12 would give 36 and is held
// at 32.
void BM_BlurWholeFrameSigma12(benchmark::State& s) { blur(s, {0, 0, 1200, 860}, 12); }
void BM_BlurRect300x200Sigma12(benchmark::State& s) { blur(s, {100, 100, 300, 200}, 12); }

void BM_ColorFilterWholeFrame(benchmark::State& state) {
  Rig& r = rig();
  // Three equal rows whose weights add up to 1 give grey and keep white white; the last row passes
  // alpha through.
  const std::array<float, 20> m{0.3f, 0.59f, 0.11f, 0, 0, 0.3f, 0.59f, 0.11f, 0, 0,
                                0.3f, 0.59f, 0.11f, 0, 0, 0,    0,     0,     1, 0};
  for (auto _ : state) {
    CommandEncoder e = r.hal.device.create_command_encoder();
    r.filter.apply(r.hal.device, r.hal.queue, e, r.view, 1200, 860, {0, 0, 1200, 860}, m);
    r.hal.queue.submit({e.finish()});
    r.hal.device.poll(true);
  }
}

BENCHMARK(BM_BlurWholeFrameSigma4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlurWholeFrameSigma12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlurRect300x200Sigma12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorFilterWholeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
