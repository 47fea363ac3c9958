// Building 1,000-node trees of common nodes and of nodes with a rare block,
// with the allocations per node counted by the test kit's replacement of the
// global allocator. A common node allocates nothing beyond its child list (its
// short strings stay inline); a rare block costs one allocation; a callable
// one when created and none when its node moves.

#include <benchmark/benchmark.h>

#include "platform_testkit/allocation_counter.hpp"

#include "fendrix_compositor/view.hpp"

namespace fendrix_compositor {
namespace {

using V = View<int>;
const Color kInk{0, 0, 0, 1};

template <class Make>
void build_tree(benchmark::State& state, Make make) {
  std::size_t total = 0, rounds = 0;
  for (auto _ : state) {
    const std::size_t before = platform_testkit::allocation_count();
    std::vector<V> kids;
    kids.reserve(999);
    for (int i = 0; i < 999; ++i) kids.push_back(make(i));
    V root = V{}.with_children(std::move(kids));
    V moved = std::move(root);  // moving the tree allocates nothing
    total += platform_testkit::allocation_count() - before;
    ++rounds;
    benchmark::DoNotOptimize(moved.children.data());
  }
  // One allocation is the child list itself.
  state.counters["allocs_per_node"] = double(total) / double(rounds) / 1000.0;
}

void BM_CommonNodes(benchmark::State& state) {
  build_tree(state, [](int i) { return V{}.with_text("label", 12, kInk).with_on_click(i); });
}
BENCHMARK(BM_CommonNodes)->Unit(benchmark::kMicrosecond);

void BM_RareNodes(benchmark::State& state) {
  build_tree(state, [](int i) { return V{}.with_text("label", 12, kInk).on_right_click(i).cursor(Cursor::Pointer); });
}
BENCHMARK(BM_RareNodes)->Unit(benchmark::kMicrosecond);

void BM_RareNodesWithCallable(benchmark::State& state) {
  build_tree(state, [](int i) {
    return V{}.with_text("label", 12, kInk).on_click_at([i](float, float, float, float) { return i; });
  });
}
BENCHMARK(BM_RareNodesWithCallable)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fendrix_compositor
