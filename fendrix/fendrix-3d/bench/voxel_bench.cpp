// The voxel grid on the CPU: the test scene, the coarse occupancy of a half
// full 128³ grid, and one brick's extraction.
#include <benchmark/benchmark.h>

#include "fendrix_3d/voxel.hpp"

namespace {

using fendrix_3d::voxel::VoxelGrid;

void BM_DemoScene64(benchmark::State& state) {
  for (auto _ : state) {
    VoxelGrid g = VoxelGrid::demo_scene({64, 64, 64});
    benchmark::DoNotOptimize(g.rgba.data());
  }
}

VoxelGrid half_full() {
  VoxelGrid g({128, 128, 128});
  for (std::uint32_t z = 0; z < 128; ++z)
    for (std::uint32_t y = 0; y < 64; ++y)
      for (std::uint32_t x = 0; x < 128; ++x) g.set(x, y, z, {100, 100, 100});
  return g;
}

void BM_CoarseOccupancy128HalfFull(benchmark::State& state) {
  const VoxelGrid g = half_full();
  for (auto _ : state) {
    auto c = g.coarse_occupancy(8);
    benchmark::DoNotOptimize(c.occupied.data());
  }
}

void BM_ExtractOneBrick(benchmark::State& state) {
  const VoxelGrid g = half_full();
  for (auto _ : state) {
    auto b = g.extract_brick(8, 3, 3, 3);
    benchmark::DoNotOptimize(b.data());
  }
}

BENCHMARK(BM_DemoScene64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoarseOccupancy128HalfFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractOneBrick)->Unit(benchmark::kMicrosecond);

}  // namespace
