// The celestial scene's globe built and serialised, and the camera's matrix.
#include <benchmark/benchmark.h>

#include "fendrix_3d/camera.hpp"
#include "fendrix_3d/mesh.hpp"

namespace {

// The sphere is rebuilt in every iteration, so both generation and serialisation are timed.
// Reserving the full size up front keeps buffer regrowth out of the figure.
void BM_GlobeBuiltAndSerialised(benchmark::State& state) {
  for (auto _ : state) {
    const auto [positions, indices] = fendrix_3d::mesh::uv_sphere(28, 56);
    std::vector<std::byte> bytes;
    bytes.reserve(positions.size() * fendrix_3d::mesh::kVertexBytes);
    for (const auto& p : positions) fendrix_3d::mesh::Vertex3d{p, {0.05f, 0.16f, 0.34f}}.write_to(bytes);
    benchmark::DoNotOptimize(bytes.data());
    benchmark::DoNotOptimize(indices.data());
  }
}

void BM_ViewProj(benchmark::State& state) {
  fendrix_3d::camera::Camera3d cam = fendrix_3d::camera::Camera3d::orbit({0, 0, 0}, 0.6f, 0.4f, 4);
  for (auto _ : state) {
    // Passing the camera through here makes the compiler assume it may have changed, so the matrix
    // cannot be computed once and reused across iterations.
    benchmark::DoNotOptimize(cam);
    benchmark::DoNotOptimize(cam.view_proj(1200.0f / 860.0f));
  }
}

BENCHMARK(BM_GlobeBuiltAndSerialised)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewProj);

}  // namespace
