// 300 billboards and 300 glows replaced, uploaded and drawn every frame, as
// the celestial scene does, on the program's own device choice (validation
// off), 1200 × 860, submit and wait included. lavapipe rasterises on the CPU:
// the figure guards against regressions, it is not a GPU figure.
#include <benchmark/benchmark.h>

#include <random>

#include "fendrix_3d/billboard.hpp"
#include "fendrix_3d/glow.hpp"
#include "support/frame_rig.hpp"
#include "support/sprite_atlases.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::billboard::Billboard;

void BM_300BillboardsAnd300GlowsEveryFrame(benchmark::State& state) {
  fendrix_3d_bench::FrameRig r;
  fendrix_3d::billboard::Billboards bb(r.hal.device, TextureFormat::Rgba8Unorm);
  bb.set_atlas(r.hal.device, r.hal.queue, 48, 48, fendrix_3d_testing::label_atlas());
  fendrix_3d::glow::Glows gl(r.hal.device, TextureFormat::Rgba8Unorm);
  gl.set_atlas(r.hal.device, r.hal.queue, 64, 64, fendrix_3d_testing::gaussian_atlas());
  std::vector<Billboard> list;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> c(-1.5f, 1.5f);
  for (int k = 0; k < 300; ++k) list.push_back({{c(rng), c(rng), c(rng)}, {0.1f, 0.1f}, {0, 0}, {1, 1}, {1, 1, 1, 1}});
  const auto cam = fendrix_3d::camera::Camera3d::orbit({0, 0, 0}, 0.5f, 0.3f, 4);
  const auto once = [&] {
    bb.set_billboards(r.hal.device, list);
    gl.set_glows(r.hal.device, list);
    bb.upload(r.hal.queue, 1200.0f / 860, cam);
    gl.upload(r.hal.queue, 1200.0f / 860, cam);
    r.frame([&](RenderPass& p) {
      bb.draw(p);
      gl.draw(p);
    });
  };
  once();  // the first use compiles the pipelines
  for (auto _ : state) once();
}

BENCHMARK(BM_300BillboardsAnd300GlowsEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
