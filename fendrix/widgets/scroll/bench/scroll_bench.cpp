// The scroll area per frame: scroll_y around 40 text rows of 25 px, then
// mounted, laid out with the real typesetter and painted (as the runtime
// does every frame), and the heap allocations of one scroll_y call alone
// (its four nodes, the shared message constructor, the handlers' records).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fendrix_widget_scroll/scroll.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_testkit/allocation_counter.hpp"

namespace {

namespace fl = fendrix_layout;
namespace fc = fendrix_compositor;
namespace ws = fendrix_widget_scroll;
using V = fc::View<float>;

V filas() {
  std::vector<V> out;
  out.reserve(40);
  for (int i = 0; i < 40; ++i) {
    V f = V{}.with_text("Fila " + std::to_string(i), 14.0f, fc::Color::rgba8(214, 222, 232));
    f.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(25.0f)};
    f.background = fc::Color::rgba8(30, 36, 48);
    out.push_back(std::move(f));
  }
  V col = V{}.with_children(std::move(out));
  col.style.flex_direction = fl::FlexDirection::Column;
  return col;
}

void BM_ScrollYFrame(benchmark::State& state) {
  float offset = 0;
  for (auto _ : state) {
    offset = offset >= 600 ? 0 : offset + 48;
    const fendrix_widget_testing::Cuadro<float> c(
        ws::scroll_y(offset, 1000, 400, filas(), ws::ScrollPalette{}, [](float d) { return d; }), 300, 400);
    auto scene = c.escena();
    benchmark::DoNotOptimize(scene);
  }
}
BENCHMARK(BM_ScrollYFrame);

void BM_ScrollYCall(benchmark::State& state) {
  std::uint64_t allocations = 0;
  const ws::ScrollPalette palette;
  for (auto _ : state) {
    V content;  // a node without heap parts, so that only scroll_y counts
    const std::uint64_t before = platform_testkit::allocation_count();
    V v = ws::scroll_y(300.0f, 1000.0f, 400.0f, std::move(content), palette, [](float d) { return d; });
    allocations += platform_testkit::allocation_count() - before;
    benchmark::DoNotOptimize(v);
  }
  state.counters["allocations_per_call"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ScrollYCall);

}  // namespace
