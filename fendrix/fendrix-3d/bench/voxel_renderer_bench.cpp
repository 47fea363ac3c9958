// The voxel renderer on the program's own device choice (validation off):
// the 64³ test scene's frame at 1200 × 860 with the default settings, the
// uniform upload (47,040 bytes with the being packing), the sync of one
// edited brick and a scroll by one brick. lavapipe rasterises on the CPU:
// the frame figure guards against regressions, it is not a GPU figure.
#include <benchmark/benchmark.h>

#include "fendrix_3d/dimensions.hpp"
#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/scene.hpp"
#include "fendrix_3d/voxel_renderer.hpp"
#include "support/frame_rig.hpp"
#include "support/voxel_world.hpp"

namespace {

using namespace platform_gpu;
using fendrix_3d::camera::Camera3d;
using fendrix_3d::voxel::VoxelGrid;
using fendrix_3d::voxel_renderer::VoxelRenderer;

// Times the voxel renderer on its own, inside a scene with meshes, and under two worlds drawn in
// turn; each benchmark builds its own FrameRig. The frame benchmarks record into one encoder,
// submit it and block until the device is done, after untimed frames that keep first-use work out
// of the figure. The upload, sync and scroll benchmarks time the call alone and drain the queue
// with the clock paused. All the frames and the upload use this one fixed camera, so the view
// never varies between runs.
const Camera3d kOrbit = Camera3d::orbit({0, -12, 0}, 0.7f, 0.55f, 100);

void BM_VoxelDemoFrame(benchmark::State& state) {
  fendrix_3d_bench::FrameRig rig;
  VoxelRenderer r(rig.hal.device, rig.hal.queue, TextureFormat::Rgba8Unorm, VoxelGrid::demo_scene({64, 64, 64}));
  // The rig lends only its device, queue and target view; its own frame() is bypassed because
  // render takes the encoder itself. The blocking poll makes each iteration cover the drawing, not
  // just the recording, and keeps frames from piling up in the queue.
  const auto frame = [&] {
    CommandEncoder e = rig.hal.device.create_command_encoder("bench");
    r.render(rig.hal.device, rig.hal.queue, e, rig.view, 1200, 860, kOrbit);
    rig.hal.queue.submit({e.finish()});
    rig.hal.device.poll(true);
  };
  frame();  // the first use compiles the pipeline
  for (auto _ : state) frame();
}
// Wall-clock time, since the calling thread's CPU time would leave out the work done elsewhere
// while it waits in poll.
BENCHMARK(BM_VoxelDemoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// arg 0: bisel 0.6 alone; arg 1: every feature on (fog, shafts, 4 soft-shadow
// lights, 8 beings, bisel 0.6).
void BM_VoxelShadedFrame(benchmark::State& state) {
  fendrix_3d_bench::FrameRig rig;
  VoxelRenderer r(rig.hal.device, rig.hal.queue, TextureFormat::Rgba8Unorm, VoxelGrid::demo_scene({64, 64, 64}));
  r.bisel = 0.6f;
  // Both arguments share the scene, camera and bisel, so the difference between the two figures is
  // the cost of what this branch switches on.
  if (state.range(0) == 1) {
    fendrix_3d_testing::furnish(r, 8, 4);
    r.fog_density = 0.01f;
    r.god_rays = 0.8f;
    r.rug_amp = 0.3f;
  }
  const auto frame = [&] {
    CommandEncoder e = rig.hal.device.create_command_encoder("bench");
    r.render(rig.hal.device, rig.hal.queue, e, rig.view, 1200, 860, kOrbit);
    rig.hal.queue.submit({e.finish()});
    rig.hal.device.poll(true);
  };
  frame();
  for (auto _ : state) frame();
}
BENCHMARK(BM_VoxelShadedFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VoxelUpload(benchmark::State& state) {
  fendrix_3d_bench::FrameRig rig;
  VoxelRenderer r(rig.hal.device, rig.hal.queue, TextureFormat::Rgba8Unorm, VoxelGrid::demo_scene({64, 64, 64}));
  // Beings, lights and entities are filled once before the loop, so every upload packs the same
  // content: beings at x = 10 to 52 in steps of 6, lights at x = 8 to 38 in steps of 10, entities
  // at x = 0 to 60 in steps of 4.
  for (int i = 0; i < 8; ++i) {
    fendrix_3d::ser::SdfSer s;
    s.pos = {10.0f + 6 * i, 8, 50};
    s.prims = {fendrix_3d::ser::SdfPrim::esfera({0, 0, 0}, 2, {1, 0.8f, 0.6f}),
               fendrix_3d::ser::SdfPrim::capsula({0, 2, 0}, 1, {0, 4, 0}, 0.6f, {0.9f, 0.7f, 0.5f}, 0.5f),
               fendrix_3d::ser::SdfPrim::decal_esfera({0.5f, 4, 0.5f}, 0.2f, {0, 0, 0})};
    r.sers.push_back(s);
  }
  for (int i = 0; i < 4; ++i) r.lights.push_back({{8.0f + 10 * i, 6, 8}, {1, 0.5f, 0.25f}, 10, 1});
  for (int i = 0; i < 16; ++i) r.entities.push_back({{4.0f * i, 4, 4}, {1, 1, 1}, {200, 50, 50}});
  std::int64_t n = 0;
  for (auto _ : state) {
    r.upload(rig.hal.queue, 1200.0f / 860.0f, kOrbit);
    benchmark::ClobberMemory();
    // Draining every 64 uploads bounds the staged data to about 3 MB (64 × 47,040 bytes) however
    // many iterations run.
    if (++n % 64 == 0) {
      state.PauseTiming();
      rig.hal.queue.submit({});  // as a frame does: the staged writes applied and released
      rig.hal.device.poll(true);
      state.ResumeTiming();
    }
  }
  // Drains the uploads left since the last multiple of 64.
  rig.hal.queue.submit({});
  rig.hal.device.poll(true);
  // The size is written by hand, so it must follow any change to what upload writes or the
  // reported throughput is wrong.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 47040);
}
BENCHMARK(BM_VoxelUpload)->Unit(benchmark::kMicrosecond);

void BM_VoxelSyncOneBrick(benchmark::State& state) {
  fendrix_3d_bench::FrameRig rig;
  VoxelGrid grid = VoxelGrid::demo_scene({64, 64, 64});
  VoxelRenderer r(rig.hal.device, rig.hal.queue, TextureFormat::Rgba8Unorm, grid);
  std::uint8_t c = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    // The red value differs from the previous iteration's, even where it wraps from 255 to 0, so
    // sync is handed a changed voxel each time.
    grid.set(20, 1, 20, {++c, 90, 90});
    benchmark::DoNotOptimize(r.sync(rig.hal.queue, grid));
    if (++n % 256 == 0) {
      state.PauseTiming();
      rig.hal.queue.submit({});  // the staged writes are applied and released
      rig.hal.device.poll(true);
      state.ResumeTiming();
    }
  }
  rig.hal.queue.submit({});
  rig.hal.device.poll(true);
}
BENCHMARK(BM_VoxelSyncOneBrick)->Unit(benchmark::kMicrosecond);

void BM_VoxelScrollOneBrick(benchmark::State& state) {
  fendrix_3d_bench::FrameRig rig;
  const VoxelGrid grid = VoxelGrid::demo_scene({64, 64, 64});
  VoxelRenderer r(rig.hal.device, rig.hal.queue, TextureFormat::Rgba8Unorm, grid);
  std::int32_t x = 0;
  for (auto _ : state) {
    // Alternates 8, 0, 8, …, so each scroll moves 8 voxels along x from where the last one ended
    // and none repeats the current origin.
    x = x == 0 ? 8 : 0;
    benchmark::DoNotOptimize(r.scroll_to(rig.hal.device, rig.hal.queue, {x, 0, 0}, grid));
    state.PauseTiming();
    rig.hal.queue.submit({});
    rig.hal.device.poll(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VoxelScrollOneBrick)->Unit(benchmark::kMillisecond);

// The scene pass of the demo voxels and three lit cubes, against the voxel
// renderer's own frame above.
void BM_Scene3dDemoAndThreeMeshes(benchmark::State& state) {
  fendrix_3d_bench::FrameRig rig;
  VoxelRenderer r(rig.hal.device, rig.hal.queue, TextureFormat::Rgba8Unorm, VoxelGrid::demo_scene({64, 64, 64}));
  std::vector<fendrix_3d::renderer::Renderer3d> meshes;
  for (int i = 0; i < 3; ++i) {
    // Fresh lists for each cube, because push_cube appends. Scaling applies before translation, so
    // the cubes are 4 units wide and centred at x = -14, 0 and 14.
    std::vector<fendrix_3d::mesh::Vertex3d> v;
    std::vector<std::uint16_t> idx;
    fendrix_3d::mesh::push_cube(v, idx,
                                fendrix_3d::math::Mat4::translation({-14.0f + 14 * i, -22, 14}) *
                                    fendrix_3d::math::Mat4::scale({4, 4, 4}),
                                {0.9f, 0.4f, 0.2f});
    meshes.push_back(fendrix_3d::renderer::Renderer3d::with_mesh(rig.hal.device, TextureFormat::Rgba8Unorm, v, idx));
  }
  fendrix_3d::scene::Scene3d scene;
  const auto frame = [&] {
    CommandEncoder e = rig.hal.device.create_command_encoder("bench");
    scene.render(rig.hal.device, rig.hal.queue, e, rig.view, 1200, 860, kOrbit, &r, meshes);
    rig.hal.queue.submit({e.finish()});
    rig.hal.device.poll(true);
  };
  frame();
  for (auto _ : state) frame();
}
BENCHMARK(BM_Scene3dDemoAndThreeMeshes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two visited dimensions in turn: nothing is made again.
void BM_MultiverseAlternating(benchmark::State& state) {
  fendrix_3d_bench::FrameRig rig;
  fendrix_3d::dimensions::Multiverse m;
  m.dimensions.emplace_back("a", VoxelGrid::demo_scene({64, 64, 64}));
  m.dimensions.emplace_back("b", VoxelGrid::demo_scene({64, 64, 64}));
  m.dimensions[1].sun_dir = {-0.5f, 0.8f, 0.2f};
  const auto frame = [&] {
    CommandEncoder e = rig.hal.device.create_command_encoder("bench");
    m.render(rig.hal.device, rig.hal.queue, e, rig.view, 1200, 860, kOrbit);
    rig.hal.queue.submit({e.finish()});
    rig.hal.device.poll(true);
    // Flips 0 and 1 after the frame is done, so the next call draws the other dimension.
    m.active = 1 - m.active;
  };
  // Two warm-up frames, one per dimension: each renderer is made on its dimension's first render,
  // and a single frame would leave the second one's construction inside the timed loop.
  frame();
  frame();
  for (auto _ : state) frame();
}
BENCHMARK(BM_MultiverseAlternating)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
