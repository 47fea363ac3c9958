// The lit-mesh renderer on the program's own device choice (validation off),
// 1200 × 860: the globe and 2,000 cubes under 8 lights, submit and wait
// included. lavapipe rasterises on the CPU: the figure guards against
// regressions, it is not a GPU figure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/scene.hpp"
#include "fendrix_hal/hal.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::math::Mat4;
using fendrix_3d::renderer::Renderer3d;

struct LitRig {
  fendrix_hal::Hal hal = *fendrix_hal::Hal::new_generico(fendrix_hal::instancia);
  Texture target = hal.device.create_texture({"bench-target", {1200, 860, 1}, 1, 1, TextureDimension::D2,
                                              TextureFormat::Rgba8Unorm, {TextureUsages::RENDER_ATTACHMENT}, {}});
  TextureView view = target.create_view();
  std::optional<fendrix_3d::scene::DepthBuffer> depth;
};

void BM_GlobeAnd2000CubesUnder8Lights(benchmark::State& state) {
  LitRig r;
  fendrix_3d::scene::ensure_depth(r.depth, r.hal.device, 1200, 860);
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
    CommandEncoder e = r.hal.device.create_command_encoder("bench");
    {
      RenderPassDescriptor d;
      d.color_attachments = {{&r.view, nullptr, LoadOp::clear_to({0, 0, 0, 1}), StoreOp::Store}};
      d.depth_stencil_attachment = RenderPassDepthStencilAttachment{&r.depth->view, 1.0f, StoreOp::Store};
      RenderPass pass = e.begin_render_pass(d);
      globe.draw(pass);
      cubes.draw(pass);
      pass.end();
    }
    r.hal.queue.submit({e.finish()});
    r.hal.device.poll(true);
  };
  frame();  // the first use compiles the pipeline
  for (auto _ : state) frame();
  state.counters["indices"] = static_cast<double>(ci.size());
}

BENCHMARK(BM_GlobeAnd2000CubesUnder8Lights)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
