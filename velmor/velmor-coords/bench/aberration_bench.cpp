// The Earth state (about 2,000 cosine and sine-cosine terms) beside ERFA's
// eraEpv00, and the two removal operations (two and five forward
// evaluations). Compare BM_EarthState with BM_EraEpv00 for the ratio.
#include <benchmark/benchmark.h>

#include <erfa.h>

#include "velmor_coords/aberration.hpp"

namespace {

using namespace velmor_coords::aberration;
using velmor_time::scales::tt::TT;

void BM_EarthState(benchmark::State& state) {
  double jd2 = 0.0;
  for (auto _ : state) {
    auto s = compute_earth_state(TT(2460000.5, jd2));
    benchmark::DoNotOptimize(s);
    jd2 += 1e-3;
  }
}
BENCHMARK(BM_EarthState);

void BM_EraEpv00(benchmark::State& state) {
  double jd2 = 0.0;
  double pvh[2][3], pvb[2][3];
  for (auto _ : state) {
    benchmark::DoNotOptimize(eraEpv00(2460000.5, jd2, pvh, pvb));
    benchmark::ClobberMemory();
    jd2 += 1e-3;
  }
}
BENCHMARK(BM_EraEpv00);

void BM_RemoveAberration(benchmark::State& state) {
  const EarthState e = *compute_earth_state(TT(2460000.5, 0.0));
  const Vector3 p = apply_aberration(Vector3{0.6, 0.0, 0.8}, e.velocity, 1.0);
  for (auto _ : state) benchmark::DoNotOptimize(remove_aberration(p, e.velocity, 1.0));
}
BENCHMARK(BM_RemoveAberration);

void BM_RemoveLightDeflection(benchmark::State& state) {
  const Vector3 e{0.0, 1.0, 0.0};
  const Vector3 p = apply_light_deflection(Vector3{0.6, 0.0, 0.8}, e, 1.0);
  for (auto _ : state) benchmark::DoNotOptimize(remove_light_deflection(p, e, 1.0));
}
BENCHMARK(BM_RemoveLightDeflection);

}  // namespace
