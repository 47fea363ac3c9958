// The navigation tree is rebuilt on the main thread after every change of the
// library: snapshot of 200 contacts with 5 charts each in 20 groups, on a real
// SQLite file. Target: well under a frame (16 ms).

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include <fmt/format.h>

#include "velmor_app_fendrix/library.hpp"

namespace {

namespace l = velmor_app_fendrix::library;

void BM_SnapshotDeUnaBiblioteca(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "velmor_app_bench_XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("mkdtemp");
    return;
  }
  auto store = velmor_store::Store::open(std::filesystem::path(dir) / "velmor.db");
  if (!store) {
    state.SkipWithError("open");
    return;
  }
  velmor_model::StoredBirthData birth;
  birth.year = 1990;
  birth.month = 4;
  birth.day = 12;
  for (int g = 0; g < 20; ++g) {
    auto group = store->create_group(std::nullopt, fmt::format("grupo {:02}", g), std::nullopt);
    for (int c = 0; c < 10; ++c) {
      auto contact = store->create_contact(group->id, fmt::format("contacto {:02}-{}", g, c), std::nullopt);
      for (int h = 0; h < 5; ++h)
        (void)store->create_chart(contact->id, velmor_model::ChartKind::Natal, fmt::format("carta {}", h), birth, {},
                                  std::nullopt);
    }
  }
  std::size_t nodes = 0;
  for (auto _ : state) {
    auto tree = l::snapshot(*store);
    nodes = tree.size();
    benchmark::DoNotOptimize(tree);
  }
  state.counters["nodos"] = static_cast<double>(nodes);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SnapshotDeUnaBiblioteca)->Unit(benchmark::kMillisecond);

}  // namespace
