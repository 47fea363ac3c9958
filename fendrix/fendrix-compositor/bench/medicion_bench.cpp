// The layer probe's cost per painted range: the switch check with the probe
// off (one lock, at most one file-system query a second), and a sample with
// the probe on.

#include <benchmark/benchmark.h>

#include "fendrix_compositor/render/medicion.hpp"

namespace fendrix_compositor::render::medicion {
namespace {

void BM_ProbeOffCheck(benchmark::State& state) {
  SondaCapas probe({false, std::filesystem::temp_directory_path(), [] { return std::chrono::steady_clock::now(); }});
  for (auto _ : state) benchmark::DoNotOptimize(probe.activa());
}
BENCHMARK(BM_ProbeOffCheck);

void BM_ProbeSample(benchmark::State& state) {
  // No directory: a report, once a second, goes to standard error only.
  SondaCapas probe({true, std::nullopt, [] { return std::chrono::steady_clock::now(); }});
  std::size_t i = 0;
  for (auto _ : state) probe.reportar(3, 1, 2, 100 + (++i % 8));
}
BENCHMARK(BM_ProbeSample);

}  // namespace
}  // namespace fendrix_compositor::render::medicion
