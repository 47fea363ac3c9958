// The sky backdrop alone and the lines replaced every frame, on the
// program's own device choice (validation off), 1200 × 860, submit and wait
// included. lavapipe rasterises on the CPU: the figures guard against
// regressions, they are not GPU figures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "fendrix_3d/lines.hpp"
#include "fendrix_3d/sky.hpp"
#include "support/frame_rig.hpp"
#include "support/star_texture.hpp"

namespace {

using namespace platform_gpu;

void BM_SkySpherical2048x512(benchmark::State& state) {
  fendrix_3d_bench::FrameRig r;
  fendrix_3d::sky::SkyBackdrop sky(r.hal.device, TextureFormat::Rgba8Unorm);
  sky.set_texture(r.hal.device, r.hal.queue, fendrix_3d_testing::kStarW, fendrix_3d_testing::kStarH,
                  fendrix_3d_testing::star_texture());
  const fendrix_3d::sky::SkyParams p{0.5f, 0.3f, 2 * std::atan(0.57735026f * 1200 / 860), 1200.0f / 860, 1, 1, 1, 0,
                                     true};
  const auto draw = [&](RenderPass& pass) { sky.draw(pass); };
  sky.upload(r.hal.queue, p);
  r.frame(draw);  // the first use compiles the pipeline
  for (auto _ : state) {
    sky.upload(r.hal.queue, p);
    r.frame(draw);
  }
}

void BM_Lines4000SegmentsReplacedEveryFrame(benchmark::State& state) {
  fendrix_3d_bench::FrameRig r;
  fendrix_3d::lines::Lines3d lines(r.hal.device, TextureFormat::Rgba8Unorm);
  std::vector<fendrix_3d::lines::LineVertex> v;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> c(-1, 1);
  for (int k = 0; k < 8000; ++k) v.push_back({{c(rng), c(rng), c(rng)}, {0.8f, 0.8f, 1.0f, 0.6f}});
  const auto vp = fendrix_3d::camera::Camera3d::orbit({0, 0, 0}, 0.5f, 0.3f, 3).view_proj(1200.0f / 860);
  const auto draw = [&](RenderPass& pass) { lines.draw(pass); };
  const auto once = [&] {
    lines.set_lines(r.hal.device, v);
    lines.upload(r.hal.queue, vp);
    r.frame(draw);
  };
  once();
  for (auto _ : state) once();
}

// The frame around them: clearing colour and depth at 1200 × 860 with
// nothing drawn, the floor under both figures above.
void BM_EmptyPass(benchmark::State& state) {
  fendrix_3d_bench::FrameRig r;
  for (auto _ : state) r.frame([](RenderPass&) {});
}

BENCHMARK(BM_EmptyPass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SkySpherical2048x512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lines4000SegmentsReplacedEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
