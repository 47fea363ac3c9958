// The navigation tree is rebuilt on the main thread after every change of the
// library: snapshot of 200 contacts with 5 charts each in 20 groups, on a real
// SQLite file. Target: well under a frame (16 ms).
//
// Deleting a top-level group of 3,000 contacts with one chart each, beside
// the 1,000 charts of that library, also on the main thread: one
// transaction. Target: well under a second (it took 7 to 12 s as one
// autocommitted statement per row).

#include <benchmark/benchmark.h>

#include <fmt/format.h>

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

void BM_BorrarUnGrupoDe3000Contactos(benchmark::State& state) {
  const bench_apoyo::BibliotecaMil biblioteca;
  if (!biblioteca.store()) {
    state.SkipWithError("library");
    return;
  }
  const velmor_store::Store& store = *biblioteca.store();
  velmor_model::StoredBirthData birth;
  birth.year = 1990;
  birth.month = 4;
  birth.day = 12;
  for (auto _ : state) {
    state.PauseTiming();
    velmor_model::GroupId group;
    {
      auto tx = store.begin_transaction();
      group = store.create_group(std::nullopt, "grande", std::nullopt)->id;
      for (int c = 0; c < 3000; ++c) {
        auto contact = store.create_contact(group, fmt::format("persona {}", c), std::nullopt);
        (void)store.create_chart(contact->id, velmor_model::ChartKind::Natal, "natal", birth, {}, std::nullopt);
      }
      if (!tx || !tx->commit()) state.SkipWithError("setup");
    }
    state.ResumeTiming();
    auto deleted = l::delete_group_recursive(store, group);
    if (!deleted || deleted->size() != 3000) state.SkipWithError("delete");
    benchmark::DoNotOptimize(deleted);
  }
}
BENCHMARK(BM_BorrarUnGrupoDe3000Contactos)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
