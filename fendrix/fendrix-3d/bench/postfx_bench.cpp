// The post-effects chain at 1200 × 860 on the program's own device choice
// (validation off), submit and wait included: prepare, a clear-only scene
// pass and resolve; and the whole celestial frame (sky, globe, 300
// billboards, 4,000 segments, 300 glows) with the application's settings.
// lavapipe rasterises on the CPU: the figures guard against regressions.
#include <benchmark/benchmark.h>

#include <random>

#include "fendrix_3d/billboard.hpp"
#include "fendrix_3d/glow.hpp"
#include "fendrix_3d/lines.hpp"
#include "fendrix_3d/postfx.hpp"
#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/sky.hpp"
#include "support/frame_rig.hpp"
#include "support/sprite_atlases.hpp"
#include "support/star_texture.hpp"

namespace {

using namespace platform_gpu;

// The scene pass is opened and ended with nothing drawn, leaving the clear and the effects chain
// as the cost. The size never changes between frames, so the timed calls to prepare repeat the
// dimensions the warm-up already used.
void BM_PostFxClearSceneAndResolve(benchmark::State& state) {
  fendrix_3d_bench::FrameRig r;
  fendrix_3d::postfx::PostFx fx(r.hal.device, TextureFormat::Rgba8Unorm);
  const auto once = [&] {
    fx.prepare(r.hal.device, r.hal.queue, 1200, 860);
    CommandEncoder e = r.hal.device.create_command_encoder("bench");
    fx.scene_pass(e, {0.01, 0.02, 0.04, 1}).end();
    fx.resolve(e, r.view);
    r.hal.queue.submit({e.finish()});
    r.hal.device.poll(true);
  };
  once();
  for (auto _ : state) once();
}

// Meshes, atlases and random positions are made once; the timed frame refills the sprite, glow and
// line data, uploads the parameters, draws the scene and resolves it.
void BM_CelestialFrame(benchmark::State& state) {
  fendrix_3d_bench::FrameRig r;
  const Device& d = r.hal.device;
  const Queue& q = r.hal.queue;
  fendrix_3d::postfx::PostFx fx =
      fendrix_3d::postfx::PostFx::with_config(d, TextureFormat::Rgba8Unorm, {2, 0.75f, 0.58f, 0.3f, 2.2f});
  fendrix_3d::sky::SkyBackdrop sky(d, TextureFormat::Rgba8Unorm);
  sky.set_texture(d, q, fendrix_3d_testing::kStarW, fendrix_3d_testing::kStarH, fendrix_3d_testing::star_texture());
  const auto [positions, indices] = fendrix_3d::mesh::uv_sphere(28, 56);
  std::vector<fendrix_3d::mesh::Vertex3d> gv;
  for (const auto& p : positions) gv.push_back({p, {0.05f, 0.16f, 0.34f}});
  auto globe = fendrix_3d::renderer::Renderer3d::with_mesh(d, TextureFormat::Rgba8Unorm, gv, indices);
  // At 0.23 the globe stays well inside the unit sphere on which the sprites and line ends lie.
  globe.model = fendrix_3d::math::Mat4::scale({0.23f, 0.23f, 0.23f});
  fendrix_3d::billboard::Billboards bb(d, TextureFormat::Rgba8Unorm);
  bb.set_atlas(d, q, 48, 48, fendrix_3d_testing::label_atlas());
  fendrix_3d::glow::Glows glows(d, TextureFormat::Rgba8Unorm);
  glows.set_atlas(d, q, 64, 64, fendrix_3d_testing::gaussian_atlas());
  fendrix_3d::lines::Lines3d lines(d, TextureFormat::Rgba8Unorm);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<fendrix_3d::billboard::Billboard> sprites;
  for (int k = 0; k < 300; ++k) {
    // Normalising a random point of the cube puts it on the unit sphere, somewhat denser towards
    // the cube's corners. The fixed seed repeats the same layout on each run.
    const auto p = fendrix_3d::math::normalize(fendrix_3d::math::Vec3{u(rng), u(rng), u(rng)});
    sprites.push_back({p, {0.04f, 0.04f}, {0, 0}, {1, 1}, {1, 1, 1, 1}});
  }
  std::vector<fendrix_3d::lines::LineVertex> segs;
  // Two vertices make one segment, so 8,000 vertices give the 4,000 segments.
  for (int k = 0; k < 8000; ++k) {
    segs.push_back({fendrix_3d::math::normalize(fendrix_3d::math::Vec3{u(rng), u(rng), u(rng)}), {0.5f, 0.7f, 1, 0.4f}});
  }
  const auto cam = fendrix_3d::camera::Camera3d::orbit({0, 0, 0}, 0.5f, 0.3f, 2.5f);
  const float aspect = 1200.0f / 860;
  // The first two values repeat the orbit camera's angles. The third is a full angle widened by
  // the aspect: 0.577 × 1.395 is about 0.806, whose arctangent doubled is about 1.36 radians.
  const fendrix_3d::sky::SkyParams sp{0.5f, 0.3f, 2 * std::atan(0.57735026f * aspect), aspect, 1, 1, 1, 0, true};
  const auto once = [&] {
    // The same 300 sprites feed both the billboards and the glows. Setting them in each frame
    // counts the cost of replacing the data, as for a scene that changes constantly.
    bb.set_billboards(d, sprites);
    glows.set_glows(d, sprites);
    lines.set_lines(d, segs);
    sky.upload(q, sp);
    globe.upload(q, aspect, cam);
    bb.upload(q, aspect, cam);
    lines.upload(q, cam.view_proj(aspect));
    glows.upload(q, aspect, cam);
    fx.prepare(d, q, 1200, 860);
    CommandEncoder e = d.create_command_encoder("bench");
    {
      RenderPass p = fx.scene_pass(e, {3.0 / 255, 4.0 / 255, 11.0 / 255, 1});
      // The sky goes first as the backdrop, then the globe, with the sprites, lines and glows over
      // them.
      sky.draw(p);
      globe.draw(p);
      bb.draw(p);
      lines.draw(p);
      glows.draw(p);
      p.end();
    }
    // The resolve reads what the scene pass produced, so it is recorded after that pass has ended;
    // the rectangle covers the whole 1200 × 860 target.
    fx.resolve_in(e, r.view, {0, 0, 1200, 860}, 1200, 860);
    q.submit({e.finish()});
    d.poll(true);
  };
  once();
  for (auto _ : state) once();
}

// Wall-clock time is reported because the rendering may run outside the benchmark's thread, whose
// CPU time would miss the wait.
BENCHMARK(BM_PostFxClearSceneAndResolve)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CelestialFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
