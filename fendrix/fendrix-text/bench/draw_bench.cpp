// Drawing a 40-line text panel into a scene, and text_width with a warm
// cache. Drawing issues one glyph draw per run and one fill per bar and
// allocates no layout: "allocs" counts operator new calls per panel drawn
// into a scene that was reset (and so keeps its storage).
// (The test kit's counter replaces the global operator new of this program.)

#include <benchmark/benchmark.h>

#include "platform_testkit/allocation_counter.hpp"

#include <string>
#include <vector>

#include "fendrix_text/draw.hpp"

namespace {

void BM_DrawPanel40Lines(benchmark::State& state) {
  fendrix_text::Typesetter ts;
  std::vector<fendrix_text::PlainLayout> lines;
  for (int i = 0; i < 40; ++i)
    lines.push_back(ts.layout("Línea " + std::to_string(i) + ": el Sol en Aries, la Luna en Cáncer", 13, std::nullopt,
                              fendrix_text::TextAlign::Start, 1.2f, false, std::nullopt, 400, i % 5 == 0, false, 0, 0));
  platform_vector_scene::Scene scene;
  long allocs = 0;
  for (auto _ : state) {
    scene.reset();
    const auto before = platform_testkit::allocation_count();
    for (int i = 0; i < 40; ++i) fendrix_text::draw_layout(scene, lines[static_cast<std::size_t>(i)], {0, 0, 0, 1}, 8, 16.0 * i);
    allocs += platform_testkit::allocation_count() - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["glyph_runs"] = static_cast<double>(scene.encoding().resources.glyph_runs.size());
}
BENCHMARK(BM_DrawPanel40Lines)->Unit(benchmark::kMicrosecond);

void BM_TextWidthWarm(benchmark::State& state) {
  fendrix_text::text_width("Ascendente en Libra", 14);
  for (auto _ : state) benchmark::DoNotOptimize(fendrix_text::text_width("Ascendente en Libra", 14));
}
BENCHMARK(BM_TextWidthWarm)->Unit(benchmark::kMicrosecond);

}  // namespace
