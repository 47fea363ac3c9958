// One frame's layout of 2,000 measured leaves in 20 wrapping rows, through
// compute_with_measure_reciclando with a recycled map: the first pass (cold
// caches), a pass after the root is resized, and a pass after one leaf is
// marked dirty.

#include <benchmark/benchmark.h>

#include "fendrix_layout/layout_tree.hpp"

namespace fendrix_layout {
namespace {

struct Frame {
  LayoutTree tree;
  NodeId root;
  std::vector<NodeId> leaves;
  ComputedLayout map;

  Frame() {
    std::vector<NodeId> rows;
    for (int r = 0; r < 20; ++r) {
      std::vector<NodeId> kids;
      for (int i = 0; i < 100; ++i) kids.push_back(*tree.leaf(Style{}));
      leaves.insert(leaves.end(), kids.begin(), kids.end());
      Style row;
      row.flex_wrap = FlexWrap::Wrap;
      row.gap = {LengthPercentage::length(4), LengthPercentage::length(2)};
      rows.push_back(*tree.node(row, kids));
    }
    Style column;
    column.flex_direction = FlexDirection::Column;
    root = *tree.node(column, rows);
  }

  // Text-like leaves: a width from the node, 14 px per line.
  void pass(float width) {
    auto measure = [](KnownSize k, AvailableSize, NodeId n, const Style&) {
      return Size<float>{k.width.value_or(24.0f + float(n.value % 11) * 5.0f), 14.0f};
    };
    map = *tree.compute_with_measure_reciclando(root, width, 20000, measure, std::move(map));
    benchmark::DoNotOptimize(map.size());
  }
};

void BM_FirstPass(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Frame f;
    state.ResumeTiming();
    f.pass(1200);
  }
}
BENCHMARK(BM_FirstPass)->Unit(benchmark::kMicrosecond);

void BM_PassAfterResize(benchmark::State& state) {
  Frame f;
  f.pass(1200);
  int i = 0;
  for (auto _ : state) f.pass(1200.0f + float(++i % 400) * 0.5f);
}
BENCHMARK(BM_PassAfterResize)->Unit(benchmark::kMicrosecond);

void BM_PassAfterOneDirtyLeaf(benchmark::State& state) {
  Frame f;
  f.pass(1200);
  std::size_t i = 0;
  for (auto _ : state) {
    (void)f.tree.mark_dirty(f.leaves[(i += 97) % f.leaves.size()]);
    f.pass(1200);
  }
}
BENCHMARK(BM_PassAfterOneDirtyLeaf)->Unit(benchmark::kMicrosecond);

void BM_UnchangedPass(benchmark::State& state) {
  Frame f;
  f.pass(1200);
  for (auto _ : state) f.pass(1200);
}
BENCHMARK(BM_UnchangedPass)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fendrix_layout
