// The navigation tree is rebuilt on the main thread after every change of the
// library: snapshot of 200 contacts with 5 charts each in 20 groups, on a real
// SQLite file. Target: well under a frame (16 ms).

#include <benchmark/benchmark.h>

#include "biblioteca_mil.hpp"
#include "velmor_app_fendrix/library.hpp"

namespace {

namespace l = velmor_app_fendrix::library;

void BM_SnapshotDeUnaBiblioteca(benchmark::State& state) {
  const bench_apoyo::BibliotecaMil biblioteca;
  if (!biblioteca.store()) {
    state.SkipWithError("library");
    return;
  }
  std::size_t nodes = 0;
  for (auto _ : state) {
    auto tree = l::snapshot(*biblioteca.store());
    nodes = tree.size();
    benchmark::DoNotOptimize(tree);
  }
  state.counters["nodos"] = static_cast<double>(nodes);
}
BENCHMARK(BM_SnapshotDeUnaBiblioteca)->Unit(benchmark::kMillisecond);

}  // namespace
