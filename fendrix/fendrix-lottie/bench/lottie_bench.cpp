// paint_at_time of the empty-state animation: rlottie's render tree of the
// frame plus its encoding into the scene. The aspects tile repaints it every
// 80 ms.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fendrix_lottie/lottie.hpp"

namespace {

std::string fixture() {
  std::ifstream f(std::string(FENDRIX_LOTTIE_DATA_DIR) + "/vacio.json");
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void BM_PaintAtTime(benchmark::State& state) {
  const auto asset = fendrix_lottie::LottieAsset::from_str(fixture());
  if (!asset) {
    state.SkipWithError("the fixture does not parse");
    return;
  }
  platform_vector_scene::Scene scene;
  double t = 0.0;
  for (auto _ : state) {
    scene.reset();
    asset->paint_at_time(scene, {100, 100, 240, 240}, t);
    benchmark::DoNotOptimize(scene.encoding().path_data.data());
    t += 0.08;  // a new frame each time, as the ticker advances it
  }
}
BENCHMARK(BM_PaintAtTime);

}  // namespace
