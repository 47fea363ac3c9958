// Signed-distance beings on the CPU: packing a full roster of beings into
// the uniform block (once per upload), and the field of a displaced being
// at one point (what a CPU probe such as a shadow or pick test pays).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "fendrix_3d/ser.hpp"

namespace {

using fendrix_3d::ser::MateriaSer;
using fendrix_3d::ser::SdfPrim;
using fendrix_3d::ser::SdfSer;

// 16 primitives: blended spheres, capsules and ellipsoids with two decals,
// so the supports search has work to do.
SdfSer bench_being(float seed) {
  SdfSer s;
  for (int i = 0; i < 14; ++i) {
    const float t = static_cast<float>(i) * 0.45f;
    const fendrix_3d::ser::Vec3 c{std::cos(t), 0.2f * static_cast<float>(i), std::sin(t)};
    const fendrix_3d::ser::Vec3 col{0.8f, 0.5f, 0.4f};
    if (i % 3 == 0) s.prims.push_back(SdfPrim::esfera(c, 0.5f, col, 0.3f));
    if (i % 3 == 1) s.prims.push_back(SdfPrim::capsula(c, 0.3f, {c.x, c.y + 0.6f, c.z}, 0.2f, col, 0.2f));
    if (i % 3 == 2) s.prims.push_back(SdfPrim::elipsoide(c, {0.6f, 0.3f, 0.4f}, col, 0.25f));
  }
  s.prims.push_back(SdfPrim::decal_esfera({1.4f, 0, 0}, 0.2f, {0, 0, 0}));
  s.prims.push_back(SdfPrim::decal_capsula({0.5f, 2.6f, 0.9f}, {0.7f, 2.6f, 0.9f}, 0.15f, {2, 2, 2}));
  s.materia = MateriaSer::barro;
  s.relieve = 0.1f;
  s.grano = 0.4f;
  s.semilla = seed;
  s.yaw = 0.6f;
  return s;
}

void BM_PackSers40x16(benchmark::State& state) {
  std::vector<SdfSer> sers;
  for (int i = 0; i < 40; ++i) sers.push_back(bench_being(static_cast<float>(i)));
  for (auto _ : state) {
    auto block = fendrix_3d::ser::pack_sers(sers);
    benchmark::DoNotOptimize(block.data());
  }
}

void BM_CampoDisplaced16(benchmark::State& state) {
  const SdfSer s = bench_being(3);
  std::size_t i = 0;
  for (auto _ : state) {
    const float f = static_cast<float>(i++ % 1024) * 0.004f;
    benchmark::DoNotOptimize(s.campo({f, 1.0f + f, 0.5f - f}));
  }
}

}  // namespace

BENCHMARK(BM_PackSers40x16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CampoDisplaced16)->Unit(benchmark::kNanosecond);
