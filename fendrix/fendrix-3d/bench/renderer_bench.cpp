// The lit-mesh renderer on the program's own device choice (validation off),
// 1200 × 860: the globe and 2,000 cubes under 8 lights, submit and wait
// included. lavapipe rasterises on the CPU: the figure guards against
// regressions, it is not a GPU figure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "fendrix_3d/renderer.hpp"
#include "support/frame_rig.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::math::Mat4;
using fendrix_3d::renderer::Renderer3d;

void BM_GlobeAnd2000CubesUnder8Lights(benchmark::State& state) {
  fendrix_3d_bench::FrameRig r;
  const auto [positions, indices] = fendrix_3d::mesh::uv_sphere(28, 56);
  std::vector<fendrix_3d::mesh::Vertex3d> gv;
  for (const auto& p : positions) gv.push_back({p, {0.05f, 0.16f, 0.34f}});
  Renderer3d globe = Renderer3d::with_mesh(r.hal.device, TextureFormat::Rgba8Unorm, gv, indices);
  globe.model = Mat4::scale({0.23f, 0.23f, 0.23f});
  std::vector<fendrix_3d::mesh::Vertex3d> cv;
  std::vector<std::uint16_t> ci;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-2, 2), size(0.02f, 0.08f);
  for (int k = 0; k < 2000; ++k) {
    const float s = size(rng);
    fendrix_3d::mesh::push_cube(cv, ci, Mat4::translation({pos(rng), pos(rng), pos(rng)}) * Mat4::scale({s, s, s}),
                                {0.8f, 0.7f, 0.6f});
  }
  Renderer3d cubes = Renderer3d::with_mesh(r.hal.device, TextureFormat::Rgba8Unorm, cv, ci);
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 0.785f;
    cubes.lights.push_back({{2 * std::cos(a), 1, 2 * std::sin(a)}, {0.5f, 0.5f, 0.5f}, 4, 0});
  }
  const auto cam = fendrix_3d::camera::Camera3d::orbit({0, 0, 0}, 0.4f, 0.3f, 5);
  const auto frame = [&] {
    globe.upload(r.hal.queue, 1200.0f / 860.0f, cam);
    cubes.upload(r.hal.queue, 1200.0f / 860.0f, cam);
    r.frame([&](RenderPass& pass) {
      globe.draw(pass);
      cubes.draw(pass);
    });
  };
  frame();  // the first use compiles the pipeline
  for (auto _ : state) frame();
  state.counters["indices"] = static_cast<double>(ci.size());
}

BENCHMARK(BM_GlobeAnd2000CubesUnder8Lights)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
