// The five-tab rails of the gallery built, mounted, laid out and painted
// into the scene: one frame of the dock's rails.

#include <benchmark/benchmark.h>

#include "support.hpp"

namespace {

void BM_RailFrame(benchmark::State& state) {
  fendrix_text::Typesetter ts;
  fendrix_widget_dock_rail::testing_support::Frame f;
  for (auto _ : state) {
    fendrix_widget_dock_rail::testing_support::paint_frame(f, ts, fendrix_widget_dock_rail::testing_support::gallery_rails());
    benchmark::DoNotOptimize(f.scene.encoding().draw_tags.data());
  }
}
BENCHMARK(BM_RailFrame);

}  // namespace
