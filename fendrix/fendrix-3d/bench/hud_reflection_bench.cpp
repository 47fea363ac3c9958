// The HUD's 500 text quads over a frame, and a frame with a planar
// reflection (the globe and 200 cubes mirrored into the reflection pass,
// the same in the main pass with the surface), on the program's own device
// choice (validation off), 1200 × 860, submit and wait included. lavapipe
// rasterises on the CPU: the figures guard against regressions.
#include <benchmark/benchmark.h>

#include <random>

#include "fendrix_3d/hud.hpp"
#include "fendrix_3d/reflection.hpp"
#include "fendrix_3d/renderer.hpp"
#include "support/frame_rig.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::math::Mat4;
using fendrix_3d::renderer::Renderer3d;

// Builds the quad list once, then times only recording, submitting and waiting. Google Benchmark
// may call the function several times while it settles on an iteration count, so the rig, the HUD
// and the untimed first frame are made anew on each call.
void BM_Hud500TextQuads(benchmark::State& state) {
  fendrix_3d_bench::FrameRig r;
  fendrix_3d::hud::Hud hud(r.hal.device, TextureFormat::Rgba8Unorm);
  std::vector<fendrix_3d::hud::HudQuad> quads;
  // The text yields several quads per line, so the loop tests the running total and can overshoot
  // 500; the resize below trims the surplus. Each line sits 30 further down: y is 10, 40, 70 and
  // so on.
  for (int line = 0; quads.size() < 500; ++line) {
    const auto t = fendrix_3d::hud::HudQuad::text("FPS 60 12:30 ABC", 10, 10 + 30.0f * line, 3, {1, 1, 1, 0.8f});
    quads.insert(quads.end(), t.begin(), t.end());
  }
  quads.resize(500);
  const auto once = [&] {
    CommandEncoder e = r.hal.device.create_command_encoder("bench");
    hud.render(r.hal.device, r.hal.queue, e, r.view, 1200, 860, quads);
    r.hal.queue.submit({e.finish()});
    r.hal.device.poll(true);
  };
  // One frame before the timed loop keeps first-use costs, such as pipeline compilation, out of
  // the figures.
  once();
  for (auto _ : state) once();
}

void BM_ReflectionFrameGlobeAnd200Cubes(benchmark::State& state) {
  fendrix_3d_bench::FrameRig r;
  const auto& device = r.hal.device;
  const auto [positions, indices] = fendrix_3d::mesh::uv_sphere(28, 56);
  std::vector<fendrix_3d::mesh::Vertex3d> gv;
  for (const auto& p : positions) gv.push_back({p, {0.05f, 0.16f, 0.34f}});
  std::vector<fendrix_3d::mesh::Vertex3d> cv;
  std::vector<std::uint16_t> ci;
  // The fixed seed gives every run the same cube layout, so figures stay comparable.
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> xz(-3, 3), y(0.2f, 2);
  for (int k = 0; k < 200; ++k) {
    // All 200 cubes go into one mesh with their placement baked into the vertices. The indices are
    // 16-bit, so the merged mesh cannot address more than 65,536 vertices. Braces evaluate left to
    // right, which fixes the order of the three random draws.
    fendrix_3d::mesh::push_cube(cv, ci, Mat4::translation({xz(rng), y(rng), xz(rng)}) * Mat4::scale({0.2f, 0.2f, 0.2f}),
                                {0.8f, 0.6f, 0.4f});
  }
  const fendrix_3d::reflection::ReflectionPlane plane{{0, 1, 0}, 0};
  // Each mesh gets two renderers because the model matrix belongs to the renderer, and one
  // submission draws both the direct and the mirrored copy.
  Renderer3d globe = Renderer3d::with_mesh(device, TextureFormat::Rgba8Unorm, gv, indices);
  Renderer3d globe_m = Renderer3d::with_mesh(device, TextureFormat::Rgba8Unorm, gv, indices);
  Renderer3d cubes = Renderer3d::with_mesh(device, TextureFormat::Rgba8Unorm, cv, ci);
  Renderer3d cubes_m = Renderer3d::with_mesh(device, TextureFormat::Rgba8Unorm, cv, ci);
  globe.model = Mat4::translation({0, 1, 0}) * Mat4::scale({0.5f, 0.5f, 0.5f});
  // The mirror stands on the left, so it acts after the globe's own placement: the centre at (0,
  // 1, 0) lands at (0, -1, 0).
  globe_m.model = plane.mirror() * globe.model;
  cubes_m.model = plane.mirror();
  fendrix_3d::reflection::PlanarReflection refl(device, TextureFormat::Rgba8Unorm);
  refl.set_surface_quad(device, {fendrix_3d::math::Vec3{-4, 0, -4}, {4, 0, -4}, {4, 0, 4}, {-4, 0, 4}});
  refl.prepare(device, 1200, 860);
  const auto cam = fendrix_3d::camera::Camera3d::orbit({0, 0.5f, 0}, 0.5f, 0.45f, 7);
  const fendrix_3d::reflection::SurfaceStyle style{{0.1f, 0.1f, 0.15f, 1}, 0.004f, 3, 3, 0.6f, 0.3f};
  const float aspect = 1200.0f / 860;
  float time = 0;
  const auto once = [&] {
    for (const Renderer3d* m : {&globe, &globe_m, &cubes, &cubes_m}) m->upload(r.hal.queue, aspect, cam);
    // The time grows by 0.016 per frame, starting at 0.016 in the warm-up, so the surface is
    // uploaded with a new time in each frame.
    refl.upload_surface(r.hal.queue, cam.view_proj(aspect), plane, cam.eye, style, 1200, 860, time += 0.016f);
    CommandEncoder e = device.create_command_encoder("bench");
    {
      // The mirrored copies are recorded first, and this pass is ended before the main pass opens,
      // because the surface drawn there shows their result.
      RenderPass p = refl.reflection_pass(e, {0, 0, 0, 1});
      globe_m.draw(p);
      cubes_m.draw(p);
      p.end();
    }
    {
      RenderPassDescriptor d;
      d.color_attachments = {{&r.view, nullptr, LoadOp::clear_to({0, 0, 0, 1}), StoreOp::Store}};
      d.depth_stencil_attachment = RenderPassDepthStencilAttachment{&r.depth->view, 1.0f, StoreOp::Store};
      RenderPass p = e.begin_render_pass(d);
      globe.draw(p);
      cubes.draw(p);
      refl.draw_surface(p);
      p.end();
    }
    r.hal.queue.submit({e.finish()});
    device.poll(true);
  };
  once();
  for (auto _ : state) once();
}

BENCHMARK(BM_Hud500TextQuads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReflectionFrameGlobeAnd200Cubes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
