// One flush of a sky-like batch into 1200 × 860 on lavapipe (submit and wait
// included), and the chunked upload alone at the device's buffer limit.
#include <benchmark/benchmark.h>

#include <random>

#include "fendrix_hal/hal.hpp"
#include "fendrix_raster/gpu.hpp"

namespace {

using namespace platform_gpu;
using fendrix_raster::gpu::GpuBatch;

// Members initialise in declaration order: the pipelines and the target need the device, and the
// view needs the target. The target's format must stay the one the pipelines are created for.
struct Rig {
  fendrix_hal::Hal hal = *fendrix_hal::Hal::new_generico(fendrix_hal::instancia);
  std::shared_ptr<const fendrix_raster::gpu::GpuPipelines> pipelines =
      fendrix_raster::gpu::GpuPipelines::create(hal.device, TextureFormat::Rgba8Unorm);
  Texture target = hal.device.create_texture({"frame", {1200, 860, 1}, 1, 1, TextureDimension::D2,
                                              TextureFormat::Rgba8Unorm, {TextureUsages::RENDER_ATTACHMENT}, {}});
  TextureView view = target.create_view();
};

// Built on first use and shared by both benchmarks, which call it ahead of their timed loops, so
// device and pipeline creation are not measured.
Rig& rig() {
  static Rig r;
  return r;
}

GpuBatch sky(const Rig& r) {
  GpuBatch b(r.pipelines);
  // The fixed seed makes each run of one build draw the same primitives, so timings can be
  // compared.
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> x(0, 1200), y(0, 860), s(1, 3);
  for (int i = 0; i < 10000; ++i) b.add_rect(x(rng), y(rng), s(rng), s(rng), {1, 1, 0.9f, 0.8f});
  for (int i = 0; i < 2000; ++i) b.add_line(x(rng), y(rng), x(rng), y(rng), {0.4f, 0.6f, 1, 0.5f});
  for (int i = 0; i < 500; ++i) b.add_disc(x(rng), y(rng), 4 * s(rng), {1, 0.5f, 0.2f, 1});
  return b;
}

void BM_FlushSkyBatch(benchmark::State& state) {
  Rig& r = rig();
  const GpuBatch base = sky(r);
  for (auto _ : state) {
    CommandEncoder e = r.hal.device.create_command_encoder();
    // flush takes its batch by value, so passing base copies the vertex data each time; that copy
    // is part of the measured time, and base stays intact for the next iteration.
    fendrix_raster::gpu::flush(base, r.hal.device, r.hal.queue, e, r.view, 1200, 860, LoadOp::clear_to({0, 0, 0, 1}));
    r.hal.queue.submit({e.finish()});
    r.hal.device.poll(true);
  }
}

void BM_ChunkedUploadAtDeviceLimit(benchmark::State& state) {
  Rig& r = rig();
  const GpuBatch base = sky(r);
  for (auto _ : state) {
    // The stride of 32 is kRectBytes, and a unit of 1 allows a cut between any two rectangles. A
    // limit of 100 bytes, for example, would put 3 rectangles, 96 bytes, in a buffer.
    auto chunks = fendrix_raster::gpu::chunked_buffers(r.hal.device, r.hal.queue, "bench", base.rects, 32, 1,
                                                       r.hal.device.limits().max_buffer_size);
    // The upload goes through the queue and records no commands, hence a submission without
    // command buffers; the wait after it brings the transfer into the timing.
    r.hal.queue.submit({});
    r.hal.device.poll(true);
    benchmark::DoNotOptimize(chunks);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * base.rects.size()));
}

BENCHMARK(BM_FlushSkyBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkedUploadAtDeviceLimit)->Unit(benchmark::kMicrosecond);

}  // namespace
